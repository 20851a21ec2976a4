// The Windows forms of the host library's screen and system services: message boxes, the
// "Access denied" sign-in dialog, window placement, program start and the Windows profile.
#include <windows.h>

#include "messages.h"
#include "platform.h"
#include "sha256.h"
#include "text_util.h"
#include "tlv32.h"

#include <string>
#include <vector>

namespace {

// The program's narrow text is in the ANSI code page (platform.h): folders, paths, message texts.
std::wstring Widen(std::string_view text, UINT codePage = CP_ACP) {
    // An empty text returns early because the conversion call rejects a length of zero. The first
    // call below measures, the second fills; with the length given explicitly, no terminator is
    // counted or written.
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The last two arguments of the conversion stay null because UTF-8, which TakeEditText asks for,
// does not allow them to be set.
std::string Narrow(std::wstring_view text, UINT codePage = CP_ACP) {
    if (text.empty()) return std::string();
    int length =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

std::wstring WindowTitle(HWND window) {
    if (window == nullptr || !IsWindow(window)) return std::wstring();
    int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::wstring();
    // GetWindowTextW also writes a terminator, hence the extra character. The measured length may
    // exceed the real one, so the title is cut to the count actually copied.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), length + 1)));
    return title;
}

// ---- The sign-in dialog, built in memory so that the library needs no resources. ----

constexpr WORD kUserEdit = 101;
constexpr WORD kPasswordEdit = 102;

// Builds the word sequence that Windows reads as a DLGTEMPLATE: the constructor writes the header,
// then each AddItem appends one control. The itemCount given at the start must equal the number of
// AddItem calls, since Windows reads that many items.
class DialogTemplate {
public:
    // The order of the fields is fixed by the template format: style, extended style, item count,
    // position and size, menu, class, caption, font. Sizes are in dialog units, which scale with
    // the font.
    DialogTemplate(const wchar_t *caption, short width, short height, WORD itemCount) {
        AddDword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        AddDword(0);
        words_.push_back(itemCount);
        AddShorts({0, 0, width, height});
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        AddText(caption);
        // The point size and face name belong here only because DS_SETFONT is set; without that
        // flag they would be read as the start of the first item.
        words_.push_back(8);
        AddText(L"MS Shell Dlg");
    }

    void AddItem(WORD windowClass, WORD id, DWORD style, short x, short y, short cx, short cy, const wchar_t *text) {
        if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD boundary
        AddDword(style | WS_CHILD | WS_VISIBLE);
        AddDword(0);
        AddShorts({x, y, cx, cy});
        words_.push_back(id);
        // 0xFFFF announces that the next word is the number of a predefined window class, not the
        // first letter of a class name.
        words_.push_back(0xFFFF);
        words_.push_back(windowClass);
        AddText(text);
        words_.push_back(0);  // no creation data
    }

    // The pointer leads into the vector, so it is good only while this object lives and until the
    // next AddItem, which may move the words.
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(words_.data()); }

private:
    // The low word goes first, as a DWORD lies in memory on Windows.
    void AddDword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void AddShorts(std::initializer_list<short> values) {
        for (short value : values) words_.push_back(static_cast<WORD>(value));
    }
    // The closing zero is written even for an empty text, which still takes up one word in the
    // template.
    void AddText(const wchar_t *text) {
        for (; *text; ++text) words_.push_back(static_cast<WORD>(*text));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;

// Lives in AskSignIn while the modal dialog runs; SignInProc reaches it by pointer and fills it
// only on OK.
struct SignInState {
    std::string user;
    std::string password;
};

// Reads both the name and the password, so the wide copy is wiped before its memory is released.
// The returned text is the caller's to wipe.
std::string TakeEditText(HWND dialog, int control) {
    HWND edit = GetDlgItem(dialog, control);
    int length = GetWindowTextLengthW(edit);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    wide.resize(static_cast<size_t>(GetWindowTextW(edit, wide.data(), length + 1)));
    // Signing in keeps UTF-8: the stored password hashes were made from it.
    std::string text = Narrow(wide, CP_UTF8);
    tlv32::WipeMemory(wide.data(), wide.size() * sizeof(wchar_t));
    return text;
}

INT_PTR CALLBACK SignInProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // lParam carries the SignInState pointer given to DialogBoxIndirectParamW. It comes with
        // this message only, so it is kept in the dialog for the OK button.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The limits count UTF-16 units, so the texts can be longer in bytes once converted to
        // UTF-8.
        SendDlgItemMessageW(dialog, kUserEdit, EM_LIMITTEXT, 31, 0);
        SendDlgItemMessageW(dialog, kPasswordEdit, EM_LIMITTEXT, 127, 0);
        SetFocus(GetDlgItem(dialog, kUserEdit));
        // FALSE tells Windows that the focus has already been set; TRUE would let it choose the
        // control itself.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto *state = reinterpret_cast<SignInState *>(GetWindowLongPtrW(dialog, DWLP_USER));
            // The name is trimmed but the password is not, since blanks may be part of it.
            state->user = std::string(tlv32::Trim(TakeEditText(dialog, kUserEdit)));
            state->password = TakeEditText(dialog, kPasswordEdit);
            // Emptied so that the edit control does not go on holding the password while the
            // dialog closes.
            SetDlgItemTextW(dialog, kPasswordEdit, L"");
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Esc and the close box arrive here as well, as the same command.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The results of the older program start: above 32 started, else the reason.
int32_t StartFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME: return 3;
    case ERROR_ACCESS_DENIED: return 5;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return 8;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return 11;
    default: return 31;
    }
}

}  // namespace

namespace tlv32::platform {

// A return value equal to the buffer size means the path was cut off, so the buffer doubles (260,
// 520, ...) until the result is shorter. The folder comes back without a closing separator, or as
// "." when the path cannot be had.
std::string ExecutableFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        if (length < path.size()) {
            std::wstring program(path.data(), length);
            size_t cut = program.find_last_of(L"\\/");
            return cut == std::wstring::npos ? "." : Narrow(program.substr(0, cut));
        }
        path.resize(path.size() * 2);
    }
}

