// The note library is loaded by name from the program's own folder only: a same-named file in the
// current folder is never taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "letters/journal.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
#if defined(_WIN32)
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(program).parent_path();
#else
    return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

#if defined(_WIN32)
constexpr char kCopiedName[] = "CopiedNotes.dll";
#else
constexpr char kCopiedName[] = "libCopiedNotes.so";
#endif

// Works in a folder of its own for the scope and goes back afterwards.
class InFolder {
public:
    explicit InFolder(const fs::path &folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(JournalNoteLibrary, ALibraryNamedAloneComesFromTheProgramsFolderOnly) {
    const fs::path installed = ProgramFolder() / kDocUtilsLibrary;
    ASSERT_TRUE(fs::exists(installed)) << installed.string();
    testsupport::ScratchFolder scratch;
    const fs::path copy = fs::path(scratch.path()) / kCopiedName;
    fs::copy_file(installed, copy);

    InFolder current(scratch.path());
    EXPECT_FALSE(JournalNoteLibrary(kCopiedName).Loaded()) << "taken from the current folder";
    EXPECT_TRUE(JournalNoteLibrary(copy.string().c_str()).Loaded()) << "the copy itself works";
    EXPECT_TRUE(JournalNoteLibrary(kDocUtilsLibrary).Loaded());
}

}  // namespace
