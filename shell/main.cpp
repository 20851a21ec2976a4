// Entry of Letters.exe: one running copy, the command line, the practice database, the hidden main
// window and the front screen (the letters menu, or the quick-letters screen for one patient).
#include <windows.h>

#include "app_state.h"
#include "command_line.h"
#include "db/access_layer.h"
#include "quickletters/quick_letters.h"
#include "resources/resource.h"
#include "shell.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "wordmerge/dde_client.h"

namespace {

constexpr int16_t kQuickLetterRight = 40;
constexpr int16_t kMessageNoRight = 3001;
constexpr int16_t kMessageGroup = 6;

// The mutex only marks a running copy: it is never owned, so closing the handle releases it.
class SingleInstanceMutex {
public:
    SingleInstanceMutex() : handle_(CreateMutexW(nullptr, FALSE, kSingleInstanceMutex)) {
        alreadyRunning_ = handle_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    ~SingleInstanceMutex() {
        if (handle_ != nullptr) CloseHandle(handle_);
    }
    SingleInstanceMutex(const SingleInstanceMutex &) = delete;
    SingleInstanceMutex &operator=(const SingleInstanceMutex &) = delete;
    bool AlreadyRunning() const { return alreadyRunning_; }

private:
    HANDLE handle_;
    bool alreadyRunning_ = false;
};

// A second start only brings the running copy's active screen forward. Windows lets a process
// take the foreground only from the thread that has it, hence the short input attachment.
void BringRunningCopyForward() {
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (running == nullptr) return;
    DWORD ourThread = GetCurrentThreadId();
    DWORD theirThread = GetWindowThreadProcessId(running, nullptr);
    AttachThreadInput(ourThread, theirThread, TRUE);
    SetForegroundWindow(GetLastActivePopup(running));
    AttachThreadInput(ourThread, theirThread, FALSE);
}

// Asks for the quick-letter right until the answer is not "refused, ask again" (0). The host
// library's sign-in prompt answers below 0 when the user gives up, so the loop always ends.
bool HasQuickLetterRight() {
    for (;;) {
        int16_t answer = TLV_CheckAccess(nullptr, kQuickLetterRight, 0);
        if (answer == 1) return true;
        if (answer != 0) return false;
        TLV_MessageBox(mainWindow, kMessageGroup, kMessageNoRight, 0, 0, 0);
    }
}

HWND CreateMainWindow(HINSTANCE instance) {
    // Off screen and without size: the window only carries the messages of a running copy.
    return CreateWindowW(kMainWindowClass, kMainWindowTitle, WS_CAPTION | WS_SYSMENU, 0, -500, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

void RegisterWindowClasses(HINSTANCE instance) {
    WNDCLASSW mainClass{};
    mainClass.style = CS_HREDRAW | CS_VREDRAW;
    mainClass.lpfnWndProc = MainWindowProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(quickLetterMode ? IDI_QUICK_LETTERS : IDI_LETTERS));
    mainClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    mainClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    mainClass.lpszClassName = kMainWindowClass;
    RegisterClassW(&mainClass);

    RegisterClientDDEWindowClass(instance);
}

int OpenPracticeDatabase() {
    char location[260] = {};
    TLV_GetDataPath(dataPath, kDataPathSize);
    TLV_GetDataPath(location, static_cast<int16_t>(sizeof location));
    switch (TDB_InitDataBase(location)) {
    case TDB_INIT_READY:
        return DBL_StartSession() == 0;
    case TDB_INIT_FAILED:
        TLV_DBFindErr(GetDesktopWindow());
        return 0;
    default:
        return 0;
    }
}

int InitInstance(HINSTANCE instance, int showCommand) {
    if (!OpenPracticeDatabase()) return 0;
    mainWindow = CreateMainWindow(instance);
    // Without its main window the program could never be told to end: stop here instead.
    if (mainWindow == nullptr || (quickLetterMode && !HasQuickLetterRight())) {
        PostQuitMessage(0);
        DBL_EndSession();
        return 0;
    }
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);
    if (quickLetterMode) {
        RunQuickLetters(mainWindow, instance, quickLetterPatientId);
    } else {
        RunLettersMenu(mainWindow);
    }
    PostMessageW(mainWindow, WM_COMMAND, kCommandEndProgram, 0);
    return 1;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    SingleInstanceMutex mutex;
    if (mutex.AlreadyRunning()) {
        BringRunningCopyForward();
        return 0;
    }
    appInstance = instance;
    quickLetterPatientId = ParseCommandLinePatientId(commandLine);
    quickLetterMode = quickLetterPatientId != 0;
    RegisterWindowClasses(instance);
    if (!InitInstance(instance, showCommand)) return 0;
    return RunMessageLoop();
}
