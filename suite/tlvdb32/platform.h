/*
 * What the database library needs from the operating system: folders and files by path, a clock,
 * and byte-range locks that the system drops when the process ends (platform_posix.cpp,
 * platform_win32.cpp).
 */
#ifndef TLVDB32_PLATFORM_H
#define TLVDB32_PLATFORM_H

#include <cstdint>
#include <string>

namespace tdb {

bool FolderExists(const std::string &path);
bool FileExists(const std::string &path);
/* The folder followed by the name, with one separator between them. */
std::string JoinPath(const std::string &folder, const char *name);
/* The path as SQLite wants it (UTF-8); paths reach the library in the system's code page. */
std::string PathForSqlite(const std::string &path);
/* Milliseconds of a clock that never goes back. */
uint64_t MonotonicMillis();

/* A session's handle on the companion lock file. Each lock is one byte; locks of different
 * LockFile objects conflict even inside one process, and all of them go when the process ends. */
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    bool Open(const std::string &path);
    bool IsOpen() const { return handle_ != kNone; }
    /* False when another holder has a conflicting lock (or the file is not open). */
    bool TryLock(uint64_t offset, bool exclusive);
    void Unlock(uint64_t offset);

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

}  // namespace tdb

#endif
