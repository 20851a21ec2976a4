// tlvusers: adds, lists, changes and removes the users of a practice and their access rights.
//
//   tlvusers add DB NAME [--rights LIST] [--password-file FILE]
//   tlvusers password DB NAME [--password-file FILE]
//   tlvusers grant DB NAME LIST
//   tlvusers revoke DB NAME LIST
//   tlvusers remove DB NAME
//   tlvusers list DB
//
// DB is the practice database folder; LIST is "131,132,140-143". A password is read from the
// first line of the password file or of standard input, never from the command line (where
// other users of the computer could read it).
#include "rights_store.h"
#include "sha256.h"
#include "tlvdb32.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

using tlv32::RightSet;
using tlv32::RightsStore;

// The exit codes of every tool: 0 done, 1 failed, 2 wrong use.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

void PrintUsage(std::FILE *to) {
    std::fprintf(to,
                 "usage: tlvusers add DB NAME [--rights LIST] [--password-file FILE]\n"
                 "       tlvusers password DB NAME [--password-file FILE]\n"
                 "       tlvusers grant|revoke DB NAME LIST\n"
                 "       tlvusers remove DB NAME\n"
                 "       tlvusers list DB\n"
                 "LIST: right numbers and ranges, e.g. 131,132,140-143. The password is read from\n"
                 "the first line of FILE or of standard input.\n");
}

int Usage() {
    PrintUsage(stderr);
    return kUsage;
}

// Typing at a terminal: ask, and do not show what is typed.
class HiddenTyping {
public:
    // Sets interactive_ only when input is a terminal whose mode could be read into mode_. With
    // redirected input nothing is changed and no prompt appears, so a password can be piped in.
    HiddenTyping() {
#if defined(_WIN32)
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        // GetConsoleMode fails for a file or a pipe, so this call both saves the mode and tells
        // whether someone is typing.
        interactive_ = GetConsoleMode(input_, &mode_) != 0;
        // Only the echo bit is cleared; the other input settings stay as they were.
        if (interactive_) SetConsoleMode(input_, mode_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
        interactive_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &mode_) == 0;
        if (interactive_) {
            // The change is made on a copy because the destructor needs the untouched mode_ to
            // restore the terminal.
            termios hidden = mode_;
            hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also discards input that was typed but not yet read, so keys pressed
            // before the prompt do not become part of the password.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
        }
#endif
        // The prompt goes to stderr, which keeps it out of redirected standard output.
        if (interactive_) std::fprintf(stderr, "Password: ");
    }
    // Restores the saved mode when the object leaves its scope. The line break stands in for the
    // Enter key, which was not echoed either.
    ~HiddenTyping() {
        if (!interactive_) return;
#if defined(_WIN32)
        SetConsoleMode(input_, mode_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode_);
#endif
        std::fprintf(stderr, "\n");
    }

private:
    bool interactive_ = false;
#if defined(_WIN32)
    HANDLE input_ = nullptr;
    DWORD mode_ = 0;
#else
    termios mode_{};
#endif
};

// Takes the first line of the file, or of standard input when passwordFile is null. Blanks are
// kept as part of the password. Each false result has already been explained on stderr, so callers
// just return kFailed.
bool ReadPassword(const char *passwordFile, std::string &password) {
    if (passwordFile != nullptr) {
        std::ifstream in(passwordFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tlvusers: cannot read the password file %s\n", passwordFile);
            return false;
        }
        std::getline(in, password);
    } else {
        // The braces matter: the object is destroyed right after the line is read, so echo is back
        // before any later message or database work.
        HiddenTyping hidden;
        std::getline(std::cin, password);
    }
    // getline removes only the \n. A line ending in \r\n, which binary mode leaves intact, would
    // otherwise add an invisible \r to the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) std::fprintf(stderr, "tlvusers: the password is empty\n");
    return !password.empty();
}

// The pointers refer to argv itself and own nothing; an option that was not given stays null.
struct Arguments {
    std::vector<const char *> words;  // the command's own words, without the options
    const char *rights = nullptr;
    const char *passwordFile = nullptr;
};

// Options may stand anywhere among the words, and a repeated option keeps its last value. False
// means an unknown option, or a known one without a value: "--rights" as the last argument fails
// the i + 1 < argc test and falls through to the "--" branch.
bool SplitArguments(int argc, char **argv, Arguments &arguments) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rights") == 0 && i + 1 < argc) arguments.rights = argv[++i];
        else if (std::strcmp(argv[i], "--password-file") == 0 && i + 1 < argc) arguments.passwordFile = argv[++i];
        else if (std::strncmp(argv[i], "--", 2) == 0) return false;
        else arguments.words.push_back(argv[i]);
    }
    return true;
}

