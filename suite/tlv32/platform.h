// What the host library needs from the system it runs on. host_win32.cpp gives the Windows
// forms (message boxes, the sign-in dialog, the Windows profile); host_posix.cpp gives the
// console stand-ins of the native build. Nothing else in the library includes windows.h.
#ifndef TLV32_PLATFORM_H
#define TLV32_PLATFORM_H

#include "tlv32.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tlv32::platform {

// Text crosses the library's C interface as narrow strings in the system's ANSI code page on
// Windows (Windows-1252 at the practices: the bytes the records and the string table hold) and as
// the file system's own bytes natively. Folders and paths below are in that encoding.

// The folder of the running program (no separator at the end).
std::string ExecutableFolder();
// The caller's working folder, where relative folders named by the environment are taken.
std::string WorkingFolder();
char PathSeparator();
// An environment variable; nothing when it is not set.
std::optional<std::string> Environment(const char *name);
// A path of the narrow encoding above as the file system's path.
std::filesystem::path NativePath(const std::string &path);

// Whether a person can answer a dialog here (a visible desktop); the console stand-ins are used
// otherwise.
bool HasScreen();
// A real message box: text (narrow encoding above), style bits of TLV_MB_*, answer TLV_ANSWER_*.
// caption: the box's title; empty takes the owner's title (or "Letters").
int16_t ShowMessageBox(TLV_WINDOW owner, const std::string &text, uint32_t style,
                       const std::string &caption = std::string());

enum class SignInAnswer { Ok, Cancel, NotShown };
// The "Access denied" sign-in dialog. On Ok, user and password hold what was typed (UTF-8).
SignInAnswer AskSignIn(TLV_WINDOW owner, std::string &user, std::string &password);

// The country code of the Windows profile ("Intl" "iCountry"), or nothing when the system has
// none (the native build then reads TOLVANE.INI).
std::optional<int32_t> SystemCountryCode();

// Today's local date.
void LocalToday(int &year, int &month, int &day);

}  // namespace tlv32::platform

#endif
