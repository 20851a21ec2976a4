// The finders driven in-process the way a person uses them: the test thread opens a finder, a
// second thread finds its window, types, presses keys and buttons and reads the lists; what it saw
// is checked once the finder has returned.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "alertpop.h"
#include "carrem.h"
#include "criteria/range_dialogs.h"
#include "finders/code_finders.h"
#include "finders/patient_finder.h"
#include "refdir.h"
#include "test_support/practice_session.h"
#include "tlv32.h"
#include "uiauto.h"

namespace {

using uiauto::ClickButton;
using uiauto::ControlText;
using uiauto::ListBoxLines;
using uiauto::ListBoxSelection;
using uiauto::SetControlText;

// Twelve patients in name order 101 to 112; 104 is archived; 106 and 107 are one family.
constexpr char kPractice[] = R"({
  "address": [
    {"addressId": 1, "homePhone": "5550001111", "street": "1 Elm St", "city": "Springfield", "zip": "62704"},
    {"addressId": 2, "homePhone": "5550002222"}, {"addressId": 3, "homePhone": "5550003333"},
    {"addressId": 4, "homePhone": "5550004444"}
  ],
  "patient": [
    {"patientId": 101, "guarantorId": 101, "lastName": "Adams", "firstName": "Amy", "status": 1, "addressId": 1, "chartNumber": "A1"},
    {"patientId": 102, "guarantorId": 102, "lastName": "Baker", "firstName": "Bob", "status": 2, "addressId": 1},
    {"patientId": 103, "guarantorId": 103, "lastName": "Clark", "firstName": "Cy", "status": 1, "addressId": 2},
    {"patientId": 104, "guarantorId": 104, "lastName": "Davis", "firstName": "Dee", "status": 4, "addressId": 2},
    {"patientId": 105, "guarantorId": 105, "lastName": "Evans", "firstName": "Eve", "status": 1, "addressId": 2},
    {"patientId": 106, "guarantorId": 106, "lastName": "Smith", "firstName": "Ann", "status": 1, "addressId": 3},
    {"patientId": 107, "guarantorId": 106, "lastName": "Smith", "firstName": "Bea", "status": 3, "addressId": 3, "familyPosition": 3},
    {"patientId": 108, "guarantorId": 108, "lastName": "Smyth", "firstName": "Cal", "status": 1, "addressId": 3},
    {"patientId": 109, "guarantorId": 109, "lastName": "Taylor", "firstName": "Tom", "status": 1, "addressId": 4,
     "medicalAlertBits": [5, 0, 0, 0, 0, 0, 0, 0], "privacyFlags": 6},
    {"patientId": 110, "guarantorId": 110, "lastName": "Upton", "firstName": "Uma", "status": 1, "addressId": 4},
    {"patientId": 111, "guarantorId": 111, "lastName": "Vance", "firstName": "Val", "status": 1, "addressId": 4},
    {"patientId": 112, "guarantorId": 112, "lastName": "Young", "firstName": "Yves", "status": 1, "addressId": 4}
  ],
  "appointment": [
    {"appointmentId": 9001, "patientId": 107, "appointmentDate": "2026-06-01", "startHour": 9, "startMinute": 0, "providerId": "DR1"}
  ],
  "procedureCategoryDefinition": [{"categoryNumber": 2, "name": "Preventive"}],
  "medicalAlertDefinition": [{"alertNumber": 1, "name": "Penicillin allergy"}],
  "procedureCode": [
    {"procedureNumber": 501, "procedureCode": "D1110", "categoryNumber": 2, "description": "Prophylaxis"},
    {"procedureNumber": 502, "procedureCode": "X1", "categoryNumber": 0, "description": "No category"},
    {"procedureNumber": 503, "procedureCode": "X3", "categoryNumber": 999, "description": "Never listed"},
    {"procedureNumber": 0, "procedureCode": "X4", "categoryNumber": 0, "description": "Number zero"}
  ],
  "zipCode": [
    {"zip": "627040001", "city": "Springfield", "state": "IL"}, {"zip": "62701", "city": "Springfield", "state": "IL"},
    {"zip": "60601", "city": "Chicago", "state": "IL"}, {"zip": "10001", "city": "New York", "state": "NY"}
  ],
  "employer": [{"employerId": 31, "employerName": "Acme Tools", "city": "Springfield"},
               {"employerId": 32, "employerName": "Acorn Bakery", "city": "Chicago"}],
  "insurancePlan": [{"planId": 41, "planName": "Delta Dental", "city": "Chicago"}],
  "referralSource": [{"kind": 1, "sourceId": 51, "lastName": "Hart", "firstName": "Hal"},
                     {"kind": 0, "sourceId": 52, "lastName": "Harris", "firstName": "Ida"}]
})";

