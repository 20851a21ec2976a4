// Letters.exe started as a separate process on a fresh practice and driven as a person would:
// the letters menu, the rights behind its buttons and the screens they open, a second start, the messages of a running copy,
// a missing database and the quick-letter right.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/scratch_folder.h"
#include "tlvdb32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

constexpr int kBirthday = 555;
constexpr int kContinuingCare = 556;
constexpr int kExit = 1;
constexpr int kCategoryLetters = 918;  // the letter list of a category screen
constexpr UINT kRaiseMenu = WM_USER + 100;
constexpr WORD kEndProgram = 104;
constexpr wchar_t kSignInCaption[] = L"Access denied";
constexpr int kSignInUser = 101;
constexpr int kSignInPassword = 102;

const std::wstring kLetters = ProgramFolderFile(L"Letters.exe");
const std::wstring kFixture = ProgramFolderFile(L"uiauto_fixture.exe");
const std::wstring kUsersTool = ProgramFolderFile(L"tlvusers.exe");

// A record of the practice's rights file (900): the user's name and a bitmap of the rights held.
constexpr int16_t kUserRightsFile = 900;
#pragma pack(push, 1)
struct UserRecord {
    uint8_t reserved0[2];
    int32_t userId;  // given by the database
    char name[32];
    uint8_t salt[16];
    uint8_t passwordHash[32];
    uint8_t rights[32];  // right n is bit n % 8 of byte n / 8
    int32_t iterations;
    uint8_t reserved1[6];
};
#pragma pack(pop)
static_assert(sizeof(UserRecord) == 128, "rights records are 128 bytes");

// One practice per test: an empty database and an empty configuration folder of its own.
class LettersProgram : public testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("letters-shell");
        root_ = std::filesystem::u8path(scratch_->path()).wstring();
        practice_ = root_ + L"\\practice";
        config_ = root_ + L"\\config";
        ASSERT_TRUE(CreateDirectoryW(practice_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(config_.c_str(), nullptr));
        ASSERT_EQ(TDB_CreateDataBase(Narrow(practice_).c_str()), 1);
    }
    void TearDown() override { scratch_.reset(); }

    // A user who signs in with a password, made by the rights tool as an administrator would.
    void AddUser(const std::wstring &name, const std::wstring &rights, const std::string &password) {
        std::wstring passwordFile = root_ + L"\\password.txt";
        ASSERT_TRUE(WriteTextFile(passwordFile, password + "\n"));
        std::wstring arguments = L"add \"" + practice_ + L"\" " + name + L" --password-file \"" + passwordFile + L"\"";
        if (!rights.empty()) arguments += L" --rights " + rights;
        DWORD exitCode = 1;
        ASSERT_TRUE(RunToEnd(kUsersTool, arguments, &exitCode));
        ASSERT_EQ(exitCode, 0u) << "tlvusers " << Narrow(arguments);
        DeleteFileW(passwordFile.c_str());
    }

    // A user who only ever works logged in (no password to sign in with), written straight into
    // the rights file: quicker than the tool when a test needs many.
    void AddUserRecord(const std::string &name, const std::vector<int> &rights) {
        UserRecord record{};
        ASSERT_LT(name.size(), sizeof record.name);
        memcpy(record.name, name.data(), name.size());
        for (int right : rights) record.rights[right / 8] |= static_cast<uint8_t>(1u << (right % 8));
        record.iterations = 1;
        ASSERT_EQ(TDB_InitDataBase(Narrow(practice_).c_str()), TDB_INIT_READY);
        TDB_HANDLE session = TDB_StartSession(1);
        ASSERT_NE(session, 0u);
        TDB_HANDLE file = TDB_OpenFile(session, kUserRightsFile);
        EXPECT_NE(file, 0u);
        EXPECT_NE(TDB_AddRecEx(file, &record, sizeof record), 0);
        TDB_CloseFile(file);
        TDB_EndSession(session);
    }

    // The station's logged-in user, as the profile names it.
    void SignInAs(const std::wstring &name) {
        ASSERT_TRUE(WriteTextFile(config_ + L"\\TOLVANE.INI", "[NETWORK]\r\nUser=" + Narrow(name) + "\r\n"));
    }

    Process Start(const std::wstring &arguments = L"", const std::wstring &user = L"", const std::wstring &dataFolder = L"") {
        return Process::Start(kLetters, arguments,
                              {{L"TOLVANE_CONFIG", config_},
                               {L"TOLVANE_DATA", dataFolder.empty() ? practice_ : dataFolder},
                               {L"TOLVANE_USER", user},
                               {L"TOLVANE_ACCESS_HEADLESS", L""}});
    }

    static HWND WaitForMenu(const Process &letters) {
        WindowQuery query;
        query.className = L"#32770";
        query.title = L"Letters";
        query.processId = letters.Id();
        HWND menu = nullptr;
        WaitUntil([&] {
            for (HWND candidate : FindTopLevelWindows(query)) {
                if (Control(candidate, kBirthday) != nullptr) menu = candidate;
            }
            return menu != nullptr;
        });
        return menu;
    }

    static HWND MainWindow(const Process &letters) {
        WindowQuery query;
        query.className = L"QueryTVS";
        query.title = L"Letters";
        query.processId = letters.Id();
        query.visibleOnly = false;
        return FindTopLevelWindow(query);
    }

    static bool EndsWithCode(Process &process, DWORD expected) {
        DWORD exitCode = 12345;
        return process.WaitForExit(kDefaultTimeoutMs, &exitCode) && exitCode == expected;
    }

    std::optional<testsupport::ScratchFolder> scratch_;
    std::wstring root_, practice_, config_;
};

