// The quick-letters screen, driven in Letters.exe as a person would: started for one patient with
// /ID<n>, its title and list, a patient change forwarded by the main window, Build/View writing
// the station's data file for that patient, the merged letter and its journal entry, Delete with
// its confirmation, New and Edit with their checks, Print, Open Template; and, for a user without
// the rights to add, change and delete letters, every one of those refused.
// One running copy per test, on a practice of its own.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "test_support/practice_fixture.h"
#include "test_support/practice_users.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "uiauto.h"

namespace {

using namespace uiauto;

// DLG_QUICKLETTER, DLG_QLTR_NEW.
constexpr int kSwitchPatient = 570, kList = 571, kPrint = 572, kNew = 573, kEdit = 574, kDelete = 575, kBuildView = 576,
              kOpenTemplate = 852, kClose = 2;
constexpr int kNewName = 578, kNewTemplate = 579, kEditName = 580, kEditTemplate = 581;
constexpr int kPrivacyNone = 1002, kPrivacyPatients = 1003, kPrivacyReferred = 1004;

const std::wstring kLettersProgram = ProgramFolderFile(L"Letters.exe");

constexpr wchar_t kConfirmDeleteText[] = L"delete the selected letter";
constexpr wchar_t kNameEmptyText[] = L"enter a name for the quick letter";
constexpr wchar_t kTemplateEmptyText[] = L"name of the Word template";
constexpr wchar_t kMergeFailedText[] = L"could not be merged in Microsoft Word";

// Two quick letters and a letter of another category; Adams, and Baker with a privacy request
// that does not stop correspondence.
constexpr char kPractice[] = R"({
  "provider": [{"providerId": "DRS", "lastName": "Mitchell", "firstName": "Sarah", "title": "DDS"}],
  "address": [{"addressId": 1, "street": "1 Elm St", "city": "Springfield", "state": "IL", "zip": "62704"}],
  "patient": [
    {"patientId": 1001, "guarantorId": 1001, "lastName": "Adams", "firstName": "Amy", "addressId": 1, "status": 1,
     "gender": 2, "familyPosition": 1, "firstProviderId": "DRS"},
    {"patientId": 1002, "guarantorId": 1002, "lastName": "Baker", "firstName": "Ben", "preferredName": "Benny",
     "addressId": 1, "status": 1, "gender": 1, "familyPosition": 1, "firstProviderId": "DRS", "privacyFlags": 4}],
  "letterDefinition": [
    {"letterId": 1, "category": 20, "headerLetterName": "Recall Note", "criteria.letterName": "Recall Note",
     "criteria.dataFileName": "tvqlet01.out", "criteria.templateName": "recall.rtf", "criteria.privacyMode": 1,
     "criteria.nameFrom": "Baker, Ben", "criteria.nameTo": "Baker, Ben", "criteria.nameRangeFlags": 3,
     "criteria.dataFieldsA": [15]},
    {"letterId": 2, "category": 20, "headerLetterName": "Appointment card", "criteria.letterName": "Appointment card",
     "criteria.dataFileName": "tvqlet01.out", "criteria.templateName": "appt.rtf", "criteria.privacyMode": 2},
    {"letterId": 3, "category": 8, "headerLetterName": "Birthday Card", "criteria.letterName": "Birthday Card",
     "criteria.dataFileName": "bday.out", "criteria.templateName": "birthday.rtf"}]
})";

