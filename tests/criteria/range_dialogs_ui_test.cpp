// The range dialogs driven the way a person uses them: the test thread opens a dialog as the
// filter page or a category screen would, over a letter definition's criteria, while a second
// thread finds it, types, leaves edits, clicks and answers; then the test reads what the opener
// left in the record. The host's numbered messages are captured (the hook answers them), the
// dialogs' own message boxes are answered on the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "criteria/range_dialogs.h"
#include "query/query_state.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/practice_session.h"
#include "tlv32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// The controls as the templates number them: the tests keep the numbers, so that a change to the
// ids header fails here rather than following it.
enum : int {
    // The numbers are shared between dialogs: 920 and 921 hold dates in the consent, referral and
    // procedure dialogs, amounts in the balance dialog and benefits in the dental one. Which
    // meaning applies depends on the dialog that is open, so a constant is right just for the
    // dialog its test opened.
    kFromName = 891, kToName = 892, kFromFind = 893, kToFind = 894, kClearFrom = 896, kClearTo = 897,
    kFromValue = 920, kToValue = 921, kClear = 922, kRelative = 928,
};

// Takes year, month, day, while the edits show month first: Day(2024, 3, 1) is the value behind
// the text 03/01/2024. The tests compare stored dates through it, so none of them depends on how a
// date is encoded.
int32_t Day(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

// "Intl" "iCountry" of the Windows profile, set for a scope and put back.
class ScopedCountry {
public:
    // The empty default makes GetProfileStringW return 0 both for a missing entry and for an empty
    // one, and previous_ then stays unset. The old value has to be read before the write replaces
    // it.
    explicit ScopedCountry(const wchar_t *code) {
        wchar_t previous[16] = {};
        if (GetProfileStringW(L"Intl", L"iCountry", L"", previous, 16) > 0) previous_ = previous;
        WriteProfileStringW(L"Intl", L"iCountry", code);
    }
    // A null value makes WriteProfileStringW delete the entry, so a profile that had no country is
    // left without one. Nested scopes unwind in reverse order and each puts back what it found.
    ~ScopedCountry() { WriteProfileStringW(L"Intl", L"iCountry", previous_ ? previous_->c_str() : nullptr); }

private:
    // Unset means that there was nothing to put back, which the destructor turns into a deletion.
    std::optional<std::wstring> previous_;
};

// The class #32770 is the one Windows gives its dialog boxes, message boxes included, so the title
// does the telling apart. The process id keeps dialogs of other running programs out. RunDialog
// passes a null title when it wants a dialog whatever it is called.
WindowQuery DialogTitled(const wchar_t *title) {
    WindowQuery query;
    query.className = L"#32770";
    query.title = title;
    query.processId = GetCurrentProcessId();
    return query;
}

// Runs the opener on this thread while `person` works the dialog titled `title` on another; the
// person must close it. A dialog that never shows (or shows another title) is cancelled, so that
// a failing case cannot hang the run.
int RunDialog(const wchar_t *title, const std::function<int()> &open, const std::function<void(HWND)> &person) {
    // The helper has to be running before open() is called, because open() does not return until
    // the dialog is closed. It captures the arguments by reference, which holds because the join
    // below comes before this function returns.
    std::thread helper([&] {
        HWND dialog = WaitForWindow(DialogTitled(title), 10000);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog titled " << Narrow(title);
            // Without this cancel, open() would still be waiting in the dialog with the unexpected
            // title and the join would not be reached.
            if (HWND other = FindTopLevelWindow(DialogTitled(nullptr))) PostCommand(other, IDCANCEL);
            return;
        }
        // An ASSERT that fails inside the callback leaves just the function it stands in. The
        // dialog may then still be open, and the wait and cancel that follow are what let the test
        // thread go on.
        person(dialog);
        if (!WaitForWindowGone(dialog, 5000)) {
            ADD_FAILURE() << "the dialog stayed open";
            PostCommand(dialog, IDCANCEL);
        }
    });
    // The dialog's message loop runs in this call, on the test thread. The result is 1 in the
    // cases that end with OK and 0 in those that end with Cancel.
    const int result = open();
    helper.join();
    return result;
}

// Moves the keyboard focus to the control, as a click or Tab into it does.
void FocusOn(HWND dialog, int control) {
    // With TRUE as the last argument, WM_NEXTDLGCTL reads the first as a window handle. The
    // message goes to the dialog because SetFocus works only on windows of the calling thread, and
    // the caller here is the helper thread.
    Send(dialog, WM_NEXTDLGCTL, WPARAM(Control(dialog, control)), TRUE);
}

// Types into an edit and leaves it for another control.
void TypeAndLeave(HWND dialog, int edit, const wchar_t *text, int next) {
    // The edit must own the focus first, since the step to the next control is what makes it lose
    // the focus, and losing it is when the dialog rewrites the text. Tests that want raw text to
    // reach OK call SetControlText alone.
    FocusOn(dialog, edit);
    SetControlText(dialog, edit, text);
    FocusOn(dialog, next);
}

// GetFocus would answer for the helper thread, which does not own the dialog, so the focus is read
// from the thread that does. The structure's cbSize must be filled in before the call.
HWND FocusedControl(HWND dialog) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    return thread.hwndFocus;
}

