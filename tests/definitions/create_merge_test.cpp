// Create/Merge from a category screen without the screen: the option dialog's "Add to Journal"
// coupling, the merge dialog's checks of its two names, the Notepad command line, and which steps
// a run takes for each option and outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "letters/create_merge.h"
#include "test_support/environment.h"
#include "test_support/scratch_folder.h"

namespace {

#if defined(_WIN32)
// Tests the create-and-merge logic at three levels: the dialog's choice as plain state, the
// file-name checks against real files in a scratch folder, and the run itself through a subclass
// of CreateMergeSteps that notes each call. The folders reach the code under test through two
// environment variables and the DocPath line of TOLVANE.INI, so the fixture sets these before it
// checks a name. In the run tests the recorder also plays the query, filling the journal buffer it
// is handed, and the list of noted steps is compared whole, so a missing, extra or misplaced step
// fails.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

TEST(CreateMergeChoice, AddToJournalGoesWithCreatingAndMergingOnly) {
    struct Step {
        CreateMergeOption chosen;
        bool uncheckJournal;  // the user then unticks "Add to Journal" (where it can be)
        bool addToJournal, enabled;
        int16_t journalCapture;
    };
    // The rows share one choice and depend on their order. The fourth leaves the journal unticked
    // with the option still on create and merge; the fifth chooses that same option again and
    // expects the tick back, so choosing sets the tick even when the option does not change.
    const Step steps[] = {
        {CreateMergeOption::CreateOnly, false, false, false, 0},
        {CreateMergeOption::CreateAndMerge, false, true, true, kJournalCaptureOn},
        {CreateMergeOption::MergeExisting, false, false, false, 0},
        {CreateMergeOption::CreateAndMerge, true, false, true, 0},
        {CreateMergeOption::CreateAndMerge, false, true, true, kJournalCaptureOn},
    };
    CreateMergeChoice choice;  // as the dialog opens: create and merge, journal checked
    EXPECT_EQ(choice.option, CreateMergeOption::CreateAndMerge);
    EXPECT_EQ(JournalCaptureOf(choice), kJournalCaptureOn);
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        ChooseCreateMergeOption(choice, step.chosen);
        // Unticking comes after choosing, because choosing sets the tick anew and would undo it.
        if (step.uncheckJournal && choice.journalBoxEnabled) choice.addToJournal = false;
        EXPECT_EQ(choice.option, step.chosen);
        EXPECT_EQ(choice.addToJournal, step.addToJournal);
        EXPECT_EQ(choice.journalBoxEnabled, step.enabled);
        EXPECT_EQ(JournalCaptureOf(choice), step.journalCapture);
    }
}

// The export folder and the "DocPath" folder of a configuration folder of the test's own.
class MergeFiles : public testing::Test {
protected:
    void SetUp() override {
        Write(exportFolder_ + kSeparator + "bday.out");
        Write(exportFolder_ + kSeparator + "kidsbday.out");
        Write(templates_ + kSeparator + "bday.dot");
    }
    void SetDocPath(const std::string &folder) {
        // Truncating leaves one DocPath in the file however often a test changes it. The stream is
        // a temporary that closes at the end of the statement, so the setting is on disk before
        // the next check reads it.
        std::ofstream(config_.file("TOLVANE.INI"), std::ios::trunc) << "[GENERAL]\nDocPath=" << folder << "\n";
    }
    static void Write(const std::string &path) {
        // An output stream does not create folders, so the part before the last separator is made
        // first. The path must contain a separator: without one the whole path would be taken as
        // the folder.
        std::filesystem::create_directories(path.substr(0, path.find_last_of(kSeparator)));
        std::ofstream(path) << "x\n";
    }

    // Declared first because the folder names and both environment settings below are built from
    // it. Members are destroyed in reverse, so the settings go before the folder they point to.
    testsupport::ScratchFolder config_;
    const std::string exportFolder_ = config_.file("export");
    const std::string templates_ = config_.file("templates");
    testsupport::ScopedEnvironment configFolder_{"TOLVANE_CONFIG", config_.path()};
    testsupport::ScopedEnvironment exportFolderSetting_{"TOLVANE_EXPORT", exportFolder_};
};

TEST_F(MergeFiles, EachNameIsCheckedInItsOwnFolder) {
    struct Case {
        const char *name;
        FileFolder folder;
        bool docPathEndsInSeparator;
        int16_t message;
    };
    const Case cases[] = {
        {"bday.out", FileFolder::Export, true, 0},
        {"kidsbday.out", FileFolder::Export, true, 0},  // twelve characters, the field's width
        {"", FileFolder::Export, true, kMsgDataFileNameEmpty},
        {"other.out", FileFolder::Export, true, kMsgDataFileMissing},
        {"bday.dot", FileFolder::Export, true, kMsgDataFileMissing},  // a template is no data file
        {"bday.dot", FileFolder::Templates, true, 0},
        {"", FileFolder::Templates, true, kMsgTemplateNameEmpty},
        {"bday.out", FileFolder::Templates, true, kMsgTemplateMissing},
        // The folder and the name are joined as they stand: without its separator the setting
        // names "templatesbday.dot", beside the folder.
        {"bday.dot", FileFolder::Templates, false, kMsgTemplateMissing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.folder == FileFolder::Export ? " in export" : " in templates"));
        // Written anew for each row, since rows differ in whether the setting ends in a separator.
        // The export rows do not depend on it.
        SetDocPath(c.docPathEndsInSeparator ? templates_ + kSeparator : templates_);
        EXPECT_EQ(CheckMergeFileName(c.name, c.folder), c.message);
    }
    SetDocPath(templates_);
    EXPECT_EQ(DataFilePath("bday.dot", FileFolder::Templates), templates_ + "bday.dot");
    // The two folders are joined differently: the export setting has no trailing separator here
    // and gets one, while DocPath is used exactly as written.
    EXPECT_EQ(DataFilePath("bday.out", FileFolder::Export), exportFolder_ + kSeparator + "bday.out");
}

