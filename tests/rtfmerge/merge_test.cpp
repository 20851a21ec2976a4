// The mail merge read back as a reader sees it: every letter's text with its values, through
// templates written the ways Word writes fields, and the sample letters of the demo practice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rtf_text.h"
#include "rtfmerge/data_source.h"
#include "rtfmerge/merge.h"
#include "rtfmerge/rtf_template.h"
#include "test_support/scratch_folder.h"

namespace fs = std::filesystem;
using namespace rtfmerge;

namespace {

constexpr const char kProlog[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\info{\\title Test}}\r\n"
    "\\paperw12240\\paperh15840\\f0\\fs24\r\n";

std::string Template(const std::string &body) { return std::string(kProlog) + body + "}"; }

// Word's own field markup for a merge field with its «name» result.
std::string Field(const std::string &name) {
    return "{\\field{\\*\\fldinst MERGEFIELD " + name + "}{\\fldrslt \\'ab" + name + "\\'bb}}";
}

// Merges in memory and reads the letters back.
std::vector<std::string> MergedLetters(const std::string &templateRtf, const std::string &data,
                                       MergeSummary *summaryOut = nullptr) {
    MergeTemplate compiled;
    DataSource source;
    std::string problem;
    EXPECT_TRUE(CompileTemplate(templateRtf, compiled, problem)) << problem;
    EXPECT_TRUE(ReadDataSource(data, source, problem)) << problem;
    std::string merged;
    const MergeSummary summary = MergeDocument(compiled, source, merged);
    if (summaryOut) *summaryOut = summary;
    EXPECT_EQ(summary.letters, source.records.size());
    return RtfSections(merged);
}

std::string ReadFile(const fs::path &path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path.string(), bytes)) << path;
    return bytes;
}

TEST(DataSource, SplitsLinesAsTheLetterRunsWriteThem) {
    struct Case {
        const char *line;
        std::vector<std::string> values;
    } cases[] = {
        {"\"Smith\"\t\"Anna\"", {"Smith", "Anna"}},
        {"\"Smith\"\t\t\"\"", {"Smith", "", ""}},                        // a bare tab for a missing record
        {"\"say \"\"hi\"\"\"\t\"x\"", {"say \"hi\"", "x"}},             // "" is one quote
        {"\"O\"Brien\"\t\"x\"", {"O\"Brien", "x"}},                     // a lone quote left as it was
        {"\"ends in \"\"\t\"x\"", {"ends in \"", "x"}},
        {"\"a\tb\"\t\"c\"", {"a\tb", "c"}},                             // a tab inside quotes
        {"plain\t\"q\"", {"plain", "q"}},
        {"", {""}},
        {"\"unclosed", {"unclosed"}},
    };
    for (const Case &c : cases) EXPECT_EQ(SplitDataLine(c.line), c.values) << c.line;
}

TEST(DataSource, ReadsHeaderAndEveryLine) {
    DataSource source;
    std::string problem;
    ASSERT_TRUE(ReadDataSource("LName\tFName\r\n\"Smith\"\t\"Anna\"\r\n\r\n\"Lee\"\t\"Bo\"", source, problem));
    EXPECT_EQ(source.names, (std::vector<std::string>{"LName", "FName"}));
    ASSERT_EQ(source.records.size(), 3u);  // the empty line is a letter too; the last has no line end
    EXPECT_EQ(source.records[2], (std::vector<std::string>{"Lee", "Bo"}));
    EXPECT_EQ(source.ColumnOf("fname"), 1);
    EXPECT_EQ(source.ColumnOf("Zip"), -1);
    EXPECT_FALSE(ReadDataSource("", source, problem));
    EXPECT_FALSE(problem.empty());
}

// Fields as Word writes them: plain, with switches, the instruction split over several runs, a
// result of nested groups, a field inside formatting groups, a quoted name.
TEST(Merge, EveryLetterHasItsValuesWhereverTheTemplateHasTheField) {
    const std::string body =
        "Dear " + Field("FName") + " " + Field("LName") + ",\\par\r\n"
        "{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af0 \\insrsid1 MERGE}{\\rtlch\\fcs1 \\insrsid1 FIELD City "
        "\\\\* MERGEFORMAT }}{\\fldrslt {\\rtlch\\fcs1 \\b\\insrsid1 \\'abCity\\'bb}}}\\par\r\n"
        "{\\b {\\i " + Field("Zip") + "}}\\tab {\\field{\\*\\fldinst  MERGEFIELD \"FName\" }{\\fldrslt x}}\\par\r\n"
        "{\\field{\\*\\fldinst DATE}{\\fldrslt 12/18/2026}}\\par\r\n";
    const std::string data =
        "LName\tFName\tCity\tZip\r\n"
        "\"Smith\"\t\"Anna\"\t\"Springfield\"\t\"62704\"\r\n"
        "\"Lee\"\t\"Bo\"\t\"Chatham\"\t\"\"\r\n";
    const std::vector<std::string> letters = MergedLetters(Template(body), data);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0], "Dear Anna Smith,\nSpringfield\n62704\tAnna\n12/18/2026\n");
    EXPECT_EQ(letters[1], "Dear Bo Lee,\nChatham\n\tBo\n12/18/2026\n");
}

TEST(Merge, ValueKeepsTheFormattingOfTheFieldResult) {
    MergeTemplate compiled;
    std::string problem;
    ASSERT_TRUE(CompileTemplate(
        Template("{\\field{\\*\\fldinst MERGEFIELD LName}{\\fldrslt {\\b\\fs28 \\'abLName\\'bb}}}"), compiled,
        problem));
    ASSERT_EQ(compiled.fields.size(), 1u);
    EXPECT_EQ(compiled.fields[0].format, "\\b \\fs28 ");
    DataSource source;
    ASSERT_TRUE(ReadDataSource("LName\r\n\"5 Smith\"\r\n", source, problem));
    std::string merged;
    MergeDocument(compiled, source, merged);
    EXPECT_NE(merged.find("{\\b \\fs28 5 Smith}"), std::string::npos) << merged;
}

TEST(Merge, EscapesBackslashesBracesQuotesAndLettersBeyondAscii) {
    const std::string value = "C:\\Dir {x} \"q\" Jos\xe9 M\xfcller \x80";
    std::string escaped;
    AppendRtfText(value, escaped);
    EXPECT_EQ(escaped, "C:\\\\Dir \\{x\\} \"q\" Jos\\'e9 M\\'fcller \\'80");
    const std::vector<std::string> letters =
        MergedLetters(Template(Field("Name") + "\\par"), "Name\r\n\"C:\\Dir {x} \"\"q\"\" Jos\xe9 M\xfcller \x80\"\r\n");
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0], value + "\n");
}

TEST(Merge, TemplateWithoutFieldsGivesTheSameLetterForEveryLine) {
    const std::vector<std::string> letters =
        MergedLetters(Template("Hello {\\b all}\\par"), "LName\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n");
    EXPECT_EQ(letters, (std::vector<std::string>(3, "Hello all\n")));
}

TEST(Merge, HeaderOnlyDataFileMergesNoLetterAndWritesNoDocument) {
    EXPECT_TRUE(MergedLetters(Template(Field("LName")), "LName\r\n") == std::vector<std::string>{""});
    testsupport::ScratchFolder scratch;
    std::ofstream(scratch.file("t.rtf"), std::ios::binary) << Template(Field("LName"));
    std::ofstream(scratch.file("d.out"), std::ios::binary) << "LName\r\n";
    std::tm when{};
    const MergeOutcome outcome =
        MergeFiles(scratch.file("t.rtf"), scratch.file("d.out"), scratch.file("merged"), when);
    EXPECT_FALSE(outcome.merged);
    EXPECT_NE(outcome.problem.find("no letters"), std::string::npos) << outcome.problem;
    EXPECT_FALSE(fs::exists(scratch.file("merged")) && !fs::is_empty(scratch.file("merged")));
}