// Send reports whether the message got through, and the button's state comes back in a separate
// variable. A message that fails therefore reads as not checked.
bool Checked(HWND dialog, int control) {
    LRESULT state = 0;
    return Send(Control(dialog, control), BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

// OK that the dialog refuses: it stays open, one host message was shown, the focus is on `focus`.
void ExpectRefusedOk(HWND dialog, testsupport::MessageCapture &messages, int16_t message, int focus) {
    // Earlier messages are dropped so that the comparison below sees what this one OK produced.
    messages.clear();
    // Waiting for the click to finish means the dialog has handled OK completely, so the message
    // list and the focus can be read without polling. This works for host messages because the
    // capture answers them; a real box would hold the click up.
    ASSERT_EQ(ClickButtonAndWait(dialog, IDOK, 5000), PressResult::Finished);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "a refused range keeps the dialog open";
    // Comparing the whole list catches a second message as well as a wrong or missing one.
    EXPECT_EQ(messages.numbers(), std::vector<int16_t>{message});
    EXPECT_EQ(FocusedControl(dialog), Control(dialog, focus)) << "focus on " << focus;
}

// OK that the dialog refuses with a message box of its own, answered here.
void ExpectRefusedWithBox(HWND dialog, const wchar_t *caption, const wchar_t *text, int focus) {
    // The click must not be waited for here: OK does not finish until its message box is answered,
    // and the answer comes from this same thread a few lines down.
    ASSERT_TRUE(ClickButton(dialog, IDOK));
    std::wstring shown;
    // The text tells the box from a range dialog of the same caption.
    ASSERT_TRUE(AnswerMessageBox(caption, IDOK, text, kDefaultTimeoutMs, &shown, GetCurrentProcessId()));
    EXPECT_EQ(shown, text);
    // Once the box closes, the dialog's thread still has to return from it and move the focus, so
    // the focus is polled rather than read once.
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(dialog) == Control(dialog, focus); }, 5000))
        << "focus on " << focus;
    EXPECT_TRUE(IsWindowVisible(dialog));
}

// Finished says that the click was handled, not that the dialog closed. That the range was
// accepted shows in RunDialog, which fails the test if the window stays open.
void PressOk(HWND dialog) { EXPECT_EQ(ClickButtonAndWait(dialog, IDOK, 5000), PressResult::Finished); }

// GoogleTest builds a new fixture for each test, so a record, its messages and the fixed date do
// not carry over from one test to the next. Within a test the record does carry over, and several
// tests open a dialog again on what the previous one stored.
class RangeDialogs : public ::testing::Test {
protected:
    // Fixes the current date so that the expansion of two-digit years gives the same result
    // whenever the tests run.
    testsupport::ScopedEnvironment today_{"TOLVANE_TODAY", "2026-05-15"};
    testsupport::MessageCapture messages_;
    // The braces zero the record: a date or amount of 0 and an empty name are open bounds, so a
    // test sets just the fields it needs.
    LetterCriteria criteria_{};
};

// ---- Dates and amounts

TEST_F(RangeDialogs, DateRangeNormalisesOnLeavingRefusesReversedDatesAndWritesOnlyOnOk) {
    criteria_.consentDateRange.from.set(Day(2024, 3, 1));
    // Starts at 1 so that both outcomes can be seen: Cancel has to leave it alone and OK has to
    // reset it to 0.
    criteria_.consentRelative = 1;
    auto open = [&] {
        return EditDateRange(nullptr, "Select Consent Date Range", criteria_.consentDateRange,
                             criteria_.consentRelative);
    };

    EXPECT_EQ(RunDialog(L"Select Consent Date Range", open,
                        [](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromValue), L"03/01/2024");
                            EXPECT_EQ(ControlText(d, kToValue), L"") << "no ending: blank";
                            // The control exists in this dialog's template but is hidden, which is
                            // why visibility is tested and not absence.
                            EXPECT_FALSE(IsWindowVisible(Control(d, kRelative)));
                            TypeAndLeave(d, kFromValue, L"1/5/24", kToValue);
                            EXPECT_EQ(ControlText(d, kFromValue), L"01/05/2024");
                            // Clear empties the edits on the screen. The record still holds March
                            // 1, as the check after Cancel shows.
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_EQ(ControlText(d, kFromValue), L"");
                            ClickButton(d, IDCANCEL);
                        }),
              0);
    EXPECT_EQ(criteria_.consentDateRange.from.get(), Day(2024, 3, 1)) << "Cancel writes nothing";
    EXPECT_EQ(criteria_.consentRelative, 1);

    EXPECT_EQ(RunDialog(L"Select Consent Date Range", open,
                        [&](HWND d) {
                            // Neither month 13 nor day 45 exists. The text is set without leaving
                            // the edit, so it is OK that has to find the error.
                            SetControlText(d, kFromValue, L"13/45/2024");
                            ExpectRefusedOk(d, messages_, 9047, kFromValue);
                            SetControlText(d, kFromValue, L"03/10/2024");
                            // March 10 to March 9 is reversed by one day, the smallest error the
                            // order check has to catch. Both dates are valid, so the message is
                            // 9136 and not 9047, and the focus goes to the beginning.
                            SetControlText(d, kToValue, L"03/09/2024");
                            ExpectRefusedOk(d, messages_, 9136, kFromValue);
                            SetControlText(d, kToValue, L"03/10/2024");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.consentDateRange.from.get(), Day(2024, 3, 10));
    EXPECT_EQ(criteria_.consentDateRange.to.get(), Day(2024, 3, 10)) << "equal dates are a range";
    EXPECT_EQ(criteria_.consentRelative, 0) << "an edited range is never relative";
}

TEST_F(RangeDialogs, AmountRangeNormalisesAndOrdersItsAmounts) {
    // Amounts are stored in hundredths: 2500 shows as 25.00, and the 1234.50 typed below is stored
    // as 123450.
    criteria_.balanceRange.from.set(2500);
    auto open = [&] { return EditAmountRange(nullptr, "Select Balance Range", criteria_.balanceRange); };

    EXPECT_EQ(RunDialog(L"Select Balance Range", open,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromValue), L"25.00");
                            // The dollar sign and the thousands comma are dropped and the cents
                            // filled to two digits, so $1,234.5 becomes 1234.50.
                            TypeAndLeave(d, kFromValue, L"$1,234.5", kToValue);
                            EXPECT_EQ(ControlText(d, kFromValue), L"1234.50");
                            // An amount in parentheses is refused as an entry, with a host message
                            // and the focus on that edit. The order of the two amounts does not
                            // come into it yet.
                            SetControlText(d, kToValue, L"(12)");
                            ExpectRefusedOk(d, messages_, 9012, kToValue);
                            // 100 is a valid amount but lies below 1234.50, so this time the order
                            // check refuses it. That check uses a message box of the dialog's own,
                            // hence the other helper.
                            SetControlText(d, kToValue, L"100");
                            ExpectRefusedWithBox(d, L"Tolvane Reports",
                                                 L"Invalid range. The Begining Amount must be less than the Ending Amount",
                                                 kFromValue);
                            // 0 is also below 1234.50, yet it is accepted, because the order check
                            // does not apply to an open ending.
                            SetControlText(d, kToValue, L"0");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.balanceRange.from.get(), 123450);
    EXPECT_EQ(criteria_.balanceRange.to.get(), 0) << "an ending of 0 has no upper bound";
}

