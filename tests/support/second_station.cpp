// Started with posix_spawn natively and with CreateProcess in the Windows build (under Wine).
#include "test_support/second_station.h"

#include <chrono>
#include <filesystem>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Waiting on another process has a generous ceiling so that a broken helper fails the test
// instead of hanging it; nothing is measured.
constexpr auto kReadyCeiling = std::chrono::seconds(60);
constexpr int kEndCeilingMs = 120000;

// Folder of the running test program, so helpers are found whatever the current folder is.
fs::path ProgramFolder() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return fs::path(std::wstring(buffer, length)).parent_path();
#else
    return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

}  // namespace

SecondStation::SecondStation(const std::string &program, const std::vector<std::string> &arguments)
    : ready_(markers_.file("ready")), release_(markers_.file("release")) {
#if defined(_WIN32)
    const fs::path path = ProgramFolder() / (program + ".exe");
#else
    const fs::path path = ProgramFolder() / program;
#endif
    // The helper receives its own path, the test's arguments, then ready and release. StationSide
    // takes the last two by position, so nothing may be added after them.
    std::vector<std::string> all{path.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(ready_);
    all.push_back(release_);
#if defined(_WIN32)
    std::wstring commandLine;
    for (const std::string &argument : all) {
        if (!commandLine.empty()) commandLine += L' ';
        // Quotes keep a path with blanks together as one argument.
        commandLine += L'"' + fs::u8path(argument).wstring() + L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // constant one.
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info) != 0;
    if (started_) {
        // Only the process handle is needed later, for the wait and the exit code; Reap closes it.
        CloseHandle(info.hThread);
        process_ = reinterpret_cast<intptr_t>(info.hProcess);
    }
#else
    // These pointers lead into the strings of all, which must stay unchanged until posix_spawn has
    // returned.
    std::vector<char *> argv;
    for (std::string &argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    started_ = posix_spawn(&pid, all[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    process_ = pid;
#endif
}

SecondStation::~SecondStation() {
    // A station already reaped needs no release.
    if (started_) Release();
}

bool SecondStation::WaitReady() {
    const auto until = std::chrono::steady_clock::now() + kReadyCeiling;
    while (!FileExists(ready_)) {
        if (!Running() || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Asking also reaps: once the station has ended, this call keeps its exit code and clears
// started_, so a later Wait returns at once.
bool SecondStation::Running() { return started_ && !Reap(false); }

// For a station that has already ended the marker changes nothing, and the exit code kept earlier
// comes back.
int SecondStation::Release() {
    WriteFileBytes(release_, "release");
    return Wait();
}

int SecondStation::Wait() {
    // A wait that gives up turns into a kill, so the process is not left running.
    if (started_ && !Reap(true)) Kill();
    return exitCode_;
}

void SecondStation::Kill() {
    if (!started_) return;
#if defined(_WIN32)
    TerminateProcess(reinterpret_cast<HANDLE>(process_), 9);
#else
    kill(pid_t(process_), SIGKILL);
#endif
    // Collects the killed process. The exit code is then 9 on Windows, and -1 elsewhere because a
    // signal is no normal exit.
    Reap(true);
}

// True when the station has ended (its exit code kept); block waits up to the ceiling.
bool SecondStation::Reap(bool block) {
    if (!started_) return true;
#if defined(_WIN32)
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    if (WaitForSingleObject(process, block ? kEndCeilingMs : 0) != WAIT_OBJECT_0) return false;
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    exitCode_ = int(code);
#else
    int status = 0;
    const pid_t pid = waitpid(pid_t(process_), &status, block ? 0 : WNOHANG);
    // With WNOHANG, 0 means the process is still running.
    if (pid == 0) return false;
    exitCode_ = (pid > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
#endif
    // From here process_ must not be used again: the handle is closed, or the system may give the
    // process number to another program.
    started_ = false;
    return true;
}

}  // namespace testsupport