TEST(Merge, FieldTheDataFileLacksStaysVisible) {
    MergeSummary summary;
    const std::vector<std::string> letters =
        MergedLetters(Template(Field("LName") + " " + Field("Nickname") + Field("Nickname")), "LName\r\n\"Smith\"\r\n",
                      &summary);
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0], "Smith " + MissingFieldMark("Nickname") + MissingFieldMark("Nickname"));
    EXPECT_EQ(summary.missingFields, std::vector<std::string>{"Nickname"});
}

TEST(Merge, ShortLineLeavesItsLastFieldsEmpty) {
    const std::vector<std::string> letters =
        MergedLetters(Template(Field("A") + "-" + Field("B")), "A\tB\r\n\"1\"\r\n");
    EXPECT_EQ(letters, std::vector<std::string>{"1-"});
}

TEST(Merge, RefusesWhatIsNotAWholeRtfDocument) {
    MergeTemplate compiled;
    std::string problem;
    for (const char *text : {"", "plain text", "{\\rtf1 {\\b open", "{\\rtf1 {\\b x}"}) {
        problem.clear();
        EXPECT_FALSE(CompileTemplate(text, compiled, problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
    EXPECT_TRUE(CompileTemplate("{\\rtf1 a \\{ b}", compiled, problem));  // an escaped brace opens no group
}

TEST(MergeFiles, WritesANewDocumentNamedByTemplateDateAndTimeAndNeverOverwrites) {
    testsupport::ScratchFolder scratch;
    std::ofstream(scratch.file("birthday.rtf"), std::ios::binary) << Template(Field("LName") + "\\par");
    std::ofstream(scratch.file("bday.out"), std::ios::binary) << "LName\r\n\"Smith\"\r\n\"Lee\"\r\n";
    std::tm when{};
    when.tm_year = 126, when.tm_mon = 11, when.tm_mday = 18, when.tm_hour = 21, when.tm_min = 7, when.tm_sec = 3;
    const std::string folder = scratch.file("merged");
    const MergeOutcome first = MergeFiles(scratch.file("birthday.rtf"), scratch.file("bday.out"), folder, when);
    const MergeOutcome second = MergeFiles(scratch.file("birthday.rtf"), scratch.file("bday.out"), folder, when);
    ASSERT_TRUE(first.merged) << first.problem;
    ASSERT_TRUE(second.merged) << second.problem;
    EXPECT_EQ(fs::path(first.documentPath).filename(), "birthday 2026-12-18 21.07.03.rtf");
    EXPECT_EQ(fs::path(second.documentPath).filename(), "birthday 2026-12-18 21.07.03 (2).rtf");
    EXPECT_EQ(RtfSections(ReadFile(first.documentPath)), (std::vector<std::string>{"Smith\n", "Lee\n"}));
    EXPECT_EQ(first.summary.letters, 2u);

    // A folder named in Windows-1252 (as the program's paths are) and not there yet, two levels deep.
    const std::string accented = scratch.path() + "/Export\xe9/Merged";
    const MergeOutcome elsewhere = MergeFiles(scratch.file("birthday.rtf"), scratch.file("bday.out"), accented, when);
    ASSERT_TRUE(elsewhere.merged) << elsewhere.problem;
    std::string written;
    EXPECT_TRUE(ReadWholeFile(elsewhere.documentPath, written)) << elsewhere.documentPath;
    EXPECT_EQ(RtfSections(written).size(), 2u);

    const MergeOutcome missing = MergeFiles(scratch.file("none.rtf"), scratch.file("bday.out"), folder, when);
    EXPECT_FALSE(missing.merged);
    EXPECT_NE(missing.problem.find("none.rtf"), std::string::npos);
}

// The demo practice's sample letters: each template with its letter's data file (the golden
// files of the letter runs) merges every line into a letter reading as the template does with
// that line's values in its fields, and no field of a template is missing from its data file.
struct SampleLetter {
    const char *templateName;
    const char *dataFile;
};

const SampleLetter kSampleLetters[] = {
    {"birthday.rtf", "bday.out"},     {"kidsbday.rtf", "kidsbday.out"}, {"recall.rtf", "recall.out"},
    {"perio.rtf", "perio.out"},       {"refdoc.rtf", "refdoc.out"},     {"refpat.rtf", "refpat.out"},
    {"welcome.rtf", "welcome.out"},   {"newpat.rtf", "newpat.out"},     {"inactive.rtf", "inactive.out"},
    {"missed.rtf", "missed.out"},     {"collect.rtf", "collect.out"},   {"agreemnt.rtf", "pmtp.out"},
    {"ppstmt.rtf", "ppstmt.out"},     {"benefits.rtf", "benefits.out"}, {"medhist.rtf", "medhist.out"},
    {"txplan.rtf", "txplan.out"},     {"apptrem.rtf", "apptrem.out"},   {"news.rtf", "news.out"},
    {"rxfollow.rtf", "rxfollow.out"}, {"apptconf.rtf", "apptconf.out"}, {"postop.rtf", "postop.out"},
    {"thanks.rtf", "thanks.out"},
};

TEST(SampleLetters, EveryTemplateMergesItsLettersDataFile) {
    const fs::path templates = fs::path(SOURCE_DIR) / "samples" / "templates";
    const fs::path golden = fs::path(SOURCE_DIR) / "tests" / "golden";
    size_t templatesSeen = 0;
    for (const SampleLetter &sample : kSampleLetters) {
        SCOPED_TRACE(sample.templateName);
        MergeTemplate compiled;
        DataSource source;
        std::string problem;
        ASSERT_TRUE(CompileTemplate(ReadFile(templates / sample.templateName), compiled, problem)) << problem;
        ASSERT_TRUE(ReadDataSource(ReadFile(golden / sample.dataFile), source, problem)) << problem;
        // One more letter whose every value names its column, so that a data file the demo run
        // found nobody for still merges a letter, and a value put in the wrong place shows.
        std::vector<std::string> named;
        for (const std::string &name : source.names) named.push_back("v:" + name);
        source.records.push_back(named);
        ASSERT_FALSE(compiled.fields.empty());
        std::string merged;
        const MergeSummary summary = MergeDocument(compiled, source, merged);
        EXPECT_TRUE(summary.missingFields.empty()) << summary.missingFields.front();
        // What a letter must read: the template's own text with each «field» shown as its value.
        const std::vector<std::string> shownTemplate = RtfSections(ReadFile(templates / sample.templateName));
        ASSERT_EQ(shownTemplate.size(), 1u);
        const std::vector<std::string> letters = RtfSections(merged);
        ASSERT_EQ(letters.size(), source.records.size());
        for (size_t r = 0; r < letters.size(); ++r) {
            std::string expected = shownTemplate[0];
            for (const TemplateField &field : compiled.fields) {
                const int column = source.ColumnOf(field.name);
                ASSERT_GE(column, 0) << field.name;
                const std::vector<std::string> &record = source.records[r];
                const std::string placeholder = "\xab" + field.name + "\xbb";
                const size_t at = expected.find(placeholder);
                ASSERT_NE(at, std::string::npos) << field.name;
                expected.replace(at, placeholder.size(), size_t(column) < record.size() ? record[size_t(column)] : "");
            }
            EXPECT_EQ(letters[r], expected) << "letter " << r;
        }
        ++templatesSeen;
    }
    size_t templatesShipped = 0;
    for (const auto &entry : fs::directory_iterator(templates)) templatesShipped += entry.path().extension() == ".rtf";
    EXPECT_EQ(templatesSeen, templatesShipped);  // a template added without its data file is caught here
}

}  // namespace
