#include "support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "db/access_layer.h"
#include "db/cc_type_reader.h"
#include "tlvdb32.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace fs = std::filesystem;

namespace access_test {

namespace {

std::atomic<int> folderCounter{0};

// Waiting on another process has a generous ceiling so that a broken holder fails the test
// instead of hanging it; nothing is measured.
constexpr auto kHolderCeiling = std::chrono::seconds(60);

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

TempFolder::TempFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#if defined(_WIN32)
    const long pid = static_cast<long>(GetCurrentProcessId());
#else
    const long pid = static_cast<long>(getpid());
#endif
    const fs::path folder = fs::temp_directory_path() /
                            ("access-layer-" + std::to_string(pid) + "-" + std::to_string(stamp) + "-" +
                             std::to_string(folderCounter++));
    fs::create_directories(folder);
    path_ = folder.string();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string &name) const { return (fs::path(path_) / name).string(); }

void SetEnvironment(const char *name, const std::string &value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void WriteTextFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool FileExists(const std::string &path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

MessageCapture::MessageCapture() { TLV_SetMessageHook(&MessageCapture::Hook, this); }
MessageCapture::~MessageCapture() { TLV_SetMessageHook(nullptr, nullptr); }

int16_t MessageCapture::Hook(int16_t number, const char *text, uint32_t style, void *context) {
    auto *self = static_cast<MessageCapture *>(context);
    self->messages.push_back({number, text ? text : "", style});
    return self->answer ? self->answer(self->messages.back()) : int16_t(TLV_ANSWER_OK);
}

std::vector<int16_t> MessageCapture::numbers() const {
    std::vector<int16_t> result;
    for (const CapturedMessage &message : messages) result.push_back(message.number);
    return result;
}

int MessageCapture::count(int16_t number) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const CapturedMessage &m) { return m.number == number; }));
}

PracticeFixture::PracticeFixture(const std::string &engineProfile) {
    SetEnvironment("TOLVANE_CONFIG", folder_.path());
    if (!engineProfile.empty()) WriteTextFile(folder_.file("TVENGINE.INI"), engineProfile);
    ready_ = TDB_CreateDataBase(folder_.path().c_str()) == 1 &&
             TDB_InitDataBase(folder_.path().c_str()) == TDB_INIT_READY && DBL_StartSession() == 0;
}

PracticeFixture::~PracticeFixture() {
    CloseContinuingCareTypeReader();
    DBL_ResetSet();
    if (DBL_GetSession()) DBL_EndSession();
}

HolderProcess::HolderProcess(const std::string &databaseFolder, const std::string &mode, int32_t number) {
    const std::string tag = mode + "-" + std::to_string(number);
    heldMarker_ = (fs::path(databaseFolder) / (tag + ".held")).string();
    releaseMarker_ = (fs::path(databaseFolder) / (tag + ".release")).string();
    const fs::path program = ProgramFolder() / "access_layer_lock_holder"
#if defined(_WIN32)
                                                ".exe"
#endif
        ;
    const std::string args[] = {program.string(), databaseFolder, mode, std::to_string(number), heldMarker_,
                                releaseMarker_};
#if defined(_WIN32)
    std::wstring commandLine;
    for (const std::string &arg : args) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += L'"' + fs::path(arg).wstring() + L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info) != 0;
    if (started_) {
        CloseHandle(info.hThread);
        process_ = reinterpret_cast<intptr_t>(info.hProcess);
    }
#else
    std::vector<char *> argv;
    std::vector<std::string> copies(std::begin(args), std::end(args));
    for (std::string &arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    started_ = posix_spawn(&pid, copies[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    process_ = pid;
#endif
}

HolderProcess::~HolderProcess() {
    if (started_ && !finished_) releaseAndWait();
}

bool HolderProcess::waitUntilHolding() {
    if (!started_) return false;
    const auto until = std::chrono::steady_clock::now() + kHolderCeiling;
    while (!FileExists(heldMarker_)) {
#if defined(_WIN32)
        if (WaitForSingleObject(reinterpret_cast<HANDLE>(process_), 0) == WAIT_OBJECT_0) return false;
#else
        int status = 0;
        if (waitpid(static_cast<pid_t>(process_), &status, WNOHANG) == static_cast<pid_t>(process_)) {
            finished_ = true;
            return false;
        }
#endif
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int HolderProcess::releaseAndWait() {
    if (!started_ || finished_) return -1;
    WriteTextFile(releaseMarker_, "release");
    finished_ = true;
#if defined(_WIN32)
    HANDLE process = reinterpret_cast<HANDLE>(process_);
    DWORD code = 1;
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0) TerminateProcess(process, 99);
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
#else
    int status = 0;
    if (waitpid(static_cast<pid_t>(process_), &status, 0) != static_cast<pid_t>(process_)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace access_test
