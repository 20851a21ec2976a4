/*
 * Makes and removes a uniquely named temporary folder and offers the small file helpers the other
 * test supports use. Paths are UTF-8 strings outside and become filesystem paths just before use,
 * so names beyond ASCII work on Windows too.
 */
#include "test_support/scratch_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define CURRENT_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define CURRENT_PROCESS_ID getpid()
#endif

namespace fs = std::filesystem;

namespace testsupport {

ScratchFolder::ScratchFolder(const char *prefix) {
    // Shared by all folders of the process, and raised on every attempt, so a retry never asks for
    // the same name twice.
    static std::atomic<unsigned> made{0};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        const fs::path folder = base / (std::string(prefix) + "-" + std::to_string(CURRENT_PROCESS_ID) + "-" +
                                        std::to_string(made++) + "-" + std::to_string(ticks % 1000000007));
        std::error_code error;
        // create_directory answers false for a folder that is there already: never take one over.
        if (fs::create_directory(folder, error)) {
            path_ = folder.u8string();
            return;
        }
    }
    // Reached after 100 attempts, for instance when the temporary folder cannot be written.
    throw std::runtime_error("no scratch folder could be made under " + base.u8string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error code form does not throw on a failed removal, which from a destructor would end
    // the test program.
    fs::remove_all(fs::u8path(path_), ignored);
}

std::string ScratchFolder::file(const std::string &name) const { return PathIn(path_, name); }

std::string PathIn(const std::string &folder, const std::string &name) {
    return (fs::u8path(folder) / fs::u8path(name)).u8string();
}

// Replaces earlier content. The temporary stream is closed at the end of the statement, so the
// bytes are there for the next reader.
void WriteFileBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(fs::u8path(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string &path) {
    // A path that cannot be examined counts as missing instead of throwing.
    std::error_code ignored;
    return fs::exists(fs::u8path(path), ignored);
}

}  // namespace testsupport
