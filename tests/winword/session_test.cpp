// The Word stand-in's commands as the letters program sends them, without DDE: which strings it
// reads, which it refuses, and what each command set leaves behind (merged documents, printed
// copies, the open windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rtf_text.h"
#include "rtfmerge/merge.h"
#include "session.h"
#include "test_support/scratch_folder.h"
#include "word_commands.h"

namespace fs = std::filesystem;
using namespace winword;

namespace {

// Two tests hand command strings straight to ParseWordCommands; the others drive a Session through
// Execute and Poke on the StandIn fixture. The fixture writes a template with one merge field and
// a data source of two records into a scratch folder, and a Recorder supplies the clock and the
// printer's outcome. Results are then read back from the output and print folders as plain letter
// text. Order matters throughout: the template is opened on the System topic before its own topic
// answers, and a data source must be attached before a merge can succeed.
TEST(WordCommands, ReadsTheCommandStringsOfEveryCommandSet) {
    struct Case {
        const char *text;
        std::vector<CommandKind> kinds;
        const char *path;
    } cases[] = {
        {"[FileOpen(\"C:\\Docs\\birthday.rtf\")]", {CommandKind::kFileOpen}, "C:\\Docs\\birthday.rtf"},
        {"[MailMergeOpenDataSource(\"C:\\export\\bday.out\",1)]", {CommandKind::kMailMergeOpenDataSource},
         "C:\\export\\bday.out"},
        {"[MailMergeToDoc]", {CommandKind::kMailMergeToDoc}, ""},
        {"[FilePrintMergeToDoc]", {CommandKind::kFilePrintMergeToDoc}, ""},
        {"[FilePrintMerge .NewDocument]", {CommandKind::kFilePrintMergeNewDocument}, ""},
        {"[FilePrintDefault]", {CommandKind::kFilePrintDefault}, ""},
        {"[FileClose(2)]", {CommandKind::kFileClose}, ""},
        {"[PrevWindow()]", {CommandKind::kPrevWindow}, ""},
        {"[AppRestore]", {CommandKind::kAppRestore}, ""},
        {" [appRestore] [fileclose 2] ", {CommandKind::kAppRestore, CommandKind::kFileClose}, ""},
    };
    // The last row shows how loosely the text is read: names match in any case, blanks may
    // surround the brackets, and an argument may stand without parentheses, so " [appRestore]
    // [fileclose 2] " gives two commands.
    for (const Case &c : cases) {
        std::vector<WordCommand> commands;
        std::string problem;
        ASSERT_TRUE(ParseWordCommands(c.text, commands, problem)) << c.text << ": " << problem;
        // The count has to match before the loop, because kinds[i] and commands[0] are indexed
        // without further checks.
        ASSERT_EQ(commands.size(), c.kinds.size()) << c.text;
        for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].kind, c.kinds[i]) << c.text;
        EXPECT_EQ(commands[0].path, c.path) << c.text;
    }
}

// One unreadable command refuses the whole string: "[AppRestore][Nonsense]" fails although its
// first half is valid. Arguments are checked for type, number and order too, and FilePrintMerge is
// only read together with .NewDocument.
TEST(WordCommands, RefusesWhatItCannotRead) {
    for (const char *text : {"", "FileOpen(\"a\")", "[FileOpen(\"a\")", "[FileOpen()]", "[FileOpen(\"a)]",
                             "[FileOpen(1)]", "[FileSaveAs(\"a\")]", "[FilePrintMerge]", "[FileClose(\"x\")]",
                             "[MailMergeOpenDataSource(1,\"a\")]", "[AppRestore][Nonsense]", "[FileClose(2,3)]"}) {
        std::vector<WordCommand> commands;
        std::string problem;
        EXPECT_FALSE(ParseWordCommands(text, commands, problem)) << text;
        // A refusal must also give its reason in `problem`.
        EXPECT_FALSE(problem.empty()) << text;
    }
}

class Recorder : public Surroundings {
public:
    void Log(const std::string &line) override { lines.push_back(line); }
    void Restore() override { ++restores; }
    // The printer's name is filled in whatever the outcome, but the path is kept only for
    // kPrinted, so `printed` lists successful prints alone.
    Printing PrintOnDefaultPrinter(const std::string &path, std::string &name) override {
        name = "Office Laser";
        if (printer == Printing::kPrinted) printed.push_back(path);
        return printer;
    }
    // A fixed clock makes file names predictable. tm counts years from 1900 and months from 0, so
    // 126 and 11 mean December 2026, and the merged file is named "birthday 2026-12-18
    // 09.00.00.rtf".
    std::tm Now() override {
        std::tm when{};
        when.tm_year = 126, when.tm_mon = 11, when.tm_mday = 18, when.tm_hour = 9;
        return when;
    }
    std::vector<std::string> lines, printed;
    int restores = 0;
    // Read at every print, so a test may change it while a session is running. With the default,
    // printed output is expected as a file in the print folder.
    Printing printer = Printing::kNoPrinter;
};