// ---- Birthdays

enum : int { kFromMonth = 884, kToMonth = 885, kFromDay = 886, kToDay = 887, kFromYear = 888, kToYear = 889,
             kAsDateRange = 930 };

// Takes month, day, year for the beginning and then for the ending, which differs from the order
// in the record. The text goes in by control number and without leaving an edit, so the position
// on the screen does not matter.
void TypeBirthday(HWND d, const wchar_t *fromMonth, const wchar_t *fromDay, const wchar_t *fromYear,
                  const wchar_t *toMonth, const wchar_t *toDay, const wchar_t *toYear) {
    SetControlText(d, kFromMonth, fromMonth);
    SetControlText(d, kFromDay, fromDay);
    SetControlText(d, kFromYear, fromYear);
    SetControlText(d, kToMonth, toMonth);
    SetControlText(d, kToDay, toDay);
    SetControlText(d, kToYear, toYear);
}

// The record keeps the values in pairs: both months, both days, both years, the beginning first in
// each pair. December 15 without a year to January 15, 1905 is therefore 12, 1, 15, 15, 0, 1905.
std::array<int16_t, 6> Stored(const LeInt16 (&range)[6]) {
    std::array<int16_t, 6> values{};
    for (size_t i = 0; i < 6; ++i) values[i] = range[i].get();
    return values;
}

// The dialogs run one after another on the same record and the same BirthdaySearchAsDateRange, so
// each step starts from what the one before it stored. Changing the order of the steps changes the
// values the later ones expect.
TEST_F(RangeDialogs, BirthdayRangeStoresWhatWasTypedAndTheSearchAsDateRangeChoice) {
    // Six different values show which edit each slot belongs to: slot 0 must appear as the
    // beginning month and slot 5 as the ending year.
    for (int i = 0; i < 6; ++i) criteria_.birthdayRange[i].set(int16_t(i + 1));
    criteria_.birthdayRelative = 1;
    // This choice lives outside the record, in a variable that outlasts the dialog. It is set here
    // so that the first dialog does not depend on an earlier test.
    BirthdaySearchAsDateRange = false;
    auto open = [&] {
        return EditBirthdayRange(nullptr, "Select Birthdate Range", criteria_.birthdayRange, criteria_.birthdayRelative);
    };
    const wchar_t *title = L"Select Birthdate Range";

    // The edits show the stored values; the year typed as 5 reaches OK without leaving its edit
    // (Enter), so it is not expanded there, and OK stores it as 1905.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromMonth), L"1");
                            EXPECT_EQ(ControlText(d, kToYear), L"6");
                            EXPECT_FALSE(Checked(d, kAsDateRange));
                            TypeAndLeave(d, kFromYear, L"45", kToYear);
                            EXPECT_EQ(ControlText(d, kFromYear), L"2045") << "two digits, pivot 46 in 2026";
                            SetControlText(d, kFromMonth, L"13");
                            ExpectRefusedOk(d, messages_, 9080, kFromMonth);
                            // The month is made valid again first; otherwise the check could stop
                            // at the month and not reach the day.
                            SetControlText(d, kFromMonth, L"12");
                            SetControlText(d, kToDay, L"32");
                            ExpectRefusedOk(d, messages_, 9081, kToDay);
                            // Month and day are valid on both sides, so what is left to refuse is
                            // 1990 after 1980.
                            TypeBirthday(d, L"12", L"15", L"1990", L"1", L"15", L"1980");
                            ExpectRefusedOk(d, messages_, 9082, kFromYear);
                            // The refusal just before left the focus in the beginning year. It
                            // moves to the ending year before the text is set, so that the 5 sits
                            // in the focused edit and is not expanded by a later change of focus.
                            FocusOn(d, kToYear);
                            TypeBirthday(d, L"12", L"15", L"", L"1", L"15", L"5");
                            // The command is posted, not clicked, so that the focus stays in the
                            // year edit, as it does when Enter is pressed.
                            PostCommand(d, IDOK);
                        }),
              1);
    // December 15 to January 15 runs over the end of the year and is accepted although month 12 is
    // greater than month 1. The blank beginning year is stored as 0.
    EXPECT_EQ(Stored(criteria_.birthdayRange), (std::array<int16_t, 6>{12, 1, 15, 15, 0, 1905}));
    EXPECT_EQ(criteria_.birthdayRelative, 0);
    EXPECT_FALSE(BirthdaySearchAsDateRange);

    // "Search as Date Range" wants every value; then it is the program's choice until it ends.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            // The box was off when the dialog opened, so one click turns it on,
                            // and the complete-values rule applies to the next OK.
                            ClickButtonAndWait(d, kAsDateRange, 5000);
                            SetControlText(d, kToYear, L"");
                            // The focus lands on the ending day, although the edit emptied just
                            // above is the ending year.
                            ExpectRefusedOk(d, messages_, 9225, kToDay);
                            // June 1, 1990 to May 30, 1991 is in order as whole dates, although
                            // month 6 and day 1 against month 5 and day 30 would not be in order
                            // month by month.
                            TypeBirthday(d, L"6", L"1", L"1990", L"5", L"30", L"1991");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(Stored(criteria_.birthdayRange), (std::array<int16_t, 6>{6, 5, 1, 30, 1990, 1991}));
    EXPECT_TRUE(BirthdaySearchAsDateRange);

    // Clear empties every edit and the box; OK then stores no birthday filter at all.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kAsDateRange)) << "the dialog opens on the program's choice";
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_EQ(ControlText(d, kFromYear), L"");
                            EXPECT_FALSE(Checked(d, kAsDateRange));
                            PressOk(d);
                        }),
              1);
    // Six zeros is the stored form of no birthday filter, the same state a zeroed record starts
    // with.
    EXPECT_EQ(Stored(criteria_.birthdayRange), (std::array<int16_t, 6>{}));
    EXPECT_FALSE(BirthdaySearchAsDateRange);

    // Day first, outside the United States: no "Search as Date Range", so OK turns it off.
    BirthdaySearchAsDateRange = true;
    // Set before the dialog opens and in force to the end of the test. The search choice was
    // turned on just above, so the final check can show that OK turned it off.
    ScopedCountry canada(L"2");
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            // Unlike the hidden box of the consent dialog, this one is not there
                            // at all, so its handle is null.
                            EXPECT_EQ(Control(d, kAsDateRange), nullptr);
                            RECT day{}, month{};
                            GetWindowRect(Control(d, kFromDay), &day);
                            GetWindowRect(Control(d, kFromMonth), &month);
                            EXPECT_LT(day.left, month.left) << "the day comes first";
                            // The edits have changed places on the screen but kept their numbers,
                            // so the arguments are still month first: March 1 to March 31.
                            TypeBirthday(d, L"3", L"1", L"", L"3", L"31", L"");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(Stored(criteria_.birthdayRange), (std::array<int16_t, 6>{3, 3, 1, 31, 0, 0}));
    EXPECT_FALSE(BirthdaySearchAsDateRange);
}

// ---- Names

TEST_F(RangeDialogs, EmployerNamesAreTrimmedFoldedOrderedAndOpenedWithAll) {
    // One bound is filled and the other left empty, so the dialog has to show both a stored name
    // and the text for an open bound.
    criteria_.employerRange.from.set("Acme");
    auto open = [&] { return EditEmployerRange(nullptr, "Select Employer Name Range", criteria_.employerRange); };
    const wchar_t *title = L"Select Employer Name Range";

    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromName), L"Acme");
                            EXPECT_EQ(ControlText(d, kToName), L"<ALL>") << "an empty bound shows as <ALL>";
                            TypeAndLeave(d, kFromName, L"", kToName);
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>") << "an emptied name is <ALL> again";
                            // The byte of a small a comes after that of a capital Y, so a plain
                            // byte comparison would accept Young to adams. The refusal shows that
                            // case does not decide the order.
                            SetControlText(d, kFromName, L"Young");
                            SetControlText(d, kToName, L"adams");
                            ExpectRefusedOk(d, messages_, 9084, kFromName);
                            // Two rules in one OK: the first letter is raised, so a is stored as
                            // A, and the blanks after Smith are dropped.
                            SetControlText(d, kFromName, L"a");
                            SetControlText(d, kToName, L"Smith   ");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.employerRange.from.str(), "A");
    EXPECT_EQ(criteria_.employerRange.to.str(), "Smith");

    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            // Each side has its own Clear button here, and both have to be pressed
                            // to open the range.
                            ClickButtonAndWait(d, kClearFrom, 5000);
                            ClickButtonAndWait(d, kClearTo, 5000);
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>");
                            EXPECT_EQ(ControlText(d, kToName), L"<ALL>");
                            PressOk(d);
                        }),
              1);
    EXPECT_TRUE(criteria_.employerRange.from.empty()) << "employers store an open bound empty";
    EXPECT_TRUE(criteria_.employerRange.to.empty());
}

// The numbers 925 to 927 are used again in the procedure and insurance dialogs for other controls,
// so these names hold for the Referred By dialog alone.
enum : int { kRefByOther = 925, kRefByPatient = 926, kRefByNone = 927, kMultiple = 756, kSkipNonPersons = 757 };

// The search kind is a variable beside the record, while names, dates and the two options are
// fields of it. The second dialog opens on what the first one stored, which is how a saved None is
// shown to come back.
TEST_F(RangeDialogs, ReferredBySearchKindsNoneRuleAndAllBounds) {
    criteria_.referredByRange.from.set("<ALL>");
    criteria_.referredByRange.to.set("Brown");
    criteria_.referredByDateRange.from.set(Day(2025, 1, 1));
    criteria_.multipleReferralsPerLetter = 1;
    uint8_t kind = kReferredByOther;
    auto open = [&] {
        return EditReferredByRange(nullptr, "Select Referred By Range", criteria_.referredByRange,
                                   criteria_.referredByDateRange, kind, criteria_.skipNonPersons,
                                   criteria_.multipleReferralsPerLetter);
    };
    const wchar_t *title = L"Select Referred By Range";

    // "<ALL>" is stored as an open beginning and sorts after digits: an ending that starts with a
    // digit is refused. "None" then takes names, dates and options out of reach and stores no
    // dates and no search, while the names are still checked and stored.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kRefByOther));
                            EXPECT_TRUE(Checked(d, kMultiple));
                            EXPECT_FALSE(Checked(d, kSkipNonPersons));
                            EXPECT_EQ(ControlText(d, kFromValue), L"01/01/2025");
                            EXPECT_EQ(FocusedControl(d), Control(d, kFromName));
                            // The beginning still shows <ALL>. The character < is 0x3C and the
                            // digit 1 is 0x31, so the beginning sorts after the ending and the
                            // order check refuses the pair.
                            SetControlText(d, kToName, L"1st Dental");
                            ExpectRefusedOk(d, messages_, 9084, kFromName);
                            // The ending name was 1st Dental, which has just been refused. The
                            // change of kind replaces it, so the OK below has a valid pair of
                            // names.
                            ClickButtonAndWait(d, kRefByNone, 5000);
                            EXPECT_EQ(ControlText(d, kToName), L"<ALL>") << "a new search kind opens both names";
                            const int outOfReach[] = {kFromName, kFromFind,  kToName,        kFromValue,
                                                      kToValue,  kMultiple, kSkipNonPersons};
                            for (int control : outOfReach)
                                EXPECT_FALSE(IsWindowEnabled(Control(d, control))) << control;
                            // Clear of the beginning stays enabled although the edit it empties is
                            // not.
                            EXPECT_TRUE(IsWindowEnabled(Control(d, kClearFrom)));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(kind, kNoReferredBySearch);
    EXPECT_EQ(criteria_.referredByRange.from.str(), "<ALL>");
    EXPECT_EQ(criteria_.referredByRange.to.str(), "<ALL>");
    // The record began with January 1, 2025 and the edit was not cleared by the test, so the 0
    // comes from storing None.
    EXPECT_EQ(criteria_.referredByDateRange.from.get(), 0);
    EXPECT_EQ(criteria_.multipleReferralsPerLetter, 1) << "the options are read as they stand";

    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kRefByNone));
                            EXPECT_FALSE(IsWindowEnabled(Control(d, kFromName)));
                            // Choosing a kind again brings the edits back into reach. The
                            // beginning name is still <ALL>, so the test types just the ending.
                            ClickButtonAndWait(d, kRefByPatient, 5000);
                            EXPECT_TRUE(IsWindowEnabled(Control(d, kFromName)));
                            SetControlText(d, kToName, L"Brown");
                            SetControlText(d, kFromValue, L"02/01/2025");
                            // February 1 to January 31 is reversed. With a search kind chosen the
                            // dates are checked again, by the same message and focus as in the
                            // plain date dialog.
                            SetControlText(d, kToValue, L"01/31/2025");
                            ExpectRefusedOk(d, messages_, 9136, kFromValue);
                            SetControlText(d, kToValue, L"");
                            // Clicks toggle the boxes: the first option was stored as 1 and goes
                            // off, the second was 0 and goes on.
                            ClickButtonAndWait(d, kMultiple, 5000);
                            ClickButtonAndWait(d, kSkipNonPersons, 5000);
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(kind, kReferredByPatient);
    // Brown is accepted after a beginning of <ALL> because B, 0x42, sorts after <, 0x3C.
    EXPECT_EQ(criteria_.referredByRange.to.str(), "Brown");
    EXPECT_EQ(criteria_.referredByDateRange.from.get(), Day(2025, 2, 1));
    EXPECT_EQ(criteria_.multipleReferralsPerLetter, 0);
    EXPECT_EQ(criteria_.skipNonPersons, 1);
}

