// The uiauto helpers against a dialog of another process, as every screen test uses them.
#include <gtest/gtest.h>

#include "fixture_ids.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// The fixture program is expected in the same folder as this test program.
const std::wstring kFixture = ProgramFolderFile(L"uiauto_fixture.exe");

// Owns the fixture process, so the child ends with the test, also when a failed ASSERT leaves it
// early. The dialog handle is not owned.
struct FixtureRun {
    Process process;
    HWND dialog = nullptr;
};

FixtureRun StartFixture(const std::wstring &words, const Environment &environment = {}) {
    FixtureRun run;
    run.process = Process::Start(kFixture, words, environment);
    // The words are part of the title, which tells the fixtures of different tests apart. The
    // string must live until the wait ends, since the query holds just a pointer to it.
    std::wstring title = L"uiauto fixture " + words;
    WindowQuery query;
    query.className = L"#32770";
    query.title = title.c_str();
    query.processId = run.process.Id();
    // Stays nullptr when no dialog came in time; the tests assert on it before going on.
    run.dialog = WaitForWindow(query);
    return run;
}

TEST(UiAuto, StartsWithEnvironmentAndArgumentsAndReportsTheExitCode) {
    FixtureRun run = StartFixture(L"alpha", {{L"UIAUTO_GREETING", L"hello there"}});
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_EQ(ControlText(run.dialog, IDC_FIXTURE_STATUS), L"hello there");

    ASSERT_TRUE(SetControlText(run.dialog, IDC_FIXTURE_EDIT, L"42"));
    EXPECT_EQ(ControlText(run.dialog, IDC_FIXTURE_EDIT), L"42");
    // The click is just queued, so the exit is waited for; the expected exit code 42 is the number
    // put into the edit.
    ASSERT_TRUE(ClickButton(run.dialog, IDOK));
    DWORD exitCode = 0;
    ASSERT_TRUE(run.process.WaitForExit(kDefaultTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 42u);
}

TEST(UiAuto, ReadsListsAndButtonsOfAnotherProcess) {
    FixtureRun run = StartFixture(L"lists");
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_EQ(ListBoxLines(run.dialog, IDC_FIXTURE_LIST), (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(ComboBoxLines(run.dialog, IDC_FIXTURE_COMBO), (std::vector<std::wstring>{L"red", L"green"}));
    // There is no control 999, so Control gives nullptr and the list comes back empty.
    EXPECT_TRUE(ListBoxLines(run.dialog, 999).empty());

    ASSERT_TRUE(SelectListBoxLine(run.dialog, IDC_FIXTURE_LIST, 2));
    EXPECT_EQ(ListBoxSelection(run.dialog, IDC_FIXTURE_LIST), 2);

    std::vector<ButtonInfo> buttons = DialogButtons(run.dialog);
    std::vector<int> ids;
    for (const ButtonInfo &button : buttons) ids.push_back(button.id);
    EXPECT_EQ(ids, (std::vector<int>{IDC_FIXTURE_CHECK, IDC_FIXTURE_ASK, IDC_FIXTURE_DISABLED, IDOK, IDCANCEL}))
        << "group boxes are not buttons";
    // An ASSERT, because the lines below index into the vector and must not run when it is
    // shorter.
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[1].label, L"&Ask...");
    EXPECT_TRUE(buttons[1].enabled);
    EXPECT_FALSE(buttons[2].enabled);
}

TEST(UiAuto, TellsAPressThatOpensAModalWindowAndAnswersMessageBoxes) {
    FixtureRun run = StartFixture(L"boxes");
    ASSERT_NE(run.dialog, nullptr);

    EXPECT_FALSE(ClickButton(run.dialog, IDC_FIXTURE_DISABLED));
    EXPECT_EQ(ClickButtonAndWait(run.dialog, IDC_FIXTURE_DISABLED), PressResult::NotPressable);
    EXPECT_EQ(ClickButtonAndWait(run.dialog, 999), PressResult::NoControl);

    // The message box keeps the click from returning, so the default wait of 2000 ms runs out
    // while the box stays open for the steps below.
    EXPECT_EQ(ClickButtonAndWait(run.dialog, IDC_FIXTURE_ASK), PressResult::StillRunning);
    EXPECT_EQ(ControlText(run.dialog, IDC_FIXTURE_STATUS), L"") << "nothing but Ask was pressed";
    std::wstring text;
    // This wait is meant to fail and always runs its full time, hence the short 500 ms.
    EXPECT_FALSE(AnswerMessageBox(L"Fixture question", IDCANCEL, L"Pressed 7", 500, nullptr, run.process.Id()))
        << "the text must match";
    ASSERT_TRUE(AnswerMessageBox(L"Fixture question", IDCANCEL, L"Pressed", kDefaultTimeoutMs, &text,
                                 run.process.Id()));
    EXPECT_EQ(text, L"Pressed 1");
    // IDCANCEL is 2 and IDOK is 1, which gives the two expected answers. The status is polled
    // because the box can be gone before the fixture has updated it.
    EXPECT_TRUE(WaitUntil([&] { return ControlText(run.dialog, IDC_FIXTURE_STATUS) == L"answer 2"; }));

    // Posted this time, so the call returns at once and the box is waited for separately.
    ASSERT_TRUE(ClickButton(run.dialog, IDC_FIXTURE_ASK));
    HWND box = WaitForMessageBox(L"Fixture question", L"Pressed 2");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ControlText(box, 0xFFFF), L"Pressed 2") << "a message box keeps its text in static 0xFFFF";
    // A refused answer presses nothing, so the box is still there for IDOK.
    EXPECT_FALSE(AnswerMessageBox(box, IDRETRY)) << "the box has no Retry button";
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(run.dialog, IDC_FIXTURE_STATUS) == L"answer 1"; }));
}

TEST(UiAuto, GivesStandardInputAndEndsWhatItStarted) {
    DWORD exitCode = 0;
    // The text goes through a pipe whose write end is closed before the child starts, so the child
    // can read to the end of its input.
    ASSERT_TRUE(RunToEnd(kFixture, L"--stdin", &exitCode, {}, "12345"));
    EXPECT_EQ(exitCode, 5u);

    HWND dialog = nullptr;
    {
        // The inner scope destroys run at its end, and with it the child; the dialog handle is
        // copied out to check that its window went too.
        FixtureRun run = StartFixture(L"left running");
        dialog = run.dialog;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(run.process.IsRunning());
    }
    EXPECT_TRUE(WaitForWindowGone(dialog, 5000)) << "a Process ends its child when it goes";
}

}  // namespace