TEST(ViewDataFileCommand, QuotesThePathSoThatBlanksStayInIt) {
    EXPECT_EQ(ViewDataFileCommand("C:\\Practice Data\\export\\bday.out"),
              "notepad.exe \"C:\\Practice Data\\export\\bday.out\"");
    EXPECT_EQ(ViewDataFileCommand("C:\\export\\bday.out"), "notepad.exe \"C:\\export\\bday.out\"");
    // A quote would end the quoted path early and hand Notepad what follows as further arguments.
    EXPECT_EQ(ViewDataFileCommand("C:\\export\\a\" /p \"b.out"), "");
}

// Records the steps a run takes; each answers as the case says.
class RecordedSteps : public CreateMergeSteps {
public:
    bool mergeFilesChosen = true;
    int16_t runResult = 1;
    int32_t patientsKept = 3;
    int16_t mergeResult = 1;
    std::vector<std::string> taken;
    // Starts at -1 so that a query that never ran can be told from one that ran with capture off,
    // which is 0.
    int16_t journalCapture = -1;

    bool AskMergeFiles() override {
        taken.push_back("ask files");
        return mergeFilesChosen;
    }
    int16_t RunQuery(LetterRunContext &context) override {
        taken.push_back("run");
        journalCapture = context.journalCapture;
        if (context.journalCapture > 0) {
            // A run asked to capture without a buffer answers 0, as a failed run would, so the
            // merge and journal steps go missing from the list and the case fails.
            if (context.matchJournal == nullptr) return 0;
            // Writes patientsKept entries without checking the room, so the caller's buffer must
            // hold that many. With three kept the patients are 1000, 1001 and 1002.
            for (int32_t i = 0; i < patientsKept; ++i) context.matchJournal[i] = {0, 1000 + i, 0};
            // This count decides how many entries the caller passes on to WriteJournal.
            context.journalCount = patientsKept;
        }
        return runResult;
    }
    int16_t MergeLetters() override {
        taken.push_back("merge");
        return mergeResult;
    }
    void ShowMergeFailed() override { taken.push_back("3219"); }
    void WriteJournal(const MatchJournalEntry *journal, int32_t count) override {
        std::string step = "journal";
        for (int32_t i = 0; i < count; ++i) step += " " + std::to_string(journal[i].patientId);
        taken.push_back(step);
    }
};

TEST(RunCreateMerge, EachOptionTakesItsStepsAndJournalsOnlyMergedLetters) {
    struct Case {
        const char *what;
        CreateMergeOption option;
        int16_t journalCapture;
        bool mergeFilesChosen;
        int16_t runResult, mergeResult;
        std::vector<std::string> taken;
    };
    const auto on = kJournalCaptureOn;
    // Answers a row should never reach are set to succeed: the failed run has a merge result of 1,
    // and the cancelled row has capture on, yet neither goes further.
    const Case cases[] = {
        {"create and merge", CreateMergeOption::CreateAndMerge, on, true, 1, 1,
         {"run", "merge", "journal 1000 1001 1002"}},
        {"create and merge, no journal", CreateMergeOption::CreateAndMerge, 0, true, 1, 1, {"run", "merge"}},
        {"merge failed", CreateMergeOption::CreateAndMerge, on, true, 1, 0, {"run", "merge", "3219"}},
        {"run failed or aborted", CreateMergeOption::CreateAndMerge, on, true, 0, 1, {"run"}},
        {"create only", CreateMergeOption::CreateOnly, 0, true, 1, 1, {"run"}},
        {"create only, failed", CreateMergeOption::CreateOnly, 0, true, 0, 1, {"run"}},
        {"merge existing", CreateMergeOption::MergeExisting, 0, true, 1, 1, {"ask files", "merge"}},
        {"merge existing, failed", CreateMergeOption::MergeExisting, 0, true, 1, 0, {"ask files", "merge", "3219"}},
        {"merge existing, cancelled", CreateMergeOption::MergeExisting, 0, false, 1, 1, {"ask files"}},
        {"cancelled", CreateMergeOption::Cancelled, on, true, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordedSteps steps;
        steps.mergeFilesChosen = c.mergeFilesChosen;
        steps.runResult = c.runResult;
        steps.mergeResult = c.mergeResult;
        RunCreateMerge(c.option, c.journalCapture, steps);
        EXPECT_EQ(steps.taken, c.taken);
        // Only rows that start with a query have a capture value to compare; in the others the
        // recorder still holds -1.
        if (!c.taken.empty() && c.taken[0] == "run") {
            EXPECT_EQ(steps.journalCapture, c.journalCapture);
        }
    }
}

TEST(RunCreateMerge, TheJournalHasRoomForAFullRun) {
    RecordedSteps steps;
    steps.patientsKept = kMatchJournalCapacity;  // the run records no more than this
    RunCreateMerge(CreateMergeOption::CreateAndMerge, kJournalCaptureOn, steps);
    // Fatal on purpose, because the next lines index the third step.
    ASSERT_EQ(steps.taken.size(), 3u);
    EXPECT_EQ(steps.taken[2].rfind("journal 1000 1001 ", 0), 0u);
    // Identifiers start at 1000, so finding 5999 needs at least 5000 entries. The leading blank
    // stops a match inside a longer number.
    EXPECT_NE(steps.taken[2].find(" 5999"), std::string::npos);
}

}  // namespace
