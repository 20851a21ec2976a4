/*
 * Finds windows of other processes and drives them with window messages, with child processes
 * started and ended by Process. A typical run starts a program, polls FindTopLevelWindows through
 * WaitUntil until a window matches, gets a control's handle from Control, and then talks to it
 * through Send or Post. Send waits for an answer up to a timeout and suits reading and setting;
 * Post just queues, so a press that opens something modal does not block the caller. No state is
 * kept here between calls apart from the handles a Process owns, so window handles are looked up
 * afresh and can go stale.
 */
#include "uiauto.h"

#include <algorithm>
#include <cwctype>

namespace uiauto {

namespace {

// How long a box may take to close once its button is pressed; this comes on top of the caller's
// own timeout for the box to appear.
constexpr DWORD kAnswerTimeoutMs = 5000;

// The sizes are compared first because std::equal reads as many characters from b as a has, and
// would run past the end of a shorter b.
bool SameTextIgnoringCase(const std::wstring &a, const std::wstring &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// Our environment with the overrides applied, as the block CreateProcessW takes.
std::wstring BuildEnvironmentBlock(const Environment &overrides) {
    // The entries are copied out so that the system's block can be freed before the overrides are
    // applied.
    std::vector<std::wstring> entries;
    if (wchar_t *block = GetEnvironmentStringsW()) {
        for (const wchar_t *p = block; *p != L'\0'; p += wcslen(p) + 1) entries.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    for (const auto &[name, value] : overrides) {
        // The old entry is removed before the new one is added, because a name differing just in
        // case is the same variable on Windows: an override of "Path" must replace "PATH=...", not
        // stand beside it.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&name = name](const std::wstring &entry) {
                                         // Searching from index 1 gives the entry "=C:=C:\work"
                                         // the name "=C:" (equals is 3) instead of an empty one.
                                         size_t equals = entry.find(L'=', 1);  // "=C:" entries start with '='
                                         return equals != std::wstring::npos &&
                                                SameTextIgnoringCase(entry.substr(0, equals), name);
                                     }),
                      entries.end());
        // An empty value adds nothing back, so the variable ends up removed.
        if (!value.empty()) entries.push_back(name + L"=" + value);
    }
    std::wstring result;
    for (const std::wstring &entry : entries) result += entry + L'\0';
    // The block ends with an extra null after the last entry's own; without it the reader would
    // run on past the end.
    result += L'\0';
    return result;
}

// A child can take over a handle just when it is marked inheritable, which our own standard
// handles need not be. The caller closes the copy; nullptr means there was nothing to copy or the
// copy failed.
HANDLE InheritableCopy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

// The read end of a pipe that holds the whole text, ready to be the child's standard input.
HANDLE PipeWithText(const std::string &text) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // The buffer asked for is larger than the text, because the whole text is written before the
    // child exists to read it, and a full pipe would block the write.
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, static_cast<DWORD>(text.size() + 4096))) return nullptr;
    // The child must not inherit the write end: holding it open itself, it would never see the end
    // of its input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    WriteFile(writeEnd, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // With the last write end closed, the reader gets the text and then end of file.
    CloseHandle(writeEnd);
    return readEnd;
}

// Carries the query in and the matches out through the single LPARAM that EnumWindows passes on.
// The query is borrowed and must outlive the enumeration.
struct EnumState {
    const WindowQuery *query;
    std::vector<HWND> found;
};

// Returns TRUE for a mismatch as well as a match, since FALSE would end the enumeration and lose
// the windows after it. The caption is compared exactly, the class name without regard to case.
BOOL CALLBACK CollectMatchingWindow(HWND window, LPARAM context) {
    auto *state = reinterpret_cast<EnumState *>(context);
    const WindowQuery &query = *state->query;
    if (query.visibleOnly && !IsWindowVisible(window)) return TRUE;
    if (query.processId != 0 && ProcessOf(window) != query.processId) return TRUE;
    if (query.className != nullptr && !SameTextIgnoringCase(ClassNameOf(window), query.className)) return TRUE;
    if (query.title != nullptr) {
        wchar_t title[512] = {};
        GetWindowTextW(window, title, 512);  // the caption the system keeps for top-level windows
        if (std::wstring(title) != query.title) return TRUE;
    }
    state->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM context) {
    auto *buttons = reinterpret_cast<std::vector<ButtonInfo> *>(context);
    if (!SameTextIgnoringCase(ClassNameOf(child), L"Button")) return TRUE;
    // The button kind is a number in the low style bits, not a flag, so it is masked out before
    // comparing. Group boxes share the class "Button" but cannot be pressed.
    LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return TRUE;
    buttons->push_back({GetDlgCtrlID(child), TextOf(child), IsWindowEnabled(child) != FALSE,
                        IsWindowVisible(child) != FALSE});
    return TRUE;
}

// Empty statics are left out so that MessageBoxText does not join blank lines into its result.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM context) {
    auto *texts = reinterpret_cast<std::vector<std::wstring> *>(context);
    if (SameTextIgnoringCase(ClassNameOf(child), L"Static")) {
        std::wstring text = TextOf(child);
        if (!text.empty()) texts->push_back(text);
    }
    return TRUE;
}

// Reads the lines of a list through its count, length and text messages.
std::vector<std::wstring> ReadLines(HWND list, UINT countMessage, UINT lengthMessage, UINT textMessage) {
    std::vector<std::wstring> lines;
    LRESULT count = 0;
    // A list box or combo box reports an error as a negative count, which gives an empty result
    // like a missing list.
    if (list == nullptr || !Send(list, countMessage, 0, 0, &count) || count < 0) return lines;
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = 0;
        if (!Send(list, lengthMessage, static_cast<WPARAM>(i), 0, &length) || length < 0) length = 0;
        // The text message carries no buffer size, so the room must come from the length message,
        // plus one for the terminator: "first" has length 5 and needs 6.
        std::wstring line(static_cast<size_t>(length) + 1, L'\0');
        LRESULT copied = 0;
        if (!Send(list, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&line[0]), &copied) ||
            copied < 0) {
            // A line that cannot be read stays in the result as an empty string, so that positions
            // in the vector still match line numbers in the list.
            copied = 0;
        }
        // Cuts the terminator off, and whatever follows it when the text is shorter than its
        // announced length.
        line.resize(std::min(static_cast<size_t>(copied), wcslen(line.c_str())));
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// ---- Files and folders ----

std::wstring ProgramFolderFile(const std::wstring &fileName) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    // "C:\build\test.exe" gives "C:\build"; a path without a separator falls back to the current
    // folder.
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
    return folder + L"\\" + fileName;
}

std::string Narrow(const std::wstring &text) {
    // A length of -1 makes the conversion run up to and including the terminator, so size counts
    // it: L"ab" gives 3, and the resize below brings it back to 2. A failed conversion has size 0
    // and ends as an empty string.
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], size, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

bool WriteTextFile(const std::wstring &path, const std::string &bytes) {
    // An existing file is replaced, and nobody else can open it until it is closed.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too; the partly written file is then left in place.
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

// ---- Child processes ----

Process Process::Start(const std::wstring &program, const std::wstring &arguments, const Environment &environment,
                       const std::string &stdinText) {
    Process child;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    std::wstring block = BuildEnvironmentBlock(environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE input = nullptr, output = nullptr, errors = nullptr;
    // Once STARTF_USESTDHANDLES is set it covers all three streams, so output and errors are
    // passed along as well; otherwise the child would lose them.
    if (!stdinText.empty()) {
        input = PipeWithText(stdinText);
        output = InheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE));
        errors = InheritableCopy(GetStdHandle(STD_ERROR_HANDLE));
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = errors;
    }
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the pointer to our own modifiable
    // string. Handles are inherited just when there is a pipe to hand over.
    if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, input != nullptr,
                       CREATE_UNICODE_ENVIRONMENT, &block[0], nullptr, &startup, &info)) {
        // The process handle is kept for waiting and killing and now belongs to child; the thread
        // handle has no use here. When the start fails, child stays empty and Started() is false.
        CloseHandle(info.hThread);
        child.process_ = info.hProcess;
        child.id_ = info.dwProcessId;
    }
    // The child has its own inherited handles by now, so ours are closed whether or not the start
    // succeeded.
    for (HANDLE handle : {input, output, errors}) {
        if (handle != nullptr) CloseHandle(handle);
    }
    return child;
}

// Kill comes before CloseHandle because it needs the handle to end the child and wait for it. A
// moved-from or never started Process holds nullptr and does nothing here.
Process::~Process() {
    Kill();
    if (process_ != nullptr) CloseHandle(process_);
}

// The source is emptied so that its destructor does not kill the child that has just changed
// hands.
Process::Process(Process &&other) noexcept : process_(other.process_), id_(other.id_) {
    other.process_ = nullptr;
    other.id_ = 0;
}

// A child already held by the target is ended first, as its handle would otherwise be lost while
// it ran on. Self-assignment must be skipped, or it would kill its own child.
Process &Process::operator=(Process &&other) noexcept {
    if (this != &other) {
        Kill();
        if (process_ != nullptr) CloseHandle(process_);
        process_ = std::exchange(other.process_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool Process::IsRunning() const {
    // A process handle is signalled when the process ends, so a zero wait that times out means it
    // still runs.
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// The handle stays open afterwards, so this can be called again after a timeout or an exit.
// *exitCode is left untouched when the result is false.
bool Process::WaitForExit(DWORD timeoutMs, DWORD *exitCode) {
    if (process_ == nullptr || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode != nullptr) GetExitCodeProcess(process_, exitCode);
    return true;
}

void Process::Kill() {
    if (!IsRunning()) return;
    TerminateProcess(process_, 1);
    // TerminateProcess just starts the ending; the wait lets the child be gone, with its windows
    // and files released, before the caller goes on.
    WaitForSingleObject(process_, 5000);
}

bool RunToEnd(const std::wstring &program, const std::wstring &arguments, DWORD *exitCode,
              const Environment &environment, const std::string &stdinText, DWORD timeoutMs) {
    // When the wait times out, the destructor of this local ends the child, so a slow program is
    // not left behind.
    Process child = Process::Start(program, arguments, environment, stdinText);
    return child.Started() && child.WaitForExit(timeoutMs, exitCode);
}

// ---- Top-level windows ----

std::vector<HWND> FindTopLevelWindows(const WindowQuery &query) {
    EnumState state{&query, {}};
    // EnumWindows calls back before it returns, so a pointer to the local state is good for the
    // whole enumeration.
    EnumWindows(CollectMatchingWindow, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

HWND FindTopLevelWindow(const WindowQuery &query) {
    std::vector<HWND> found = FindTopLevelWindows(query);
    return found.empty() ? nullptr : found.front();
}

HWND WaitForWindow(const WindowQuery &query, DWORD timeoutMs) {
    HWND window = nullptr;
    // The condition stores its latest find in window, which is therefore nullptr after a timeout.
    WaitUntil([&] { return (window = FindTopLevelWindow(query)) != nullptr; }, timeoutMs);
    return window;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

bool WaitForNoWindow(const WindowQuery &query, DWORD timeoutMs) {
    return WaitUntil([&] { return FindTopLevelWindow(query) == nullptr; }, timeoutMs);
}

std::wstring ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

// Asks for the length first to size the buffer, then for the text. No window, no answer and no
// text all give "", so a caller cannot tell them apart by the result.
std::wstring TextOf(HWND window) {
    LRESULT length = 0;
    if (window == nullptr || !Send(window, WM_GETTEXTLENGTH, 0, 0, &length) || length <= 0) return L"";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    if (!Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), &copied)) return L"";
    // The reported length may be larger than the text, and the text may change between the two
    // messages, so the end is taken from what was really copied.
    text.resize(std::min(static_cast<size_t>(copied), wcslen(text.c_str())));
    return text;
}

DWORD ProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// ---- Controls ----

namespace {
// BM_CLICK works on a disabled or hidden button too, so the press helpers ask here first.
// IsWindowVisible also looks at the parents: a button on a hidden page is not pressable.
bool IsPressable(HWND button) { return IsWindowEnabled(button) && IsWindowVisible(button); }
}  // namespace

HWND Control(HWND dialog, int controlId) { return dialog == nullptr ? nullptr : GetDlgItem(dialog, controlId); }

std::wstring ControlText(HWND dialog, int controlId) {
    HWND control = Control(dialog, controlId);
    return control == nullptr ? L"" : TextOf(control);
}

bool SetControlText(HWND dialog, int controlId, const std::wstring &text) {
    HWND control = Control(dialog, controlId);
    LRESULT done = 0;
    // Two things must hold: the control answered in time, and its answer was not zero.
    return control != nullptr && Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &done) &&
           done != 0;
}

// True means the click was queued, not that it was handled; a caller must wait for its effect.
bool ClickButton(HWND dialog, int controlId) {
    HWND button = Control(dialog, controlId);
    return button != nullptr && IsPressable(button) && Post(button, BM_CLICK);
}

bool PostCommand(HWND dialog, int controlId, WORD notification) {
    // The low word holds the control number and the high word the notification, as in a real
    // click. The message is posted even when the dialog has no such control, with a null handle.
    return dialog != nullptr && Post(dialog, WM_COMMAND, MAKEWPARAM(controlId, notification),
                                     reinterpret_cast<LPARAM>(Control(dialog, controlId)));
}

PressResult ClickButtonAndWait(HWND dialog, int controlId, DWORD waitMs) {
    HWND button = Control(dialog, controlId);
    if (button == nullptr) return PressResult::NoControl;
    if (!IsPressable(button)) return PressResult::NotPressable;
    DWORD_PTR result = 0;
    SetLastError(0);
    // Zero comes back both for a timeout and for a window that is gone, so IsWindow tells them
    // apart below. After a timeout the click is still being handled, not cancelled.
    if (SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, waitMs, &result)) return PressResult::Finished;
    if (!IsWindow(button)) return PressResult::NoControl;
    return PressResult::StillRunning;
}

std::vector<std::wstring> ListBoxLines(HWND dialog, int controlId) {
    return ReadLines(Control(dialog, controlId), LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::wstring> ComboBoxLines(HWND dialog, int controlId) {
    return ReadLines(Control(dialog, controlId), CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

int ListBoxSelection(HWND dialog, int controlId) {
    LRESULT selection = LB_ERR;
    HWND list = Control(dialog, controlId);
    if (list == nullptr || !Send(list, LB_GETCURSEL, 0, 0, &selection)) return LB_ERR;
    return static_cast<int>(selection);
}

// LB_SETCURSEL is for single-selection lists and does not notify the dialog; use ClickListBoxLine
// where the dialog has to react.
bool SelectListBoxLine(HWND dialog, int controlId, int index) {
    HWND list = Control(dialog, controlId);
    LRESULT result = LB_ERR;
    return list != nullptr && Send(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0, &result) &&
           result != LB_ERR;
}

std::vector<int> ListBoxSelections(HWND dialog, int controlId) {
    std::vector<int> lines;
    HWND list = Control(dialog, controlId);
    LRESULT count = 0;
    if (list == nullptr || !Send(list, LB_GETCOUNT, 0, 0, &count)) return lines;
    for (int line = 0; line < count; ++line) {
        LRESULT selected = 0;
        // The answer is positive for a selected line, zero for an unselected one and negative for
        // an error.
        if (Send(list, LB_GETSEL, static_cast<WPARAM>(line), 0, &selected) && selected > 0) lines.push_back(line);
    }
    return lines;
}

// Works out the line's middle from the first shown line and the line height, taking one height for
// all lines, and posts a press and a release there.
bool ClickListBoxLine(HWND dialog, int controlId, int index) {
    HWND list = Control(dialog, controlId);
    LRESULT count = 0, top = 0, height = 0;
    if (list == nullptr || !IsWindowVisible(list) || !Send(list, LB_GETCOUNT, 0, 0, &count) || index < 0 ||
        index >= count || !Send(list, LB_GETTOPINDEX, 0, 0, &top) || !Send(list, LB_GETITEMHEIGHT, 0, 0, &height) ||
        height <= 0)
        return false;
    RECT client;
    GetClientRect(list, &client);
    // A line out of sight is scrolled to first, as a person would with the scroll bar.
    if (index < top || (index - top + 1) * height > client.bottom) {
        // The top is read back because a list stops scrolling at its end: with ten such lines,
        // asking for 9 gives top 4, and the click goes to y = 5 * 16 + 8 = 88.
        if (!Send(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0) || !Send(list, LB_GETTOPINDEX, 0, 0, &top))
            return false;
    }
    const int y = int((index - top) * height + height / 2);
    if (y >= client.bottom) return false;
    const LPARAM at = MAKELPARAM(4, y);
    // Posted: what the click sets off may open something modal (a message box) and not return.
    return Post(list, WM_LBUTTONDOWN, MK_LBUTTON, at) && Post(list, WM_LBUTTONUP, 0, at);
}

namespace {
struct ChildSearch {
    int controlId;
    HWND parent;
    HWND found;
};

// EnumChildWindows also visits deeper descendants, so the parent is checked to accept direct
// children alone. Returning FALSE stops at the first match.
BOOL CALLBACK FindChildDialog(HWND window, LPARAM context) {
    auto *search = reinterpret_cast<ChildSearch *>(context);
    if (GetParent(window) == search->parent && ClassNameOf(window) == L"#32770" &&
        GetDlgItem(window, search->controlId) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND ChildDialogWith(HWND parent, int controlId) {
    ChildSearch search{controlId, parent, nullptr};
    if (parent != nullptr) EnumChildWindows(parent, FindChildDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FocusedWindow(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // The focus belongs to a thread's input state and GetFocus sees just the caller's, so the
    // other thread is asked about by its number. The result is nullptr too when that thread has no
    // focus window.
    if (window == nullptr || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) return nullptr;
    return thread.hwndFocus;
}

bool WaitForFocus(HWND dialog, int controlId, DWORD timeoutMs) {
    HWND control = Control(dialog, controlId);
    // The dialog may be a page inside another window, and it is the top-level window that comes to
    // the foreground.
    HWND topLevel = GetAncestor(dialog, GA_ROOT);
    if (control == nullptr || topLevel == nullptr) return false;
    return WaitUntil(
        [&] {
            // Windows may refuse the request or another window may take the foreground again, so
            // it is repeated on each poll.
            if (GetForegroundWindow() != topLevel) SetForegroundWindow(topLevel);
            return FocusedWindow(dialog) == control;
        },
        timeoutMs);
}

// The click's point from the line's place among the shown lines, with messages that carry no
// pointer, so that it works on a list of another process too.
PressResult ClickListBoxLineAndWait(HWND dialog, int controlId, int index, DWORD waitMs) {
    HWND list = Control(dialog, controlId);
    if (list == nullptr) return PressResult::NoControl;
    LRESULT count = 0;
    if (!IsWindowEnabled(list) || !Send(list, LB_GETCOUNT, 0, 0, &count) || index < 0 || index >= count)
        return PressResult::NotPressable;
    LRESULT height = 0;
    LRESULT top = 0;
    RECT client{};
    GetClientRect(list, &client);
    if (!Send(list, LB_GETITEMHEIGHT, 0, 0, &height) || height <= 0 || !Send(list, LB_GETTOPINDEX, 0, 0, &top))
        return PressResult::NoControl;
    // Counts whole lines, and at least one for a list lower than a line: 100 / 16 gives 6, so with
    // top 0 index 6 is scrolled to.
    const LRESULT shown = std::max<LRESULT>(1, (client.bottom - client.top) / height);
    if (index < top || index >= top + shown) {
        Send(list, LB_SETTOPINDEX, WPARAM(index), 0);
        Send(list, LB_GETTOPINDEX, 0, 0, &top);
    }
    const LPARAM point = MAKELPARAM(4, int((index - top) * height + height / 2));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(list, WM_LBUTTONDOWN, MK_LBUTTON, point, SMTO_NORMAL, waitMs, &result)) {
        // The press is still being handled, so the release is queued behind it rather than waited
        // for; without it the list would be left with the button down.
        PostMessageW(list, WM_LBUTTONUP, 0, point);
        return IsWindow(list) ? PressResult::StillRunning : PressResult::NoControl;
    }
    // The release has its own wait, so the call can take up to twice waitMs.
    if (!SendMessageTimeoutW(list, WM_LBUTTONUP, 0, point, SMTO_NORMAL, waitMs, &result))
        return IsWindow(list) ? PressResult::StillRunning : PressResult::NoControl;
    return PressResult::Finished;
}

std::vector<ButtonInfo> DialogButtons(HWND dialog) {
    std::vector<ButtonInfo> buttons;
    if (dialog != nullptr) EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

// ---- Message boxes ----

std::wstring MessageBoxText(HWND box) {
    // A message box shows its text in the static control 0xFFFF; other dialogs in their statics.
    std::wstring text = ControlText(box, 0xFFFF);
    if (!text.empty()) return text;
    std::vector<std::wstring> texts;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&texts));
    // The line break goes between parts, not before the first: "a" and "b" give "a\nb".
    for (const std::wstring &part : texts) text += (text.empty() ? L"" : L"\n") + part;
    return text;
}

HWND WaitForMessageBox(const wchar_t *caption, const wchar_t *textPart, DWORD timeoutMs, DWORD processId) {
    WindowQuery query;
    query.className = L"#32770";
    query.title = caption;
    query.processId = processId;
    HWND box = nullptr;
    WaitUntil(
        [&] {
            // Several boxes may share a caption, so all candidates are tried, and their texts are
            // read again on each poll.
            for (HWND candidate : FindTopLevelWindows(query)) {
                if (textPart == nullptr || MessageBoxText(candidate).find(textPart) != std::wstring::npos) {
                    box = candidate;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return box;
}

// The buttons of a message box carry their answer as control number, so IDOK and the like find the
// button directly.
bool AnswerMessageBox(HWND box, int answer) {
    HWND button = Control(box, answer);
    return button != nullptr && IsPressable(button) && Post(button, BM_CLICK);
}

bool AnswerMessageBox(const wchar_t *caption, int answer, const wchar_t *textPart, DWORD timeoutMs,
                      std::wstring *text, DWORD processId) {
    HWND box = WaitForMessageBox(caption, textPart, timeoutMs, processId);
    if (box == nullptr) return false;
    // The text is read before the press, since the box is gone afterwards. It is filled in even
    // when the box turns out to lack the button.
    if (text != nullptr) *text = MessageBoxText(box);
    return AnswerMessageBox(box, answer) && WaitForWindowGone(box, kAnswerTimeoutMs);
}

// ---- Messages ----

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // PostMessageW accepts a null window and posts to the calling thread instead, which would look
    // like success.
    return window != nullptr && PostMessageW(window, message, wParam, lParam) != FALSE;
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result, DWORD timeoutMs) {
    // The window's answer is kept apart from the success of the call, because zero is a valid
    // answer. *result is left as it was on failure.
    DWORD_PTR answer = 0;
    if (window == nullptr ||
        !SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &answer)) {
        return false;
    }
    if (result != nullptr) *result = static_cast<LRESULT>(answer);
    return true;
}

}  // namespace uiauto
