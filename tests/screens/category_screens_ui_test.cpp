// The letter category screens, driven in Letters.exe as a person would: opened from the letters
// menu, their lists and date ranges, Delete with its confirmation and right, View List through
// Notepad, Create/Merge with its option dialog and the merge dialog for an existing data file, and
// the letters merged by the Word stand-in and journaled.
// Each test is one running copy of the program on a practice of its own, in a folder whose name
// has blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "test_support/practice_fixture.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// Letters menu and category screens.
constexpr int kMenuBirthday = 555;
constexpr int kMenuMisc = 561;
constexpr int kMenuExit = 1;
constexpr int kEdit = 910, kNew = 911, kDelete = 912, kCreateMerge = 913, kViewList = 917, kLetters = 918,
              kClose = 2;
constexpr int kBirthdayRange = 815, kBirthdayRangeEdit = 816;
constexpr int kBirthdayFromMonth = 884, kBirthdayToMonth = 885, kBirthdayToDay = 887;  // the birthday dialog
constexpr int kRightNewLetter = 131, kRightDeleteLetter = 135, kRightEditLetter = 136;
// DLG_LTR_ASKPRINT.
constexpr int kCreateAndMerge = 925, kCreateOnly = 926, kMergeExisting = 927, kAddToJournal = 929;
// DLG_QRY_PRINT.
constexpr int kMergeDataFile = 861, kMergeTemplate = 862, kMergeViewDataFile = 917;

// The letter editor DLG_QRY_PATIENT_REPORT_TAB and its filter page.
constexpr int kEditorName = 860, kEditorDataFile = 861, kEditorTemplate = 862, kEditorOpenTemplate = 852,
              kEditorTabs = 700;
constexpr int kNameFrom = 801, kNameTo = 802, kProviders = 804, kAllProviders = 805, kBillingTypes = 831,
              kAllBillingTypes = 832, kFemale = 810, kAging30 = 843, kPrivacyNone = 1002, kPrivacyPatients = 1003,
              kPrivacyReferred = 1004, kPrescriptionsEdit = 712, kZipLabel = 940, kBalanceBox = 829,
              kBalanceEdit = 830, kAmountFrom = 920, kCareBox = 823, kCareEdit = 824, kCareTypes = 594,
              kAppointmentsEdit = 901;
constexpr int kStatusBoxes[] = {806, 807, 808}, kGenderBoxes[] = {809, 810}, kPositionBoxes[] = {811, 812, 813, 814},
              kAgingBoxes[] = {843, 844, 845, 846, 848, 849};
// Data-fields page: "Last Name" to "Preferred Name", "Address", "Salutation".
constexpr int kLastNameBox = 2000, kPreferredNameBox = 2003, kAddressBox = 2020, kSalutationBox = 2170;

constexpr int16_t kUserRightsFile = 900;

const std::wstring kLettersProgram = ProgramFolderFile(L"Letters.exe");

// Texts of the host messages the screens show.
constexpr wchar_t kDataFileMissingText[] = L"merge data file was not found";
constexpr wchar_t kDataFileNameEmptyText[] = L"enter the name of the merge data file";
constexpr wchar_t kTemplateNameEmptyText[] = L"enter the name of the Word template";
constexpr wchar_t kTemplateMissingText[] = L"Word template was not found";
constexpr wchar_t kConfirmDeleteText[] = L"delete the selected letter";
constexpr wchar_t kMergeFailedText[] = L"could not be merged in Microsoft Word";

// Two Birthday letters (the second with June as its birthday range), a Referral letter with a
// last referral range, and three patients, two born in June; eleven providers who can be chosen
// (and one who has left), two billing types.
constexpr char kPractice[] = R"({
  "provider": [{"providerId": "DRS", "lastName": "Mitchell", "firstName": "Sarah", "title": "DDS"},
    {"providerId": "P01"}, {"providerId": "P02"}, {"providerId": "P03"}, {"providerId": "P04"},
    {"providerId": "P05"}, {"providerId": "P06"}, {"providerId": "P07"}, {"providerId": "P08"},
    {"providerId": "P09"}, {"providerId": "P10"}, {"providerId": "OLD", "inactiveFlag": 1}],
  "billingTypeDefinition": [{"billingTypeNumber": 1, "name": "Standard"}, {"billingTypeNumber": 3, "name": "Cash"}],
  "continuingCareType": [{"patientId": 0, "typeNumber": 4, "typeName": "RECALL", "typeDescription": "Six-month recall"}],
  "address": [{"addressId": 1, "street": "1 Elm St", "city": "Springfield", "state": "IL", "zip": "62704"}],
  "patient": [
    {"patientId": 1001, "guarantorId": 1001, "lastName": "Adams", "firstName": "Amy", "addressId": 1, "status": 1,
     "gender": 2, "familyPosition": 1, "birthDate": "1980-06-02", "firstProviderId": "DRS"},
    {"patientId": 1002, "guarantorId": 1002, "lastName": "Baker", "firstName": "Ben", "addressId": 1, "status": 1,
     "gender": 1, "familyPosition": 1, "birthDate": "1975-06-20", "firstProviderId": "DRS"},
    {"patientId": 1003, "guarantorId": 1003, "lastName": "Clark", "firstName": "Cy", "addressId": 1, "status": 1,
     "gender": 1, "familyPosition": 1, "birthDate": "1990-03-11", "firstProviderId": "DRS"}],
  "letterDefinition": [
    {"letterId": 1, "category": 8, "headerLetterName": "Birthday Card", "criteria.letterName": "Birthday Card",
     "criteria.dataFileName": "bday.out", "criteria.templateName": "birthday.rtf",
     "criteria.birthdayRange": [6, 6, 1, 30], "criteria.birthdayFlags": 15,
     "criteria.statusFlags": 7, "criteria.genderFlags": 3, "criteria.positionFlags": 15, "criteria.privacyMode": 1,
     "criteria.dataFieldsA": [15]},
    {"letterId": 2, "category": 8, "headerLetterName": "alpha card", "criteria.letterName": "alpha card",
     "criteria.dataFileName": "alpha.out", "criteria.templateName": "alpha.rtf"},
    {"letterId": 3, "category": 10, "headerLetterName": "Thank You", "criteria.letterName": "Thank You",
     "criteria.dataFileName": "thanks.out", "criteria.templateName": "thanks.rtf",
     "criteria.lastReferralDateRange": ["2026-01-01", "2026-03-31"], "criteria.lastReferralFlags": 3}]
})";