// Takes the patient number from the fifth tab-separated column of each line: the loop stops on the
// fourth tab and the digits after it are parsed. A line "a\tb\tc\td\t108" gives 108; a line with
// fewer than four tabs gives 0, so the result keeps one entry per list line and its indexes match
// the list box.
std::vector<int32_t> IdsOf(const std::vector<std::wstring> &lines) {
    std::vector<int32_t> ids;
    for (const std::wstring &line : lines) {
        size_t field = 0;
        // Each pass searches from one past the last tab found. The npos test has to come before
        // the search, because npos + 1 wraps to 0 and would start the search again at the
        // beginning of the line.
        for (int tabs = 0; tabs < 4 && field != std::wstring::npos; ++tabs) field = line.find(L'\t', field + 1);
        ids.push_back(field == std::wstring::npos ? 0 : int32_t(std::wcstol(line.c_str() + field + 1, nullptr, 10)));
    }
    return ids;
}

// Matches on the class of standard Windows dialogs, which message boxes share, so the same wait
// serves finders, range dialogs and alert boxes. The process id keeps out a window with the same
// title in another program. Callers must check for null, the result when nothing appears within
// ten seconds.
HWND WaitForDialog(const wchar_t *title) {
    uiauto::WindowQuery query;
    query.className = L"#32770";
    query.title = title;
    query.processId = GetCurrentProcessId();
    return uiauto::WaitForWindow(query, 10000);
}

// Runs `open` on this thread while `person` drives the window titled `title` from another; a
// window the person leaves open is cancelled, so that the test never hangs.
template <typename Open>
auto WithPerson(const wchar_t *title, const std::function<void(HWND)> &person, Open open) {
    // Written by the second thread and read only after the join, so it needs no lock.
    bool found = false;
    // The thread has to start before open() is called: open() does not return until its window
    // closes, so nothing after it could work the dialog.
    std::thread thread([&] {
        HWND dialog = WaitForDialog(title);
        found = dialog != nullptr;
        if (!dialog) return;
        person(dialog);
        // The person normally closes the window as the last step; three seconds are allowed for it
        // to go before the cancel below is posted.
        if (uiauto::WaitForWindowGone(dialog, 3000)) return;
        uiauto::Post(dialog, WM_COMMAND, IDCANCEL);
    });
    // The result is kept in a variable so that the thread can be joined before returning, which
    // means open must return a value and cannot be void.
    auto result = open();
    // The person writes through references into the calling test's locals. The join guarantees
    // that those writes are finished before the test checks them and before the locals go out of
    // scope.
    thread.join();
    // A non-fatal check, since the fatal ASSERT macros only compile in functions returning void.
    // The test carries on with whatever open() returned.
    EXPECT_TRUE(found) << "no window titled " << uiauto::Narrow(title);
    return result;
}

// Delivers the key to the named control itself, whichever control has the focus. Callers read the
// lists straight afterwards without a wait, so the key must have been handled by the time this
// returns.
void Key(HWND dialog, int control, WPARAM key) { uiauto::Send(uiauto::Control(dialog, control), WM_KEYDOWN, key, 0); }

// Google Test builds a new fixture object for each test, so each one constructs its own session
// from kPractice.
class FindersUiTest : public ::testing::Test {
protected:
    // A fatal failure here makes Google Test skip the test body, so no finder is opened on a
    // practice that did not load.
    void SetUp() override { ASSERT_TRUE(practice.ready()) << practice.problem(); }
    testsupport::PracticeSession practice{kPractice};
};

