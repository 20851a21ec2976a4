// The quick-letters screen, driven in Letters.exe as a person would: started for one patient with
// /ID<n>, its title and list, a patient change forwarded by the main window, Build/View writing
// the station's data file for that patient, the merged letter and its journal entry, Delete with
// its confirmation, and New with its checks.
// One running copy on a practice of its own.
#include <gtest/gtest.h>

#include <algorithm>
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

// DLG_QUICKLETTER, DLG_QLTR_NEW.
constexpr int kSwitchPatient = 570, kList = 571, kNew = 573, kDelete = 575, kBuildView = 576, kClose = 2;
constexpr int kNewName = 578, kNewTemplate = 579, kPrivacyPatients = 1003;

const std::wstring kLettersProgram = ProgramFolderFile(L"Letters.exe");

constexpr wchar_t kConfirmDeleteText[] = L"delete the selected letter";
constexpr wchar_t kNameEmptyText[] = L"enter a name for the quick letter";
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

    Process Start(const std::wstring &arguments) {
        return Process::Start(kLettersProgram, arguments,
                              {{L"TOLVANE_CONFIG", root_},
                               {L"TOLVANE_DATA", practice_},
                               {L"TOLVANE_EXPORT", export_},
                               {L"TOLVANE_TODAY", L"2026-05-15"},
                               {L"TOLVANE_USER", L""},
                               {L"TOLVANE_ACCESS_HEADLESS", L""}});
    }

    std::string ExportFile(const std::wstring &name) const {
        std::ifstream file(std::filesystem::path(export_ + L"\\" + name), std::ios::binary);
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

    // The merged documents of the export folder's "Merged" folder, their bytes.
    std::vector<std::string> MergedDocuments() const {
        std::vector<std::string> documents;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((export_ + L"\\Merged\\*.rtf").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return documents;
        do {
            std::ifstream file(std::filesystem::path(export_ + L"\\Merged\\" + found.cFileName), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            documents.push_back(bytes.str());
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
    const std::vector<std::string> merged = MergedDocuments();
    ASSERT_EQ(merged.size(), 1u);
    std::string document = merged[0];
    document.erase(std::remove_if(document.begin(), document.end(), [](char c) { return c == '{' || c == '}'; }),
                   document.end());
    EXPECT_NE(document.find("Dear Amy Adams,"), std::string::npos) << document;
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

    // Close ends the program.
    ASSERT_TRUE(ClickButton(screen, kClose));
    DWORD code = 1;
    EXPECT_TRUE(letters.WaitForExit(kDefaultTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace
