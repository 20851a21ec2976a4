// What the Word merge says to Word for each command set, natively: the version code of the
// setting, the quoted commands, the template path and the steps of every set in their order.
#include "wordmerge/word_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/environment.h"
#include "test_support/scratch_folder.h"

namespace {

// The tests build the expected steps with Exec and Poke, ask the merge code for its own, and
// compare both as text produced by Describe. That text holds kind, item, command and timeout, so a
// difference in any of them fails and shows up readably. Settings tests work on a profile file in
// a private folder instead, reached through an environment variable.
WordStep Exec(const char *text, int32_t timeout) { return WordStep{WordStep::Execute, text, "", timeout}; }
WordStep Poke(const char *text, int32_t timeout) { return WordStep{WordStep::Poke, text, "ListName", timeout}; }

std::string Describe(const WordStep &step) {
    return (step.kind == WordStep::Poke ? "poke " + step.item + "=" : std::string("execute ")) + step.text + " (" +
           std::to_string(step.timeoutMs) + " ms)";
}

// The "main: " prefix marks where the main step sits, so the same steps split at another place do
// not compare equal.
std::vector<std::string> Describe(const WordMergeSteps &steps) {
    std::vector<std::string> lines;
    for (const WordStep &step : steps.beforeMain) lines.push_back(Describe(step));
    lines.push_back("main: " + Describe(steps.mainStep));
    for (const WordStep &step : steps.closing) lines.push_back(Describe(step));
    return lines;
}

// 6 and 3 give code 3, 2 gives 2, 1 gives 1, and anything else falls back to 2. Where both
// positions hold a digit these rows follow the fifth: "6xxx2" gives 2. "W1" has its digit in
// neither place and gets the fallback.
TEST(WordVersionCode, FirstAndFifthCharactersChooseTheCommandSet) {
    struct Case {
        const char *value;
        int code;
    } cases[] = {
        {"WORD6", 3}, {"6", 3},      {"WORD3", 3}, {"3", 3},     {"WORD2", 2},  {"2", 2},
        {"WORD1", 1}, {"1", 1},      {"WORD7", 2}, {"WORD", 2},  {"", 2},       {"6xxx2", 2},
        {"2xxx1", 1}, {"WORD61", 3}, {"word2", 2}, {"W1", 2},    {"xxxx6", 3},
    };
    for (const Case &c : cases) EXPECT_EQ(WordVersionCodeOf(c.value), c.code) << '"' << c.value << '"';
    EXPECT_EQ(WordVersionCodeOf(nullptr), 2);
}

TEST(WordCommands, PathsAreQuotedAndAQuoteInAPathGivesNoCommand) {
    EXPECT_EQ(FileOpenCommand("C:\\Docs\\bday.dot"), std::optional<std::string>("[FileOpen(\"C:\\Docs\\bday.dot\")]"));
    EXPECT_EQ(DataSourceCommand("C:\\Export\\bday.out"),
              std::optional<std::string>("[MailMergeOpenDataSource(\"C:\\Export\\bday.out\",1)]"));
    // An empty path still yields a command; an empty optional is kept for paths that cannot be
    // quoted.
    EXPECT_EQ(FileOpenCommand(""), std::optional<std::string>("[FileOpen(\"\")]"));
    // A quote would close the string and let the rest of the name run as commands of its own.
    EXPECT_FALSE(FileOpenCommand("C:\\Docs\\a\")][FileExit]"));
    EXPECT_FALSE(DataSourceCommand("C:\\Export\\a\",0)][FileExit][x(\""));
    EXPECT_FALSE(DataSourceCommand(std::string("C:\\Export\\a\nb")));
    // A path that cannot be quoted leaves no steps at all, rather than a set with one step
    // missing.
    EXPECT_FALSE(MergeStepsFor(3, false, "C:\\Export\\a\"b", "a\"b"));
}

// Each command set of Word's, step by step: data source path C:\E\bday.out, file name bday.out.
TEST(WordCommands, EveryCommandSetInItsOrderWithItsTimeouts) {
    struct Case {
        int code;
        bool print;
        std::vector<WordStep> expected;  // before the main step, the main step, the closing steps
        // Index of the main step in the flat list. For code 3 with printing it is 3: three steps
        // come before, the first FileClose(2) is the main step, and two closing steps follow.
        size_t beforeMain;
    };
    const WordStep source = Exec("[MailMergeOpenDataSource(\"C:\\E\\bday.out\",1)]", 0);
    const WordStep prev = Exec("[PrevWindow()]", 5000);
    // Printing changes the sets unequally: code 3 drops AppRestore and gains FilePrintDefault and
    // a second FileClose, code 2 only drops AppRestore, and code 1 stays the same.
    const Case cases[] = {
        {3, false, {Exec("[AppRestore]", 10000), source, Exec("[MailMergeToDoc]", 0), prev, Exec("[FileClose(2)]", 7000)}, 2},
        {3, true,
         {source, Exec("[MailMergeToDoc]", 0), Exec("[FilePrintDefault]", 0), Exec("[FileClose(2)]", 0), prev,
          Exec("[FileClose(2)]", 7000)},
         3},
        {2, false,
         {Exec("[AppRestore]", 10000), Poke("bday.out", 5000), Exec("[FilePrintMergeToDoc]", 0), prev,
          Exec("[AppRestore]", 7000), Exec("[FileClose(2)]", 7000)},
         2},
        {2, true,
         {Poke("bday.out", 5000), Exec("[FilePrintMergeToDoc]", 0), prev, Exec("[AppRestore]", 7000),
          Exec("[FileClose(2)]", 7000)},
         1},
        {1, false,
         {Poke("bday.out", 5000), Exec("[FilePrintMerge .NewDocument]", 0), prev, Exec("[AppRestore]", 7000),
          Exec("[FileClose(2)]", 7000)},
         1},
        {1, true,
         {Poke("bday.out", 5000), Exec("[FilePrintMerge .NewDocument]", 0), prev, Exec("[AppRestore]", 7000),
          Exec("[FileClose(2)]", 7000)},
         1},
    };
    for (const Case &c : cases) {
        std::optional<WordMergeSteps> steps = MergeStepsFor(c.code, c.print, "C:\\E\\bday.out", "bday.out");
        // The optional is dereferenced below, so a missing set has to end the test here.
        ASSERT_TRUE(steps);
        WordMergeSteps expected;
        expected.beforeMain.assign(c.expected.begin(), c.expected.begin() + static_cast<long>(c.beforeMain));
        expected.mainStep = c.expected[c.beforeMain];
        expected.closing.assign(c.expected.begin() + static_cast<long>(c.beforeMain) + 1, c.expected.end());
        EXPECT_EQ(Describe(*steps), Describe(expected)) << "code " << c.code << " print " << c.print;
    }
    EXPECT_EQ(Describe(FailureCloseStep()), "execute [FileClose(2)] (7000 ms)");
}

// The limit lies between 4 and 5: a count of 4 still allows closing, 5 no longer does.
TEST(WordCommands, TheTemplateIsClosedOnlyWhenTheTableHadRoom) {
    for (int count : {0, 1, 4}) EXPECT_TRUE(MergeMayClose(count)) << count;
    for (int count : {5, 6}) EXPECT_FALSE(MergeMayClose(count)) << count;
}

// The settings come from TOLVANE.INI in a configuration folder of the test's own.
class WordSettingsTest : public ::testing::Test {
protected:
    void WriteProfile(const std::string &text) { testsupport::WriteFileBytes(folder_.file("TOLVANE.INI"), text); }

private:
    // Must be declared before config_, whose initializer takes its path; members are built in
    // order of declaration and destroyed in reverse, so the variable is restored before the folder
    // goes.
    testsupport::ScratchFolder folder_{"wordmerge-settings"};
    testsupport::ScopedEnvironment config_{"TOLVANE_CONFIG", folder_.path()};
};

// An absent setting gives 3, unlike an empty value, for which WordVersionCodeOf gives 2. The
// second check also shows that the profile is read again on each call.
TEST_F(WordSettingsTest, WordProcessorAbsentChoosesCodeThree) {
    EXPECT_EQ(WordVersionCode(), 3);
    WriteProfile("[GENERAL]\nWordProcessor=WORD2\n");
    EXPECT_EQ(WordVersionCode(), 2);
}

TEST_F(WordSettingsTest, TemplatePathIsDocPathWithTheNameAppended) {
    EXPECT_EQ(WordTemplatePath("bday.dot"), "bday.dot");
    WriteProfile("[GENERAL]\nDocPath=C:\\Tolvane\\Docs\\\n");
    EXPECT_EQ(WordTemplatePath("bday.dot"), "C:\\Tolvane\\Docs\\bday.dot");
    WriteProfile("[GENERAL]\nDocPath=C:\\Docs\n");
    // The two parts are joined without a separator, so DocPath needs its own trailing backslash to
    // name a file inside that folder.
    EXPECT_EQ(WordTemplatePath("bday.dot"), "C:\\Docsbday.dot");
}

}  // namespace
