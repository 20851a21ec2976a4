// uiauto: driving the program's windows from a test the way a person would, across processes.
//
// A UI test starts Letters.exe (or another program) as a child process, waits for its windows,
// presses buttons by control number, types into edits, reads texts and lists, and answers
// message boxes. Everything here works on windows of other processes (Windows and Wine):
//
//   * Texts are read and written with WM_GETTEXT / WM_SETTEXT sent with a timeout; the system
//     copies the text between the processes. List box and combo box lines come the same way
//     (LB_GETTEXT, CB_GETLBTEXT) for lists that keep their strings.
//   * Presses are posted (BM_CLICK, or the WM_COMMAND a click sends), because a press that opens
//     a modal screen does not return until that screen closes. ClickButtonAndWait sends the
//     click instead and tells whether the press finished or left something modal running.
//   * Every wait has a timeout, so a test fails instead of hanging when a window never comes.
//
// Windows only: the library is built in the Windows build and linked by the screen tests.
// Letters.exe keeps to one running copy per Wine server (a named mutex), so a test that starts it
// must not run beside another such test: mark it RUN_SERIAL (or RESOURCE_LOCK Letters) in CTest.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace uiauto {

constexpr DWORD kDefaultTimeoutMs = 15000;

// ---- Files and folders ----

// Full path of a file in the folder of the running test program (where the build puts every
// program and DLL).
std::wstring ProgramFolderFile(const std::wstring &fileName);
// Writes UTF-8 bytes to a file (whole file). false when the file cannot be written.
bool WriteTextFile(const std::wstring &path, const std::string &bytes);
// A wide text in the program's 8-bit form (the ANSI code page), as its records and fixtures hold it.
std::string Narrow(const std::wstring &text);

// ---- Child processes ----

// Variables set (or, with an empty value, removed) in the child's environment on top of ours.
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

