// letters-batch as a user runs it: the built program beside this test, its output, its exit
// status and what it leaves in the export folder and the journal.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "rtf_text.h"
#include "test_support/environment.h"
#include "test_support/practice_fixture.h"
#include "tlvdb32.h"
#include "tool_process.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;
using tool_test::ToolRun;

// Two letters: a Misc letter for every patient, and one whose name range keeps nobody.
constexpr char kPractice[] = R"({
  "patient": [
    {"patientId": 1, "lastName": "Adams", "firstName": "Amy", "firstProviderId": "DR1", "status": 1},
    {"patientId": 2, "lastName": "Baker", "firstName": "Ben", "firstProviderId": "DR2", "status": 1}
  ],
  "letterDefinition": [
    {"letterId": 5, "category": 7, "headerLetterName": "Office News", "criteria.letterName": "Office News",
     "criteria.dataFileName": "news.out", "criteria.templateName": "news.rtf", "criteria.dataFieldsA": [1]},
    {"letterId": 6, "category": 7, "headerLetterName": "Nobody", "criteria.letterName": "Nobody",
     "criteria.dataFileName": "nobody.out", "criteria.templateName": "none.rtf",
     "criteria.nameFrom": "B", "criteria.nameTo": "A", "criteria.nameRangeFlags": 3}
  ]
})";

// Each test gets its own scratch folder with a practice newly built from kPractice, so files and
// journal entries of one test never count in another. A test runs the built program as a process
// of its own through Tool, then judges it from outside: exit status, the two output streams, the
// export folder and, through JournalEntries, the practice file itself.
class BatchTool : public ::testing::Test {
protected:
    void SetUp() override {
        const testsupport::FixtureResult made = testsupport::MakePracticeFromFixture(folder_.path(), kPractice);
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a
        // practice that was not made.
        ASSERT_TRUE(made.ok) << made.message;
        exportFolder_ = folder_.file("export");
        // The folder exists before the program runs; the check that --explain leaves it empty
        // needs a folder to look into.
        fs::create_directories(exportFolder_);
    }

    ToolRun Tool(const std::string &arguments) { return tool_test::RunTool("letters-batch", arguments, folder_.path()); }

    // The quotes keep a path with spaces in one argument. Neither Data nor Export adds a space
    // around its option, so callers put the separating spaces in themselves.
    std::string Data() const { return "--data \"" + folder_.path() + "\""; }
    std::string Export() const { return "--export \"" + exportFolder_ + "\""; }

    // Counts by walking the journal in a session of its own, opened after the program has ended.
    // It returns 0 for an empty journal and also when the session or the file cannot be opened.
    int32_t JournalEntries() {
        TDB_HANDLE session = TDB_StartSession(1);
        TDB_HANDLE file = session ? TDB_OpenFile(session, kJournalFile) : 0;
        int32_t count = 0;
        JournalEntryRecord entry{};
        // A nonzero result means that a record was read into entry. Without an open file the walk
        // starts at 0 and the body never runs.
        for (int16_t found = file ? TDB_FirstRecEx(file, 150, &entry, sizeof entry) : 0; found;
             found = TDB_NextRecEx(file, 150, &entry, sizeof entry))
            ++count;
        // The file is closed before the session it was opened in ends.
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        return count;
    }

    testsupport::ScratchFolder folder_;
    std::string exportFolder_;
};

TEST_F(BatchTool, SuccessfulRunPrintsTheFileAndCountsAndExitsWith0) {
    const ToolRun run = Tool(Data() + " --letter 5 " + Export());
    EXPECT_EQ(run.status, 0) << run.err;
    const fs::path file = fs::path(exportFolder_) / "news.out";
    EXPECT_NE(run.out.find("data file: " + file.string() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("examined: 2\nwritten: 2\n"), std::string::npos) << run.out;
    // The heading line is 7 bytes long: the five letters of LName, then CR and LF.
    EXPECT_EQ(ReadFileBytes(file.string()).substr(0, 7), "LName\r\n");
    // The run was not given --journal, so a successful letter alone leaves no entry.
    EXPECT_EQ(JournalEntries(), 0);
}

// Started in the practice's folder with relative folders, as a newcomer would: the data file lands
// in the folder named from there, or without --export in "export" beside the practice, never
// beside the program.
TEST_F(BatchTool, RelativeFoldersAreTakenInTheWorkingFolder) {
    // These hold to the end of the test. The case without --export expects the built-in folder,
    // which a value set on the developer's machine could replace.
    const testsupport::ScopedEnvironment noConfig("TOLVANE_CONFIG", nullptr), noExport("TOLVANE_EXPORT", nullptr),
        noData("TOLVANE_DATA", nullptr);
    // SetUp makes only "export", so the first case also shows that the program creates a missing
    // export folder.
    const struct {
        const char *exportOption;
        const char *folder;
    } cases[] = {
        {" --export out", "out"},
        {"", "export"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.exportOption);
        // The last argument starts the program in the practice's folder, which is what makes "."
        // name the practice and "out" a folder inside it.
        const ToolRun run = tool_test::RunTool("letters-batch", std::string("--data . --letter 5") + test.exportOption,
                                               folder_.path(), folder_.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(folder_.file(std::string(test.folder) + "/news.out")).substr(0, 7), "LName\r\n")
            << run.out;
    }
}

TEST_F(BatchTool, JournalIsWrittenAfterASuccessfulRun) {
    // The letter is chosen by category and name instead of by number. The definition is called
    // "Office News", so the lower-case name also shows that case does not matter.
    const ToolRun run = Tool(Data() + " --category 7 --name \"office news\" --journal " + Export());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("journal entries: 2\n"), std::string::npos) << run.out;
    EXPECT_EQ(JournalEntries(), 2);
}