// Opens the patient finder three times, and the order matters: the patient chosen in the first run
// is the recent patient that the second run expects to find in its edit and its recent list.
TEST_F(FindersUiTest, PatientFinder) {
    // Typed text, the window one patient before the match, keys and page moves, OK.
    struct Seen {
        std::wstring label, edit;
        std::vector<int32_t> first, afterDown, afterPage;
        // The selections start at -1, a value none of the checks expects, so a step that never ran
        // cannot pass as a result.
        int selected = -1, selectedAfterDown = -1, selectedAfterPage = -1;
        std::vector<uiauto::ButtonInfo> buttons;
    } seen;
    // The buffer works both ways: it carries the search text in and, after OK, the chosen
    // patient's name out.
    char text[40] = "Sm";
    int32_t chosen = WithPerson(L"Select Patient", [&](HWND dialog) {
        seen.label = ControlText(dialog, 157);
        seen.edit = ControlText(dialog, 904);
        seen.first = IdsOf(ListBoxLines(dialog, 903));
        seen.selected = ListBoxSelection(dialog, 903);
        seen.buttons = uiauto::DialogButtons(dialog);
        // The list shows seven lines, so index 6 is the bottom one. From there a Down key cannot
        // move the selection any further and has to move the window instead.
        uiauto::SelectListBoxLine(dialog, 903, 6);
        Key(dialog, 903, VK_DOWN);  // on the seventh line: the window moves one patient
        seen.afterDown = IdsOf(ListBoxLines(dialog, 903));
        seen.selectedAfterDown = ListBoxSelection(dialog, 903);
        Key(dialog, 904, VK_PRIOR);  // from the edit: a page up, the current line kept
        seen.afterPage = IdsOf(ListBoxLines(dialog, 903));
        seen.selectedAfterPage = ListBoxSelection(dialog, 903);
        ClickButton(dialog, IDOK);
    }, [&] { return FindPatient(nullptr, text, sizeof text); });
    EXPECT_EQ(seen.label, L"&Enter Last Name (Last, First MI):");
    EXPECT_EQ(seen.edit, L"Sm");
    EXPECT_EQ(seen.first, (std::vector<int32_t>{105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(seen.selected, 1);
    EXPECT_EQ(seen.afterDown, (std::vector<int32_t>{106, 107, 108, 109, 110, 111, 112}));
    EXPECT_EQ(seen.selectedAfterDown, 6);
    // Only 101, 102, 103 and 105 can be listed before 106, because the archived 104 is left out.
    // The page up therefore stops at the start of the list after four patients, and the seventh
    // line is now 108.
    EXPECT_EQ(seen.afterPage, (std::vector<int32_t>{101, 102, 103, 105, 106, 107, 108}));
    EXPECT_EQ(seen.selectedAfterPage, 6);
    for (const uiauto::ButtonInfo &button : seen.buttons) {
        if (button.id == 907 || button.id == 927) {
            EXPECT_FALSE(button.visible) << button.id;
        }
    }
    EXPECT_EQ(chosen, 108);
    // The name comes back with a marker character in front, here a blank. The edit shows the same
    // name without it when the finder is opened again below.
    EXPECT_STREQ(text, " Smyth, Cal");
    char line[102];
    // Choosing with OK is what put 108 at the head of the recent patients; position 1 is the
    // newest.
    EXPECT_EQ(TLV_GetRecentPatient(1, line), 108);

    // Without a text the edit starts with the newest recent patient; Clear empties the list and a
    // letter button types into the edit; Cancel hands nothing back.
    struct Opened {
        std::wstring edit, afterClear, afterLetter;
        std::vector<std::wstring> recent;
        // The starting values of this and the next field are the opposite of what is expected, 99
        // lines against 0 and enabled against disabled, so the checks fail if the person never got
        // that far.
        size_t clearedLines = 99, letterLines = 0;
        bool scrollEnabledAfterEmpty = true;
    } opened;
    char empty[40] = "";
    chosen = WithPerson(L"Select Patient", [&](HWND dialog) {
        opened.edit = ControlText(dialog, 904);
        opened.recent = ListBoxLines(dialog, 909);
        ClickButton(dialog, 902);
        // ClickButton can return before the dialog has acted on the click, so the test waits for
        // the edit to change before reading the edit and the list.
        uiauto::WaitUntil([&] { return ControlText(dialog, 904).empty(); }, 3000);
        opened.afterClear = ControlText(dialog, 904);
        opened.clearedLines = ListBoxLines(dialog, 903).size();
        // The letter buttons are numbered consecutively from 950 for A, so T, 19 letters on, is
        // 969.
        ClickButton(dialog, 950 + ('T' - 'A'));
        uiauto::WaitUntil([&] { return !ListBoxLines(dialog, 903).empty(); }, 3000);
        opened.afterLetter = ControlText(dialog, 904);
        opened.letterLines = ListBoxLines(dialog, 903).size();
        SetControlText(dialog, 904, L"");
        // With no text to search for, control 926, the list's scroll control, is expected to be
        // disabled.
        opened.scrollEnabledAfterEmpty = IsWindowEnabled(uiauto::Control(dialog, 926)) != FALSE;
        ClickButton(dialog, IDCANCEL);
    }, [&] { return FindPatient(nullptr, empty, sizeof empty); });
    EXPECT_EQ(chosen, 0);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(opened.edit, L"Smyth, Cal");
    ASSERT_EQ(opened.recent.size(), 1u);
    EXPECT_EQ(IdsOf(opened.recent), (std::vector<int32_t>{108}));
    EXPECT_EQ(opened.afterClear, L"");
    EXPECT_EQ(opened.clearedLines, 0u);
    EXPECT_EQ(opened.afterLetter, L"T");
    EXPECT_EQ(opened.letterLines, 5u);  // Smyth before Taylor, then to the end
    EXPECT_FALSE(opened.scrollEnabledAfterEmpty);

    // OK with nothing selected returns 0 and leaves the buffer as it was.
    char unchanged[40] = "Zzz";
    // Index -1 removes the selection that the search made, which is the only way here to reach OK
    // with no patient.
    chosen = WithPerson(L"Select Patient", [&](HWND dialog) {
        uiauto::SelectListBoxLine(dialog, 903, -1);
        ClickButton(dialog, IDOK);
    }, [&] { return FindPatient(nullptr, unchanged, sizeof unchanged); });
    EXPECT_EQ(chosen, 0);
    EXPECT_STREQ(unchanged, "Zzz");
}

TEST_F(FindersUiTest, PatientFinderModesAndMoreInformation) {
    // Another mode: its label and heading, the profile remembers it, and the edit starts empty.
    struct Seen {
        std::wstring label, heading, edit;
    } seen;
    // Cancel is pressed in both of the next two runs, which share this buffer. The second run is
    // in chart number mode, where a last name is no use as a search text, so its edit has to start
    // empty.
    char text[40] = "Smith";
    WithPerson(L"Select Patient", [&](HWND dialog) {
        ClickButton(dialog, 152);
        // The changed label shows that the mode switch is complete; only then is More Info
        // pressed.
        uiauto::WaitUntil([&] { return ControlText(dialog, 157) == L"&Enter Chart #:"; }, 3000);
        // Nothing is selected now: More Info says so.
        uiauto::ClickButtonAndWait(dialog, 924);
        ClickButton(dialog, IDCANCEL);
    }, [&] { return FindPatient(nullptr, text, sizeof text); });
    // The profile stores the control number of the mode button itself, and it is saved even though
    // the finder was cancelled.
    EXPECT_EQ(TLV_GetProfileInt("SELPAT", "SelectBy", 0, nullptr), 152);
    // The single count belongs to the one press of More Info made while no patient was selected.
    EXPECT_EQ(practice.count(9002), 1);
    WithPerson(L"Select Patient", [&](HWND dialog) {
        seen.label = ControlText(dialog, 157);
        seen.heading = ControlText(dialog, 3010);
        seen.edit = ControlText(dialog, 904);
        // Goes back to the last name mode. The profile keeps the mode between runs, and the
        // "Smith, Ann" search further down only works by name.
        ClickButton(dialog, 148);
        uiauto::WaitUntil([&] { return ControlText(dialog, 157) != L"&Enter Chart #:"; }, 3000);
        ClickButton(dialog, IDCANCEL);
    }, [&] { return FindPatient(nullptr, text, sizeof text); });
    EXPECT_EQ(seen.label, L"&Enter Chart #:");
    EXPECT_EQ(seen.heading, L"Chart #");
    EXPECT_EQ(seen.edit, L"");
    EXPECT_EQ(TLV_GetProfileInt("SELPAT", "SelectBy", 0, nullptr), 148);

    // More Info: the family of the selected patient; Select chooses the other member.
    struct Family {
        std::vector<std::wstring> family, appointments;
        std::wstring status;
    } family;
    // More Information opens on top of the finder while the test thread is inside FindPatient and
    // WithPerson's thread is waiting for the finder to close, so a third thread has to work it. It
    // starts first and waits for the window to appear.
    std::thread moreInfo([&] {
        HWND info = WaitForDialog(L"More Information");
        if (!info) return;
        family.family = ListBoxLines(info, 903);
        uiauto::SelectListBoxLine(info, 903, 1);
        // Setting a list box selection from code sends no LBN_SELCHANGE, so the notification is
        // posted by hand; without it the dialog would go on showing the first member.
        uiauto::PostCommand(info, 903, LBN_SELCHANGE);
        // Ann (106) has no appointment in kPractice and Bea (107) has one, so a list that is no
        // longer empty shows that the dialog has switched to Bea.
        uiauto::WaitUntil([&] { return !ListBoxLines(info, 909).empty(); }, 3000);
        family.appointments = ListBoxLines(info, 909);
        family.status = ControlText(info, 3010);
        uiauto::ClickButtonAndWait(info, 3001);  // Dial: the host's dial question, answered OK
        // Select closes More Information and also ends the finder behind it, with the member
        // selected here as its result.
        ClickButton(info, 3000);
    });
    char smith[40] = "Smith, Ann";
    const int32_t chosen = WithPerson(L"Select Patient", [&](HWND dialog) {
        // The person is finished after this click. WithPerson then allows the finder three seconds
        // to close, and the other thread has to complete its steps in that time.
        ClickButton(dialog, 924);
    }, [&] { return FindPatient(nullptr, smith, sizeof smith); });
    // The family fields are written by the other thread and may be read only after this join.
    moreInfo.join();
    ASSERT_EQ(family.family.size(), 2u);
    // Only the start of the line is compared: seven characters of position, the tab and nine of
    // the name. What follows, such as the age and the care due, is checked in more_info_test.cpp.
    EXPECT_EQ(family.family[0].substr(0, 17), L" Guar  \tSmith, An");
    EXPECT_EQ(family.family[1].substr(0, 15), L"Child\tSmith, Be");
    ASSERT_EQ(family.appointments.size(), 1u);
    EXPECT_EQ(family.appointments[0].substr(0, 15), L"06/01/2026  Mon");
    EXPECT_EQ(family.status, L"Inactive Patient");
    // The finder was opened on Ann, 106; 107 can only have come from the choice made in More
    // Information.
    EXPECT_EQ(chosen, 107);
    EXPECT_STREQ(smith, " Smith, Bea");
    EXPECT_EQ(practice.count(TLV_MSG_DIAL), 1);

    // The patient-ID mode: the mode buttons are disabled and the number is an identifier.
    TLV_WriteProfileInt("SELPAT", "SelectByID", 1, nullptr);
    std::vector<uiauto::ButtonInfo> buttons;
    char byId[40] = "";
    const int32_t found = WithPerson(L"Select Patient", [&](HWND dialog) {
        buttons = uiauto::DialogButtons(dialog);
        SetControlText(dialog, 904, L"110");
        ClickButton(dialog, IDOK);
    }, [&] { return FindPatient(nullptr, byId, sizeof byId); });
    // The profile setting outlasts the finder call, so it is set back to 0 before the checks.
    TLV_WriteProfileInt("SELPAT", "SelectByID", 0, nullptr);
    for (const uiauto::ButtonInfo &button : buttons) {
        if (button.id >= 148 && button.id <= 153) {
            EXPECT_FALSE(button.enabled) << button.id;
        }
    }
    EXPECT_EQ(found, 110);
}

// Control 1033 lists the categories and 1034 the codes of the selected category. The code buffer
// is filled only when a code with a non-zero number is chosen.
TEST_F(FindersUiTest, ProcedureCodeFinder) {
    struct Seen {
        std::vector<std::wstring> categories, preventive, none;
    } seen;
    char code[10] = "";
    // OK before any category is chosen: nothing.
    int32_t chosen = WithPerson(L"Procedure Codes", [&](HWND dialog) {
        seen.categories = ListBoxLines(dialog, 1033);
        ClickButton(dialog, IDOK);
    }, [&] { return FindProcedureCode(nullptr, code, sizeof code); });
    EXPECT_EQ(chosen, 0);
    // [None] stands for category 0 and comes before the defined categories. Category 999 has no
    // definition, so it gets no line and its code X3 cannot be reached.
    EXPECT_EQ(seen.categories, (std::vector<std::wstring>{L"[None]", L"Preventive"}));

    chosen = WithPerson(L"Procedure Codes", [&](HWND dialog) {
        uiauto::SelectListBoxLine(dialog, 1033, 0);
        uiauto::PostCommand(dialog, 1033, LBN_SELCHANGE);
        uiauto::WaitUntil([&] { return !ListBoxLines(dialog, 1034).empty(); }, 3000);
        seen.none = ListBoxLines(dialog, 1034);
        uiauto::SelectListBoxLine(dialog, 1033, 1);
        uiauto::PostCommand(dialog, 1033, LBN_SELCHANGE);
        // The list still holds the two [None] codes until the notification is handled. Waiting
        // only for a list that is not empty would end at once and read the old lines.
        uiauto::WaitUntil([&] { return ListBoxLines(dialog, 1034).size() == 1; }, 3000);
        seen.preventive = ListBoxLines(dialog, 1034);
        uiauto::SelectListBoxLine(dialog, 1034, 0);
        ClickButton(dialog, IDOK);
    }, [&] { return FindProcedureCode(nullptr, code, sizeof code); });
    // Codes are right-aligned in nine characters, X1 after seven blanks and D1110 after four. The
    // procedure number is the last column.
    EXPECT_EQ(seen.none, (std::vector<std::wstring>{L"       X1\tNo category                    \t502",
                                                    L"       X4\tNumber zero                    \t0"}));
    EXPECT_EQ(seen.preventive, (std::vector<std::wstring>{L"    D1110\tProphylaxis                    \t501"}));
    EXPECT_EQ(chosen, 501);
    EXPECT_STREQ(code, "D1110");

    // A procedure numbered 0 cannot be chosen.
    char zero[10] = "";
    chosen = WithPerson(L"Procedure Codes", [&](HWND dialog) {
        uiauto::SelectListBoxLine(dialog, 1033, 0);
        uiauto::PostCommand(dialog, 1033, LBN_SELCHANGE);
        uiauto::WaitUntil([&] { return ListBoxLines(dialog, 1034).size() == 2; }, 3000);
        uiauto::SelectListBoxLine(dialog, 1034, 1);
        ClickButton(dialog, IDOK);
    }, [&] { return FindProcedureCode(nullptr, zero, sizeof zero); });
    // A return of 0 already means that nothing was chosen, so number 0 cannot be reported as a
    // choice and its code is not copied out.
    EXPECT_EQ(chosen, 0);
    EXPECT_STREQ(zero, "");
}

// A range dialog of the test's own as the owner: its title and the target edit.
class OwnerWindow {
public:
    explicit OwnerWindow(const wchar_t *title) {
        // Created without WS_VISIBLE, so the owner never appears on the screen.
        window_ = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // For a child window the menu argument is its control number. It has to be 891, the number
        // the tests pass to FindCityOrZip as the edit to fill.
        edit_ = CreateWindowExW(0, L"EDIT", L"<ALL>", WS_CHILD, 0, 0, 100, 20, window_, HMENU(891),
                                GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying the window also destroys its child edit, so edit_ is not destroyed separately.
    ~OwnerWindow() { DestroyWindow(window_); }
    HWND window() const { return window_; }
    std::wstring target() const { return uiauto::TextOf(edit_); }

private:
    HWND window_ = nullptr, edit_ = nullptr;
};

TEST_F(FindersUiTest, CityAndZipFinder) {
    OwnerWindow owner(L"Select City Range");
    struct Seen {
        std::wstring label;
        std::vector<std::wstring> all, typed, deleted;
        bool hidden = false;
    } seen;
    int result = WithPerson(L"City Information", [&](HWND dialog) {
        seen.label = ControlText(dialog, 157);
        seen.all = ListBoxLines(dialog, 903);
        seen.hidden = !IsWindowVisible(uiauto::Control(dialog, 106)) && !IsWindowVisible(uiauto::Control(dialog, 908));
        // Typing filters the list at once and ignores case: "sp" leaves the two Springfield lines.
        SetControlText(dialog, 904, L"sp");
        seen.typed = ListBoxLines(dialog, 903);
        SetControlText(dialog, 904, L"");
        // Deleting the text empties the list, unlike opening the dialog with an empty edit, which
        // lists all four zip codes.
        seen.deleted = ListBoxLines(dialog, 903);
        SetControlText(dialog, 904, L"Spr");
        uiauto::SelectListBoxLine(dialog, 903, 1);
        ClickButton(dialog, IDOK);
    }, [&] { return FindCityOrZip(owner.window(), kFindCity, 891); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(owner.target(), L"Springfield");
    EXPECT_EQ(seen.label, L"&Enter: City");
    EXPECT_TRUE(seen.hidden);
    ASSERT_EQ(seen.all.size(), 4u);  // zip order, city first
    // 10001 is the lowest zip code, so New York comes first. Each field is padded with blanks to a
    // fixed width, the zip to ten characters, the length of the 62704-0001 form.
    EXPECT_EQ(seen.all[0], L"New York            \tNY\t10001     ");
    EXPECT_EQ(seen.typed.size(), 2u);
    EXPECT_TRUE(seen.deleted.empty());

    OwnerWindow zipOwner(L"Select Zip Code Range");
    std::vector<std::wstring> zips;
    result = WithPerson(L"Zip Code Information", [&](HWND dialog) {
        // Matches the start of the stored zip: 627040001 begins with 62704 and 62701 does not, so
        // one line is left, and OK takes it without a selection made by the test.
        SetControlText(dialog, 904, L"62704");
        zips = ListBoxLines(dialog, 903);
        ClickButton(dialog, IDOK);
    }, [&] { return FindCityOrZip(zipOwner.window(), kFindZip, 891); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(zips, (std::vector<std::wstring>{L"62704-0001\tSpringfield         \tIL"}));
    EXPECT_EQ(zipOwner.target(), L"62704-0001");

    // Close leaves the edit as it was.
    result = WithPerson(L"Zip Code Information", [&](HWND dialog) { ClickButton(dialog, IDCANCEL); },
                        [&] { return FindCityOrZip(zipOwner.window(), kFindZip, 891); });
    EXPECT_EQ(result, 0);
    // The owner is the one from the run before, so the expected text is that run's zip and not the
    // initial <ALL>.
    EXPECT_EQ(zipOwner.target(), L"62704-0001");
}

// The employer, plan and referral finders share a contract: the buffer holds the search text on
// entry, OK replaces it with the chosen name and returns the number, and Cancel returns 0 and
// leaves the text alone.
TEST_F(FindersUiTest, SuiteFinders) {
    char employer[CARREM_TEXT_SIZE] = "ac";
    std::vector<std::wstring> employers;
    int32_t chosen = WithPerson(L"Employers", [&](HWND dialog) {
        employers = ListBoxLines(dialog, 903);
        uiauto::SelectListBoxLine(dialog, 903, 1);
        ClickButton(dialog, IDOK);
    }, [&] { return CARREM_FindEmployer(nullptr, employer, 0); });
    EXPECT_EQ(employers, (std::vector<std::wstring>{L"Acme Tools\tSpringfield", L"Acorn Bakery\tChicago"}));
    EXPECT_EQ(chosen, 32);
    EXPECT_STREQ(employer, "Acorn Bakery");

    char plan[CARREM_TEXT_SIZE] = "";
    // An empty search text still lists the plans, and OK without picking a line takes the first,
    // here the only one.
    chosen = WithPerson(L"Medical Insurance Plans", [&](HWND dialog) { ClickButton(dialog, IDOK); },
                        [&] { return CARREM_FindInsurancePlan(nullptr, plan, CARREM_MEDICAL_PLANS, 0); });
    EXPECT_EQ(chosen, 41);
    EXPECT_STREQ(plan, "Delta Dental");

    char source[REFDIR_TEXT_SIZE] = "Har";
    std::vector<std::wstring> sources;
    chosen = WithPerson(L"Referred To Sources", [&](HWND dialog) {
        sources = ListBoxLines(dialog, 903);
        ClickButton(dialog, IDCANCEL);
    }, [&] { return REFDIR_RefFind(nullptr, source, REFDIR_REFERRED_TO, 0, 0); });
    EXPECT_EQ(chosen, 0);
    EXPECT_STREQ(source, "Har");
    // Sorted by name, not by number: Harris (52) comes before Hart (51). Kind 0 is shown as
    // Patient and kind 1 as Doctor/Other.
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"Harris, Ida\tPatient", L"Hart, Hal\tDoctor/Other"}));
}

TEST_F(FindersUiTest, PatientAlerts) {
    // Alerts 1 (named) and 3 (not named), and both named privacy requests.
    std::wstring shown;
    const int16_t count = WithPerson(L"Patient Alerts", [&](HWND box) {
        shown = uiauto::MessageBoxText(box);
        uiauto::AnswerMessageBox(box, IDOK);
    }, [&] { return ALERTPOP_PopUpPatientAlerts(nullptr, 109, ALERTPOP_FROM_LETTERS); });
    // Patient 109 has 5 in the first alert byte, 4 + 1, so bits 0 and 2 give alerts 1 and 3. The
    // privacy flags are 6, 4 + 2, which gives two requests. Two and two make the four counted.
    EXPECT_EQ(count, 4);
    // Alert 3 has no definition in kPractice, so its number stands in for the name.
    EXPECT_EQ(shown, L"Alerts for Taylor, Tom:\n\nMedical alerts:\n    Penicillin allergy\n    Medical alert 3"
                     L"\n\nPrivacy requests:\n    No correspondence\n    No phone calls");
    // Nothing to show: no box.
    EXPECT_EQ(ALERTPOP_PopUpPatientAlerts(nullptr, 101, ALERTPOP_FROM_LETTERS), 0);
    // No patient 4711 exists, and 101 above has no alerts. Both calls run without a second thread,
    // so a box shown here would have nobody to answer it.
    EXPECT_EQ(ALERTPOP_PopUpPatientAlerts(nullptr, 4711, ALERTPOP_FROM_LETTERS), 0);
}

// Each ">>" of the range dialogs opens its finder; the choice fills the edit beside the button.
TEST_F(FindersUiTest, RangeDialogsFillTheirEditsFromTheFinders) {
    // Presses the range dialog's From ">>" (893), works the finder titled `finder`, and reads the
    // From edit (891) once the finder has gone; then cancels the range dialog.
    const auto throughFinder = [](const wchar_t *range, const wchar_t *finder, const std::function<void(HWND)> &choose,
                                  const std::function<int()> &open) {
        // Comes back unchanged if the finder never opened or did not close, so the failed
        // comparison shows where the run stopped.
        std::wstring filled = L"<no finder>";
        WithPerson(range, [&](HWND dialog) {
            // This click must not wait for its handler, because the same thread goes on to find
            // and work the finder that the handler opens.
            ClickButton(dialog, 893);
            HWND found = WaitForDialog(finder);
            // Returning early leaves the range dialog open; WithPerson cancels it after its three
            // seconds.
            if (!found) return;
            choose(found);
            if (!uiauto::WaitForWindowGone(found, 3000)) return;
            filled = ControlText(dialog, 891);
            ClickButton(dialog, IDCANCEL);
        }, open);
        // WithPerson has joined the thread by now, so filled can be read. What the range dialog
        // itself returned is not used.
        return filled;
    };
    const auto chooseLine = [](int line) {
        // The line is captured by value because the returned function runs later, on the other
        // thread, when chooseLine's parameter no longer exists.
        return [line](HWND finder) {
            uiauto::SelectListBoxLine(finder, 903, line);
            ClickButton(finder, IDOK);
        };
    };

    Range<FixedText<32>> employers{};
    EXPECT_EQ(throughFinder(L"Select Employer Name Range", L"Employers", chooseLine(1),
                            [&] { return EditEmployerRange(nullptr, "Select Employer Name Range", employers); }),
              L"Acorn Bakery");

    LetterCriteria criteria{};
    EXPECT_EQ(throughFinder(L"Select City Range", L"City Information", [](HWND finder) {
        SetControlText(finder, 904, L"Chi");
        ClickButton(finder, IDOK);
    }, [&] { return EditCityRange(nullptr, criteria); }), L"Chicago");

    Range<FixedText<10>> codes{};
    DateBounds dates{};
    uint8_t status = 0;
    EXPECT_EQ(throughFinder(L"Select Procedure Range", L"Procedure Codes", [](HWND finder) {
        uiauto::SelectListBoxLine(finder, 1033, 1);
        uiauto::PostCommand(finder, 1033, LBN_SELCHANGE);
        uiauto::WaitUntil([&] { return ListBoxLines(finder, 1034).size() == 1; }, 3000);
        uiauto::SelectListBoxLine(finder, 1034, 0);
        ClickButton(finder, IDOK);
    }, [&] { return EditProcedureRange(nullptr, codes, dates, status); }), L"D1110");

    // Referred by a patient: the patient finder's name without its marker character.
    Range<FixedText<38>> names{};
    // The search kind decides what the button opens; with kReferredByPatient it is the patient
    // finder.
    uint8_t searchKind = kReferredByPatient, skip = 0, multiple = 0;
    EXPECT_EQ(throughFinder(L"Select Referred By Range", L"Select Patient", [](HWND finder) {
        // Typing alone moves the selection to the first match, so OK needs no line picked.
        SetControlText(finder, 904, L"Taylor");
        ClickButton(finder, IDOK);
    }, [&] {
        return EditReferredByRange(nullptr, "Select Referred By Range", names, dates, searchKind, skip, multiple);
    }), L"Taylor, Tom");
}

}  // namespace