// The visible windows of a process besides its main window (which is visible, but off screen).
std::vector<HWND> ScreensOf(const Process &process) {
    std::vector<HWND> screens;
    for (HWND window : FindTopLevelWindows({nullptr, nullptr, process.Id()})) {
        if (ClassNameOf(window) != L"QueryTVS") screens.push_back(window);
    }
    return screens;
}

// true when `upper` lies above `lower` in the order of top-level windows.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == upper) return true;
        if (window == lower) return false;
    }
    return false;
}

// Waits until `condition` has held for steadyMs without a break.
template <typename Condition>
bool WaitUntilSteady(Condition condition, DWORD steadyMs = 1000, DWORD timeoutMs = 10000) {
    DWORD since = 0;
    bool holding = false;
    return WaitUntil(
        [&] {
            if (!condition()) {
                holding = false;
                return false;
            }
            if (!holding) since = GetTickCount();
            holding = true;
            return GetTickCount() - since >= steadyMs;
        },
        timeoutMs);
}

// A top-level window of class "Rpt", as the suite's report module shows one, owned by a thread
// of its own that answers its messages while the test waits.
class ReportWindow {
public:
    explicit ReportWindow(RECT place) {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, place, ready] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"Rpt";
            RegisterClassW(&windowClass);
            window_ = CreateWindowW(L"Rpt", L"Report", WS_OVERLAPPEDWINDOW, place.left, place.top,
                                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
            ShowWindow(window_, SW_SHOWNOACTIVATE);
            threadId_ = GetCurrentThreadId();
            SetEvent(ready);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            DestroyWindow(window_);
            UnregisterClassW(L"Rpt", GetModuleHandleW(nullptr));
        });
        WaitForSingleObject(ready, 5000);
        CloseHandle(ready);
    }
    ~ReportWindow() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    std::thread thread_;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
};

// Presses a category button of the menu: true when its screen (and nothing else, such as the
// sign-in prompt) opens over the menu. The screen is closed again.
bool OpensAScreen(const Process &letters, HWND menu, int button) {
    if (!ClickButton(menu, button)) return false;
    HWND screen = nullptr;
    WaitUntil([&] {
        for (HWND window : ScreensOf(letters)) {
            if (window != menu) screen = window;
        }
        return screen != nullptr;
    });
    if (screen == nullptr || Control(screen, kCategoryLetters) == nullptr) return false;
    return Post(screen, WM_CLOSE) && WaitForWindowGone(screen);
}

HWND WaitForFixture(const Process &fixture) {
    WindowQuery query;
    query.className = L"#32770";
    query.processId = fixture.Id();
    return WaitForWindow(query);
}

