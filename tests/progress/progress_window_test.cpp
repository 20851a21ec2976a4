// The progress window over an owner, driven the way a person uses it: the run's loop calls
// Aborted() on this thread while a second thread finds the windows and presses their buttons.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "query/progress_window_ids.h"
#include "query/progress_window_win32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// Runs the progress window against a real owner window, which stays disabled from Open until
// Close. Windows hands a window's messages to the thread that made it, so the test thread must
// keep calling Aborted(), which passes them on, while the second thread looks for the windows and
// presses their buttons. That thread sets `done` to end the loop and is joined before its results
// are read. Messages posted to the owner are counted, which shows how many one call of Aborted()
// lets through.
constexpr UINT kCountedMessage = WM_APP + 1;
std::atomic<int> countedMessages{0};

// A window procedure is a plain function without an object, so the count lives in a global and a
// test must set it to zero before it posts.
LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCountedMessage) {
        ++countedMessages;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = OwnerProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ProgressTestOwner";
        RegisterClassW(&windowClass);  // fails harmlessly when an earlier test registered it
        // Left hidden: without a window manager every visible top-level window costs Wine a
        // two-second wait when it goes, and nothing here depends on the owner being seen.
        owner_ = CreateWindowExW(0, L"ProgressTestOwner", L"Letter screen", WS_OVERLAPPEDWINDOW, 100,
                                 100, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    // Runs also when a test stopped at an ASSERT with the window open. The progress window is
    // closed first, because destroying an owner destroys the windows it owns as well.
    void TearDown() override {
        progress_.Close(owner_);
        DestroyWindow(owner_);
    }

    // Calls Aborted() as the run does, once per candidate, until `done` or the time is up.
    // Answers the last result; *sawAbort when any call answered 1.
    int16_t RunUntil(const std::atomic<bool> &done, bool *sawAbort = nullptr, DWORD timeoutMs = 20000) {
        DWORD start = GetTickCount();
        int16_t result = 0;
        // The unsigned difference stays right when the tick count wraps past its 32 bits.
        while (!done && GetTickCount() - start < timeoutMs) {
            result = progress_.Aborted();
            if (result == 1 && sawAbort != nullptr) *sawAbort = true;
            Sleep(5);
        }
        // One more call passes on what arrived after the loop's last one, such as a press made
        // just before `done` was set. Its result is returned but does not reach *sawAbort.
        return progress_.Aborted();
    }

    HWND owner_ = nullptr;
    ProgressWindow progress_{GetModuleHandleW(nullptr)};
};

// "#32770" is the class name Windows gives its dialogs. The process identifier keeps a dialog with
// the same title in another program from being found.
WindowQuery ProgressQuery(const wchar_t *title) {
    WindowQuery query;
    query.className = L"#32770";
    query.title = title;
    query.processId = GetCurrentProcessId();
    return query;
}

TEST_F(ProgressWindowTest, OpensOverTheOwnerWithTitleLinesAndAbortButton) {
    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    // The handle is kept because Window() answers null after Close, and the test still has to ask
    // whether that window exists.
    HWND window = progress_.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindTopLevelWindow(ProgressQuery(L"Abort Query")), window);
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner_);
    EXPECT_FALSE(IsWindowEnabled(owner_)) << "only Abort may act during the run";

    progress_.SetText("List Count", kProgressUpperLine);
    progress_.SetText("12 - 5", kProgressLowerLine);
    EXPECT_EQ(ControlText(window, IDC_ABORT_UPPER_LINE), L"List Count");
    EXPECT_EQ(ControlText(window, IDC_ABORT_LOWER_LINE), L"12 - 5");
    std::vector<ButtonInfo> buttons = DialogButtons(window);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].id, IDC_ABORT_BUTTON);
    EXPECT_EQ(buttons[0].label, L"Abort");
    EXPECT_TRUE(buttons[0].enabled && buttons[0].visible);
    EXPECT_EQ(progress_.Aborted(), 0);

    progress_.Close(owner_);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(progress_.Window(), nullptr);
}

TEST_F(ProgressWindowTest, AMissingOrEmptyTitleShowsABORT) {
    // The cast gives both entries one type; a bare nullptr beside "" would leave the list's type
    // undeduced.
    for (const char *title : {"", static_cast<const char *>(nullptr)}) {
        ASSERT_EQ(progress_.Open(owner_, title, 0), 1);
        EXPECT_EQ(TextOf(progress_.Window()), L"ABORT");
        progress_.Close(owner_);
    }
}