// Both dialogs join a name range with a date range, and one Clear button empties both. After it
// the test fills in a few values, so anything the Clear had left behind would show up in the
// stored result.
TEST_F(RangeDialogs, ReferredToAndProcedureClearEverythingAndStoreOnOk) {
    criteria_.referredToRange.from.set("Adams");
    criteria_.referredToDateRange.to.set(Day(2025, 6, 30));
    auto referredTo = [&] {
        return EditReferredToRange(nullptr, "Select Referred To Range", criteria_.referredToRange,
                                   criteria_.referredToDateRange);
    };
    EXPECT_EQ(RunDialog(L"Select Referred To Range", referredTo,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kToValue), L"06/30/2025");
                            // The range held Adams and June 30, 2025. Both have to go, the name to
                            // <ALL> and the date to blank.
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>");
                            EXPECT_EQ(ControlText(d, kToValue), L"");
                            SetControlText(d, kToName, L"z");
                            PressOk(d);
                        }),
              1);
    // An open bound is stored empty here, whereas Referred By stores the text <ALL>. Code that
    // reads the ranges has to allow for both forms.
    EXPECT_TRUE(criteria_.referredToRange.from.empty());
    EXPECT_EQ(criteria_.referredToRange.to.str(), "Z");
    EXPECT_EQ(criteria_.referredToDateRange.to.get(), 0);

    enum : int { kPlanned = 925, kCompleted = 926, kExisting = 927, kCondition = 929 };
    // The status is a set of bits, one for each box, so several can be stored together. Planned
    // and existing are set and completed is not, which the dialog has to show box by box.
    criteria_.procedureStatus = kProcedurePlanned | kProcedureExisting;
    criteria_.procedureCodeRange.from.set("D0120");
    auto procedure = [&] {
        return EditProcedureRange(nullptr, criteria_.procedureCodeRange, criteria_.procedureDateRange,
                                  criteria_.procedureStatus);
    };
    EXPECT_EQ(RunDialog(L"Select Procedure Range", procedure,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kPlanned));
                            EXPECT_FALSE(Checked(d, kCompleted));
                            EXPECT_TRUE(Checked(d, kExisting));
                            EXPECT_EQ(ControlText(d, kFromName), L"D0120");
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_FALSE(Checked(d, kPlanned));
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>");
                            // One box is checked after the Clear, so the stored status must be
                            // exactly that bit. A planned or existing bit left from before would
                            // make the comparison fail.
                            ClickButtonAndWait(d, kCondition, 5000);
                            SetControlText(d, kToName, L"D9999");
                            SetControlText(d, kFromValue, L"01/01/2025");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.procedureStatus, kProcedureCondition);
    EXPECT_TRUE(criteria_.procedureCodeRange.from.empty());
    EXPECT_EQ(criteria_.procedureCodeRange.to.str(), "D9999");
    EXPECT_EQ(criteria_.procedureDateRange.from.get(), Day(2025, 1, 1));
}

enum : int { kPrimary = 925, kSecondary = 926, kNoInsurance = 927 };