TEST_F(LettersProgram, MenuShowsTheCategoryButtonsAndExitEndsTheProgram) {
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(MainWindow(letters), nullptr);

    std::vector<std::pair<int, std::wstring>> buttons;
    for (const ButtonInfo &button : DialogButtons(menu)) buttons.emplace_back(button.id, button.label);
    const std::vector<std::pair<int, std::wstring>> expected = {
        {555, L"&Birthday..."}, {556, L"&Continuing Care..."}, {557, L"Re&ferral..."},
        {558, L"C&ollection..."}, {559, L"&Inactive Patient..."}, {560, L"&Welcome..."},
        {561, L"&Misc..."}, {1, L"E&XIT"}};
    EXPECT_EQ(buttons, expected);

    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(menu, nullptr), &thread));
    EXPECT_EQ(thread.hwndFocus, Control(menu, kBirthday));

    // Without user records security is off: a press opens its screen, no prompt.
    for (int button = 555; button <= 561; ++button) {
        EXPECT_TRUE(OpensAScreen(letters, menu, button)) << button;
    }
    ASSERT_TRUE(ClickButton(menu, kExit));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, MenuOpensByTheReportWindowWhenOneIsShown) {
    ReportWindow report({60, 50, 700, 600});
    ASSERT_NE(report.Window(), nullptr);
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    RECT reportRect, menuRect;
    GetWindowRect(report.Window(), &reportRect);
    GetWindowRect(menu, &menuRect);
    // Placed at the report's corner (a little inside it), not in the middle of the screen.
    EXPECT_GE(menuRect.left, reportRect.left);
    EXPECT_GE(menuRect.top, reportRect.top);
    EXPECT_LE(menuRect.left, reportRect.left + 40);
    EXPECT_LE(menuRect.top, reportRect.top + 40);
    ASSERT_TRUE(ClickButton(menu, kExit));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, CategoryButtonsCheckTheirOwnRight) {
    struct Guard {
        int button;
        int right;
    };
    const Guard guards[] = {{555, 132}, {556, 134}, {557, 139}, {558, 133}, {559, 137}, {560, 140}, {561, 138}};
    for (const Guard &guard : guards) {
        // Each user lacks exactly the right of one button.
        std::vector<int> rights;
        for (const Guard &other : guards) {
            if (other.button != guard.button) rights.push_back(other.right);
        }
        AddUserRecord("lacks" + std::to_string(guard.right), rights);
    }

    // The station's user is read from the profile at each check, so one running copy serves
    // every user in turn.
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    for (const Guard &guard : guards) {
        SCOPED_TRACE(guard.button);
        SignInAs(L"lacks" + std::to_wstring(guard.right));

        // Only a plain click counts: another notification of the button is not a press.
        ASSERT_TRUE(Send(menu, WM_COMMAND, MAKEWPARAM(guard.button, BN_DOUBLECLICKED),
                         reinterpret_cast<LPARAM>(Control(menu, guard.button))));
        EXPECT_EQ(FindTopLevelWindow({L"#32770", kSignInCaption, letters.Id()}), nullptr);

        // Refused: the sign-in prompt comes; cancelling it leaves the menu as it was.
        EXPECT_EQ(ClickButtonAndWait(menu, guard.button, 300), PressResult::StillRunning);
        HWND signIn = WaitForMessageBox(kSignInCaption, nullptr, kDefaultTimeoutMs, letters.Id());
        ASSERT_NE(signIn, nullptr);
        ASSERT_TRUE(AnswerMessageBox(signIn, IDCANCEL));
        ASSERT_TRUE(WaitForWindowGone(signIn));
        EXPECT_EQ(ScreensOf(letters), std::vector<HWND>{menu}) << "a refused press opens nothing";

        // The other buttons are held by this user and open without a prompt.
        int other = guard.button == kBirthday ? kContinuingCare : kBirthday;
        EXPECT_TRUE(OpensAScreen(letters, menu, other));
    }
    ASSERT_TRUE(ClickButton(menu, kExit));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, SecondStartBringsTheRunningCopyForwardAndEnds) {
    Process first = Start();
    HWND menu = WaitForMenu(first);
    ASSERT_NE(menu, nullptr);
    Process other = Process::Start(kFixture, L"other program");
    HWND otherWindow = WaitForFixture(other);
    ASSERT_NE(otherWindow, nullptr);
    ASSERT_TRUE(WaitUntilSteady([&] { return GetForegroundWindow() == otherWindow; }));

    Process second = Start(L"/ID5");
    EXPECT_TRUE(EndsWithCode(second, 0));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == menu; }, 5000));
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(IsWindowVisible(menu)) << "the running copy stays in the letters menu";
    EXPECT_EQ(ScreensOf(first), std::vector<HWND>{menu});
}