// The letters went out; when the journal cannot be written the user reads so and the run fails.
TEST_F(BatchTool, AJournalThatCannotBeWrittenIsReportedAndTheRunFails) {
    sqlite3 *other = nullptr;  // another station writing all the while
    ASSERT_EQ(sqlite3_open(folder_.file("practice.tdb").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, before any write. Others can still read,
    // so the run can find its patients and write the data file, and fails only at the journal.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ToolRun run = Tool(Data() + " --letter 5 --journal " + Export());
    // The lock is held until the program has ended; released earlier, it could let a waiting
    // journal write through.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(run.status, 1);
    // Both counts are printed although the run fails: 2 letters written, 0 entries.
    EXPECT_NE(run.out.find("written: 2\njournal entries: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("message 0000: The letters were created, but they were not recorded in the patients' "
                           "journals: no journal entry was written for these 2 letters."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(fs::path(exportFolder_) / "news.out"));
    EXPECT_EQ(JournalEntries(), 0);
}

TEST_F(BatchTool, QuickLetterModeExaminesThatPatientOnly) {
    const ToolRun run = Tool(Data() + " --letter 5 --patient 2 --journal " + Export());
    EXPECT_EQ(run.status, 0) << run.err;
    // The practice has two patients and the letter takes both, so a count of 1 examined shows that
    // --patient limits the walk itself, not just the output.
    EXPECT_NE(run.out.find("examined: 1\nwritten: 1\n"), std::string::npos) << run.out;
    EXPECT_EQ(JournalEntries(), 1);
}

TEST_F(BatchTool, RunThatWritesNothingShowsItsMessageAndExitsWith1) {
    // Letter 6 runs from "B" to "A", a range that no name can be in. --journal is given to show
    // that a run without letters adds no entry.
    const ToolRun run = Tool(Data() + " --letter 6 --journal " + Export());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("message 9149: "), std::string::npos) << run.err;
    EXPECT_EQ(JournalEntries(), 0);
}

// --explain tells why one patient gets the letter or not, and writes no data file and no journal.
TEST_F(BatchTool, ExplainTellsOnePatientsTestsAndWritesNothing) {
    ToolRun run = Tool(Data() + " --letter 6 --explain 1 " + Export());
    // The status tells whether the explanation could be given, not whether the patient gets the
    // letter: a verdict of no letter still exits with 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("name range start: \"Adams, Amy\", the walk starts at \"B\": fails\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("verdict: no letter, stopped by name range start\n"), std::string::npos) << run.out;

    run = Tool(Data() + " --letter 5 --explain 2 " + Export());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("status: status 1, chosen all: passes\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("output: would write the line LName=\"Baker\"\nverdict: gets the letter\n"),
              std::string::npos)
        << run.out;

    run = Tool(Data() + " --letter 5 --explain 77 " + Export());
    // An unknown patient does fail the run, yet the reason stands in the normal output with the
    // other explanation lines.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("output: there is no patient 77\n"), std::string::npos) << run.out;

    EXPECT_TRUE(fs::is_empty(exportFolder_)) << "no data file";
    EXPECT_EQ(JournalEntries(), 0);
}

TEST_F(BatchTool, ListShowsEveryDefinition) {
    const ToolRun run = Tool(Data() + " --list");
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so this fixes the tab-separated columns (number, category,
    // name, data file, template), the order by number and the absence of a heading.
    EXPECT_EQ(run.out, "5\t7\tOffice News\tnews.out\tnews.rtf\n6\t7\tNobody\tnobody.out\tnone.rtf\n");
}

// --merge merges the run's file into the definition's template (news.rtf) in the export
// folder's Merged folder, then writes the journal; without its template it merges nothing and
// writes no journal entry.
TEST_F(BatchTool, MergeWritesTheMergedLettersBeforeTheJournal) {
    const std::string templates = folder_.file("templates");
    // The folder is there but still empty, so the first run fails on the template file and not on
    // the folder.
    fs::create_directories(templates);
    const std::string withTemplates = " --templates \"" + templates + "\"";
    ToolRun run = Tool(Data() + " --letter 5 --merge --journal " + Export() + withTemplates);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("letters-batch: no letters merged: cannot read the template "), std::string::npos) << run.err;
    EXPECT_EQ(JournalEntries(), 0);

    // The temporary stream is closed at the end of this statement, so the template is complete on
    // disk before the next run reads it. Its field LName is the heading of the data file's only
    // column.
    std::ofstream(fs::path(templates) / "news.rtf", std::ios::binary)
        << "{\\rtf1\\ansi Dear {\\field{\\*\\fldinst MERGEFIELD LName}{\\fldrslt x}}\\par}";
    run = Tool(Data() + " --letter 5 --merge --journal " + Export() + withTemplates);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string shown = "merged document: ";
    const size_t at = run.out.find(shown);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The path is what stands between the label and the end of that line, hence the position of
    // the line break less the start and length of the label.
    const fs::path document = run.out.substr(at + shown.size(), run.out.find('\n', at) - at - shown.size());
    EXPECT_EQ(document.parent_path(), fs::path(exportFolder_) / "Merged");
    // rfind from position 0 is a test for a prefix; the rest of the file name is left open.
    EXPECT_EQ(document.filename().string().rfind("news ", 0), 0u) << document;
    // One section for each patient, in the order of the data file, with the field's old result x
    // replaced by the last name.
    EXPECT_EQ(RtfSections(ReadFileBytes(document.string())), (std::vector<std::string>{"Dear Adams\n", "Dear Baker\n"}));
    EXPECT_NE(run.out.find("letters merged: 2\njournal entries: 2\n"), std::string::npos) << run.out;
    EXPECT_EQ(JournalEntries(), 2);

    // --pdf: a PDF beside the merged document through LibreOffice, or a plain word that there is none.
    run = Tool(Data() + " --letter 5 --pdf " + Export() + withTemplates);
    // Either outcome passes, since it depends on whether the machine running the test has
    // LibreOffice.
    if (run.status == 0) {
        const size_t pdf = run.out.find("pdf: ");
        ASSERT_NE(pdf, std::string::npos) << run.out;
        const fs::path pdfPath = run.out.substr(pdf + 5, run.out.find('\n', pdf) - pdf - 5);
        EXPECT_EQ(pdfPath.extension(), ".pdf");
        EXPECT_EQ(ReadFileBytes(pdfPath.string()).substr(0, 5), "%PDF-");
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no PDF written: LibreOffice (soffice) is not installed"), std::string::npos) << run.err;
        // The merged document is reported even when the PDF fails. This run has no --merge, so
        // --pdf brings about the merge by itself.
        EXPECT_NE(run.out.find("merged document: "), std::string::npos) << run.out;
    }
}

TEST_F(BatchTool, WrongUseExitsWith2AndWhatIsNotThereWith1) {
    // Status 2 is for arguments that are missing, malformed, unknown or do not go together. Status
    // 1 is for a well-formed call that names a letter, patient or practice that does not exist.
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"--letter 5", 2},
        {Data(), 2},
        {Data() + " --letter five", 2},
        {Data() + " --letter 5 --list", 2},
        {Data() + " --category 7", 2},
        {Data() + " --letter 5 --frobnicate", 2},
        {Data() + " --letter 99", 1},
        {Data() + " --letter 5 --patient 77", 1},
        {"--data \"" + folder_.file("missing") + "\" --list", 1},
        {Data() + " --letter 5 --templates \"" + folder_.path() + "\"", 2},
        {Data() + " --letter 5 --explain 1 --journal", 2},
        {Data() + " --letter 5 --explain", 2},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.arguments);
        const ToolRun run = Tool(test.arguments);
        EXPECT_EQ(run.status, test.status);
        // Each failure, of either kind, names the program on the error stream.
        EXPECT_NE(run.err.find("letters-batch: "), std::string::npos) << run.err;
    }
}

// Definition 5's record is cut short in the file: the list names it by its position and goes on.
TEST_F(BatchTool, ListNamesADamagedDefinitionAndGoesOn) {
    ASSERT_TRUE(tool_test::CutFirstRecord(folder_.path(), kLetterDefinitionFile));
    const ToolRun run = Tool(Data() + " --list");
    // One unreadable definition fails the run even though the other one is listed.
    EXPECT_EQ(run.status, 1);
    // Compared in full, so nothing of the damaged definition may reach the normal output; it
    // appears on the error stream only.
    EXPECT_EQ(run.out, "6\t7\tNobody\tnobody.out\tnone.rtf\n");
    EXPECT_NE(run.err.find("letters-batch: the letter definition at position 5 cannot be read: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
}

}  // namespace