// The field's stored result "x" must be replaced by the record's FName, and \par becomes the line
// end: "Dear Anna,\n" for the first record.
constexpr const char kTemplate[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\field{\\*\\fldinst MERGEFIELD FName}{\\fldrslt x}},\\par}";

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        templatePath = scratch.file("birthday.rtf");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a session opens it. Binary mode keeps the bytes as written, which matters for the \r\n
        // line ends of the data source below.
        std::ofstream(templatePath, std::ios::binary) << kTemplate;
        fs::create_directories(scratch.file("export"));
        std::ofstream(scratch.file("export/bday.out"), std::ios::binary) << "FName\r\n\"Anna\"\r\n\"Bo\"\r\n";
        // The export folder carries its trailing slash because file names are appended to it
        // directly. The other two folders are only named here, not created.
        folders = {scratch.file("export") + "/", scratch.file("merged"), scratch.file("printed")};
    }
    // A folder that was never created counts as empty; directory_iterator would throw on it. The
    // order of entries is unspecified, so callers check the count before they use the first one.
    std::vector<std::string> Files(const std::string &folder) {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().string());
        return names;
    }
    // Gives one string per RTF section, which is one per letter, so a comparison checks the number
    // and order of letters as well as their text.
    std::vector<std::string> LettersIn(const std::string &path) {
        std::string bytes;
        EXPECT_TRUE(rtfmerge::ReadWholeFile(path, bytes));
        return RtfSections(bytes);
    }

    testsupport::ScratchFolder scratch;
    std::string templatePath;
    Folders folders;
    Recorder recorder;
};

const std::vector<std::string> kLetters = {"Dear Anna,\n", "Dear Bo,\n"};

