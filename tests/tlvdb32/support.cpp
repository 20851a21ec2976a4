// Fixtures of the database library's tests (support.h). The process shim starts the helper
// program with posix_spawn natively and with CreateProcess under Windows (Wine).
#include "support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace fs = std::filesystem;

namespace tdbtest {

namespace {

std::string UniqueName() {
    static std::atomic<int> counter{0};
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    return "tlvdb32-" + std::to_string(process) + "-" + std::to_string(++counter);
}

std::string HelperPath() {
#ifdef _WIN32
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return (fs::path(path).parent_path() / "tlvdb32_helper.exe").string();
#else
    return (fs::read_symlink("/proc/self/exe").parent_path() / "tlvdb32_helper").string();
#endif
}

}  // namespace

TempFolder::TempFolder() {
    path_ = (fs::temp_directory_path() / UniqueName()).string();
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string &name) const { return (fs::path(path_) / name).string(); }

void WriteFile(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutInt32(Bytes &record, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) record.at(offset + i) = uint8_t(uint32_t(value) >> (8 * i));
}
void PutInt16(Bytes &record, size_t offset, int16_t value) {
    for (int i = 0; i < 2; ++i) record.at(offset + i) = uint8_t(uint16_t(value) >> (8 * i));
}
void PutText(Bytes &record, size_t offset, const std::string &text) {
    std::memcpy(&record.at(offset), text.data(), text.size());
}
int32_t GetInt32(const Bytes &record, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(record.at(offset + i)) << (8 * i);
    return int32_t(v);
}
int16_t GetInt16(const Bytes &record, size_t offset) {
    return int16_t(record.at(offset) | (record.at(offset + 1) << 8));
}
std::string GetText(const Bytes &record, size_t offset) {
    return std::string(reinterpret_cast<const char *>(&record.at(offset)));
}

Bytes Patient(int32_t id, const std::string &last, const std::string &first, const std::string &middle) {
    Bytes record(558, 0);
    PutInt32(record, 2, id);
    PutInt32(record, 6, id);
    PutText(record, 10, last);
    PutText(record, 31, first);
    PutText(record, 47, middle);
    return record;
}

Bytes Letter(int16_t category, const std::string &name) {
    Bytes record(1330, 0);
    PutInt16(record, 8, category);
    PutText(record, 94, name);
    return record;
}

Bytes Journal(int32_t patientId, int32_t date, int32_t time) {
    Bytes record(163, 0);
    PutInt32(record, 10, date);
    PutInt32(record, 14, time);
    PutInt32(record, 18, patientId);
    PutText(record, 46, "Letter");
    record[136] = 1;
    return record;
}

Bytes Note(uint8_t kind, int32_t owner, int32_t second, const std::string &text, size_t length) {
    Bytes record(length, 0);
    record[0] = kind;
    PutInt32(record, 1, owner);
    PutInt32(record, 5, second);
    std::memcpy(&record[10], text.data(), std::min(text.size(), length - 10));
    return record;
}

Practice::Practice() {
    if (TDB_CreateDataBase(folder_.path().c_str()) != 1) ADD_FAILURE() << TDB_InitFailureText();
    if (TDB_InitDataBase(folder_.path().c_str()) != TDB_INIT_READY) ADD_FAILURE() << TDB_InitFailureText();
    session_ = TDB_StartSession(1);
    if (!session_) ADD_FAILURE() << "no session";
}

Practice::~Practice() {
    if (session_) TDB_EndSession(session_);
}

TDB_HANDLE Practice::Open(int16_t file) {
    const TDB_HANDLE handle = TDB_OpenFile(session_, file);
    if (!handle) ADD_FAILURE() << "file " << file << " not opened: " << TDB_GetLastErrorNum(session_);
    return handle;
}

std::vector<int32_t> Practice::Load(int16_t file, std::vector<Bytes> records) {
    std::vector<int32_t> positions;
    const TDB_HANDLE loader = TDB_StartSession(1);
    const TDB_HANDLE handle = TDB_OpenFile(loader, file);
    TDB_StartLocking(loader);
    for (Bytes &record : records) {
        if (!TDB_AddRecEx(handle, record.data(), int32_t(record.size())))
            ADD_FAILURE() << "add to file " << file << ": " << TDB_GetLastErrorNum(loader);
        positions.push_back(TDB_GetFilePos(handle));
    }
    if (!TDB_StopLocking(loader)) ADD_FAILURE() << "batch not written: " << TDB_GetLastErrorNum(loader);
    TDB_CloseFile(handle);
    TDB_EndSession(loader);
    return positions;
}

/* ---- The helper process ---- */

Helper::Helper(const std::vector<std::string> &arguments, const std::string &readyFile)
    : readyFile_(readyFile) {
    const std::string program = HelperPath();
#ifdef _WIN32
    std::string line = "\"" + program + "\"";
    for (const std::string &argument : arguments) line += " \"" + argument + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    started_ = CreateProcessA(program.c_str(), text.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info) != 0;
    if (started_) {
        CloseHandle(info.hThread);
        process_ = reinterpret_cast<intptr_t>(info.hProcess);
    }
#else
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : all) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    started_ = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    process_ = pid;
#endif
}

Helper::~Helper() {
    if (!started_) return;
    Kill();
}

bool Helper::WaitReady() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(readyFile_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool Helper::Running() {
    if (!started_) return false;
#ifdef _WIN32
    if (WaitForSingleObject(reinterpret_cast<HANDLE>(process_), 0) == WAIT_TIMEOUT) return true;
#else
    int status = 0;
    const pid_t pid = waitpid(pid_t(process_), &status, WNOHANG);
    if (pid == 0) return true;
    started_ = false;
    exitCode_ = (pid > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return false;
#endif
    Wait();
    return false;
}

int Helper::Wait() {
    if (!started_) return exitCode_;
    started_ = false;
#ifdef _WIN32
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
    exitCode_ = int(code);
#else
    int status = 0;
    exitCode_ = (waitpid(pid_t(process_), &status, 0) > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
#endif
    return exitCode_;
}

void Helper::Kill() {
    if (!started_) return;
#ifdef _WIN32
    TerminateProcess(reinterpret_cast<HANDLE>(process_), 9);
#else
    kill(pid_t(process_), SIGKILL);
#endif
    Wait();
}

}  // namespace tdbtest