TEST_F(ProgressWindowTest, AbortThenCancelKeepsTheRunGoing) {
    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    HWND window = progress_.Window();
    std::atomic<bool> done{false};
    bool answered = false;
    std::wstring question;
    // The lambda works on the test's locals by reference, so they must outlive the thread. No
    // ASSERT may stand between here and the join: it would return early, and destroying a thread
    // that was not joined ends the program.
    std::thread person([&] {
        HWND found = WaitForWindow(ProgressQuery(L"Abort Query"));
        if (found != nullptr && ClickButton(found, IDC_ABORT_BUTTON))
            answered = AnswerMessageBox(L"ABORT", IDCANCEL, nullptr, kDefaultTimeoutMs, &question,
                                        GetCurrentProcessId());
        // Set even when no window or button was found, so that RunUntil does not wait out its
        // twenty seconds.
        done = true;
    });
    bool sawAbort = false;
    int16_t last = RunUntil(done, &sawAbort);
    person.join();

    EXPECT_TRUE(answered);
    EXPECT_EQ(question, L"Abort Procedure?");
    EXPECT_FALSE(sawAbort);
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(IsWindow(window)) << "the window stays for the rest of the run";
    EXPECT_FALSE(IsWindowEnabled(owner_));
}

TEST_F(ProgressWindowTest, AbortThenOkEndsTheRunAndCloseOnlyEnablesTheOwner) {
    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    HWND window = progress_.Window();
    std::atomic<bool> done{false};
    bool answered = false;
    std::thread person([&] {
        HWND found = WaitForWindow(ProgressQuery(L"Abort Query"));
        if (found != nullptr && ClickButton(found, IDC_ABORT_BUTTON))
            answered = AnswerMessageBox(L"ABORT", IDOK, L"Abort Procedure?", kDefaultTimeoutMs, nullptr,
                                        GetCurrentProcessId());
        done = true;
    });
    bool sawAbort = false;
    int16_t last = RunUntil(done, &sawAbort);
    person.join();

    EXPECT_TRUE(answered);
    EXPECT_TRUE(sawAbort);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(IsWindow(window)) << "the confirmed abort took the window away";
    EXPECT_EQ(progress_.Window(), nullptr) << "and forgot it, so nothing destroys it twice";
    EXPECT_FALSE(IsWindowEnabled(owner_)) << "until the run closes";

    // The window is already gone here, so Close has only the owner left to enable.
    progress_.Close(owner_);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(progress_.Aborted(), 1) << "the run's answer stays until the next open";

    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    EXPECT_EQ(progress_.Aborted(), 0) << "a new run starts without the old abort";
}

TEST_F(ProgressWindowTest, PassesAtMostOneHundredMessagesPerCall) {
    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    // What opening the window left in the queue would count towards the hundred, so the queue is
    // emptied before the test posts its own messages.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    countedMessages = 0;
    for (int i = 0; i < 150; ++i) PostMessageW(owner_, kCountedMessage, 0, 0);

    // Of the 150 messages the first call passes on 100 and leaves 50 for the second. The limit
    // brings the run back to its candidates even when messages keep coming.
    EXPECT_EQ(progress_.Aborted(), 0);
    EXPECT_EQ(countedMessages, 100);
    progress_.Aborted();
    EXPECT_EQ(countedMessages, 150);
}

TEST_F(ProgressWindowTest, LeavesTheProgramsQuitForItsOwnLoop) {
    ASSERT_EQ(progress_.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 1);
    PostQuitMessage(3);
    EXPECT_EQ(progress_.Aborted(), 0);
    MSG message;
    // The exit code of PostQuitMessage travels in wParam, so 3 shows that the program's own
    // request is still there. Taking it out also keeps it from later tests on this thread.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(ProgressWindowTest, WithoutItsTemplateNothingOpensAndTheOwnerStaysUsable) {
    // kernel32.dll is loaded in each Windows process but holds no such dialog template, so Open
    // fails there. The owner must not be left disabled, since no window would be there to bring it
    // back.
    ProgressWindow noTemplate(GetModuleHandleW(L"kernel32.dll"));
    EXPECT_EQ(noTemplate.Open(owner_, "Abort Query", kProgressPlaceOverOwner), 0);
    EXPECT_EQ(noTemplate.Window(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace
