#include "tool_process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "test_support/scratch_folder.h"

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
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) path[length] = '\0';
#endif
    return fs::path(path).parent_path().string();
}

namespace {

std::string ReadOutput(const std::string &path) {
    std::string text = testsupport::ReadFileBytes(path);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace

ToolRun RunTool(const std::string &program, const std::string &arguments, const std::string &scratchFolder,
                const std::string &workingFolder) {
    const std::string out = (fs::path(scratchFolder) / "out.txt").string();
    const std::string err = (fs::path(scratchFolder) / "err.txt").string();
    const fs::path path = fs::path(ProgramFolder()) / program;
    std::string command = "\"" + path.string() + "\" " + arguments + " > \"" + out + "\" 2> \"" + err + "\"";
#if defined(_WIN32)
    if (!workingFolder.empty()) command = "cd /d \"" + workingFolder + "\" && " + command;
#else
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
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadOutput(out);
    run.err = ReadOutput(err);
    return run;
}

}  // namespace tool_test
