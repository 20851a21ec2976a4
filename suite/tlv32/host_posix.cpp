// The native build's stand-ins for the screen and the system: no dialogs (every question takes
// its console answer), programs started without a shell, windows not placed.
#include "platform.h"
#include "text_util.h"
#include "tlv32.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tlv32::platform {

std::string ExecutableFolder() {
    std::vector<char> path(4096);
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    std::string program(path.data(), static_cast<size_t>(length));
    size_t cut = program.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : program.substr(0, cut);
}

std::string WorkingFolder() {
    std::vector<char> path(4096);
    while (getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        path.resize(path.size() * 2);
    }
    return path.data();
}

std::filesystem::path NativePath(const std::string &path) { return std::filesystem::path(path); }

char PathSeparator() { return '/'; }

std::optional<std::string> Environment(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool HasScreen() { return false; }

// Never reached while HasScreen() is false; a console cannot confirm.
int16_t ShowMessageBox(TLV_WINDOW, const std::string &, uint32_t style, const std::string &) {
    return (style & 0xF) == TLV_MB_OK ? TLV_ANSWER_OK : TLV_ANSWER_CANCEL;
}

SignInAnswer AskSignIn(TLV_WINDOW, std::string &, std::string &) { return SignInAnswer::NotShown; }

std::optional<int32_t> SystemCountryCode() { return std::nullopt; }

void LocalToday(int &year, int &month, int &day) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

}  // namespace tlv32::platform

namespace {

// Words of a command line: blanks separate them, double quotes group them.
std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The results of the older program start: above 32 started, else the reason.
int32_t StartFailure(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM: return 8;
    case ENOEXEC: return 11;
    default: return 31;
    }
}

// Programs run on their own; their exits are collected at the next start so that none lingers.
std::mutex startedMutex;
std::vector<pid_t> startedPrograms;

void CollectEndedPrograms() {
    for (size_t i = 0; i < startedPrograms.size();) {
        if (waitpid(startedPrograms[i], nullptr, WNOHANG) != 0) startedPrograms.erase(startedPrograms.begin() + i);
        else ++i;
    }
}

}  // namespace

extern "C" {

TLV_API int32_t TLV_RunProgram(const char *commandLine, int16_t) {
    std::vector<std::string> words = SplitCommandLine(tlv32::ViewOf(commandLine));
    if (words.empty()) return 2;
    std::vector<char *> arguments;
    for (std::string &word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::lock_guard<std::mutex> lock(startedMutex);
    CollectEndedPrograms();
    pid_t child = 0;
    int error = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
    if (error != 0) return StartFailure(error);
    startedPrograms.push_back(child);
    return 33;
}

TLV_API int16_t TLV_PositionWindow(TLV_WINDOW, TLV_WINDOW, int16_t) { return 1; }

// No telephone here: nothing is dialled and no dialog is shown.
TLV_API int16_t TLV_DialPhoneDialog2(TLV_WINDOW, int32_t, const char *, int32_t, int32_t, const char *, const char *,
                                     int32_t) {
    return 0;
}

}  // extern "C"