// Turns a database result into a message and an exit code. The name is used only in the messages,
// so callers without a particular user pass an empty one.
int Report(int16_t result, const std::string &name) {
    if (result == TDB_OK) return kDone;
    if (result == TDB_ERR_NOT_FOUND) std::fprintf(stderr, "tlvusers: there is no user %s\n", name.c_str());
    else if (result == TDB_ERR_DUPLICATE) std::fprintf(stderr, "tlvusers: the user %s exists already\n", name.c_str());
    else if (result == TDB_ERR_BAD_ARGUMENT)
        std::fprintf(stderr, "tlvusers: a user name has 1 to 31 characters and no blanks at either end\n");
    else std::fprintf(stderr, "tlvusers: %s (error %d)\n", TDB_ErrorText(result), result);
    return kFailed;
}

// A null text is parsed like an empty list. On false the message is already printed, and the
// callers return kUsage instead of going through Report.
bool ReadRights(const char *text, RightSet &rights) {
    if (tlv32::ParseRightList(text ? text : "", rights)) return true;
    std::fprintf(stderr, "tlvusers: rights are numbers from 0 to 255, e.g. 131,132,140-143\n");
    return false;
}

int ListUsers(RightsStore &store) {
    int16_t result = store.ForEach([](const tlv32::UserRightsRecord &user) {
        std::printf("%-31s  id %-6d  rights %s\n", tlv32::NameOf(user).c_str(), user.userId,
                    tlv32::FormatRightList(tlv32::RightsOf(user)).c_str());
    });
    return Report(result, "");
}

// The rights list and the name are checked before the password is asked for, so nobody types a
// password for a call that is bound to be refused. A bad list is wrong use (2), a bad name a
// failure (1).
int AddUser(RightsStore &store, const std::string &name, const Arguments &arguments) {
    RightSet rights;
    if (arguments.rights != nullptr && !ReadRights(arguments.rights, rights)) return kUsage;
    if (!tlv32::IsValidUserName(name)) return Report(TDB_ERR_BAD_ARGUMENT, name);
    std::string password;
    if (!ReadPassword(arguments.passwordFile, password)) return kFailed;
    int16_t result = store.Add(name, password, rights);
    // Overwrites the password while the string still owns its memory; once the string is
    // destroyed, its characters could no longer be reached to clear them.
    tlv32::WipeMemory(password.data(), password.size());
    return Report(result, name);
}

// The name is not checked here: the store's result, such as TDB_ERR_NOT_FOUND for an unknown user,
// is what Report explains.
int ChangePassword(RightsStore &store, const std::string &name, const Arguments &arguments) {
    std::string password;
    if (!ReadPassword(arguments.passwordFile, password)) return kFailed;
    int16_t result = store.ChangePassword(name, password);
    tlv32::WipeMemory(password.data(), password.size());
    return Report(result, name);
}

// Edits the user's present rights instead of replacing them, so rights outside the list stay. For
// a user with 131 and 132, granting 132,140 gives 131, 132 and 140; revoking 132 from that leaves
// 131 and 140.
int ChangeRights(RightsStore &store, const std::string &name, const char *list, bool grant) {
    RightSet changed;
    if (!ReadRights(list, changed)) return kUsage;
    return Report(store.ChangeRights(name, [&](RightSet &rights) { rights = grant ? rights | changed : rights & ~changed; }),
                  name);
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return kDone;
        }
    }
    Arguments arguments;
    // At least two words are required so that the command and the database below can be read
    // without a further check.
    if (!SplitArguments(argc, argv, arguments) || arguments.words.size() < 2) return Usage();
    std::string command = arguments.words[0];
    const char *database = arguments.words[1];
    // The count includes the command and the database: "list DB" is 2, "grant DB NAME LIST" is 4,
    // and everything else is 3. The exact match here is what makes words[2] and words[3] valid
    // further down.
    size_t wanted = command == "list" ? 2 : (command == "grant" || command == "revoke") ? 4 : 3;
    if (arguments.words.size() != wanted) return Usage();

    // The library has to be set up for this database before the store can open its data.
    if (TDB_InitDataBase(database) != TDB_INIT_READY) {
        std::fprintf(stderr, "tlvusers: %s\n", TDB_InitFailureText());
        return kFailed;
    }
    RightsStore store;
    int16_t opened = store.Open();
    if (opened != TDB_OK) return Report(opened, "");

    // list is handled before the name is read because it has only two words, and words[2] would
    // lie past the end.
    if (command == "list") return ListUsers(store);
    std::string name = arguments.words[2];
    if (command == "add") return AddUser(store, name, arguments);
    if (command == "password") return ChangePassword(store, name, arguments);
    if (command == "remove") return Report(store.Remove(name), name);
    if (command == "grant" || command == "revoke") return ChangeRights(store, name, arguments.words[3], command == "grant");
    return Usage();
}