// A record of the practice's rights file (900): the user's name and a bitmap of the rights held.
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

class CategoryScreens : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::u8path(scratch_.path()).wstring();
        practice_ = root_ + L"\\practice";
        export_ = root_ + L"\\export files";
        templates_ = root_ + L"\\word templates";
        for (const std::wstring &folder : {practice_, export_, templates_})
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const testsupport::FixtureResult made = testsupport::MakePracticeFromFixture(Narrow(practice_), kPractice);
        ASSERT_TRUE(made.ok) << made.message;
        ASSERT_TRUE(WriteTextFile(root_ + L"\\TOLVANE.INI",
                                  "[GENERAL]\r\nDocPath=" + Narrow(templates_) + "\\\r\n"));
        ASSERT_TRUE(WriteTextFile(templates_ + L"\\birthday.rtf", "{\\rtf1 }"));
        ASSERT_EQ(TDB_InitDataBase(Narrow(practice_).c_str()), TDB_INIT_READY);
    }

    Process Start() {
        return Process::Start(kLettersProgram, L"",
                              {{L"TOLVANE_CONFIG", root_},
                               {L"TOLVANE_DATA", practice_},
                               {L"TOLVANE_EXPORT", export_},
                               {L"TOLVANE_TODAY", L"2026-05-15"},
                               {L"TOLVANE_USER", L""},
                               {L"TOLVANE_ACCESS_HEADLESS", L""}});
    }

    // A user of the practice who holds every right of the menu and the screens but the ones
    // named; signed in on the station. With a user record, rights are checked.
    void SignInUserWithout(std::initializer_list<int> missingRights) {
        UserRecord record{};
        std::strcpy(record.name, "clerk");
        for (int right = 131; right <= 140; ++right) {
            if (std::find(missingRights.begin(), missingRights.end(), right) == missingRights.end())
                record.rights[right / 8] |= uint8_t(1u << (right % 8));
        }
        record.iterations = 1;
        TDB_HANDLE session = TDB_StartSession(1);
        ASSERT_NE(session, 0u);
        TDB_HANDLE file = TDB_OpenFile(session, kUserRightsFile);
        EXPECT_NE(file, 0u);
        EXPECT_NE(TDB_AddRecEx(file, &record, sizeof record), 0);
        TDB_CloseFile(file);
        TDB_EndSession(session);
        ASSERT_TRUE(WriteTextFile(root_ + L"\\TOLVANE.INI", "[GENERAL]\r\nDocPath=" + Narrow(templates_) +
                                                                "\\\r\n[NETWORK]\r\nUser=clerk\r\n"));
    }

    // The Word stand-in that a merge started is ended with the test, so that the next test's
    // Letters starts its own over its own export folder.
    void TearDown() override {
        for (HWND word : FindTopLevelWindows({L"WinwordStandIn", nullptr, 0, false})) {
            Post(word, WM_CLOSE);
            WaitForWindowGone(word);
        }
    }

    // The merged documents in the export folder's "Merged" folder, by path.
    std::vector<std::wstring> MergedDocuments() const {
        std::vector<std::wstring> documents;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((export_ + L"\\Merged\\*.rtf").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return documents;
        do {
            documents.push_back(export_ + L"\\Merged\\" + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return documents;
    }

    std::string ExportFile(const std::wstring &name) const {
        std::ifstream file(std::filesystem::path(export_ + L"\\" + name), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    static std::vector<JournalEntryRecord> StoredJournal() {
        std::vector<JournalEntryRecord> entries;
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kJournalFile) : 0;
        JournalEntryRecord entry{};
        for (int16_t found = file ? TDB_FirstRecEx(file, kJournalIdIndex, &entry, sizeof entry) : 0; found;
             found = TDB_NextRecEx(file, kJournalIdIndex, &entry, sizeof entry))
            entries.push_back(entry);
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return entries;
    }

    static bool LetterStored(int32_t letterId) {
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
        LetterDefinition record{};
        const bool found = file && TDB_FindRecEx(file, kLetterIdIndex, &letterId, 4, &record, sizeof record) != 0;
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return found;
    }

    // Every stored definition, in identifier order.
    static std::vector<LetterDefinition> StoredLetters() {
        std::vector<LetterDefinition> letters;
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
        LetterDefinition record{};
        for (int16_t found = file ? TDB_FirstRecEx(file, kLetterIdIndex, &record, sizeof record) : 0; found;
             found = TDB_NextRecEx(file, kLetterIdIndex, &record, sizeof record))
            letters.push_back(record);
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return letters;
    }

    static LetterDefinition StoredLetter(int32_t letterId) {
        for (const LetterDefinition &letter : StoredLetters()) {
            if (letter.letterId.get() == letterId) return letter;
        }
        return LetterDefinition{};
    }

    testsupport::ScratchFolder scratch_{"category screens "};
    std::wstring root_, practice_, export_, templates_;
};

HWND WaitForDialog(const Process &process, const wchar_t *title) {
    return WaitForWindow({L"#32770", title, process.Id()});
}

HWND WaitForMenu(const Process &letters) {
    HWND menu = nullptr;
    WaitUntil([&] {
        for (HWND candidate : FindTopLevelWindows({L"#32770", L"Letters", letters.Id()})) {
            if (Control(candidate, kMenuBirthday) != nullptr) menu = candidate;
        }
        return menu != nullptr;
    });
    return menu;
}

// The visible windows of the process besides the off-screen main window.
std::vector<HWND> ScreensOf(const Process &process) {
    std::vector<HWND> screens;
    for (HWND window : FindTopLevelWindows({nullptr, nullptr, process.Id()})) {
        if (ClassNameOf(window) != L"QueryTVS") screens.push_back(window);
    }
    return screens;
}

// A click on a line of the list: the line selected and the screen told, as the list box tells it.
bool ClickLine(HWND screen, int line, WORD notification = LBN_SELCHANGE) {
    return SelectListBoxLine(screen, kLetters, line) &&
           Post(screen, WM_COMMAND, MAKEWPARAM(kLetters, notification), reinterpret_cast<LPARAM>(Control(screen, kLetters)));
}

bool IsChecked(HWND dialog, int control) {
    LRESULT state = 0;
    return Send(Control(dialog, control), BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

// Presses a button that ends its dialog, and waits until the dialog is gone.
bool PressAndWaitGone(HWND dialog, int control) { return ClickButton(dialog, control) && WaitForWindowGone(dialog); }

// Opens the Create/Merge options of the selected letter.
HWND OpenOptions(const Process &letters, HWND screen) {
    if (!ClickButton(screen, kCreateMerge)) return nullptr;
    return WaitForDialog(letters, L"Create/Merge Options");
}

// Waits until a run is over: what it leaves there, its progress window gone and the screen
// usable again.
template <typename Done>
bool WaitForRunEnd(const Process &letters, HWND screen, Done done) {
    return WaitUntil([&] {
        return done() && FindTopLevelWindow({L"#32770", L"Abort Query", letters.Id()}) == nullptr &&
               IsWindowEnabled(screen) && ScreensOf(letters).size() == 2;
    });
}

// The stored bytes against the expected ones: "" when equal, else the first offset that differs.
std::string FirstDifference(const LetterDefinition &stored, const LetterDefinition &expected) {
    const auto *a = reinterpret_cast<const uint8_t *>(&stored);
    const auto *b = reinterpret_cast<const uint8_t *>(&expected);
    for (size_t at = 0; at < sizeof stored; ++at) {
        if (a[at] != b[at])
            return "byte " + std::to_string(at) + ": " + std::to_string(a[at]) + " stored, " + std::to_string(b[at]) +
                   " expected";
    }
    return "";
}

HWND WaitForEditor(const Process &letters) { return WaitForDialog(letters, L"Patient Report View"); }
HWND FilterPageOf(HWND editor) { return ChildDialogWith(editor, kNameFrom); }
HWND DataFieldsPageOf(HWND editor) { return ChildDialogWith(editor, kLastNameBox); }

// Moves the editor's tabs with the arrow keys, as a keyboard user does, and waits for the page.
bool ShowTab(HWND editor, UINT arrowKey, HWND page) {
    HWND tabs = Control(editor, kEditorTabs);
    return Post(tabs, WM_KEYDOWN, arrowKey, 0) && Post(tabs, WM_KEYUP, arrowKey, 0) &&
           WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 5000);
}

// Clicks a line of a list of the page and waits until the list has taken it.
bool ClickLineOf(HWND page, int list, int line, std::vector<int> expectedSelection) {
    return ClickListBoxLine(page, list, line) &&
           WaitUntil([&] { return ListBoxSelections(page, list) == expectedSelection; }, 5000);
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(CategoryScreens, BirthdayScreenListsRunsAndDeletesItsLetters) {
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ClickButton(menu, kMenuBirthday));
    HWND screen = WaitForDialog(letters, L"Birthday Letters");
    ASSERT_NE(screen, nullptr);

    // The category's letters in name order, whatever the case, the first selected.
    EXPECT_EQ(ListBoxLines(screen, kLetters),
              (std::vector<std::wstring>{L"alpha card\talpha.rtf", L"Birthday Card\tbirthday.rtf"}));
    EXPECT_EQ(ListBoxSelection(screen, kLetters), 0);
    EXPECT_EQ(ControlText(screen, kBirthdayRange), L" ");
    ASSERT_TRUE(ClickLine(screen, 1));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(screen, kBirthdayRange) == L"6/1-6/30 (<->)"; }, 5000))
        << Narrow(ControlText(screen, kBirthdayRange));
    // ">>" narrows the birthday range of this run only: the new summary shows, and selecting
    // another letter and back brings the stored range again.
    ASSERT_TRUE(ClickButton(screen, kBirthdayRangeEdit));
    HWND range = WaitForDialog(letters, L"Select Birthdate Range");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(ControlText(range, kBirthdayFromMonth), L"6");
    ASSERT_TRUE(SetControlText(range, kBirthdayFromMonth, L"7"));
    ASSERT_TRUE(SetControlText(range, kBirthdayToMonth, L"7"));
    ASSERT_TRUE(SetControlText(range, kBirthdayToDay, L"31"));
    ASSERT_TRUE(PressAndWaitGone(range, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(screen, kBirthdayRange) == L"7/1-7/31 (<->)"; }, 5000))
        << Narrow(ControlText(screen, kBirthdayRange));
    ASSERT_TRUE(ClickLine(screen, 0));
    ASSERT_TRUE(ClickLine(screen, 1));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(screen, kBirthdayRange) == L"6/1-6/30 (<->)"; }, 5000))
        << Narrow(ControlText(screen, kBirthdayRange));

    // No data file yet: View List says so.
    ASSERT_TRUE(ClickButton(screen, kViewList));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kDataFileMissingText, kDefaultTimeoutMs, nullptr, letters.Id()));

    // The options: "Add to Journal" goes with creating and merging only.
    HWND options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(IsChecked(options, kCreateAndMerge));
    EXPECT_TRUE(IsChecked(options, kAddToJournal));
    EXPECT_TRUE(IsWindowEnabled(Control(options, kAddToJournal)));
    ASSERT_TRUE(ClickButtonAndWait(options, kCreateOnly) == PressResult::Finished);
    EXPECT_FALSE(IsChecked(options, kAddToJournal));
    EXPECT_FALSE(IsWindowEnabled(Control(options, kAddToJournal)));
    ASSERT_TRUE(ClickButtonAndWait(options, kCreateAndMerge) == PressResult::Finished);
    EXPECT_TRUE(IsChecked(options, kAddToJournal));
    EXPECT_TRUE(IsWindowEnabled(Control(options, kAddToJournal)));
    ASSERT_TRUE(PressAndWaitGone(options, IDCANCEL));
    EXPECT_EQ(ExportFile(L"bday.out"), "") << "Cancel runs nothing";

    // Create Data File ONLY, after "Add to Journal" was checked: the file, and no journal.
    options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ClickButtonAndWait(options, kCreateOnly) == PressResult::Finished);
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));
    ASSERT_TRUE(WaitForRunEnd(letters, screen, [&] { return Lines(ExportFile(L"bday.out")).size() == 3; }));
    const std::vector<std::string> lines = Lines(ExportFile(L"bday.out"));
    ASSERT_EQ(lines.size(), 3u) << ExportFile(L"bday.out");
    EXPECT_NE(lines[1].find("Adams"), std::string::npos);
    EXPECT_NE(lines[2].find("Baker"), std::string::npos);
    EXPECT_TRUE(StoredJournal().empty());

    // View List shows it in Notepad, although the export folder's name has blanks.
    ASSERT_TRUE(ClickButton(screen, kViewList));
    HWND notepad = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND window : FindTopLevelWindows({nullptr, nullptr, 0})) {
            if (ProcessOf(window) != letters.Id() && TextOf(window).find(L"bday.out") != std::wstring::npos)
                notepad = window;
        }
        return notepad != nullptr;
    })) << "no Notepad window shows bday.out";
    ASSERT_TRUE(Post(notepad, WM_CLOSE));
    EXPECT_TRUE(WaitForWindowGone(notepad));

    // Merging an existing data file: each name checked in its folder, the dialog open until both
    // are good.
    options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ClickButtonAndWait(options, kMergeExisting) == PressResult::Finished);
    EXPECT_FALSE(IsWindowEnabled(Control(options, kAddToJournal)));
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));
    HWND merge = WaitForDialog(letters, L"Merge Letters (Birthday Card)");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(ControlText(merge, kMergeDataFile), L"bday.out");
    EXPECT_EQ(ControlText(merge, kMergeTemplate), L"birthday.rtf");
    struct Attempt {
        const wchar_t *dataFile, *templateName, *message;
    };
    const Attempt attempts[] = {
        {L"", L"birthday.rtf", kDataFileNameEmptyText},
        {L"nosuch.out", L"birthday.rtf", kDataFileMissingText},
        {L"bday.out", L"", kTemplateNameEmptyText},
        {L"bday.out", L"nosuch.rtf", kTemplateMissingText},
    };
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(Narrow(attempt.message));
        ASSERT_TRUE(SetControlText(merge, kMergeDataFile, attempt.dataFile));
        ASSERT_TRUE(SetControlText(merge, kMergeTemplate, attempt.templateName));
        ASSERT_TRUE(ClickButton(merge, IDOK));
        ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, attempt.message, kDefaultTimeoutMs, nullptr, letters.Id()));
        EXPECT_TRUE(IsWindowVisible(merge));
    }
    ASSERT_TRUE(SetControlText(merge, kMergeDataFile, L"nosuch.out"));
    ASSERT_TRUE(ClickButton(merge, kMergeViewDataFile));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kDataFileMissingText, kDefaultTimeoutMs, nullptr, letters.Id()));
    ASSERT_TRUE(PressAndWaitGone(merge, IDCANCEL));
    EXPECT_TRUE(StoredJournal().empty());

    // Delete asks first: Cancel keeps the letter, OK deletes it and its line.
    ASSERT_TRUE(ClickLine(screen, 0));
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDCANCEL, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_EQ(ListBoxLines(screen, kLetters).size(), 2u);
    EXPECT_TRUE(LetterStored(2));
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(screen, kLetters).size() == 1; }, 5000));
    EXPECT_EQ(ListBoxLines(screen, kLetters), std::vector<std::wstring>{L"Birthday Card\tbirthday.rtf"});
    EXPECT_FALSE(LetterStored(2));
    EXPECT_TRUE(LetterStored(1));

    ASSERT_TRUE(PressAndWaitGone(screen, kClose));
    EXPECT_EQ(ScreensOf(letters), std::vector<HWND>{menu});
    ASSERT_TRUE(ClickButton(menu, kMenuExit));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

