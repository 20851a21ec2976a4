/* The operating-system side of the database library on Linux. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE /* F_OFD_SETLK */
#endif
#include "platform.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdb {

bool FolderExists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinPath(const std::string &folder, const char *name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string PathForSqlite(const std::string &path) { return path; }

uint64_t MonotonicMillis() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LockFile::~LockFile() {
    if (handle_ != kNone) close(int(handle_));
}

bool LockFile::Open(const std::string &path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

/* Open-file-description locks: owned by this open of the file, not by the process, so that two
 * sessions of one process hold distinct locks, and dropped by the kernel when the process ends. */
static bool SetLock(int fd, uint64_t offset, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool LockFile::TryLock(uint64_t offset, bool exclusive) {
    return handle_ != kNone && SetLock(int(handle_), offset, exclusive ? F_WRLCK : F_RDLCK);
}

void LockFile::Unlock(uint64_t offset) {
    if (handle_ != kNone) SetLock(int(handle_), offset, F_UNLCK);
}

}  // namespace tdb