std::string WorkingFolder() {
    // This length includes the terminator, while the second call returns the count without it; the
    // resize therefore drops the terminator.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return ".";
    std::wstring folder(length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return Narrow(folder);
}

std::filesystem::path NativePath(const std::string &path) { return std::filesystem::path(Widen(path)); }

char PathSeparator() { return '\\'; }

std::optional<std::string> Environment(const char *name) {
    std::wstring wideName = Widen(name);
    // The measured length includes the terminator, so a variable set to nothing gives 1 and comes
    // back as an empty string, while a missing one gives 0 and becomes nullopt.
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    length = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
    value.resize(length);
    return Narrow(value);
}

// A process on an invisible window station, such as a typical service, could open a dialog nobody
// can answer; CheckAccess then refuses without asking. If the station cannot be queried, a screen
// is assumed.
bool HasScreen() {
    HWINSTA station = GetProcessWindowStation();
    USEROBJECTFLAGS flags{};
    DWORD needed = 0;
    if (station == nullptr || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

int16_t ShowMessageBox(TLV_WINDOW owner, const std::string &text, uint32_t style,
                       const std::string &givenCaption) {
    HWND window = static_cast<HWND>(owner);
    // A handle that no longer names a window would make the box fail, so it is shown without an
    // owner instead.
    if (window != nullptr && !IsWindow(window)) window = nullptr;
    std::wstring caption = givenCaption.empty() ? WindowTitle(window) : Widen(givenCaption);
    if (caption.empty()) caption = L"Letters";
    UINT flags;
    // The low four bits choose the buttons; a value without a case gets a plain OK box.
    switch (style & 0xF) {
    case TLV_MB_OKCANCEL: flags = MB_OKCANCEL | MB_ICONQUESTION; break;
    case TLV_MB_RETRYCANCEL: flags = MB_RETRYCANCEL | MB_ICONEXCLAMATION; break;
    default: flags = MB_OK | MB_ICONEXCLAMATION; break;
    }
    if (style & TLV_MB_SYSTEMMODAL) flags |= MB_SYSTEMMODAL;
    switch (MessageBoxW(window, Widen(text).c_str(), caption.c_str(), flags)) {
    case IDOK: return TLV_ANSWER_OK;
    case IDRETRY: return TLV_ANSWER_RETRY;
    // A box that could not be shown returns 0 and lands here too, so a failure counts as Cancel
    // and not as consent.
    default: return TLV_ANSWER_CANCEL;
    }
}

// Runs the dialog modally. The caller's strings are written only on OK; after Cancel or a failure
// they keep what they held.
SignInAnswer AskSignIn(TLV_WINDOW owner, std::string &user, std::string &password) {
    // The 7 must match the AddItem calls below: three labels, two edits and two buttons. Each
    // label stands directly before its edit because its access key moves the focus to the next
    // control that can take it.
    DialogTemplate dialog(L"Access denied", 220, 104, 7);
    dialog.AddItem(kStaticClass, 0xFFFF, SS_LEFT, 7, 7, 206, 20,
                   L"You do not have the right to use this function. A user who holds it can sign in to allow it.");
    dialog.AddItem(kStaticClass, 0xFFFF, SS_LEFT, 7, 36, 60, 8, L"&User name:");
    dialog.AddItem(kEditClass, kUserEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 34, 143, 12, L"");
    dialog.AddItem(kStaticClass, 0xFFFF, SS_LEFT, 7, 54, 60, 8, L"&Password:");
    dialog.AddItem(kEditClass, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 70, 52, 143, 12,
                   L"");
    dialog.AddItem(kButtonClass, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 80, 50, 14, L"OK");
    dialog.AddItem(kButtonClass, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 80, 50, 14, L"Cancel");
    SignInState state;
    HWND window = static_cast<HWND>(owner);
    if (window != nullptr && !IsWindow(window)) window = nullptr;
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), window, SignInProc,
                                             reinterpret_cast<LPARAM>(&state));
    if (result == IDOK) {
        user = std::move(state.user);
        password = std::move(state.password);
        return SignInAnswer::Ok;
    }
    WipeMemory(state.password.data(), state.password.size());
    // Windows reports a dialog that could not be created as 0 or -1, which is neither button and
    // so becomes NotShown.
    return result == IDCANCEL ? SignInAnswer::Cancel : SignInAnswer::NotShown;
}

// The final 1 is the fallback when the profile has no such entry, so on Windows the optional
// always holds a value.
std::optional<int32_t> SystemCountryCode() { return static_cast<int32_t>(GetProfileIntW(L"Intl", L"iCountry", 1)); }

void LocalToday(int &year, int &month, int &day) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    year = now.wYear;
    month = now.wMonth;
    day = now.wDay;
}

}  // namespace tlv32::platform

