#include "mergefile/merge_data_file.h"

#include <cstdio>
#include <utility>

#include "tlv32.h"
#include "util/formats.h"

namespace {

constexpr int16_t kFolderTextSize = 260;

bool EqualsIgnoringCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Opens for writing in binary mode: the lines end with "\r\n" as written, on every system. The
// path is narrow text as the host library gives folders and the records hold names (the ANSI code
// page on Windows, where the narrow C library calls take that page; the file system's bytes
// natively), so it goes to the system unconverted: a name with "é" opens that file on both.
std::FILE *OpenForWriting(const std::string &path) { return std::fopen(path.c_str(), "wb"); }

}  // namespace

MergeDataFile::~MergeDataFile() { Close(); }

MergeDataFile::MergeDataFile(MergeDataFile &&other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)), failed_(other.failed_),
      held_(std::exchange(other.held_, false)), heldBytes_(std::move(other.heldBytes_)) {}

MergeDataFile &MergeDataFile::operator=(MergeDataFile &&other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, nullptr);
        path_ = std::move(other.path_);
        failed_ = other.failed_;
        held_ = std::exchange(other.held_, false);
        heldBytes_ = std::move(other.heldBytes_);
    }
    return *this;
}

MergeDataFile MergeDataFile::Held() {
    MergeDataFile file;
    file.held_ = true;
    return file;
}

bool MergeDataFile::Write(std::string_view bytes) {
    if (held_) {
        heldBytes_.append(bytes.data(), bytes.size());
        return true;
    }
    if (file_ == nullptr) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool MergeDataFile::Close() {
    if (held_) {
        held_ = false;
        return true;
    }
    if (file_ == nullptr) return false;
    bool stored = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!stored) failed_ = true;
    return stored && !failed_;
}

std::string StationDataFileName() {
    int32_t station = TLV_GetProfileInt("NETWORK", "Station", 1, "TOLVANE") % 100;
    char name[32];
    if (station > 9)
        std::snprintf(name, sizeof name, "tvqlet%d.out", static_cast<int>(station));
    else
        std::snprintf(name, sizeof name, "tvqlet0%d.out", static_cast<int>(station));
    return name;
}

std::string MergeDataFileName(const char *fileName) {
    if (fileName == nullptr) return std::string();
    if (EqualsIgnoringCase(fileName, kQuickLetterDataFileName)) return StationDataFileName();
    return fileName;
}

int16_t IsMergeFileNameInsideFolder(const char *fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return 0;
    bool onlyDotsAndBlanks = true;
    for (const char *c = fileName; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':') return 0;
        if (*c != '.' && *c != ' ') onlyDotsAndBlanks = false;
    }
    if (onlyDotsAndBlanks || IsDeviceFileName(fileName)) return 0;
    return 1;
}

std::string MergeDataFilePath(const char *fileName) {
    std::string name = MergeDataFileName(fileName);
    if (!IsMergeFileNameInsideFolder(name.c_str())) return std::string();
    char folder[kFolderTextSize] = {};
    // Without a folder the name alone would land wherever the program happens to run.
    if (TLV_GetExportPath(folder, kFolderTextSize) <= 0 || folder[0] == '\0') return std::string();
    return std::string(folder) + name;
}

MergeDataFile CreateMergeDataFile(const char *fileName) {
    std::string path = MergeDataFilePath(fileName);
    if (path.empty()) return MergeDataFile();

    // Removed first, then created: an old file is replaced, never appended to or partly kept.
    std::remove(path.c_str());  // a file that is not there is no failure
    std::FILE *file = OpenForWriting(path);
    if (file == nullptr) return MergeDataFile();
    // Unbuffered: every Write is one system call carrying one whole line.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return MergeDataFile(file, std::move(path));
}