// The names and the plan identifiers are separate fields. The dialogs receive the names as a range
// and the identifiers through the whole record, which is why criteria_ is passed as well as parts
// of it.
TEST_F(RangeDialogs, InsuranceCoverageBenefitsAndThePlanIdentifiers) {
    // Set without a matching name, so that the test can tell whether an action on the names also
    // touches the identifier.
    criteria_.dentalPlanIdRange.from.set(41);
    criteria_.remainingBenefitsRange.from.set(10000);
    uint8_t coverage = kInsurancePrimary;
    auto dental = [&] {
        return EditDentalInsuranceRange(nullptr, "Select Dental Insurance Name Range", criteria_.dentalPlanRange,
                                        criteria_.remainingBenefitsRange, coverage, criteria_);
    };
    EXPECT_EQ(RunDialog(L"Select Dental Insurance Name Range", dental,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kPrimary));
                            EXPECT_EQ(ControlText(d, kFromValue), L"100.00");
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_FALSE(Checked(d, kPrimary));
                            EXPECT_EQ(ControlText(d, kFromValue), L"");
                            // The coverage boxes are not alternatives: secondary and no insurance
                            // can be checked together, and the stored value is both bits combined.
                            ClickButtonAndWait(d, kSecondary, 5000);
                            ClickButtonAndWait(d, kNoInsurance, 5000);
                            // The benefits follow the rules of the amount dialog: 1,500 becomes
                            // 1500.00 on leaving and is stored as 150000.
                            TypeAndLeave(d, kToValue, L"1,500", kFromValue);
                            EXPECT_EQ(ControlText(d, kToValue), L"1500.00");
                            SetControlText(d, kFromName, L"Delta");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(coverage, kInsuranceSecondary | kInsuranceNone);
    EXPECT_EQ(criteria_.dentalPlanRange.from.str(), "Delta");
    EXPECT_EQ(criteria_.remainingBenefitsRange.from.get(), 0);
    EXPECT_EQ(criteria_.remainingBenefitsRange.to.get(), 150000);
    EXPECT_EQ(criteria_.dentalPlanIdRange.from.get(), 41) << "the dental Clear leaves the plan identifiers";

    // The medical range lives in the record as its plan identifiers only: Clear zeroes them at
    // once, and Cancel does not bring them back; the names are the caller's display texts.
    criteria_.medicalPlanIdRange.from.set(7);
    // Both ends start above zero, so the zeros found after Cancel can come from nothing but the
    // Clear.
    criteria_.medicalPlanIdRange.to.set(9);
    Range<FixedText<32>> names{};
    names.from.set("Aetna");
    uint8_t medical = kInsurancePrimary;
    auto open = [&] {
        return EditMedicalInsuranceRange(nullptr, "Select Medical Insurance Name Range", names, medical, criteria_);
    };
    EXPECT_EQ(RunDialog(L"Select Medical Insurance Name Range", open,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromName), L"Aetna");
                            ClickButtonAndWait(d, kClear, 5000);
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>");
                            ClickButton(d, IDCANCEL);
                        }),
              0);
    // A caller cannot rely on Cancel to restore this range; whoever needs the old identifiers has
    // to keep them before opening the dialog.
    EXPECT_EQ(criteria_.medicalPlanIdRange.from.get(), 0);
    EXPECT_EQ(criteria_.medicalPlanIdRange.to.get(), 0);
    EXPECT_EQ(medical, kInsurancePrimary) << "Cancel writes nothing else";
    EXPECT_EQ(names.from.str(), "Aetna");
}

// ---- Note search

enum : int { kText1 = 931, kText2 = 932, kText3 = 933, kLabel2 = 934, kLabel3 = 935, kOr1 = 936, kAnd1 = 937,
             kOr2 = 938, kAnd2 = 939 };

// The dialog is a chain: a box of the first pair opens text 2 and the second pair, and a box of
// the second pair opens text 3. The test goes up the chain, then takes away its first link and
// checks that the rest falls with it.
TEST_F(RangeDialogs, NoteSearchKeepsAtMostOneBoxOfAPairAndStoresTheTerms) {
    auto open = [&] { return EditNoteSearch(nullptr, criteria_.noteSearch); };
    const wchar_t *title = L"Note Search Text Entry";
    // IsWindowEnabled returns a BOOL, turned into a bool here so that the results can be combined
    // and passed to the EXPECT macros.
    auto enabled = [](HWND d, int control) { return IsWindowEnabled(Control(d, control)) != FALSE; };

    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            // With no terms stored, the first text and the first pair of boxes are
                            // all there is to work with.
                            for (int control : {kText2, kLabel2, kAnd2, kOr2, kText3, kLabel3})
                                EXPECT_FALSE(enabled(d, control)) << control;
                            EXPECT_TRUE(enabled(d, kAnd1));
                            SetControlText(d, kText1, L"crown  ");
                            // Checking a box opens the next text and the next pair, so bridge and
                            // the second AND can be entered further down.
                            ClickButtonAndWait(d, kAnd1, 5000);
                            EXPECT_TRUE(Checked(d, kAnd1));
                            EXPECT_TRUE(enabled(d, kText2) && enabled(d, kAnd2));
                            // Text 2 stays usable through the change from AND to OR, since one box
                            // of the pair is still checked.
                            ClickButtonAndWait(d, kOr1, 5000);
                            EXPECT_TRUE(Checked(d, kOr1));
                            EXPECT_FALSE(Checked(d, kAnd1)) << "the partner gives way";
                            SetControlText(d, kText2, L"bridge");
                            ClickButtonAndWait(d, kAnd2, 5000);
                            EXPECT_TRUE(enabled(d, kText3));
                            SetControlText(d, kText3, L"implant");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.noteSearch[0].text.str(), "crown");
    // An operator is stored with the term that follows it: the first pair of boxes goes to element
    // 1 and the second pair to element 2. Here that reads crown OR bridge AND implant.
    EXPECT_EQ(criteria_.noteSearch[1].logicOperator, kNoteOperatorOr);
    EXPECT_EQ(criteria_.noteSearch[1].text.str(), "bridge");
    EXPECT_EQ(criteria_.noteSearch[2].logicOperator, kNoteOperatorAnd);
    EXPECT_EQ(criteria_.noteSearch[2].text.str(), "implant");

    // Opened on those terms; unchecking OR drops texts 2 and 3 with their boxes.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            EXPECT_TRUE(Checked(d, kOr1));
                            EXPECT_TRUE(Checked(d, kAnd2));
                            EXPECT_EQ(ControlText(d, kText3), L"implant");
                            // This is a second click on a checked box, so the pair ends with
                            // neither box checked, which is how the chain is cut after text 1.
                            ClickButtonAndWait(d, kOr1, 5000);
                            EXPECT_EQ(ControlText(d, kText2), L"");
                            EXPECT_FALSE(Checked(d, kAnd2));
                            EXPECT_FALSE(enabled(d, kText3) || enabled(d, kLabel3) || enabled(d, kOr2));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.noteSearch[0].text.str(), "crown");
    // With no box checked the operator is stored as none, and the two later texts are stored
    // empty, not left at bridge and implant.
    EXPECT_EQ(criteria_.noteSearch[1].logicOperator, kNoteOperatorNone);
    EXPECT_TRUE(criteria_.noteSearch[1].text.empty());
    EXPECT_TRUE(criteria_.noteSearch[2].text.empty());

    // A one-character text 1 clears the whole block.
    EXPECT_EQ(RunDialog(title, open,
                        [&](HWND d) {
                            // The record still holds crown in text 1, so an empty result shows
                            // that the single character was neither stored nor ignored in favour
                            // of the old term.
                            SetControlText(d, kText1, L"x");
                            PressOk(d);
                        }),
              1);
    EXPECT_TRUE(criteria_.noteSearch[0].text.empty());
}