class Process {
public:
    Process() = default;
    // Starts `program` with the given arguments (the command line is "program" arguments).
    // Started() tells whether it ran. stdinText, when not empty, is the child's whole standard
    // input; otherwise the child inherits none.
    static Process Start(const std::wstring &program, const std::wstring &arguments,
                         const Environment &environment = {}, const std::string &stdinText = {});
    ~Process();  // ends the child when it still runs: a test never leaves a copy behind
    Process(Process &&other) noexcept;
    Process &operator=(Process &&other) noexcept;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    bool IsRunning() const;
    // true when the child ended within the timeout; its exit code in *exitCode.
    bool WaitForExit(DWORD timeoutMs, DWORD *exitCode = nullptr);
    // Ends the child at once (exit code 1) and waits for it.
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Runs a program to its end; false when it could not be started or did not end in time.
bool RunToEnd(const std::wstring &program, const std::wstring &arguments, DWORD *exitCode,
              const Environment &environment = {}, const std::string &stdinText = {},
              DWORD timeoutMs = kDefaultTimeoutMs);

// ---- Top-level windows ----

struct WindowQuery {
    const wchar_t *className = nullptr;  // nullptr: any class ("#32770" for dialogs)
    const wchar_t *title = nullptr;      // nullptr: any title; otherwise the whole title
    DWORD processId = 0;                 // 0: any process
    bool visibleOnly = true;
};

HWND FindTopLevelWindow(const WindowQuery &query);
std::vector<HWND> FindTopLevelWindows(const WindowQuery &query);
// Polls until a matching window exists; nullptr after the timeout.
HWND WaitForWindow(const WindowQuery &query, DWORD timeoutMs = kDefaultTimeoutMs);
// Polls until the window is gone (destroyed, or hidden when visibleOnly); false after the timeout.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until no matching window exists any more.
bool WaitForNoWindow(const WindowQuery &query, DWORD timeoutMs = kDefaultTimeoutMs);

std::wstring ClassNameOf(HWND window);
// The window's text read with WM_GETTEXT (works for edits of other processes too).
std::wstring TextOf(HWND window);
DWORD ProcessOf(HWND window);

// ---- Controls of a dialog ----

HWND Control(HWND dialog, int controlId);
// The control's text ("" when there is no such control).
std::wstring ControlText(HWND dialog, int controlId);
// Sets an edit's (or any control's) text, as typing it would; false when there is no control or
// the window did not answer.
bool SetControlText(HWND dialog, int controlId, const std::wstring &text);

// Posts BM_CLICK to the button, which turns it into its click. Like a person, it cannot press a
// disabled or hidden button (the button itself would take the message all the same): false
// then, and when there is no such button.
bool ClickButton(HWND dialog, int controlId);
// Posts the WM_COMMAND of a click (BN_CLICKED) to the dialog without going through the button.
bool PostCommand(HWND dialog, int controlId, WORD notification = BN_CLICKED);

enum class PressResult {
    Finished,     // the press was handled completely within the wait
    StillRunning, // the press has not finished: it opened something modal (or is still busy)
    NoControl,    // there is no such button, or the window is gone
    NotPressable, // the button is disabled or hidden; nothing was sent
};
// Sends BM_CLICK and waits up to waitMs: tells apart a press that did its work and returned from
// one that opened a modal window (message box, sign-in, screen). Where a press is expected to
// finish, give it a generous wait (it returns as soon as the press is done); where it is expected
// to open something, a short one.
PressResult ClickButtonAndWait(HWND dialog, int controlId, DWORD waitMs = 2000);

// Lines of a list box or a combo box (lists that keep their strings).
std::vector<std::wstring> ListBoxLines(HWND dialog, int controlId);
std::vector<std::wstring> ComboBoxLines(HWND dialog, int controlId);
int ListBoxSelection(HWND dialog, int controlId);  // LB_ERR (-1) when none
bool SelectListBoxLine(HWND dialog, int controlId, int index);

// The selected lines of a multiple-selection list box, in order.
std::vector<int> ListBoxSelections(HWND dialog, int controlId);
// Clicks a line of a list box with the mouse, as a person does: the list box itself selects it
// (or, in a multiple-selection list, toggles it), moves its caret there and tells its dialog.
// false when there is no such list or line, or it is not visible.
bool ClickListBoxLine(HWND dialog, int controlId, int index);
// The same click sent rather than posted, so that it is handled when the call returns. Like
// ClickButtonAndWait, it tells a click that finished from one that left something modal open (a
// limit's message box); NotPressable for a disabled list or a line it does not have.
PressResult ClickListBoxLineAndWait(HWND dialog, int controlId, int index, DWORD waitMs = 2000);

// The child dialog of `parent` (a page of a tab control, say) that holds control controlId;
// nullptr when none does.
HWND ChildDialogWith(HWND parent, int controlId);
// The window that has the keyboard focus in the thread of `window`.
HWND FocusedWindow(HWND window);
// Whether the control comes to have the focus within the timeout, with its dialog the active
// window: tests running side by side show windows of their own, which may take the foreground,
// so the dialog is brought back to it first, as a person clicks a window to work in it again.
bool WaitForFocus(HWND dialog, int controlId, DWORD timeoutMs = 3000);

struct ButtonInfo {
    int id;
    std::wstring label;
    bool enabled;
    bool visible;
};
// The dialog's buttons (push buttons, check boxes, radio buttons) in child-window order.
std::vector<ButtonInfo> DialogButtons(HWND dialog);

// ---- Message boxes ----

// Waits for a message box (or any dialog of class "#32770") with this caption whose text
// contains textPart (nullptr: any text); processId 0: any process.
HWND WaitForMessageBox(const wchar_t *caption, const wchar_t *textPart = nullptr,
                       DWORD timeoutMs = kDefaultTimeoutMs, DWORD processId = 0);
// The message text of a message box.
std::wstring MessageBoxText(HWND box);
// Presses button `answer` (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, ...) of the box; false when the
// box has no such button.
bool AnswerMessageBox(HWND box, int answer);
// Waits for the box, presses the button and waits until the box is gone; false when no box came
// or it stayed. *text, when given, receives the box's text.
bool AnswerMessageBox(const wchar_t *caption, int answer, const wchar_t *textPart = nullptr,
                      DWORD timeoutMs = kDefaultTimeoutMs, std::wstring *text = nullptr,
                      DWORD processId = 0);

// ---- Messages ----

bool Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends with a timeout; false when the window did not answer in time (or is gone).
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result = nullptr,
          DWORD timeoutMs = 5000);

// Polls `condition` until it holds; false after the timeout.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kDefaultTimeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(25);
    }
}

}  // namespace uiauto