TEST_F(CategoryScreens, EveryCategoryHasItsTitleAndDateRange) {
    struct Screen {
        int menuButton;
        const wchar_t *title;
        int rangeBox, rangeButton;  // 0: none
        std::vector<std::wstring> lines;
        const wchar_t *range;
        const wchar_t *rangeTitle;
    };
    const Screen screens[] = {
        {555, L"Birthday Letters", 815, 816, {L"alpha card\talpha.rtf", L"Birthday Card\tbirthday.rtf"}, L" ",
         L"Select Birthdate Range"},
        {556, L"Continuing Care Letters", 0, 0, {}, nullptr, nullptr},
        {557, L"Referral Letters", 825, 826, {L"Thank You\tthanks.rtf"}, L"01/01/2026-03/31/2026",
         L"Select Last Referral Date Range"},
        {558, L"Collection Letters", 827, 828, {}, L"", L"Select Last Payment Date Range"},
        {559, L"Inactive Letters", 821, 822, {}, L"", L"Select Last Visit Date Range"},
        {560, L"Welcome Letters", 819, 820, {}, L"", L"Select First Visit Date Range"},
        {561, L"Misc. Letters", 0, 0, {}, nullptr, nullptr},
    };
    const int rangeControls[] = {815, 816, 819, 820, 821, 822, 825, 826, 827, 828};

    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    for (const Screen &expected : screens) {
        SCOPED_TRACE(Narrow(expected.title));
        ASSERT_TRUE(ClickButton(menu, expected.menuButton));
        HWND screen = WaitForDialog(letters, expected.title);
        ASSERT_NE(screen, nullptr);
        std::vector<std::pair<int, std::wstring>> buttons;
        for (const ButtonInfo &button : DialogButtons(screen)) buttons.emplace_back(button.id, button.label);
        std::vector<std::pair<int, std::wstring>> expectedButtons = {
            {910, L"&Edit"}, {911, L"&New"}, {912, L"&Delete"}, {913, L"&Create/Merge"}, {917, L"&View List"},
            {2, L"Close"}};
        if (expected.rangeButton != 0) expectedButtons.insert(expectedButtons.begin(), {expected.rangeButton, L">>"});
        EXPECT_EQ(buttons, expectedButtons);
        for (int control : rangeControls) {
            const bool own = control == expected.rangeBox || control == expected.rangeButton;
            EXPECT_EQ(Control(screen, control) != nullptr, own) << control;
        }
        EXPECT_EQ(ListBoxLines(screen, kLetters), expected.lines);
        if (expected.range != nullptr) {
            EXPECT_TRUE(WaitUntil([&] { return ControlText(screen, expected.rangeBox) == expected.range; }, 5000))
                << Narrow(ControlText(screen, expected.rangeBox));
            // ">>" opens the range's dialog under its own title; Cancel leaves the summary.
            ASSERT_TRUE(ClickButton(screen, expected.rangeButton));
            HWND range = WaitForDialog(letters, expected.rangeTitle);
            ASSERT_NE(range, nullptr);
            ASSERT_TRUE(PressAndWaitGone(range, IDCANCEL));
            EXPECT_EQ(ControlText(screen, expected.rangeBox), expected.range);
        }
        ASSERT_TRUE(Post(screen, WM_CLOSE));  // the close box
        ASSERT_TRUE(WaitForWindowGone(screen));
    }
    ASSERT_TRUE(ClickButton(menu, kMenuExit));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

TEST_F(CategoryScreens, EmptyCategoryAndRefusedRightsDoNothing) {
    SignInUserWithout({kRightNewLetter, kRightDeleteLetter, kRightEditLetter});
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);

    // An empty category: nothing to edit, delete, run or view, and no right asked for.
    ASSERT_TRUE(ClickButton(menu, kMenuMisc));
    HWND screen = WaitForDialog(letters, L"Misc. Letters");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(ListBoxLines(screen, kLetters).empty());
    for (int button : {kEdit, kDelete, kCreateMerge, kViewList}) {
        EXPECT_EQ(ClickButtonAndWait(screen, button, kDefaultTimeoutMs), PressResult::Finished) << button;
        EXPECT_EQ(ScreensOf(letters).size(), 2u) << button;
    }
    ASSERT_TRUE(PressAndWaitGone(screen, kClose));

    // Each of New, Delete, Edit and a double click on a line asks for its right; declining the
    // sign-in changes nothing: no confirmation, nothing deleted, the same line selected.
    ASSERT_TRUE(ClickButton(menu, kMenuBirthday));
    screen = WaitForDialog(letters, L"Birthday Letters");
    ASSERT_NE(screen, nullptr);
    const auto declineSignIn = [&] {
        return AnswerMessageBox(L"Access denied", IDCANCEL, nullptr, kDefaultTimeoutMs, nullptr, letters.Id());
    };
    for (int button : {kNew, kDelete, kEdit}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(ClickButton(screen, button));
        ASSERT_TRUE(declineSignIn());
        EXPECT_TRUE(WaitUntil([&] { return ScreensOf(letters).size() == 2; }, 5000));
    }
    ASSERT_TRUE(ClickLine(screen, 1, LBN_DBLCLK));
    ASSERT_TRUE(declineSignIn());
    EXPECT_EQ(ListBoxLines(screen, kLetters).size(), 2u);
    EXPECT_EQ(ListBoxSelection(screen, kLetters), 1);
    EXPECT_TRUE(LetterStored(1));
    EXPECT_TRUE(LetterStored(2));
    ASSERT_TRUE(PressAndWaitGone(screen, kClose));
    ASSERT_TRUE(ClickButton(menu, kMenuExit));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

// The whole way a letter goes: letters menu, "&Birthday...", the letter, "&Create/Merge", "Create
// Data File and Merge Letters" with "Add to Journal"; the Word stand-in merges; the merged document
// holds exactly the June patients, and the journal one entry for each with every field set.
TEST_F(CategoryScreens, BirthdayLettersAreMergedAndJournaled) {
    ASSERT_TRUE(WriteTextFile(templates_ + L"\\birthday.rtf",
                              "{\\rtf1\\ansi Dear {\\field{\\*\\fldinst MERGEFIELD FName}{\\fldrslt x}} "
                              "{\\field{\\*\\fldinst MERGEFIELD LName}{\\fldrslt x}},\\par Happy birthday!\\par}"));
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ClickButton(menu, kMenuBirthday));
    HWND screen = WaitForDialog(letters, L"Birthday Letters");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ClickLine(screen, 1));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(screen, kBirthdayRange) == L"6/1-6/30 (<->)"; }, 5000));

    HWND options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(IsChecked(options, kCreateAndMerge));
    EXPECT_TRUE(IsChecked(options, kAddToJournal));
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));

    // The merged document, in the export folder's "Merged" folder, named after the template.
    ASSERT_TRUE(WaitUntil([&] { return MergedDocuments().size() == 1; }, 30000)) << "no merged document";
    ASSERT_TRUE(WaitForRunEnd(letters, screen, [&] { return StoredJournal().size() == 2; }));
    const std::wstring merged = MergedDocuments()[0];
    EXPECT_EQ(merged.rfind(export_ + L"\\Merged\\birthday ", 0), 0u) << Narrow(merged);
    std::ifstream file(std::filesystem::path(merged), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // The document's text without its RTF groups: one letter a section.
    std::string document = bytes.str();
    document.erase(std::remove_if(document.begin(), document.end(), [](char c) { return c == '{' || c == '}'; }),
                   document.end());
    EXPECT_NE(document.find("Dear Amy Adams,"), std::string::npos) << document;
    EXPECT_NE(document.find("Dear Ben Baker,"), std::string::npos) << document;
    EXPECT_EQ(document.find("Clark"), std::string::npos) << document;
    size_t letterCount = 0;
    for (size_t at = document.find("Happy birthday!"); at != std::string::npos;
         at = document.find("Happy birthday!", at + 1))
        ++letterCount;
    EXPECT_EQ(letterCount, 2u);

    const std::vector<JournalEntryRecord> journal = StoredJournal();
    ASSERT_EQ(journal.size(), 2u);
    const int32_t patients[] = {1001, 1002};  // the run's order: by name
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        JournalEntryRecord expected{};
        expected.entryId.set(journal[i].entryId.get());
        expected.entryDate.set(journal[i].entryDate.get());
        expected.timeOfDay.set(journal[0].timeOfDay.get() + int32_t(i));
        expected.patientId.set(patients[i]);
        std::memcpy(expected.providerId.bytes, "DRS", 3);
        expected.entryType.set("Letter");
        expected.entryFlag = 1;
        EXPECT_EQ(std::memcmp(&journal[i], &expected, sizeof expected), 0);  // every other byte 0
        EXPECT_NE(journal[i].entryId.get(), 0);
    }
    // Today of the practice's host (TOLVANE_TODAY), and a time of day in whole seconds.
    EXPECT_EQ(journal[0].entryDate.get(), TLV_DateIn(2026, 5, 15));
    EXPECT_EQ(journal[0].timeOfDay.get() % 1000, 0);
    EXPECT_LT(journal[0].timeOfDay.get(), 24 * 3600 * 1000);

    // Merging the data file again without a run: a second document, no further journal entry.
    options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ClickButtonAndWait(options, kMergeExisting) == PressResult::Finished);
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));
    HWND merge = WaitForDialog(letters, L"Merge Letters (Birthday Card)");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(PressAndWaitGone(merge, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return MergedDocuments().size() == 2; }, 30000)) << "not merged again";
    ASSERT_TRUE(WaitForRunEnd(letters, screen, [] { return true; }));
    EXPECT_EQ(StoredJournal().size(), 2u);

    // A merge that fails (the template has gone) journals nothing.
    ASSERT_TRUE(DeleteFileW((templates_ + L"\\birthday.rtf").c_str()));
    options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, L"File not found.", 30000, nullptr, letters.Id()));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kMergeFailedText, 30000, nullptr, letters.Id()));
    ASSERT_TRUE(WaitForRunEnd(letters, screen, [] { return true; }));
    EXPECT_EQ(StoredJournal().size(), 2u);
    EXPECT_EQ(MergedDocuments().size(), 2u);

    ASSERT_TRUE(PressAndWaitGone(screen, kClose));
    ASSERT_TRUE(ClickButton(menu, kMenuExit));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