class QuickLetters : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::u8path(scratch_.path()).wstring();
        practice_ = root_ + L"\\practice";
        export_ = root_ + L"\\export files";
        for (const std::wstring &folder : {practice_, export_}) ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const testsupport::FixtureResult made = testsupport::MakePracticeFromFixture(Narrow(practice_), kPractice);
        ASSERT_TRUE(made.ok) << made.message;
        ASSERT_TRUE(WriteTextFile(root_ + L"\\TOLVANE.INI", "[GENERAL]\r\nDocPath=" + Narrow(root_) + "\\\r\n"));
        ASSERT_TRUE(WriteTextFile(root_ + L"\\recall.rtf",
                                  "{\\rtf1\\ansi Dear {\\field{\\*\\fldinst MERGEFIELD FName}{\\fldrslt x}} "
                                  "{\\field{\\*\\fldinst MERGEFIELD LName}{\\fldrslt x}},\\par Time for a check-up.\\par}"));
        ASSERT_EQ(TDB_InitDataBase(Narrow(practice_).c_str()), TDB_INIT_READY);
    }

    // Signed in as user (none: a practice without users checks no rights).
    Process Start(const std::wstring &arguments, const std::wstring &user = L"") {
        return Process::Start(kLettersProgram, arguments,
                              {{L"TOLVANE_CONFIG", root_},
                               {L"TOLVANE_DATA", practice_},
                               {L"TOLVANE_EXPORT", export_},
                               {L"TOLVANE_TODAY", L"2026-05-15"},
                               {L"TOLVANE_USER", user},
                               {L"TOLVANE_ACCESS_HEADLESS", L""}});
    }

    std::string ExportFile(const std::wstring &name) const { return FileBytes(export_ + L"\\" + name); }

    static std::string FileBytes(const std::wstring &path) {
        std::ifstream file{std::filesystem::path(path), std::ios::binary};
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    static bool ReadLetter(int32_t letterId, LetterDefinition &record) {
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
        const bool found = file && TDB_FindRecEx(file, kLetterIdIndex, &letterId, 4, &record, sizeof record) != 0;
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return found;
    }

    // The identifiers of every stored letter definition, in order.
    static std::vector<int32_t> LetterIds() {
        std::vector<int32_t> ids;
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
        LetterDefinition record{};
        for (int16_t found = file ? TDB_FirstRecEx(file, kLetterIdIndex, &record, sizeof record) : 0; found;
             found = TDB_NextRecEx(file, kLetterIdIndex, &record, sizeof record))
            ids.push_back(record.letterId.get());
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return ids;
    }

    static std::vector<JournalEntryRecord> JournalEntries() {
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

    // The Word stand-in that a merge started ends with the test.
    void TearDown() override {
        for (HWND word : FindTopLevelWindows({L"WinwordStandIn", nullptr, 0, false})) {
            Post(word, WM_CLOSE);
            WaitForWindowGone(word);
        }
    }

    // The documents of a folder of the export folder ("Merged", or "Printed" where the stand-in
    // prints without a printer), their bytes.
    std::vector<std::string> Documents(const std::wstring &folder) const {
        std::vector<std::string> documents;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((export_ + L"\\" + folder + L"\\*.rtf").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return documents;
        do {
            documents.push_back(FileBytes(export_ + L"\\" + folder + L"\\" + found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return documents;
    }

    testsupport::ScratchFolder scratch_{"quick letters "};
    std::wstring root_, practice_, export_;
};

HWND MainWindow(const Process &letters) { return FindTopLevelWindow({L"QueryTVS", nullptr, letters.Id(), false}); }

HWND WaitForScreen(const Process &letters) {
    HWND screen = nullptr;
    WaitUntil([&] {
        for (HWND candidate : FindTopLevelWindows({L"#32770", nullptr, letters.Id()})) {
            if (Control(candidate, kList) != nullptr && Control(candidate, kSwitchPatient) != nullptr) screen = candidate;
        }
        return screen != nullptr;
    });
    return screen;
}

// A message box of the program: a dialog of its own with an OK button, not the screen.
HWND WaitForMessageBoxOf(const Process &letters, HWND screen) {
    HWND box = nullptr;
    WaitUntil([&] {
        for (HWND candidate : FindTopLevelWindows({L"#32770", nullptr, letters.Id()})) {
            if (candidate != screen && Control(candidate, IDOK) != nullptr) box = candidate;
        }
        return box != nullptr;
    });
    return box;
}

// A merged letter's text without the RTF groups' braces.
std::string LetterText(std::string document) {
    document.erase(std::remove_if(document.begin(), document.end(), [](char c) { return c == '{' || c == '}'; }),
                   document.end());
    return document;
}

bool IsChecked(HWND dialog, int control) {
    LRESULT state = BST_UNCHECKED;
    return Send(Control(dialog, control), BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

// The stand-in's log lines that say it opened a file of this name.
size_t TimesOpened(const std::wstring &fileName) {
    HWND word = FindTopLevelWindow({L"WinwordStandIn", nullptr, 0, false});
    size_t opened = 0;
    for (const std::wstring &line : ListBoxLines(word, 100))
        if (line.find(L"opened ") != std::wstring::npos && line.find(fileName) != std::wstring::npos) ++opened;
    return opened;
}

// A double click on the selected line of the list, as the list tells its dialog.
bool DoubleClickLine(HWND screen) {
    return Post(screen, WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK), reinterpret_cast<LPARAM>(Control(screen, kList)));
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(QuickLetters, ScreenForOnePatientSwitchesRunsDeletesAndAdds) {
    Process letters = Start(L"/ID1001");
    HWND screen = WaitForScreen(letters);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(screen), L"Quick Letters - (Adams, Amy)");
    EXPECT_FALSE(IsWindowVisible(Control(screen, kSwitchPatient)));
    EXPECT_EQ(ListBoxLines(screen, kList),
              (std::vector<std::wstring>{L"Appointment card\tappt.rtf\t2\t2", L"Recall Note\trecall.rtf\t1\t1"}));
    EXPECT_EQ(ListBoxSelection(screen, kList), 0);

    // A patient change from the suite, through the main window: the title follows the patient
    // and shows a privacy request; a patient who cannot be read changes nothing.
    HWND main = MainWindow(letters);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Post(main, WM_COMMAND, 570, 1002));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(screen) == L"Quick Letters - (Baker, Benny) - PRIVACY REQUESTS"; }))
        << Narrow(TextOf(screen));
    ASSERT_TRUE(Post(main, WM_COMMAND, 570, 4711));
    ASSERT_TRUE(Post(main, WM_COMMAND, 570, 1001));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(screen) == L"Quick Letters - (Adams, Amy)"; })) << Narrow(TextOf(screen));

    // Build/View of "Appointment card", whose template is missing: the Word stand-in cannot merge,
    // the screen says so, and nothing is journaled.
    ASSERT_TRUE(SelectListBoxLine(screen, kList, 0));
    ASSERT_TRUE(ClickButton(screen, kBuildView));
    std::wstring texts;
    bool mergeFailedShown = false;
    for (int answered = 0; answered < 3 && !mergeFailedShown; ++answered) {
        HWND box = WaitForMessageBoxOf(letters, screen);
        ASSERT_NE(box, nullptr) << "messages so far: " << Narrow(texts);
        const std::wstring text = MessageBoxText(box);
        texts += text + L" | ";
        ASSERT_TRUE(AnswerMessageBox(box, IDOK));
        ASSERT_TRUE(WaitForWindowGone(box));
        mergeFailedShown = text.find(kMergeFailedText) != std::wstring::npos;
    }
    EXPECT_TRUE(mergeFailedShown) << Narrow(texts);
    EXPECT_TRUE(JournalEntries().empty());

    // Build/View of "Recall Note", stored for Baker, runs for the current patient Adams with every
    // field: the station's data file, the merged letter, and one journal entry in seconds.
    ASSERT_TRUE(SelectListBoxLine(screen, kList, 1));
    ASSERT_TRUE(ClickButton(screen, kBuildView));
    ASSERT_TRUE(WaitUntil([&] { return JournalEntries().size() == 1; }, 30000)) << "no journal entry";
    const std::vector<std::string> lines = Lines(ExportFile(L"tvqlet01.out"));
    ASSERT_EQ(lines.size(), 2u) << ExportFile(L"tvqlet01.out");
    EXPECT_NE(lines[0].find("Prov_Name"), std::string::npos) << "every merge field: " << lines[0];
    EXPECT_NE(lines[1].find("Adams"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("Baker"), std::string::npos) << lines[1];
    const std::vector<JournalEntryRecord> journal = JournalEntries();
    EXPECT_EQ(journal[0].patientId.get(), 1001);
    EXPECT_EQ(journal[0].entryType.str(), "Letter");
    EXPECT_EQ(journal[0].entryDate.get(), TLV_DateIn(2026, 5, 15));
    EXPECT_LT(journal[0].timeOfDay.get(), 24 * 3600) << "seconds since midnight";
    const std::vector<std::string> merged = Documents(L"Merged");
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NE(LetterText(merged[0]).find("Dear Amy Adams,"), std::string::npos) << merged[0];
    LetterDefinition stored{};
    ASSERT_TRUE(ReadLetter(1, stored));
    EXPECT_EQ(stored.criteria.nameFrom.str(), "Baker, Ben") << "the stored letter keeps its name range";

    // Delete asks first: Cancel keeps the letter; OK deletes it and selects the new first line.
    ASSERT_TRUE(SelectListBoxLine(screen, kList, 0));
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDCANCEL, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(screen) != FALSE; }));
    EXPECT_EQ(ListBoxLines(screen, kList).size(), 2u);
    EXPECT_TRUE(ReadLetter(2, stored));
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(screen, kList).size() == 1; }));
    EXPECT_EQ(ListBoxLines(screen, kList), std::vector<std::wstring>{L"Recall Note\trecall.rtf\t1\t1"});
    EXPECT_EQ(ListBoxSelection(screen, kList), 0);
    EXPECT_FALSE(ReadLetter(2, stored));

    // New: a name is required; the letter is stored for the current patient and listed, selected.
    ASSERT_TRUE(ClickButton(screen, kNew));
    HWND dialog = WaitForWindow({L"#32770", L"New Quick Letter", letters.Id()});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageW(Control(dialog, kPrivacyPatients), BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_TRUE(ClickButton(dialog, IDOK));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kNameEmptyText, kDefaultTimeoutMs, nullptr, letters.Id()));
    ASSERT_TRUE(SetControlText(dialog, kNewName, L"Thanks"));
    ASSERT_TRUE(SetControlText(dialog, kNewTemplate, L"thanks.rtf"));
    ASSERT_TRUE(ClickButton(dialog, IDOK));
    ASSERT_TRUE(WaitForWindowGone(dialog));
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(screen, kList).size() == 2; }));
    const std::vector<std::wstring> listed = ListBoxLines(screen, kList);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].rfind(L"Thanks\tthanks.rtf\t2\t", 0), 0u) << Narrow(listed[1]);
    EXPECT_EQ(ListBoxSelection(screen, kList), 1);
    const int32_t newId = std::stoi(listed[1].substr(listed[1].find_last_of(L'\t') + 1));
    ASSERT_TRUE(ReadLetter(newId, stored));
    EXPECT_EQ(stored.category.get(), 20);
    EXPECT_EQ(stored.criteria.letterName.str(), "Thanks");
    EXPECT_EQ(stored.criteria.dataFileName.str(), "tvqlet01.out");
    EXPECT_EQ(stored.criteria.privacyMode, 2);
    EXPECT_EQ(stored.criteria.nameFrom.str(), "Adams, Amy");
    EXPECT_EQ(stored.criteria.nameTo.str(), "Adams, Amy");

    // Edit, also by a double click, shows the letter; Cancel keeps it, an empty template is
    // refused, and OK rewrites it for the current patient (now Baker) and replaces its line in
    // place, with the template typed in capitals stored in lower case.
    ASSERT_TRUE(DoubleClickLine(screen));
    dialog = WaitForWindow({L"#32770", L"Edit Quick Letter", letters.Id()});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, kEditName), L"Thanks");
    EXPECT_EQ(ControlText(dialog, kEditTemplate), L"thanks.rtf");
    EXPECT_TRUE(IsChecked(dialog, kPrivacyPatients));
    ASSERT_TRUE(ClickButton(dialog, IDCANCEL));
    ASSERT_TRUE(WaitForWindowGone(dialog));
    ASSERT_TRUE(Post(main, WM_COMMAND, 570, 1002));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(screen).find(L"Baker") != std::wstring::npos; }));
    ASSERT_TRUE(ClickButton(screen, kEdit));
    dialog = WaitForWindow({L"#32770", L"Edit Quick Letter", letters.Id()});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SetControlText(dialog, kEditName, L"Appointment reminder"));
    ASSERT_TRUE(SetControlText(dialog, kEditTemplate, L""));
    ASSERT_TRUE(ClickButton(dialog, IDOK));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kTemplateEmptyText, kDefaultTimeoutMs, nullptr, letters.Id()));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the refused OK keeps the dialog open";
    ASSERT_TRUE(SetControlText(dialog, kEditTemplate, L"REMINDER.RTF"));
    ASSERT_TRUE(ClickButton(dialog, kPrivacyReferred));
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(dialog, kPrivacyReferred); }));
    ASSERT_TRUE(ClickButton(dialog, IDOK));
    ASSERT_TRUE(WaitForWindowGone(dialog));
    const std::wstring edited = L"Appointment reminder\treminder.rtf\t8\t" + std::to_wstring(newId);
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(screen, kList).size() == 2 && ListBoxLines(screen, kList)[1] == edited; }))
        << Narrow(ListBoxLines(screen, kList).back());
    EXPECT_EQ(ListBoxSelection(screen, kList), 1);
    ASSERT_TRUE(ReadLetter(newId, stored));
    EXPECT_EQ(stored.category.get(), 20);
    EXPECT_EQ(stored.headerLetterName.str(), "Appointment reminder");
    EXPECT_EQ(stored.criteria.letterName.str(), "Appointment reminder");
    EXPECT_EQ(stored.criteria.templateName.str(), "reminder.rtf");
    EXPECT_EQ(stored.criteria.dataFileName.str(), "tvqlet01.out");
    EXPECT_EQ(stored.criteria.privacyMode, 8);
    EXPECT_EQ(stored.criteria.nameFrom.str(), "Baker, Ben");
    EXPECT_EQ(stored.criteria.nameTo.str(), "Baker, Ben");
    EXPECT_EQ(stored.criteria.dataFieldsC.bytes[6], 0x3F) << "every merge field";
    EXPECT_EQ(LetterIds(), (std::vector<int32_t>{1, 3, newId})) << "a rewrite, not a second letter";

    // Open Template: the stand-in opens the letter's template (and keeps it open, as Word does).
    ASSERT_TRUE(SelectListBoxLine(screen, kList, 0));
    const size_t opened = TimesOpened(L"recall.rtf");
    ASSERT_TRUE(ClickButton(screen, kOpenTemplate));
    EXPECT_TRUE(WaitUntil([&] { return TimesOpened(L"recall.rtf") == opened + 1; })) << "the template was not opened";
    EXPECT_EQ(JournalEntries().size(), 1u) << "opening a template journals nothing";

    // Print of "Recall Note" for Baker: merged, printed (into the stand-in's print folder when
    // Wine has no printer), and journaled.
    ASSERT_TRUE(ClickButton(screen, kPrint));
    ASSERT_TRUE(WaitUntil([&] { return JournalEntries().size() == 2; }, 30000)) << "no journal entry";
    EXPECT_EQ(JournalEntries()[1].patientId.get(), 1002);
    EXPECT_NE(ExportFile(L"tvqlet01.out").find("Baker"), std::string::npos);
    char printer[256];
    DWORD printerSize = sizeof printer;
    if (!GetDefaultPrinterA(printer, &printerSize)) {
        const std::vector<std::string> printed = Documents(L"Printed");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_NE(LetterText(printed[0]).find("Dear Ben Baker,"), std::string::npos) << printed[0];
    }

    // Close ends the program.
    ASSERT_TRUE(ClickButton(screen, kClose));
    DWORD code = 1;
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
}