extern "C" {

// The result 33 says only that the process was created; nothing waits for it or looks at its exit
// code.
TLV_API int32_t TLV_RunProgram(const char *commandLine, int16_t showMode) {
    std::wstring command = Widen(tlv32::Trim(tlv32::ViewOf(commandLine)));
    if (command.empty()) return 2;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow, and showMode would have no effect.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showMode);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> buffer(command.begin(), command.end());
    // The range copied above leaves out the string's terminator, which CreateProcessW needs.
    buffer.push_back(L'\0');
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return StartFailure(GetLastError());
    // Closing the handles does not end the program; it releases this process's hold on it, which
    // would otherwise add up with each start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 33;
}

// Code 10 centres the window on the reference, code 11 sets it 20 pixels in from the reference's
// top-left corner. Another code or an invalid window returns 0 and moves nothing.
TLV_API int16_t TLV_PositionWindow(TLV_WINDOW window, TLV_WINDOW reference, int16_t code) {
    HWND placed = static_cast<HWND>(window);
    HWND anchor = static_cast<HWND>(reference);
    if (placed == nullptr || !IsWindow(placed) || (code != 10 && code != 11)) return 0;
    if (anchor != nullptr && !IsWindow(anchor)) anchor = nullptr;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(anchor ? anchor : placed, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT work = monitor.rcWork;
    // Without a usable reference, the work area of the window's own monitor takes its place, so
    // code 10 centres on the screen.
    RECT around = work;
    if (anchor) GetWindowRect(anchor, &around);
    RECT own;
    GetWindowRect(placed, &own);
    LONG width = own.right - own.left, height = own.bottom - own.top;

    LONG x, y;
    if (code == 10) {
        // With a reference from 100 to 900 and a window 300 wide, x is 100 + (800 - 300) / 2 =
        // 350.
        x = around.left + (around.right - around.left - width) / 2;
        y = around.top + (around.bottom - around.top - height) / 2;
    } else {
        x = around.left + 20;
        y = around.top + 20;
    }
    // Keep the whole window on the reference's monitor (its top-left corner when it is larger).
    if (x + width > work.right) x = work.right - width;
    if (y + height > work.bottom) y = work.bottom - height;
    // Left and top are checked last so that they win: on a work area from 0 to 1000, a window 1200
    // wide is first moved to -200 and then back to 0.
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    // The flags keep size, stacking order and activation as they are, so the two zero sizes are
    // ignored.
    SetWindowPos(placed, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

// There is no modem to drive: the box shows the number to dial by hand.
TLV_API int16_t TLV_DialPhoneDialog2(TLV_WINDOW window, int32_t, const char *phone, int32_t, int32_t, const char *,
                                     const char *, int32_t) {
    // Matches the 32 bytes that TLV_FormatPhone takes its buffer to have. The function returns 1
    // whichever button closes the box.
    char shown[32];
    TLV_FormatPhone(shown, phone);
    tlv32::ShowMessage(window, TLV_MSG_DIAL, std::string("Dial ") + shown + "?", TLV_MB_OKCANCEL);
    return 1;
}

}  // extern "C"