// The command sets as the letters program sends them after [FileOpen(...)] on "System", all on
// the template's own topic: each merges both letters into one new document and ends with every
// window it opened for the merge closed, or the merged document left open.
TEST_F(StandIn, EveryCommandSetMergesTheLetters) {
    struct Step {
        const char *execute;  // or, when null, the ListName poke
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        bool prints;
    };
    // The steps keep only c_str() pointers into this string, so it must outlive `cases` and stay
    // unchanged.
    const std::string dataSource = "[MailMergeOpenDataSource(\"" + folders.exportFolder + "bday.out\",1)]";
    const Case cases[] = {
        {"code 3", {{"[AppRestore]"}, {dataSource.c_str()}, {"[MailMergeToDoc]"}, {"[PrevWindow()]"}, {"[FileClose(2)]"}},
         false},
        {"code 3 print",
         {{dataSource.c_str()}, {"[MailMergeToDoc]"}, {"[FilePrintDefault]"}, {"[FileClose(2)]"}, {"[PrevWindow()]"},
          {"[FileClose(2)]"}},
         true},
        {"code 2",
         {{"[AppRestore]"}, {nullptr}, {"[FilePrintMergeToDoc]"}, {"[PrevWindow()]"}, {"[AppRestore]"},
          {"[FileClose(2)]"}},
         false},
        {"code 1",
         {{nullptr}, {"[FilePrintMerge .NewDocument]"}, {"[PrevWindow()]"}, {"[AppRestore]"}, {"[FileClose(2)]"}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scratch folder and one fixed clock, so their merged files have the
        // same name. Without this clearing, a case that wrote nothing could pass on its
        // predecessor's file.
        fs::remove_all(folders.outputFolder);
        fs::remove_all(folders.printFolder);
        // A new session for each case starts with no open windows, which the next check relies on.
        Session session(folders, recorder);
        EXPECT_FALSE(session.AnswersTopic(templatePath));
        ASSERT_TRUE(session.Execute(Session::kSystemTopic, "[FileOpen(\"" + templatePath + "\")]"));
        ASSERT_TRUE(session.AnswersTopic(templatePath));
        for (const Step &step : c.steps) {
            // The poke passes a bare file name that is looked up in the export folder, while the
            // execute variant carries the full path.
            const bool done = step.execute ? session.Execute(templatePath, step.execute)
                                           : session.Poke(templatePath, "ListName", "bday.out");
            ASSERT_TRUE(done) << (step.execute ? step.execute : "poke") << ": " << recorder.lines.back();
        }
        const std::vector<std::string> merged = Files(folders.outputFolder);
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(fs::path(merged[0]).filename(), "birthday 2026-12-18 09.00.00.rtf");
        EXPECT_EQ(LettersIn(merged[0]), kLetters);
        const std::vector<std::string> printed = Files(folders.printFolder);
        // The recorder reports no printer here, so the printing set must leave exactly one file in
        // the print folder and the other sets none.
        ASSERT_EQ(printed.size(), c.prints ? 1u : 0u);
        if (c.prints) {
            EXPECT_EQ(LettersIn(printed[0]), kLetters);
        }
        // The template was closed: its topic is no longer answered.
        EXPECT_FALSE(session.AnswersTopic(templatePath));
    }
}

TEST_F(StandIn, PrintsOnTheDefaultPrinterWhenThereIsOne) {
    recorder.printer = Surroundings::Printing::kPrinted;
    Session session(folders, recorder);
    ASSERT_TRUE(session.Execute(Session::kSystemTopic, "[FileOpen(\"" + templatePath + "\")]"));
    ASSERT_TRUE(session.Poke(templatePath, "ListName", "bday.out"));
    ASSERT_TRUE(session.Execute(templatePath, "[MailMergeToDoc]"));
    ASSERT_TRUE(session.Execute(templatePath, "[FilePrintDefault]"));
    ASSERT_EQ(recorder.printed.size(), 1u);
    EXPECT_EQ(LettersIn(recorder.printed[0]), kLetters);
    EXPECT_TRUE(Files(folders.printFolder).empty());
    // The merged document is still open, so the same command now reaches a printer that fails.
    recorder.printer = Surroundings::Printing::kFailed;
    EXPECT_FALSE(session.Execute(templatePath, "[FilePrintDefault]"));  // a failed print is not reported done
}

// What could not be done is acknowledged negatively and leaves nothing written.
TEST_F(StandIn, RefusesWhatItCannotDo) {
    Session session(folders, recorder);
    EXPECT_FALSE(session.Execute(Session::kSystemTopic, ""));  // the empty command of a missing template
    EXPECT_FALSE(session.Execute(Session::kSystemTopic, "[FileOpen(\"" + scratch.file("none.rtf") + "\")]"));
    EXPECT_FALSE(session.Execute(Session::kSystemTopic, "[FileSaveAs(\"x\")]"));
    EXPECT_FALSE(session.Execute(Session::kSystemTopic, "[MailMergeToDoc]"));  // nothing open
    EXPECT_FALSE(session.Execute(Session::kSystemTopic, "[FileClose(2)]"));
    // From here on a document is open, so the refusals that follow have causes other than an empty
    // session.
    ASSERT_TRUE(session.Execute(Session::kSystemTopic, "[FileOpen(\"" + templatePath + "\")]"));
    EXPECT_FALSE(session.Execute(templatePath, "[MailMergeToDoc]"));  // no data source
    EXPECT_FALSE(session.Execute(templatePath, "[MailMergeOpenDataSource(\"" + scratch.file("none.out") + "\",1)]"));
    EXPECT_FALSE(session.Poke(templatePath, "ListName", "none.out"));
    EXPECT_FALSE(session.Poke(templatePath, "ListName", "../birthday.rtf"));  // not a bare name
    EXPECT_FALSE(session.Poke(templatePath, "Other", "bday.out"));
    // The refused data sources above must not have been attached, or this merge would go through.
    // It is also the last command before the log is read, so its reason has to be the last line.
    EXPECT_FALSE(session.Execute(templatePath, "[FilePrintMerge .NewDocument]"));
    EXPECT_TRUE(Files(folders.outputFolder).empty());
    EXPECT_NE(recorder.lines.back().find("no data source"), std::string::npos) << recorder.lines.back();

    // A data source with only its header merges no letter.
    std::ofstream(scratch.file("export/empty.out"), std::ios::binary) << "FName\r\n";
    // Attaching succeeds even without records; the refusal comes only at the merge, and again no
    // file may appear.
    ASSERT_TRUE(session.Poke(templatePath, "ListName", "empty.out"));
    EXPECT_FALSE(session.Execute(templatePath, "[MailMergeToDoc]"));
    EXPECT_TRUE(Files(folders.outputFolder).empty());
}

}  // namespace
