// A folder of its own under the system's temporary folder, removed with everything in it at the
// end of the scope. Its name is made fresh (process, counter, clock) and the folder is created
// only when no folder of that name exists, so a leftover of an earlier run is never reused.
#ifndef TEST_SUPPORT_SCRATCH_FOLDER_H
#define TEST_SUPPORT_SCRATCH_FOLDER_H

#include <string>

namespace testsupport {

class ScratchFolder {
public:
    explicit ScratchFolder(const char *prefix = "letters-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // UTF-8 paths.
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

// A path inside a folder (UTF-8).
std::string PathIn(const std::string &folder, const std::string &name);

// Whole-file reads and writes in binary; a missing file reads as "".
void WriteFileBytes(const std::string &path, const std::string &bytes);
std::string ReadFileBytes(const std::string &path);
bool FileExists(const std::string &path);

}  // namespace testsupport

#endif