TEST_F(LettersProgram, CommandsOfARunningCopy) {
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    HWND main = MainWindow(letters);
    ASSERT_NE(main, nullptr);

    // 1124 restores a minimised menu ...
    ASSERT_TRUE(Send(menu, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(menu) != FALSE; }, 5000));
    ASSERT_TRUE(Post(main, kRaiseMenu));
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(menu); }, 5000));

    // ... and brings it above another program's window.
    Process other = Process::Start(kFixture, L"covering");
    HWND otherWindow = WaitForFixture(other);
    ASSERT_NE(otherWindow, nullptr);
    // The other program's start-up may still reorder the windows for a moment after it shows.
    ASSERT_TRUE(WaitUntilSteady([&] { return IsAbove(otherWindow, menu); }));
    ASSERT_TRUE(Post(main, kRaiseMenu));
    EXPECT_TRUE(WaitUntil([&] { return IsAbove(menu, otherWindow); }, 5000));

    // A patient change without a quick-letters screen is ignored.
    ASSERT_TRUE(Send(main, WM_COMMAND, 570, 5));
    EXPECT_TRUE(IsWindowVisible(menu));

    // 104 ends the program, menu and all.
    ASSERT_TRUE(Post(main, WM_COMMAND, kEndProgram));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, MissingDatabaseIsExplainedAndEndsTheProgram) {
    Process letters = Start(L"", L"", root_ + L"\\no such folder");
    std::wstring text;
    HWND box = WaitForMessageBox(L"Letters", L"could not be opened", kDefaultTimeoutMs, letters.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MainWindow(letters), nullptr) << "no main window before the database is open";
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, QuickLetterRightIsAskedAgainUntilGrantedOrDeclined) {
    AddUser(L"clerk", L"132", "clerk-secret");
    AddUser(L"manager", L"40", "manager-secret");

    // Declined: no screen, no message, the program ends.
    {
        Process letters = Start(L"/ID5", L"clerk");
        HWND signIn = WaitForMessageBox(kSignInCaption, nullptr, kDefaultTimeoutMs, letters.Id());
        ASSERT_NE(signIn, nullptr);
        ASSERT_NE(MainWindow(letters), nullptr) << "the right is checked once the main window exists";
        ASSERT_TRUE(AnswerMessageBox(signIn, IDCANCEL));
        EXPECT_TRUE(EndsWithCode(letters, 0));
    }

    // A wrong password refuses once (message 3001), then the right one grants it.
    Process letters = Start(L"/ID5", L"clerk");
    HWND signIn = WaitForMessageBox(kSignInCaption, nullptr, kDefaultTimeoutMs, letters.Id());
    ASSERT_NE(signIn, nullptr);
    ASSERT_TRUE(SetControlText(signIn, kSignInUser, L"manager"));
    ASSERT_TRUE(SetControlText(signIn, kSignInPassword, L"wrong"));
    ASSERT_TRUE(ClickButton(signIn, IDOK));
    std::wstring text;
    ASSERT_TRUE(AnswerMessageBox(L"Letters", IDOK, nullptr, kDefaultTimeoutMs, &text, letters.Id()));
    EXPECT_NE(text.find(L"right"), std::wstring::npos) << Narrow(text);

    signIn = WaitForMessageBox(kSignInCaption, nullptr, kDefaultTimeoutMs, letters.Id());
    ASSERT_NE(signIn, nullptr) << "the right is asked for again";
    ASSERT_TRUE(SetControlText(signIn, kSignInUser, L"manager"));
    ASSERT_TRUE(SetControlText(signIn, kSignInPassword, L"manager-secret"));
    ASSERT_TRUE(ClickButton(signIn, IDOK));
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

TEST_F(LettersProgram, QuickLetterModeOpensNoMenu) {
    // The letters menu would keep the program running; the quick-letters screen has closed.
    Process letters = Start(L"-id42");
    EXPECT_TRUE(EndsWithCode(letters, 0));
}

}  // namespace