// The letter editor from the Birthday screen: the stored letter on both pages, the page's own
// controls and lists, every check of OK with its message, what OK stores, Cancel storing nothing,
// and a new letter with its defaults that then runs.
TEST_F(CategoryScreens, EditorShowsChecksAndSavesLetters) {
    Process letters = Start();
    HWND menu = WaitForMenu(letters);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ClickButton(menu, kMenuBirthday));
    HWND screen = WaitForDialog(letters, L"Birthday Letters");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ClickLine(screen, 1));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(screen, kBirthdayRange) == L"6/1-6/30 (<->)"; }, 5000));
    const LetterDefinition before = StoredLetter(1);
    ASSERT_EQ(before.letterId.get(), 1);

    // Edit: the stored letter on both pages, the filter page shown.
    ASSERT_TRUE(ClickButton(screen, kEdit));
    HWND editor = WaitForEditor(letters);
    ASSERT_NE(editor, nullptr);
    HWND page = FilterPageOf(editor), fields = DataFieldsPageOf(editor);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_FALSE(IsWindowVisible(fields));
    EXPECT_EQ(FocusedWindow(editor), Control(editor, kEditorName));
    EXPECT_EQ(ControlText(editor, kEditorName), L"Birthday Card");
    EXPECT_EQ(ControlText(editor, kEditorDataFile), L"bday.out");
    EXPECT_EQ(ControlText(editor, kEditorTemplate), L"birthday.rtf");
    EXPECT_EQ(ControlText(page, kNameFrom), L"<ALL>");
    EXPECT_EQ(ControlText(page, kNameTo), L"<ALL>");
    EXPECT_EQ(ControlText(page, kBirthdayRange), L"6/1-6/30 (<->)");
    std::vector<std::wstring> providerLines = {L"DRS "};
    for (int n = 1; n <= 10; ++n) providerLines.push_back(n < 10 ? L"P0" + std::to_wstring(n) + L" " : L"P10 ");
    EXPECT_EQ(ListBoxLines(page, kProviders), providerLines) << "the provider who left is not offered";
    EXPECT_EQ(ListBoxLines(page, kBillingTypes), (std::vector<std::wstring>{L" 1: Standard", L" 3: Cash"}));
    EXPECT_TRUE(IsChecked(page, kAllProviders));
    EXPECT_TRUE(IsChecked(page, kAllBillingTypes));
    for (int box : kStatusBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kGenderBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kPositionBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kAgingBoxes) EXPECT_FALSE(IsChecked(page, box)) << box;
    EXPECT_TRUE(IsChecked(page, kPrivacyNone));
    EXPECT_EQ(ControlText(page, kZipLabel), L"Zip Code:");
    EXPECT_FALSE(IsWindowEnabled(Control(page, kPrescriptionsEdit))) << "no prescription program";
    for (int box = kLastNameBox; box <= kPreferredNameBox; ++box) EXPECT_TRUE(IsChecked(fields, box)) << box;
    EXPECT_FALSE(IsChecked(fields, kAddressBox));

    // The tabs: each page in its turn.
    ASSERT_TRUE(ShowTab(editor, VK_RIGHT, fields));
    EXPECT_FALSE(IsWindowVisible(page));
    ASSERT_TRUE(ShowTab(editor, VK_LEFT, page));
    EXPECT_FALSE(IsWindowVisible(fields));

    // A name left empty means the whole range again.
    ASSERT_TRUE(SetControlText(page, kNameFrom, L""));
    ASSERT_TRUE(PostCommand(page, kNameFrom, EN_KILLFOCUS));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(page, kNameFrom) == L"<ALL>"; }, 5000));

    // Providers: a chosen line unticks "All"; the eleventh is taken back with its message.
    std::vector<int> chosen;
    for (int line = 0; line < 10; ++line) {
        chosen.push_back(line);
        ASSERT_TRUE(ClickLineOf(page, kProviders, line, chosen)) << line;
        EXPECT_FALSE(IsChecked(page, kAllProviders));
    }
    ASSERT_TRUE(ClickListBoxLine(page, kProviders, 10));
    ASSERT_TRUE(AnswerMessageBox(L"Provider Limit", IDOK, L"A limit of 10 providers may be selected.",
                                 kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_EQ(ListBoxSelections(page, kProviders), chosen);
    EXPECT_FALSE(IsChecked(page, kAllProviders));
    // "All" ticked clears the list; ticked off again it starts at the first line; no line is "All".
    ASSERT_TRUE(ClickButton(page, kAllProviders));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(page, kAllProviders) && ListBoxSelections(page, kProviders).empty(); }));
    ASSERT_TRUE(ClickButton(page, kAllProviders));
    ASSERT_TRUE(WaitUntil([&] {
        return !IsChecked(page, kAllProviders) && ListBoxSelections(page, kProviders) == std::vector<int>{0};
    }));
    ASSERT_TRUE(ClickLineOf(page, kProviders, 0, {}));
    EXPECT_TRUE(IsChecked(page, kAllProviders));
    ASSERT_TRUE(ClickLineOf(page, kProviders, 0, {0}));
    ASSERT_TRUE(ClickLineOf(page, kProviders, 2, {0, 2}));
    ASSERT_TRUE(ClickLineOf(page, kBillingTypes, 1, {1}));
    EXPECT_FALSE(IsChecked(page, kAllBillingTypes));

    // Each check of OK: its message, the editor still open, the focus on the field at fault.
    struct Refusal {
        HWND window;
        int control;
        const wchar_t *bad, *good, *caption, *text;
    };
    const Refusal refusals[] = {
        {page, kNameFrom, L"Zed", L"<ALL>", nullptr, L"beginning of the range comes after its end"},
        {editor, kEditorName, L"", L"Birthday Card 2", nullptr, L"enter a name for the letter"},
        {editor, kEditorDataFile, L"", L"bday2.out", nullptr, L"enter the name of the merge data file"},
        {editor, kEditorDataFile, L"b:day.out", L"bday2.out", L"Error", L"Invalid File Name"},
        {editor, kEditorTemplate, L"", L"birthday.rtf", nullptr, L"enter the name of the Word template"},
        {editor, kEditorTemplate, L"a|b.rtf", L"birthday.rtf", L"Error", L"Invalid File Name"},
    };
    ASSERT_TRUE(SetControlText(page, kNameTo, L"Adams"));
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(Narrow(refusal.text));
        ASSERT_TRUE(SetControlText(refusal.window, refusal.control, refusal.bad));
        ASSERT_TRUE(ClickButton(editor, IDOK));
        ASSERT_TRUE(AnswerMessageBox(refusal.caption, IDOK, refusal.text, kDefaultTimeoutMs, nullptr, letters.Id()));
        EXPECT_TRUE(IsWindowVisible(editor));
        EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(editor) == Control(refusal.window, refusal.control); }, 5000));
        ASSERT_TRUE(SetControlText(refusal.window, refusal.control, refusal.good));
        if (refusal.control == kNameFrom) {
            ASSERT_TRUE(SetControlText(page, kNameTo, L"<ALL>"));
        }
    }
    // No merge field at all.
    ASSERT_TRUE(ShowTab(editor, VK_RIGHT, fields));
    for (int box = kLastNameBox; box <= kPreferredNameBox; ++box) ASSERT_TRUE(ClickButton(fields, box));
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(fields, kPreferredNameBox); }));
    ASSERT_TRUE(ClickButton(editor, IDOK));
    ASSERT_TRUE(AnswerMessageBox(L"Data Select", IDOK, L"No Data Selected!", kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_TRUE(IsWindowVisible(editor));
    for (int box = kLastNameBox; box <= kPreferredNameBox; ++box) ASSERT_TRUE(ClickButton(fields, box));
    ASSERT_TRUE(ClickButton(fields, kAddressBox));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(fields, kAddressBox); }));
    ASSERT_TRUE(ShowTab(editor, VK_LEFT, page));

    // ">>" opens its filter's dialog on the letter; after its OK the summary shows the new range.
    ASSERT_TRUE(ClickButton(page, kBalanceEdit));
    HWND amounts = WaitForDialog(letters, L"Select Balance Range");
    ASSERT_NE(amounts, nullptr);
    ASSERT_TRUE(SetControlText(amounts, kAmountFrom, L"100"));
    ASSERT_TRUE(PressAndWaitGone(amounts, IDOK));
    char money[32] = {};
    TLV_FormatMoney(money, 10000);
    EXPECT_TRUE(WaitUntil([&] { return Narrow(ControlText(page, kBalanceBox)) == std::string(money) + "->"; }, 5000))
        << Narrow(ControlText(page, kBalanceBox));

    // The list criteria dialogs behind ">>" the same way: the continuing-care type chosen shows in
    // its summary; the appointment dialog's OK on a letter without the filter stores its defaults.
    ASSERT_TRUE(ClickButton(page, kCareEdit));
    HWND care = WaitForDialog(letters, L"Select Continuing Care Ranges");
    ASSERT_NE(care, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ListBoxLines(care, kCareTypes).size() == 1; }));
    ASSERT_TRUE(ClickListBoxLine(care, kCareTypes, 0));
    ASSERT_TRUE(WaitUntil([&] { return ListBoxSelections(care, kCareTypes).size() == 1; }));
    ASSERT_TRUE(PressAndWaitGone(care, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(page, kCareBox) == L"RECALL"; }, 5000))
        << Narrow(ControlText(page, kCareBox));
    ASSERT_TRUE(ClickButton(page, kAppointmentsEdit));
    HWND appointments = WaitForDialog(letters, L"Select Appointment Range");
    ASSERT_NE(appointments, nullptr);
    ASSERT_TRUE(PressAndWaitGone(appointments, IDOK));

    // OK stores what both pages hold; the list shows the new name.
    ASSERT_TRUE(SetControlText(page, kNameFrom, L"a"));
    ASSERT_TRUE(ClickButton(page, kFemale));
    ASSERT_TRUE(ClickButton(page, kAging30));
    ASSERT_TRUE(ClickButton(page, kPrivacyReferred));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(page, kPrivacyReferred) && IsChecked(page, kAging30); }));
    ASSERT_TRUE(PressAndWaitGone(editor, IDOK));
    EXPECT_TRUE(WaitUntil([&] {
        return ListBoxLines(screen, kLetters) ==
               std::vector<std::wstring>{L"alpha card\talpha.rtf", L"Birthday Card 2\tbirthday.rtf"};
    }, 5000));
    const LetterDefinition after = StoredLetter(1);
    LetterDefinition expected = before;
    expected.savedDate.set(TLV_DateIn(2026, 5, 15));
    expected.headerLetterName.set("Birthday Card 2");
    expected.headerDataFileName.set("Bday2.out");
    LetterCriteria &c = expected.criteria;
    c.letterName.set("Birthday Card 2");
    c.dataFileName.set("bday2.out");
    c.nameFrom.set("A");
    c.nameRangeFlags = 1;
    c.providerCount = 2;
    c.providers[0].set("DRS");
    c.providers[1].set("P02");
    c.billingTypeCount = 1;
    c.billingTypes[0] = 3;
    c.genderFlags = 1;
    c.agingFlags = 1;
    c.privacyMode = 8;
    c.dataFieldsA.bytes[3] = 0x01;  // "Street", field 30
    c.balanceRange.from.set(10000);
    c.balanceFlags = 1;
    c.ccFirstType.set(4);
    c.ccFirstTypeName.set("RECALL");
    c.ccFirstTypeDescription.set("Six-month recall");
    c.ccTypes[0].set(4);
    c.appointmentSearchKind = 2;
    c.missedAppointmentFlags.set(1);
    c.appointmentProviderChoice = 1;
    EXPECT_EQ(FirstDifference(after, expected), "");

    // Cancel stores nothing, whatever was typed; Open Template looks for the template typed.
    ASSERT_EQ(ListBoxSelection(screen, kLetters), 1);
    ASSERT_TRUE(ClickButton(screen, kEdit));
    editor = WaitForEditor(letters);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(SetControlText(editor, kEditorName, L"Changed"));
    ASSERT_TRUE(SetControlText(editor, kEditorTemplate, L"nosuch.rtf"));
    ASSERT_TRUE(ClickButton(editor, kEditorOpenTemplate));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, L"File not found.", 30000, nullptr, letters.Id()));
    ASSERT_TRUE(PressAndWaitGone(editor, IDCANCEL));
    EXPECT_EQ(FirstDifference(StoredLetter(1), after), "");

    // New: a letter that starts open, with the usual fields; with the prescription program there,
    // its filter can be opened.
    const std::wstring programs = root_ + L"\\programs";
    ASSERT_TRUE(CreateDirectoryW(programs.c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(programs + L"\\TlvRx.exe", "MZ"));
    ASSERT_TRUE(WriteTextFile(root_ + L"\\TOLVANE.INI", "[GENERAL]\r\nDocPath=" + Narrow(templates_) + "\\\r\nExePath=" +
                                                              Narrow(programs) + "\\\r\n"));
    ASSERT_TRUE(ClickButton(screen, kNew));
    editor = WaitForEditor(letters);
    ASSERT_NE(editor, nullptr);
    page = FilterPageOf(editor);
    fields = DataFieldsPageOf(editor);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(ControlText(editor, kEditorName), L"");
    EXPECT_EQ(ControlText(page, kNameFrom), L"<ALL>");
    EXPECT_EQ(ControlText(page, kNameTo), L"<ALL>");
    EXPECT_EQ(ControlText(page, kBirthdayRange), L"") << "a new letter's summaries stay empty";
    EXPECT_TRUE(IsChecked(page, kAllProviders));
    EXPECT_TRUE(IsChecked(page, kAllBillingTypes));
    for (int box : kStatusBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kGenderBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kPositionBoxes) EXPECT_TRUE(IsChecked(page, box)) << box;
    for (int box : kAgingBoxes) EXPECT_FALSE(IsChecked(page, box)) << box;
    EXPECT_TRUE(IsChecked(page, kPrivacyPatients));
    EXPECT_TRUE(IsWindowEnabled(Control(page, kPrescriptionsEdit)));
    for (int box : {kLastNameBox, kPreferredNameBox, kAddressBox, kSalutationBox}) EXPECT_TRUE(IsChecked(fields, box)) << box;
    ASSERT_TRUE(SetControlText(editor, kEditorName, L"June Card"));
    ASSERT_TRUE(SetControlText(editor, kEditorDataFile, L"june.out"));
    ASSERT_TRUE(SetControlText(editor, kEditorTemplate, L"june.rtf"));
    ASSERT_TRUE(PressAndWaitGone(editor, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return ListBoxLines(screen, kLetters).size() == 3; }, 5000));
    EXPECT_EQ(ListBoxLines(screen, kLetters)[2], L"June Card\tjune.rtf");
    const std::vector<LetterDefinition> stored = StoredLetters();
    ASSERT_EQ(stored.size(), 4u);
    const LetterDefinition &june = stored.back();
    EXPECT_GT(june.letterId.get(), 3);
    EXPECT_EQ(june.category.get(), 8);
    EXPECT_EQ(june.headerDataFileName.str(), "June.out");
    EXPECT_EQ(june.criteria.letterName.str(), "June Card");
    EXPECT_EQ(june.criteria.nameRangeFlags, 0);
    EXPECT_EQ(june.criteria.statusFlags, 7);
    EXPECT_EQ(june.criteria.genderFlags, 3);
    EXPECT_EQ(june.criteria.positionFlags, 15);
    EXPECT_EQ(june.criteria.agingFlags, 0);
    EXPECT_EQ(june.criteria.privacyMode, 2);
    EXPECT_EQ(june.criteria.providerCount, 0);
    const uint8_t usualFields[16] = {0x0F, 0, 0x03, 0x1F, 0, 0, 0, 0x03};
    EXPECT_EQ(std::memcmp(june.criteria.dataFieldsA.bytes, usualFields, sizeof usualFields), 0);

    // The new letter runs: every patient, one line each after the header.
    ASSERT_TRUE(ClickLine(screen, 2));
    HWND options = OpenOptions(letters, screen);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ClickButtonAndWait(options, kCreateOnly) == PressResult::Finished);
    ASSERT_TRUE(PressAndWaitGone(options, IDOK));
    ASSERT_TRUE(WaitForRunEnd(letters, screen, [&] { return Lines(ExportFile(L"june.out")).size() == 4; }));
    const std::string run = ExportFile(L"june.out");
    for (const char *patient : {"Adams", "Baker", "Clark"}) EXPECT_NE(run.find(patient), std::string::npos) << patient;

    ASSERT_TRUE(PressAndWaitGone(screen, kClose));
    ASSERT_TRUE(ClickButton(menu, kMenuExit));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

}  // namespace