// ---- Cities and zip codes

TEST_F(RangeDialogs, CityAndZipRangesStoreAllAndOrderByteWise) {
    // The record keeps the zip as bare digits and the dialog adds the hyphen: 123456789 shows as
    // 12345-6789.
    criteria_.zipRange.from.set("123456789");
    // These two openers take the whole record and no title, so the title is the dialog's own
    // choice. For the zip range it changes with the country.
    auto city = [&] { return EditCityRange(nullptr, criteria_); };
    auto zip = [&] { return EditZipRange(nullptr, criteria_); };

    EXPECT_EQ(RunDialog(L"Select City Range", city,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromName), L"<ALL>");
                            SetControlText(d, kFromName, L"Salem");
                            // Boston sorts before Salem. The refusal sends the focus to the ending
                            // name, whereas the employer and Referred By dialogs send it to the
                            // beginning. The box has the same caption as the dialog, so its text
                            // is what identifies it.
                            SetControlText(d, kToName, L"Boston");
                            ExpectRefusedWithBox(d, L"Select City Range", L"Invalid City Range.", kToName);
                            // Salem to <ALL> is accepted although S sorts after <. For cities an
                            // ending of <ALL> is an open bound and is not compared as text.
                            SetControlText(d, kToName, L"<ALL>");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.cityRange.from.str(), "Salem");
    EXPECT_EQ(criteria_.cityRange.to.str(), "<ALL>") << "cities store an open bound as <ALL>";

    EXPECT_EQ(RunDialog(L"Select Zip Code Range", zip,
                        [&](HWND d) {
                            EXPECT_EQ(ControlText(d, kFromName), L"12345-6789");
                            EXPECT_EQ(ControlText(d, kToName), L"<ALL>");
                            SetControlText(d, kFromName, L"<ALL>");
                            // A beginning of <ALL> is accepted before an ending that starts with
                            // 0, although < sorts after the digits. The hyphen is dropped again on
                            // storing, so 02134-0001 becomes 021340001.
                            SetControlText(d, kToName, L"02134-0001");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.zipRange.from.str(), "<ALL>");
    EXPECT_EQ(criteria_.zipRange.to.str(), "021340001") << "zips are stored as the addresses keep them";

    // Postal codes: the title follows the country, the message keeps its zip caption; a code that
    // begins with a letter sorts after the "<" of "<ALL>".
    ScopedCountry canada(L"2");
    // The opener is the same as for zip codes. RunDialog looks for the exact title, so opening the
    // dialog is already the check that the title followed the country.
    EXPECT_EQ(RunDialog(L"Select Postal Code Range", zip,
                        [&](HWND d) {
                            // The blank is dropped on storing and the case is kept: k1a 0b1
                            // becomes k1a0b1. Compared with the ending, k is 0x6B and < is 0x3C,
                            // so the range counts as reversed.
                            SetControlText(d, kFromName, L"k1a 0b1");
                            SetControlText(d, kToName, L"<ALL>");
                            ExpectRefusedWithBox(d, L"Select Zip Code Range", L"Invalid Zip Code Range.", kToName);
                            // k sorts before m, so the range is in order once the ending is a code
                            // of its own.
                            SetControlText(d, kToName, L"m5v 2t6");
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria_.zipRange.from.str(), "k1a0b1");
    EXPECT_EQ(criteria_.zipRange.to.str(), "m5v2t6");

    // Replaces the country while the Canadian scope is still alive. At the end of the test this
    // one goes first and puts back 2, then the other restores what the profile held before.
    ScopedCountry australia(L"61");
    EXPECT_EQ(RunDialog(L"Select Post Code Range", zip, [](HWND d) { ClickButton(d, IDCANCEL); }), 0);
}

// ---- The finders behind ">>"

constexpr char kFinderPractice[] = R"({
  "employer": [{"employerId": 50, "employerName": "Acme Tools", "city": "Decatur"}],
  "insurancePlan": [{"planId": 70, "planName": "Delta Dental", "city": "Chicago"}],
  "patient": [{"patientId": 1001, "lastName": "Brown", "firstName": "Ann"}],
  "zipCode": [{"zip": "62704", "city": "Springfield", "state": "IL"}],
  "referralSource": [{"kind": 1, "sourceId": 200, "lastName": "Carter", "firstName": "Dan"}],
  "procedureCode": [{"procedureNumber": 501, "procedureCode": "D1110", "categoryNumber": 0,
                     "description": "Prophylaxis - adult"}]
})";

// Numbers shared by the finders that ChooseFirstLine works. The procedure finder has two lists
// with numbers of their own and is handled separately in the test.
enum : int { kFinderList = 903, kFinderEdit = 904 };

// Picks the first line of the finder titled `title` (opened by the ">>" just pressed) and presses
// its OK ("&Select" in the place finder).
void ChooseFirstLine(const wchar_t *title, const wchar_t *typed = nullptr) {
    // Runs on the helper thread while the range dialog waits behind the finder. A failed ASSERT
    // ends just this function, and the caller goes on with its next check.
    HWND finder = WaitForWindow(DialogTitled(title), 10000);
    ASSERT_NE(finder, nullptr) << Narrow(title);
    if (typed != nullptr) SetControlText(finder, kFinderEdit, typed);
    // The list may be filled some time after the window appears or the text is typed, so a line is
    // awaited before the first one is selected.
    ASSERT_TRUE(WaitUntil([&] { return !ListBoxLines(finder, kFinderList).empty(); }, 5000)) << Narrow(title);
    ASSERT_TRUE(SelectListBoxLine(finder, kFinderList, 0));
    ASSERT_TRUE(ClickButton(finder, IDOK));
    // The range dialog takes over the choice after the finder has closed, so the caller should not
    // go on to read it before then.
    ASSERT_TRUE(WaitForWindowGone(finder));
}

// The edit is filled by the dialog's thread after the finder is gone, so its text is polled for up
// to five seconds instead of being read once.
bool EditShows(HWND dialog, int edit, const std::wstring &text) {
    return WaitUntil([&] { return ControlText(dialog, edit) == text; }, 5000);
}

// Uses no fixture: the finders need practice data to list, which the session supplies, and the
// criteria are a local record shared by the six dialogs. Each part works on a different range of
// it, so what one dialog stores does not disturb the next.
TEST(RangeDialogFinders, FillTheNameEditsAndWriteThePlanIdentifierAtOnce) {
    // Has to exist before the first finder opens and to last until the final one has closed, so it
    // stands first in the test.
    testsupport::PracticeSession practice(kFinderPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterCriteria criteria{};

    EXPECT_EQ(RunDialog(L"Select Employer Name Range",
                        [&] { return EditEmployerRange(nullptr, "Select Employer Name Range", criteria.employerRange); },
                        [&](HWND d) {
                            // Clicked without waiting, because the click does not finish while the
                            // finder it opens is still on the screen.
                            ASSERT_TRUE(ClickButton(d, kFromFind));
                            ChooseFirstLine(L"Employers");
                            EXPECT_TRUE(EditShows(d, kFromName, L"Acme Tools"));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria.employerRange.from.str(), "Acme Tools");

    // The plan's identifier is in the record as soon as it is chosen: Cancel keeps it.
    uint8_t coverage = 0;
    EXPECT_EQ(RunDialog(L"Select Dental Insurance Name Range",
                        [&] {
                            return EditDentalInsuranceRange(nullptr, "Select Dental Insurance Name Range",
                                                            criteria.dentalPlanRange, criteria.remainingBenefitsRange,
                                                            coverage, criteria);
                        },
                        [&](HWND d) {
                            // Just the identifier is expected to survive the Cancel below, so the
                            // name is checked twice: in the edit while the dialog is open, and as
                            // still empty in the record afterwards.
                            ASSERT_TRUE(ClickButton(d, kFromFind));
                            ChooseFirstLine(L"Dental Insurance Plans");
                            EXPECT_TRUE(EditShows(d, kFromName, L"Delta Dental"));
                            ClickButton(d, IDCANCEL);
                        }),
              0);
    // 70 is the planId of the Delta Dental entry in the practice data above.
    EXPECT_EQ(criteria.dentalPlanIdRange.from.get(), 70);
    EXPECT_TRUE(criteria.dentalPlanRange.from.empty()) << "the name itself waits for OK";

    // "Referred by Patient" finds patients; the edit takes the name without the finder's marker.
    uint8_t kind = kReferredByPatient;
    EXPECT_EQ(RunDialog(L"Select Referred By Range",
                        [&] {
                            return EditReferredByRange(nullptr, "Select Referred By Range", criteria.referredByRange,
                                                       criteria.referredByDateRange, kind, criteria.skipNonPersons,
                                                       criteria.multipleReferralsPerLetter);
                        },
                        [&](HWND d) {
                            ASSERT_TRUE(ClickButton(d, kFromFind));
                            // Unlike the other finders in this test, the patient finder is given a
                            // text to search for before its first line is chosen.
                            ChooseFirstLine(L"Select Patient", L"Brown");
                            // rfind with position 0 tests for a beginning, so the check asks that
                            // the edit starts with Brown and leaves open what follows the last
                            // name.
                            EXPECT_TRUE(WaitUntil([&] { return ControlText(d, kFromName).rfind(L"Brown", 0) == 0; },
                                                  5000))
                                << Narrow(ControlText(d, kFromName));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria.referredByRange.from.str().rfind("Brown", 0), 0u) << criteria.referredByRange.from.str();

    EXPECT_EQ(RunDialog(L"Select Referred To Range",
                        [&] {
                            return EditReferredToRange(nullptr, "Select Referred To Range", criteria.referredToRange,
                                                       criteria.referredToDateRange);
                        },
                        [&](HWND d) {
                            // The finder of the ending side is used here, so the choice has to
                            // arrive in the ending edit and the beginning stays open.
                            ASSERT_TRUE(ClickButton(d, kToFind));
                            ChooseFirstLine(L"Referred To Sources");
                            // A source is written as last name, comma, first name, and is stored
                            // in exactly that form on OK.
                            EXPECT_TRUE(EditShows(d, kToName, L"Carter, Dan"));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria.referredToRange.to.str(), "Carter, Dan");

    // The procedure finder lists a category's codes once one is chosen: "[None]" has this one.
    enum : int { kCategories = 1033, kProcedures = 1034 };
    EXPECT_EQ(RunDialog(L"Select Procedure Range",
                        [&] {
                            return EditProcedureRange(nullptr, criteria.procedureCodeRange,
                                                      criteria.procedureDateRange, criteria.procedureStatus);
                        },
                        [&](HWND d) {
                            ASSERT_TRUE(ClickButton(d, kFromFind));
                            HWND finder = WaitForWindow(DialogTitled(L"Procedure Codes"), 10000);
                            ASSERT_NE(finder, nullptr);
                            // Selecting a line by message does not make a list box notify its
                            // parent, so the next line posts LBN_SELCHANGE itself. Without it the
                            // finder would not learn of the category and the second list would
                            // stay empty.
                            ASSERT_TRUE(SelectListBoxLine(finder, kCategories, 0));
                            ASSERT_TRUE(PostCommand(finder, kCategories, LBN_SELCHANGE));
                            ASSERT_TRUE(WaitUntil([&] { return !ListBoxLines(finder, kProcedures).empty(); }, 5000));
                            ASSERT_TRUE(SelectListBoxLine(finder, kProcedures, 0));
                            ASSERT_TRUE(ClickButton(finder, IDOK));
                            // The edit takes the code alone, without the description that belongs
                            // to it in the practice data.
                            EXPECT_TRUE(EditShows(d, kFromName, L"D1110"));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria.procedureCodeRange.from.str(), "D1110");

    EXPECT_EQ(RunDialog(L"Select City Range", [&] { return EditCityRange(nullptr, criteria); },
                        [&](HWND d) {
                            ASSERT_TRUE(ClickButton(d, kFromFind));
                            // The city finder works on the zip code entries of the practice data,
                            // and the edit receives the city of the chosen entry, not its zip.
                            ChooseFirstLine(L"City Information");
                            EXPECT_TRUE(EditShows(d, kFromName, L"Springfield"));
                            PressOk(d);
                        }),
              1);
    EXPECT_EQ(criteria.cityRange.from.str(), "Springfield");
}

}  // namespace
