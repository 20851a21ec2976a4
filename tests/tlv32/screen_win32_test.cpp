// The Windows screens of the host library, answered the way a person would from a second
// thread: message boxes (caption, buttons, answers) and the "Access denied" sign-in.
#include <windows.h>

#include "rights_store.h"
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <cwchar>

using tlv32test::ConfigFolder;
using tlv32test::ScopedEnvironment;

namespace {

constexpr WORD kUserEdit = 101;
constexpr WORD kPasswordEdit = 102;

// A visible dialog of this process with the title: other programs' tests may show dialogs with
// the same titles at the same time.
struct DialogSearch {
    const wchar_t *title;
    HWND found;
};

BOOL CALLBACK MatchOwnDialog(HWND window, LPARAM context) {
    auto *search = reinterpret_cast<DialogSearch *>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = L"", text[256] = L"";
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, text, 256);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(className, L"#32770") == 0 &&
        wcscmp(text, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindOwnDialog(const wchar_t *title) {
    DialogSearch search{title, nullptr};
    EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(const wchar_t *title) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindOwnDialog(title)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

std::wstring ControlText(HWND dialog, int control) {
    wchar_t text[512] = L"";
    GetDlgItemTextW(dialog, control, text, 512);
    return text;
}

// Waits on another thread for the dialog titled title, lets act answer it and tells what the
// dialog said (its static 0xFFFF for message boxes).
std::future<std::wstring> AnswerDialog(const wchar_t *title, std::function<void(HWND)> act) {
    return std::async(std::launch::async, [title, act] {
        HWND dialog = WaitForDialog(title);
        if (dialog == nullptr) return std::wstring(L"<no dialog>");
        std::wstring text = ControlText(dialog, 0xFFFF);
        act(dialog);
        return text;
    });
}

void Press(HWND dialog, int button) { SendMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0); }

std::function<void(HWND)> SignIn(const wchar_t *user, const wchar_t *password, int button = IDOK) {
    return [=](HWND dialog) {
        SetDlgItemTextW(dialog, kUserEdit, user);
        SetDlgItemTextW(dialog, kPasswordEdit, password);
        Press(dialog, button);
    };
}

TEST(MessageBoxes, ShowTheCatalogTextUnderTheOwnersTitleAndGiveTheButtonPressed) {
    auto answer = AnswerDialog(L"Letters", [](HWND box) { Press(box, IDCANCEL); });
    EXPECT_EQ(TLV_MessageBox(nullptr, 6, 6104, 0, 0, TLV_MB_OKCANCEL), TLV_ANSWER_CANCEL);
    std::wstring shown = answer.get();
    EXPECT_NE(shown.find(L"delete the selected letter"), std::wstring::npos);

    HWND owner = CreateWindowExW(0, L"STATIC", L"Quick Letters - (Smith, John)", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    auto ok = AnswerDialog(L"Quick Letters - (Smith, John)", [](HWND box) { Press(box, IDOK); });
    EXPECT_EQ(TLV_MessageBox(owner, 6, 9149, 0, 0, TLV_MB_OK), TLV_ANSWER_OK);
    EXPECT_NE(ok.get().find(L"Nobody matched"), std::wstring::npos);
    DestroyWindow(owner);

    auto retry = AnswerDialog(L"Letters", [](HWND box) { Press(box, IDRETRY); });
    EXPECT_EQ(TLV_AskRetryLocked(nullptr, 18), TLV_ANSWER_RETRY);
    EXPECT_NE(retry.get().find(L"the patient file"), std::wstring::npos);
}

class SignInDialog : public ::testing::Test {
protected:
    void SetUp() override {
        tlv32test::RemoveAllUsers();
        tlv32::RightsStore store;
        ASSERT_EQ(store.Open(), 0);
        tlv32::RightSet desk, manager;
        desk.set(131);
        manager.set(135);
        ASSERT_EQ(store.Add("Front Desk", "desk-pass", desk, 1000), 0);
        ASSERT_EQ(store.Add("Manager", "manager-pass", manager, 1000), 0);
    }
    void TearDown() override { tlv32test::RemoveAllUsers(); }

    ConfigFolder config;
    ScopedEnvironment user{"TOLVANE_USER", "Front Desk"};
};

TEST_F(SignInDialog, AUserHoldingTheRightAllowsThisCheckOnly) {
    EXPECT_EQ(TLV_CheckAccess(nullptr, 131, 0), 1);  // the logged-in user's own right: no dialog

    auto granted = AnswerDialog(L"Access denied", SignIn(L"manager", L"manager-pass"));
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), 1);
    EXPECT_NE(granted.get(), L"<no dialog>");
    EXPECT_EQ(FindOwnDialog(L"Access denied"), nullptr);

    // The next check is the logged-in user's again: the dialog comes back, and Cancel ends it.
    auto cancelled = AnswerDialog(L"Access denied", SignIn(L"", L"", IDCANCEL));
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), -1);
    EXPECT_NE(cancelled.get(), L"<no dialog>");
}

TEST_F(SignInDialog, AWrongPasswordOrAUserWithoutTheRightMayTryAgain) {
    struct Case {
        const wchar_t *user, *password;
    } cases[] = {{L"Manager", L"wrong"}, {L"Front Desk", L"desk-pass"}, {L"Nobody", L"manager-pass"}};
    for (const Case &c : cases) {
        auto refused = AnswerDialog(L"Access denied", SignIn(c.user, c.password));
        EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), 0);
        EXPECT_NE(refused.get(), L"<no dialog>");
    }
}

}  // namespace
