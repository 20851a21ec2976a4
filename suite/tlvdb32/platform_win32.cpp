/* The operating-system side of the database library on Windows. */
#include "platform.h"

#include <windows.h>

namespace tdb {

static DWORD Attributes(const std::string &path) { return GetFileAttributesA(path.c_str()); }

bool FolderExists(const std::string &path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string &path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string JoinPath(const std::string &folder, const char *name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

std::string PathForSqlite(const std::string &path) {
    const int wide = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (wide <= 0) return path;
    std::wstring text(size_t(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &text[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return path;
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(size_t(bytes - 1));
    return utf8;
}

/* The tick count is read from memory the system keeps current: cheap enough to ask on every call,
 * and fine enough for the library's 100 ms read transactions. */
uint64_t MonotonicMillis() { return GetTickCount64(); }

static HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

LockFile::~LockFile() {
    if (handle_ != kNone) CloseHandle(AsHandle(handle_));
}

bool LockFile::Open(const std::string &path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<intptr_t>(file);
    return true;
}

static OVERLAPPED At(uint64_t offset) {
    OVERLAPPED place = {};
    place.Offset = DWORD(offset & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(offset >> 32);
    return place;
}

/* Locks belong to the handle, which each session opens for itself; the system drops them when the
 * process ends. */
bool LockFile::TryLock(uint64_t offset, bool exclusive) {
    if (handle_ == kNone) return false;
    OVERLAPPED place = At(offset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(AsHandle(handle_), flags, 0, 1, 0, &place) != 0;
}

void LockFile::Unlock(uint64_t offset) {
    if (handle_ == kNone) return;
    OVERLAPPED place = At(offset);
    UnlockFileEx(AsHandle(handle_), 0, 1, 0, &place);
}

}  // namespace tdb
