// The list criteria dialogs driven in-process the way a person uses them: the opener runs on this
// thread over a letter definition's criteria while a second thread finds the dialog, reads its
// controls, clicks, types and answers its message boxes; then the test reads what the dialog left
// in the criteria. One practice serves every dialog; one test per dialog groups its cases.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "criteria/list_criteria.h"
#include "mergefile/fee_schedule_names.h"
#include "test_support/practice_session.h"
#include "tlv32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// Twelve active providers and an inactive one, twelve practice continuing-care types and a
// patient's own record of type 1, twelve prescriptions, three fee schedules, four medical alerts.
std::string PracticeFixture() {
    // Each string collects the rows of one table, joined by commas, for the JSON put together at
    // the end.
    std::string providers, types, prescriptions;
    const char *ids[] = {"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP", "QR", "ST", "UV", "WX"};
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i + 1);
        // Two digits serve twice: they make a valid day in the set-up dates, and they keep the
        // type names in number order when sorted as text, where "T10" would come before "T2".
        const std::string two = (i + 1 < 10 ? "0" : "") + n;
        providers += std::string(i ? "," : "") + R"({"providerId": ")" + ids[i] + R"(", "lastName": "Doc )" + n + "\"}";
        types += std::string(i ? "," : "") + R"({"patientId": 0, "typeNumber": )" + n + R"(, "typeName": "T)" + two +
                 R"(", "typeDescription": "Type )" + n + "\"}";
        prescriptions += std::string(i ? "," : "") + R"({"prescriptionId": )" + std::to_string(501 + i) +
                         R"(, "setUpDate": "2025-01-)" + two + R"(", "drugName": "Drug )" + char('A' + i) +
                         R"(", "description": "Use )" + n + "\"}";
    }
    // Provider ZZ and the type OWN must not turn up in the dialogs, whose lists are expected to
    // have exactly twelve lines. The fee schedule numbers have one, two and three digits to cover
    // the padding, and the alerts are given out of name order to show that the list sorts them.
    return R"({"provider": [)" + providers + R"(, {"providerId": "ZZ", "inactiveFlag": 1}],
        "continuingCareType": [)" + types + R"(, {"patientId": 1001, "typeNumber": 1, "typeName": "OWN"}],
        "prescription": [)" + prescriptions + R"(],
        "feeSchedule": [{"feeScheduleNumber": 3, "feeScheduleName": "STD"},
                        {"feeScheduleNumber": 12, "feeScheduleName": "PPO"},
                        {"feeScheduleNumber": 998, "feeScheduleName": "HMO"}],
        "medicalAlertDefinition": [{"alertNumber": 2, "name": "Asthma"}, {"alertNumber": 40, "name": "Penicillin"},
                                   {"alertNumber": 7, "name": "Diabetes"}, {"alertNumber": 64, "name": "Latex"}]})";
}

// Every byte is zeroed, so each field a test leaves alone reads 0, the value a definition without
// that filter holds. The record must stay a plain block of bytes for this to be valid.
LetterCriteria Blank() {
    LetterCriteria record;
    std::memset(&record, 0, sizeof record);
    return record;
}

int32_t Date(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

// The practice and the owner window live for the whole suite. What one test leaves in the message
// counts is cleared before the next, while the criteria are locals of each test and often pass
// through several dialogs in a row, so the order of the cases inside a test matters.
class ListCriteriaUi : public ::testing::Test {
protected:
    // Runs once before the first test. Neither the practice nor the window is checked here: SetUp
    // does so for each test, which then fails on its own with the reason.
    static void SetUpTestSuite() {
        practice_ = new testsupport::PracticeSession(PracticeFixture());
        ForgetFeeScheduleNames();
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ListCriteriaOwner";
        RegisterClassW(&windowClass);
        // Left hidden: nothing here depends on the owner being seen.
        owner_ = CreateWindowExW(0, L"ListCriteriaOwner", L"Letter editor", WS_OVERLAPPEDWINDOW, 50, 50, 700,
                                 500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // A window can be destroyed only by the thread that created it. This is the thread that runs
    // the tests, and the openers are called on it too.
    static void TearDownTestSuite() {
        DestroyWindow(owner_);
        delete practice_;
        practice_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(practice_->ready()) << practice_->problem();
        ASSERT_NE(owner_, nullptr);
        // Starts the message counts again from zero. Several tests expect exactly one message 9136
        // and would otherwise see those of the tests before them.
        practice_->clear();
    }

    // Runs the opener here while `person` uses the dialog titled `title` on another thread. The
    // dialog is cancelled when the person leaves it open, so that a failed case cannot hang.
    template <typename Opener, typename Person>
    int WithPerson(const wchar_t *title, Opener open, Person person) {
        // Started before the opener, because the opener does not return until its dialog closes.
        // The lambda refers to this call's arguments and through them to the test's locals, so the
        // thread has to be joined before returning.
        std::thread thread([&] {
            // The class "#32770" is the one Windows gives to dialogs. With the title and this
            // process's id it keeps the search away from dialogs of other programs.
            HWND dialog = WaitForWindow({L"#32770", title, GetCurrentProcessId()});
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            person(dialog);
            // Reached also when an ASSERT in the person's steps fails, since that leaves only the
            // lambda. The opener then returns 0 and the test fails instead of waiting forever.
            // After a successful OK the dialog is gone and nothing is posted.
            if (IsWindow(dialog) && IsWindowVisible(dialog)) PostCommand(dialog, IDCANCEL);
        });
        // The result is 1 when the dialog was accepted and 0 when it was cancelled. A person who
        // leaves the dialog open therefore gives 0, and several cases below rely on that.
        const int result = open();
        thread.join();
        return result;
    }

    static bool Checked(HWND dialog, int control) {
        LRESULT state = 0;
        // False for a cleared box and also for a control that gives no answer; the third,
        // undetermined state does not count as checked.
        return Send(Control(dialog, control), BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
    }
    static bool Enabled(HWND dialog, int control) { return IsWindowEnabled(Control(dialog, control)) != FALSE; }
    // Expects the handler to have finished. A refusal with a numbered message still fits, because
    // the practice session counts it and no box is left waiting. A box of the dialog's own would
    // hold the handler, so such clicks go through PressExpectingBox.
    static void Click(HWND dialog, int control) { EXPECT_EQ(ClickButtonAndWait(dialog, control), PressResult::Finished) << control; }
    static void Type(HWND dialog, int control, const wchar_t *text) { EXPECT_TRUE(SetControlText(dialog, control, text)); }
    static void ClickLine(HWND dialog, int list, int line) {
        EXPECT_EQ(ClickListBoxLineAndWait(dialog, list, line), PressResult::Finished) << "line " << line;
    }
    static bool Focused(HWND dialog, int control) { return WaitForFocus(dialog, control); }
    // Presses OK (or clicks a line) that must bring up a box of the program's own, answers it and
    // hands back its text.
    static std::wstring AnswerBox(const wchar_t *caption) {
        // Stays empty when no box comes up, so the caller's comparison of the text fails as well.
        std::wstring text;
        EXPECT_TRUE(AnswerMessageBox(caption, IDOK, nullptr, kDefaultTimeoutMs, &text, GetCurrentProcessId()))
            << "no box \"" << Narrow(caption) << "\"";
        return text;
    }
    static std::wstring PressExpectingBox(HWND dialog, int control, const wchar_t *caption) {
        // The handler cannot return while its message box is open, so the press has to run out of
        // time here. The short limit keeps this expected wait brief. The box must then be
        // answered, or the dialog would stay blocked.
        EXPECT_EQ(ClickButtonAndWait(dialog, control, 500), PressResult::StillRunning);
        return AnswerBox(caption);
    }
    static std::wstring ClickLineExpectingBox(HWND dialog, int list, int line, const wchar_t *caption) {
        // The same as for a button: the selection handler is held by the box until AnswerBox
        // closes it.
        EXPECT_EQ(ClickListBoxLineAndWait(dialog, list, line, 500), PressResult::StillRunning);
        return AnswerBox(caption);
    }

    static testsupport::PracticeSession *practice_;
    static HWND owner_;
};

// Both are null until the suite is set up, which lets SetUp tell a window that could not be
// created.
testsupport::PracticeSession *ListCriteriaUi::practice_ = nullptr;
HWND ListCriteriaUi::owner_ = nullptr;

// Has to equal the dialog's caption, since the second thread finds the dialog by it.
constexpr const wchar_t kAppointmentTitle[] = L"Select Appointment Range";

TEST_F(ListCriteriaUi, AppointmentDialog) {
    // A definition without an appointment filter opens on "None" with everything else off; OK
    // stores existing patients, no dates, "0 or more" and chosen providers with no slot filled.
    LetterCriteria record = Blank();
    // Fills the slots with something that is not empty, so the check at the end proves that OK
    // clears them and does not merely leave zeros alone.
    std::memset(record.appointmentProviders, 'x', sizeof record.appointmentProviders);
    EXPECT_EQ(WithPerson(kAppointmentTitle, [&] { return EditAppointmentCriteria(owner_, record); },
                         [&](HWND dialog) {
                             std::vector<std::wstring> lines = ListBoxLines(dialog, 1009);
                             // The inactive provider ZZ is left out. Identifiers are padded with
                             // blanks to four characters in the list.
                             EXPECT_EQ(lines.size(), 12u);
                             EXPECT_EQ(lines.front(), L"AB  ");
                             EXPECT_EQ(lines.back(), L"WX  ");
                             // The values stored by OK tell what the buttons stand for: 1011 is
                             // date meaning 0, 926 is search kind 2 and 1003 is missed-appointment
                             // flag 1. A zeroed record has search kind 0, yet the dialog opens on
                             // 926.
                             EXPECT_TRUE(Checked(dialog, 1011) && Checked(dialog, 926) && Checked(dialog, 1003));
                             EXPECT_FALSE(Checked(dialog, 1008));
                             for (int control : {920, 921, 925, 926, 927, 1002, 1010, 1003, 1007, 1009, 1008})
                                 EXPECT_FALSE(Enabled(dialog, control)) << control;
                             EXPECT_TRUE(Focused(dialog, IDOK));
                             Click(dialog, IDOK);
                         }),
              1);
    // The choices are stored although their controls were disabled, so a record without an
    // appointment filter still holds a search kind of 2. The date meaning of 0 is what tells that
    // no dates are used.
    EXPECT_EQ(record.appointmentSearchKind, 2);
    EXPECT_EQ(record.appointmentDateMeaning, 0);
    EXPECT_EQ(record.appointmentDateRange.from.get(), 0);
    EXPECT_EQ(record.missedAppointmentFlags.get(), 1);
    // 1 means chosen providers and 0 every provider. Here it is 1 with all slots empty, because
    // box 1008 was not checked when the dialog opened.
    EXPECT_EQ(record.appointmentProviderChoice, 1);
    for (const auto &slot : record.appointmentProviders) EXPECT_TRUE(slot.empty());

    // After Clear the same, but every provider.
    record = Blank();
    EXPECT_EQ(WithPerson(kAppointmentTitle, [&] { return EditAppointmentCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // Clear checks 1008, which turns the stored provider choice from 1 to
                             // 0. The other defaults stay as in the case before.
                             Click(dialog, 922);
                             EXPECT_TRUE(Checked(dialog, 1008));
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.appointmentProviderChoice, 0);
    EXPECT_EQ(record.appointmentSearchKind, 2);
    EXPECT_EQ(record.missedAppointmentFlags.get(), 1);

    // Appointment dates: everything comes on and the first provider is chosen; each kind of patient
    // turns its part off; the date range and the search are required; providers are limited to ten.
    record = Blank();
    record.appointmentDateMeaning = 1;
    record.appointmentProviderChoice = 1;
    EXPECT_EQ(WithPerson(kAppointmentTitle, [&] { return EditAppointmentCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_TRUE(Checked(dialog, 1000));
                             // With a date meaning of 1 the search kind 0 is shown as it is, with
                             // no button checked. That is what lets OK reach the refusal for a
                             // missing search below.
                             EXPECT_FALSE(Checked(dialog, 925) || Checked(dialog, 926) || Checked(dialog, 927));
                             // OK checks in a fixed order: first that dates are there, then that
                             // they are in order, and last the search. Each step below repairs one
                             // fault to reach the next refusal, and the focus goes to the control
                             // at fault.
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Date Range Error"),
                                       L"A Date Range must be entered");
                             EXPECT_TRUE(Focused(dialog, 920));
                             Type(dialog, 920, L"03/01/2026");
                             Type(dialog, 921, L"02/01/2026");
                             // This refusal is a numbered message counted by the practice, so the
                             // click finishes without a box to answer. The dialog stays open for
                             // the next try.
                             Click(dialog, IDOK);
                             EXPECT_EQ(practice_->count(9136), 1) << "the ending before the beginning";
                             Type(dialog, 921, L"03/31/2026");
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Select Error"),
                                       L"A 'Search' must be selected");
                             // The person stops here with the dialog still open; WithPerson
                             // cancels it, which gives the result 0.
                             EXPECT_TRUE(Focused(dialog, 925));
                         }),
              0);
    EXPECT_EQ(record.appointmentDateMeaning, 1) << "written while OK ran";
    EXPECT_EQ(record.appointmentDateRange.from.get(), 0) << "the dates wait for a successful OK";

    record = Blank();
    record.appointmentDateMeaning = 1;
    record.appointmentSearchKind = 2;
    record.appointmentProviderChoice = 1;
    record.missedAppointmentFlags.set(1);
    EXPECT_EQ(WithPerson(kAppointmentTitle, [&] { return EditAppointmentCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // 927 turns off the provider list and its box. 925 brings the list
                             // back but turns off 1010 and 1004. 1001 checks every provider and
                             // locks that choice together with 926.
                             Click(dialog, 927);
                             EXPECT_FALSE(Enabled(dialog, 1009) || Enabled(dialog, 1008));
                             Click(dialog, 925);
                             EXPECT_TRUE(Enabled(dialog, 1009));
                             EXPECT_FALSE(Enabled(dialog, 1010) || Enabled(dialog, 1004));
                             Click(dialog, 1001);
                             EXPECT_TRUE(Checked(dialog, 1008));
                             EXPECT_FALSE(Enabled(dialog, 1008) || Enabled(dialog, 1009) || Enabled(dialog, 926));
                             // Back to a choice that allows providers. 1001 left box 1008 checked,
                             // so the click on it below clears it.
                             Click(dialog, 1000);
                             Click(dialog, 926);
                             Click(dialog, 1008);  // unchecked: the first provider is chosen
                             EXPECT_EQ(ListBoxSelections(dialog, 1009), std::vector<int>{0});
                             for (int line = 1; line < 10; ++line) ClickLine(dialog, 1009, line);
                             EXPECT_EQ(ClickLineExpectingBox(dialog, 1009, 10, L"Provider Limit"),
                                       L"A limit of 10 providers may be selected.");
                             EXPECT_EQ(ListBoxSelections(dialog, 1009).size(), 10u);
                             // A click on a selected line takes it off. When the last one goes,
                             // the dialog checks 1008 by itself, so an empty selection is not left
                             // standing for no provider.
                             for (int line = 0; line < 10; ++line) ClickLine(dialog, 1009, line);
                             EXPECT_TRUE(Checked(dialog, 1008)) << "nothing selected is every provider";
                             Click(dialog, 1008);
                             ClickLine(dialog, 1009, 1);
                             ClickLine(dialog, 1009, 2);
                             ClickLine(dialog, 1009, 0);  // off again: CD and EF stay
                             Click(dialog, 1004);
                             Type(dialog, 920, L"03/01/2026");
                             Type(dialog, 921, L"03/31/2026");
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.appointmentDateRange.from.get(), Date(2026, 3, 1));
    EXPECT_EQ(record.appointmentDateRange.to.get(), Date(2026, 3, 31));
    EXPECT_EQ(record.appointmentSearchKind, 2);
    EXPECT_EQ(record.appointmentDateMeaning, 1);
    // Button 1004 is stored as flag 2, where 1003 gave flag 1.
    EXPECT_EQ(record.missedAppointmentFlags.get(), 2);
    EXPECT_EQ(record.appointmentProviderChoice, 1);
    // In the record an identifier is filled up with zero bytes, not with the blanks the list
    // shows. Comparing four bytes tells the two apart.
    EXPECT_EQ(std::string(record.appointmentProviders[0].bytes, 4), std::string("CD\0\0", 4));
    EXPECT_EQ(std::string(record.appointmentProviders[1].bytes, 4), std::string("EF\0\0", 4));
    EXPECT_TRUE(record.appointmentProviders[2].empty());

    // It reopens as stored; "None" then empties the dates, also in the record.
    EXPECT_EQ(WithPerson(kAppointmentTitle, [&] { return EditAppointmentCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_EQ(ListBoxSelections(dialog, 1009), (std::vector<int>{1, 2}));
                             EXPECT_TRUE(Checked(dialog, 1000) && Checked(dialog, 926) && Checked(dialog, 1004));
                             EXPECT_EQ(ControlText(dialog, 920), L"03/01/2026");
                             // Choosing "None" empties the date fields at once, and OK then writes
                             // zero dates over the stored ones.
                             Click(dialog, 1011);
                             EXPECT_EQ(ControlText(dialog, 920), L"");
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.appointmentDateMeaning, 0);
    EXPECT_EQ(record.appointmentDateRange.from.get(), 0);
    EXPECT_EQ(record.appointmentDateRange.to.get(), 0);
}

constexpr const wchar_t kCareTitle[] = L"Select Continuing Care Ranges";

TEST_F(ListCriteriaUi, ContinuingCareDialog) {
    // Nothing chosen: type 0 with a blank name and description, no slot, the practice's types only.
    LetterCriteria record = Blank();
    // As with the providers, the slots start out filled so that the zeros found later must come
    // from OK.
    std::memset(record.ccTypes, 0x11, sizeof record.ccTypes);
    EXPECT_EQ(WithPerson(kCareTitle, [&] { return EditContinuingCareCriteria(owner_, record); },
                         [&](HWND dialog) {
                             const std::vector<std::wstring> lines = ListBoxLines(dialog, 594);
                             // An ASSERT because the next line reads the first entry. The twelve
                             // lines leave out the record that belongs to patient 1001. Each line
                             // holds the name, the description and the number, parted by tabs.
                             ASSERT_EQ(lines.size(), 12u);
                             EXPECT_EQ(lines[0], L"T01\tType 1\t1");
                             EXPECT_TRUE(ListBoxSelections(dialog, 594).empty());
                             EXPECT_TRUE(Checked(dialog, 595));
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.ccFirstType.get(), 0);
    // With no type chosen the texts are stored as a single blank and not as empty strings.
    EXPECT_EQ(record.ccFirstTypeName.str(), " ");
    EXPECT_EQ(record.ccFirstTypeDescription.str(), " ");
    for (const auto &slot : record.ccTypes) EXPECT_EQ(slot.get(), 0);

    // Two types, an attached appointment, a due range whose From is after its To (accepted).
    EXPECT_EQ(WithPerson(kCareTitle, [&] { return EditContinuingCareCriteria(owner_, record); },
                         [&](HWND dialog) {
                             ClickLine(dialog, 594, 4);
                             ClickLine(dialog, 594, 2);
                             Click(dialog, 596);
                             Type(dialog, 590, L"06/01/2026");
                             Type(dialog, 591, L"05/01/2026");
                             Click(dialog, IDOK);
                         }),
              1);
    // This dialog does not compare the two ends: June to May is stored as typed, where the
    // appointment and prescription dialogs refuse such a range.
    EXPECT_EQ(record.ccDueDateRange.from.get(), Date(2026, 6, 1));
    EXPECT_EQ(record.ccDueDateRange.to.get(), Date(2026, 5, 1));
    EXPECT_EQ(record.ccInclude, 1);
    EXPECT_EQ(record.ccAllTypes, 0);
    EXPECT_EQ(record.ccTypes[0].get(), 3);
    EXPECT_EQ(record.ccTypes[1].get(), 5);
    EXPECT_EQ(record.ccTypes[2].get(), 0);
    EXPECT_EQ(record.ccFirstType.get(), 3);
    EXPECT_EQ(record.ccFirstTypeName.str(), "T03");
    EXPECT_EQ(record.ccFirstTypeDescription.str(), "Type 3");

    // It reopens as stored; an eleventh type is refused; "&All" then stores the first ten; an
    // unreadable date keeps the dates before it and stops.
    EXPECT_EQ(WithPerson(kCareTitle, [&] { return EditContinuingCareCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_EQ(ListBoxSelections(dialog, 594), (std::vector<int>{2, 4}));
                             EXPECT_TRUE(Checked(dialog, 596));
                             EXPECT_EQ(ControlText(dialog, 590), L"06/01/2026");
                             for (int line : {0, 1, 3, 5, 6, 7, 8, 9}) ClickLine(dialog, 594, line);
                             EXPECT_EQ(ClickLineExpectingBox(dialog, 594, 10, L"Continuing Care Type Limit"),
                                       L"A limit of 10 Continuing Care Types may be selected.");
                             EXPECT_EQ(ListBoxSelections(dialog, 594).size(), 10u);
                             // There is no month 13. Field 590 is read before 592, so the new due
                             // date is already stored when 592 is refused with message 9047.
                             Type(dialog, 592, L"13/45/2026");
                             Type(dialog, 590, L"07/01/2026");
                             Click(dialog, IDOK);
                             EXPECT_EQ(practice_->count(9047), 1);
                             EXPECT_TRUE(Focused(dialog, 592));
                         }),
              0);
    EXPECT_EQ(record.ccDueDateRange.from.get(), Date(2026, 7, 1)) << "stored as read, before the refusal";
    EXPECT_EQ(record.ccPriorTreatmentRange.from.get(), 0);
    // Ten types were selected at this point, and storing them would have put type 2 in this slot.
    // The old 5 shows that the step was not reached.
    EXPECT_EQ(record.ccTypes[1].get(), 5) << "the types are stored only after the dates";

    record = Blank();
    EXPECT_EQ(WithPerson(kCareTitle, [&] { return EditContinuingCareCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // "&All" selects twelve lines without the limit message, but the
                             // record has ten slots, so types 11 and 12 are not stored. The flag
                             // ccAllTypes carries the full meaning.
                             Click(dialog, 599);
                             EXPECT_EQ(ListBoxSelections(dialog, 594).size(), 12u);
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.ccAllTypes, 1);
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(record.ccTypes[slot].get(), slot + 1);
    EXPECT_EQ(record.ccFirstType.get(), 1);

    // All reopens checked with every line; Clear empties it all; Cancel keeps the record.
    const LetterCriteria before = record;
    EXPECT_EQ(WithPerson(kCareTitle, [&] { return EditContinuingCareCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_TRUE(Checked(dialog, 599));
                             EXPECT_EQ(ListBoxSelections(dialog, 594).size(), 12u);
                             Type(dialog, 593, L"01/01/2026");
                             Click(dialog, 598);
                             EXPECT_EQ(ControlText(dialog, 593), L"");
                             EXPECT_FALSE(Checked(dialog, 599));
                             EXPECT_TRUE(ListBoxSelections(dialog, 594).empty());
                             Click(dialog, IDCANCEL);
                         }),
              0);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

constexpr const wchar_t kFeeTitle[] = L"Select Fee Schedule";

TEST_F(ListCriteriaUi, FeeScheduleDialog) {
    LetterCriteria record = Blank();
    // The sources are bits: 1 is box 1200, 2 is box 1201 and 4 is box 1202.
    record.feeScheduleSources.set(1 | 4);
    record.feeSchedules[0].set(3);
    record.feeSchedules[1].set(12);
    EXPECT_EQ(WithPerson(kFeeTitle, [&] { return EditFeeScheduleCriteria(owner_, record); },
                         [&](HWND dialog) {
                             const std::vector<std::wstring> lines = ListBoxLines(dialog, 1205);
                             // The list has a line for each number from 1 to 999, with or without
                             // a name, so a schedule's line is its number less one. Two blanks
                             // stand for each missing digit: four before 1, two before 12 and none
                             // before 998.
                             ASSERT_EQ(lines.size(), 999u);
                             EXPECT_EQ(lines[0], L"    1.   ");
                             EXPECT_EQ(lines[2], L"    3.   STD");
                             EXPECT_EQ(lines[11], L"  12.   PPO");
                             EXPECT_EQ(lines[997], L"998.   HMO");
                             EXPECT_EQ(lines[998], L"999.   ");
                             EXPECT_EQ(ListBoxSelections(dialog, 1205), (std::vector<int>{2, 11}));
                             EXPECT_TRUE(Checked(dialog, 1200) && Checked(dialog, 1202));
                             EXPECT_FALSE(Checked(dialog, 1201));
                             EXPECT_FALSE(IsWindowVisible(Control(dialog, 1203)) || Enabled(dialog, 1204));
                             for (int line : {0, 4, 5, 6, 7, 8, 9, 10}) ClickLine(dialog, 1205, line);
                             EXPECT_EQ(ClickLineExpectingBox(dialog, 1205, 500, L"Fee Schedule Limit"),
                                       L"A limit of 10 Fee Schedules may be selected.");
                             // Taking schedule 1 off makes room for 998. The selection is then 3,
                             // 5 to 12 and 998.
                             ClickLine(dialog, 1205, 0);
                             ClickLine(dialog, 1205, 997);
                             Click(dialog, 1201);
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.feeScheduleSources.get(), 1 | 2 | 4);
    // Stored in the order of their numbers, not of the clicks: 12 was selected before 5 to 11 but
    // comes after them.
    const int32_t expected[] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 998};
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(record.feeSchedules[slot].get(), expected[slot]) << slot;

    // Sources without a schedule are stored, but the boxes open unchecked; Clear and Cancel.
    record = Blank();
    EXPECT_EQ(WithPerson(kFeeTitle, [&] { return EditFeeScheduleCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // A source is checked and no schedule is chosen. OK accepts this and
                             // stores the bit.
                             Click(dialog, 1200);
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.feeScheduleSources.get(), 1);
    EXPECT_EQ(record.feeSchedules[0].get(), 0);
    // One schedule is enough for the stored source to be shown again on opening, since the source
    // boxes depend on there being a chosen schedule.
    record.feeSchedules[0].set(998);
    EXPECT_EQ(WithPerson(kFeeTitle, [&] { return EditFeeScheduleCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_TRUE(Checked(dialog, 1200)) << "shown now that a schedule is chosen";
                             Click(dialog, 922);
                             EXPECT_TRUE(ListBoxSelections(dialog, 1205).empty());
                             EXPECT_FALSE(Checked(dialog, 1200));
                             Click(dialog, IDCANCEL);
                         }),
              0);
    // Clear changes only the controls. Cancel leaves both the source and the schedule in the
    // record.
    EXPECT_EQ(record.feeScheduleSources.get(), 1);
    EXPECT_EQ(record.feeSchedules[0].get(), 998);

    record = Blank();
    record.feeScheduleSources.set(1);
    // The person only looks and leaves, so WithPerson cancels the dialog and the result is 0.
    EXPECT_EQ(WithPerson(kFeeTitle, [&] { return EditFeeScheduleCriteria(owner_, record); },
                         [&](HWND dialog) { EXPECT_FALSE(Checked(dialog, 1200)); }),
              0);
}

constexpr const wchar_t kRxTitle[] = L"Select Prescription(s)";

TEST_F(ListCriteriaUi, PrescriptionDialog) {
    LetterCriteria record = Blank();
    std::memset(record.drugs, 0x22, sizeof record.drugs);
    EXPECT_EQ(WithPerson(kRxTitle, [&] { return EditPrescriptionCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // "<ALL>" stands for a date of 0. It is read back as 0 and not taken
                             // for a date that cannot be read.
                             EXPECT_EQ(ControlText(dialog, 920), L"<ALL>");
                             EXPECT_EQ(ControlText(dialog, 921), L"<ALL>");
                             const std::vector<std::wstring> lines = ListBoxLines(dialog, 1009);
                             ASSERT_EQ(lines.size(), 12u);
                             EXPECT_EQ(lines[0], L"01/01/2025\tUse 1\tDrug A");
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.prescriptionDateRange.from.get(), 0);
    EXPECT_EQ(record.prescriptionDateRange.to.get(), 0);
    // Nothing selected is not the same as "&All": the flag stays 0 and every slot is cleared.
    EXPECT_EQ(record.allDrugs, 0);
    for (const auto &slot : record.drugs) EXPECT_EQ(slot.get(), 0);

    // An eleventh line is refused with the plural message; "&All" and then a click on one line
    // leaves eleven, which OK refuses with the singular message while they stay selected; a
    // reversed date range is refused after the choice is stored.
    EXPECT_EQ(WithPerson(kRxTitle, [&] { return EditPrescriptionCriteria(owner_, record); },
                         [&](HWND dialog) {
                             for (int line = 0; line < 10; ++line) ClickLine(dialog, 1009, line);
                             EXPECT_EQ(ClickLineExpectingBox(dialog, 1009, 10, L"Prescription Limit"),
                                       L"A limit of 10 Prescriptions may be selected.");
                             Click(dialog, 1008);
                             EXPECT_EQ(ListBoxSelections(dialog, 1009).size(), 12u);
                             EXPECT_EQ(ClickLineExpectingBox(dialog, 1009, 3, L"Prescription Limit"),
                                       L"A limit of 10 Prescriptions may be selected.");
                             EXPECT_FALSE(Checked(dialog, 1008));
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Prescription Limit"),
                                       L"A limit of 10 Prescription may be selected.");
                             EXPECT_TRUE(Focused(dialog, 1009));
                             EXPECT_EQ(ListBoxSelections(dialog, 1009).size(), 11u) << "the caret line was off already";
                             ClickLine(dialog, 1009, 4);
                             Type(dialog, 920, L"02/01/2025");
                             Type(dialog, 921, L"01/15/2025");
                             Click(dialog, IDOK);
                             EXPECT_EQ(practice_->count(9136), 1);
                             EXPECT_TRUE(Focused(dialog, 921));
                         }),
              0);
    EXPECT_EQ(record.allDrugs, 0);
    // A refused OK may thus leave part of the choice in the record, and the Cancel that follows
    // does not take it back.
    EXPECT_NE(record.drugs[9].get(), 0) << "the ten chosen were stored before the dates were refused";
    EXPECT_EQ(record.prescriptionDateRange.from.get(), 0);

    // With "&All" the slots keep what they held; Clear puts "<ALL>" back.
    record = Blank();
    record.drugs[0].set(505);
    record.prescriptionDateRange.from.set(Date(2025, 1, 1));
    EXPECT_EQ(WithPerson(kRxTitle, [&] { return EditPrescriptionCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_EQ(ListBoxSelections(dialog, 1009), std::vector<int>{4});
                             EXPECT_EQ(ControlText(dialog, 920), L"01/01/2025");
                             Click(dialog, 922);
                             EXPECT_EQ(ControlText(dialog, 920), L"<ALL>");
                             EXPECT_TRUE(ListBoxSelections(dialog, 1009).empty());
                             // All twelve lines are selected, and OK takes them without a limit
                             // message because the box itself is checked.
                             Click(dialog, 1008);
                             Type(dialog, 921, L"12/31/2025");
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.allDrugs, 1);
    // A slot can hold an identifier from an earlier choice while the flag is 1, so the slots do
    // not tell by themselves which prescriptions are meant.
    EXPECT_EQ(record.drugs[0].get(), 505);
    EXPECT_EQ(record.prescriptionDateRange.from.get(), 0);
    EXPECT_EQ(record.prescriptionDateRange.to.get(), Date(2025, 12, 31));
    EXPECT_EQ(WithPerson(kRxTitle, [&] { return EditPrescriptionCriteria(owner_, record); },
                         [&](HWND dialog) {
                             EXPECT_TRUE(Checked(dialog, 1008));
                             EXPECT_EQ(ListBoxSelections(dialog, 1009).size(), 12u);
                         }),
              0);
}

constexpr const wchar_t kAlertTitle[] = L"Select Medical Alerts";

TEST_F(ListCriteriaUi, MedicalAlertDialog) {
    BitSet<8> alerts{};
    // An alert's bit is its number less one, so the eight bytes hold alerts 1 to 64.
    alerts.set(1);   // alert 2
    alerts.set(39);  // alert 40
    const BitSet<8> stored = alerts;
    EXPECT_EQ(WithPerson(kAlertTitle, [&] { return EditMedicalAlertCriteria(owner_, alerts); },
                         [&](HWND dialog) {
                             const std::vector<std::wstring> lines = ListBoxLines(dialog, 903);
                             ASSERT_EQ(lines.size(), 4u);
                             // The number starts in the same column on every line: 6 letters and
                             // 39 blanks, or 10 letters and 35 blanks, make 45 characters before
                             // it.
                             EXPECT_EQ(lines[0], L"Asthma" + std::wstring(39, L' ') + L"2");
                             EXPECT_EQ(lines[3], L"Penicillin" + std::wstring(35, L' ') + L"40");
                             // The list is sorted by name: Asthma, Diabetes, Latex, Penicillin.
                             // Alerts 2 and 40 are therefore the first and the last line.
                             EXPECT_EQ(ListBoxSelections(dialog, 903), (std::vector<int>{0, 3}));
                             EXPECT_TRUE(Focused(dialog, 903));
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(std::memcmp(alerts.bytes, stored.bytes, 8), 0) << "OK without changes stores the same set";

    // Clear and a choice; Cancel hands nothing back; a double-click is OK.
    EXPECT_EQ(WithPerson(kAlertTitle, [&] { return EditMedicalAlertCriteria(owner_, alerts); },
                         [&](HWND dialog) {
                             Click(dialog, 902);
                             EXPECT_TRUE(ListBoxSelections(dialog, 903).empty());
                             ClickLine(dialog, 903, 1);
                             // The changed selection is dropped: the caller's set is written only
                             // when the dialog is accepted.
                             Click(dialog, IDCANCEL);
                         }),
              0);
    EXPECT_EQ(std::memcmp(alerts.bytes, stored.bytes, 8), 0);
    EXPECT_EQ(WithPerson(kAlertTitle, [&] { return EditMedicalAlertCriteria(owner_, alerts); },
                         [&](HWND dialog) {
                             Click(dialog, 902);
                             ClickLine(dialog, 903, 1);  // Diabetes, 7
                             ClickLine(dialog, 903, 2);  // Latex, 64
                             // The notification is posted and not waited for. Without the wait
                             // below, WithPerson could find the dialog still open and cancel it
                             // before the double-click is handled.
                             EXPECT_TRUE(PostCommand(dialog, 903, LBN_DBLCLK));
                             EXPECT_TRUE(WaitForWindowGone(dialog));
                         }),
              1);
    // Goes through every alert number, so a bit left over from 2 or 40 would show. 64 is the last
    // bit of the last byte.
    for (int32_t n = 1; n <= 64; ++n) EXPECT_EQ(alerts.test(size_t(n - 1)), n == 7 || n == 64) << n;
}

constexpr const wchar_t kAgreementTitle[] = L"Select Payment Agreement Ranges";

TEST_F(ListCriteriaUi, PaymentAgreementDialog) {
    LetterCriteria record = Blank();
    // Flag 8 is button 1006. Further down, 1005 is stored as 4 and 1003 as 1.
    record.missedPaymentFlags.set(8);
    EXPECT_EQ(WithPerson(kAgreementTitle, [&] { return EditPaymentAgreementCriteria(owner_, record); },
                         [&](HWND dialog) {
                             for (int edit = 1300; edit <= 1305; ++edit) EXPECT_EQ(ControlText(dialog, edit), L"<ALL>");
                             EXPECT_TRUE(Checked(dialog, 1006));
                             // The record has to tell an explicit zero from no bound. No bound is
                             // stored as 0 and a typed zero as 65535. The three entries here cover
                             // a zero, a text without a number and an empty field.
                             Type(dialog, 1302, L"0");
                             Type(dialog, 1304, L"abc");
                             Type(dialog, 1305, L"");
                             Click(dialog, 1306);
                             Click(dialog, 1309);
                             Click(dialog, 1005);
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.agreementDateRange.from.get(), 0);
    EXPECT_EQ(record.agreementBalanceRange.from.get(), 65535) << "\"0\": from zero upward";
    EXPECT_EQ(record.agreementBalanceRange.to.get(), 0);
    EXPECT_EQ(record.remainingPaymentsRange.from.get(), 65535) << "text that is not a number is an explicit zero";
    EXPECT_EQ(record.remainingPaymentsRange.to.get(), 0) << "an empty count is no bound";
    // The intervals are bits that add up: 1306 gives 1 and 1309 gives 8.
    EXPECT_EQ(record.agreementIntervals.get(), 1 | 8);
    EXPECT_EQ(record.missedPaymentFlags.get(), 4);

    // Refusals in order; each leaves what the earlier steps stored.
    EXPECT_EQ(WithPerson(kAgreementTitle, [&] { return EditPaymentAgreementCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // The stored values are turned back the same way: 65535 is shown as
                             // "0", and 0 as "<ALL>".
                             EXPECT_EQ(ControlText(dialog, 1302), L"0");
                             EXPECT_EQ(ControlText(dialog, 1303), L"<ALL>");
                             EXPECT_TRUE(Checked(dialog, 1005) && Checked(dialog, 1306) && Checked(dialog, 1309));
                             Type(dialog, 1300, L"01/01/2026");
                             Type(dialog, 1301, L"12/31/2026");
                             Type(dialog, 1302, L"100.00");
                             // The typed 0 is an explicit bound and not an open end, so 100.00 to
                             // 0 is a reversed range and is refused.
                             Type(dialog, 1303, L"0");
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Enter Balance Remaining"),
                                       L"Invalid range. The Begining Amount must be less than the Ending Amount");
                             EXPECT_TRUE(Focused(dialog, 1303));
                             // Zero to zero passes, although the message asks for a smaller
                             // beginning. This lets OK store the balances and go on to the counts.
                             Type(dialog, 1302, L"0");
                             // 255 is the highest count allowed, so 256 is the smallest number
                             // refused. The limit is checked before the order of the two counts,
                             // which 12 and 6 bring up next.
                             Type(dialog, 1304, L"256");
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Enter Remaining # of Pmts"),
                                       L"Invalid range. Number of payments can not exceed 255");
                             EXPECT_TRUE(Focused(dialog, 1304));
                             Type(dialog, 1304, L"12");
                             Type(dialog, 1305, L"6");
                             EXPECT_EQ(PressExpectingBox(dialog, IDOK, L"Select # of Pmts Missed"),
                                       L"Invalid range. The Begining Amount must be less than the Ending Amount");
                             EXPECT_TRUE(Focused(dialog, 1305));
                             // In a balance, text that is not a number is refused with message
                             // 9012, whereas in a count it is taken as zero. The dates in front of
                             // it are stored again, and the balances keep what the earlier tries
                             // left.
                             Type(dialog, 1302, L"abc");
                             Click(dialog, IDOK);
                             EXPECT_EQ(practice_->count(9012), 1);
                             Click(dialog, IDCANCEL);
                         }),
              0);
    // OK stores the dates, then the balances, then the counts, each as soon as it passes. Cancel
    // does not undo these steps, so a caller that gets 0 may still hold a changed record.
    EXPECT_EQ(record.agreementDateRange.from.get(), Date(2026, 1, 1)) << "the dates stay stored";
    EXPECT_EQ(record.agreementDateRange.to.get(), Date(2026, 12, 31));
    EXPECT_EQ(record.agreementBalanceRange.from.get(), 65535) << "both zero: accepted and stored";
    EXPECT_EQ(record.agreementBalanceRange.to.get(), 65535);
    EXPECT_EQ(record.remainingPaymentsRange.from.get(), 65535) << "the counts were refused";

    // A reversed date range, then Clear and the accepted bounds.
    EXPECT_EQ(WithPerson(kAgreementTitle, [&] { return EditPaymentAgreementCriteria(owner_, record); },
                         [&](HWND dialog) {
                             // The beginning 01/01/2026 stored above is shown again, so this
                             // ending falls one day before it.
                             Type(dialog, 1301, L"12/31/2025");
                             Click(dialog, IDOK);
                             EXPECT_EQ(practice_->count(9136), 1);
                             EXPECT_TRUE(Focused(dialog, 1301));
                             Click(dialog, 922);
                             for (int edit = 1300; edit <= 1305; ++edit) EXPECT_EQ(ControlText(dialog, edit), L"<ALL>");
                             // Clear chooses 1003 and not the button the record held, and it
                             // unchecks the interval boxes. OK then stores flag 1 and no
                             // intervals.
                             EXPECT_TRUE(Checked(dialog, 1003));
                             EXPECT_FALSE(Checked(dialog, 1005) || Checked(dialog, 1306));
                             // An empty field means different things here: for a balance it is an
                             // explicit zero, for a count it is no bound. Leaving "<ALL>" in place
                             // is the way to have no balance bound, as field 1303 shows.
                             Type(dialog, 1302, L"");
                             Type(dialog, 1304, L"12");
                             Type(dialog, 1305, L"255");
                             Click(dialog, IDOK);
                         }),
              1);
    EXPECT_EQ(record.agreementDateRange.from.get(), 0);
    EXPECT_EQ(record.agreementBalanceRange.from.get(), 65535) << "an empty balance is an explicit zero";
    EXPECT_EQ(record.agreementBalanceRange.to.get(), 0);
    EXPECT_EQ(record.remainingPaymentsRange.from.get(), 12);
    // 255 itself is accepted, which fixes the upper limit from the other side.
    EXPECT_EQ(record.remainingPaymentsRange.to.get(), 255);
    EXPECT_EQ(record.agreementIntervals.get(), 0);
    EXPECT_EQ(record.missedPaymentFlags.get(), 1);
}

}  // namespace
