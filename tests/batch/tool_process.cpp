/*
 * Runs the built tools through the shell and damages practice databases directly through SQLite,
 * for the tests beside it. RunTool looks for the tool in the test program's own folder, sends its
 * two output streams to files in the scratch folder and reads them once the shell has ended. Both
 * Cut functions build one UPDATE and share Execute, which reports success only if exactly one row
 * changed.
 */
#include "tool_process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "test_support/scratch_folder.h"

#include <sqlite3.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tool_test {

std::string ProgramFolder() {
#if defined(_WIN32)
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
#else
    char path[4096] = {};
    // readlink adds no closing zero, hence the byte kept free for it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) path[length] = '\0';
#endif
    return fs::path(path).parent_path().string();
}

namespace {

bool Execute(const std::string &databaseFolder, const std::string &sql) {
    sqlite3 *db = nullptr;
    const std::string file = (fs::path(databaseFolder) / "practice.tdb").string();
    // SQLite creates a missing file on opening; the UPDATE then fails for want of the table, so
    // the answer is still false. The handle is closed even after a failed open, as SQLite asks.
    bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
    sqlite3_close(db);
    return done;
}

std::string ReadOutput(const std::string &path) {
    std::string text = testsupport::ReadFileBytes(path);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

bool CutFirstRecord(const std::string &databaseFolder, int fileNumber) {
    const std::string table = "f" + std::to_string(fileNumber);
    return Execute(databaseFolder, "UPDATE " + table + " SET rec = x'0102' WHERE pos = (SELECT min(pos) FROM " + table + ")");
}

bool CutFirstKey(const std::string &databaseFolder, int fileNumber, int indexNumber) {
    const std::string table = "f" + std::to_string(fileNumber);
    // For file 18 and index 19 this sets k19 in table f18.
    return Execute(databaseFolder, "UPDATE " + table + " SET k" + std::to_string(indexNumber) +
                                       " = x'01' WHERE pos = (SELECT min(pos) FROM " + table + ")");
}

ToolRun RunTool(const std::string &program, const std::string &arguments, const std::string &scratchFolder,
                const std::string &workingFolder) {
    const std::string out = (fs::path(scratchFolder) / "out.txt").string();
    const std::string err = (fs::path(scratchFolder) / "err.txt").string();
    const fs::path path = fs::path(ProgramFolder()) / program;
    std::string command = "\"" + path.string() + "\" " + arguments + " > \"" + out + "\" 2> \"" + err + "\"";
#if defined(_WIN32)
    if (!workingFolder.empty()) command = "cd /d \"" + workingFolder + "\" && " + command;
#else
    // The cd comes first, so relative program or output paths would be looked up from
    // workingFolder. With && a failed cd keeps the tool from running.
    if (!workingFolder.empty()) command = "cd \"" + workingFolder + "\" && " + command;
#endif
#if defined(_WIN32)
    command = "\"" + command + "\"";  // cmd /c takes the outer quotes off
#endif
    ToolRun run;
    const int status = std::system(command.c_str());
#if defined(_WIN32)
    run.status = status;
#else
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // -1 stands for a shell that did not exit normally.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadOutput(out);
    run.err = ReadOutput(err);
    return run;
}

}  // namespace tool_test