// A clerk who may use quick letters (40) but not add (131), delete (135) or change (136) them:
// New, Edit and a double click ask for the right and do nothing when the sign-in is declined;
// Delete asks its confirmation first, then the right.
TEST_F(QuickLetters, WithoutTheRightsNothingIsAddedChangedOrDeleted) {
    ASSERT_TRUE(testsupport::AddPracticeUser("clerk", {40}, "clerk's word"));
    Process letters = Start(L"/ID1001", L"clerk");
    HWND screen = WaitForScreen(letters);
    ASSERT_NE(screen, nullptr);
    const std::vector<std::wstring> listed = ListBoxLines(screen, kList);
    ASSERT_EQ(listed.size(), 2u);
    const auto declineSignIn = [&] {
        return AnswerMessageBox(L"Access denied", IDCANCEL, nullptr, kDefaultTimeoutMs, nullptr, letters.Id());
    };
    const auto screenFree = [&] { return WaitUntil([&] { return IsWindowEnabled(screen) != FALSE; }); };

    ASSERT_TRUE(ClickButton(screen, kNew));
    ASSERT_TRUE(declineSignIn());
    ASSERT_TRUE(screenFree());
    ASSERT_TRUE(SelectListBoxLine(screen, kList, 1));
    ASSERT_TRUE(ClickButton(screen, kEdit));
    ASSERT_TRUE(declineSignIn());
    ASSERT_TRUE(screenFree());
    ASSERT_TRUE(DoubleClickLine(screen));
    ASSERT_TRUE(declineSignIn());
    ASSERT_TRUE(screenFree());

    // Delete: Cancel on the confirmation asks for no right; OK on it asks, and the declined
    // sign-in keeps the letter.
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDCANCEL, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    ASSERT_TRUE(screenFree());
    EXPECT_EQ(FindTopLevelWindow({L"#32770", L"Access denied", letters.Id()}), nullptr);
    ASSERT_TRUE(ClickButton(screen, kDelete));
    ASSERT_TRUE(AnswerMessageBox(nullptr, IDOK, kConfirmDeleteText, kDefaultTimeoutMs, nullptr, letters.Id()));
    ASSERT_TRUE(declineSignIn());
    ASSERT_TRUE(screenFree());

    for (const wchar_t *title : {L"New Quick Letter", L"Edit Quick Letter"})
        EXPECT_EQ(FindTopLevelWindow({L"#32770", title, letters.Id()}), nullptr) << Narrow(title);
    EXPECT_EQ(ListBoxLines(screen, kList), listed);
    EXPECT_EQ(ListBoxSelection(screen, kList), 1);
    EXPECT_EQ(LetterIds(), (std::vector<int32_t>{1, 2, 3})) << "nothing added or deleted";
    LetterDefinition stored{};
    ASSERT_TRUE(ReadLetter(2, stored));
    EXPECT_EQ(stored.criteria.templateName.str(), "appt.rtf") << "nothing changed";

    ASSERT_TRUE(ClickButton(screen, kClose));
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs));
}

}  // namespace
