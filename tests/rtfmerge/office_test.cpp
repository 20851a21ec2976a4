// A real word processor opens what the merge writes: LibreOffice, run headless, turns a merged
// document into a PDF, and each page of it holds one letter with every one of its values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "rtfmerge/data_source.h"
#include "rtfmerge/merge.h"
#include "test_support/scratch_folder.h"

namespace fs = std::filesystem;
using namespace rtfmerge;

namespace {

bool HaveProgram(const char *name) {
#if defined(_WIN32)
    (void)name;
    return false;  // LibreOffice runs beside the native build only
#else
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Windows-1252 bytes as UTF-8, which LibreOffice writes its text in (the letters beyond ASCII
// that the test's values use).
std::string Utf8(const std::string &ansi) {
    std::string out;
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += char(0xC0 | (byte >> 6));
            out += char(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string Quoted(const std::string &path) { return "'" + path + "'"; }

TEST(WordProcessor, OpensMergedLettersOneAPageWithEveryValue) {
    if (!HaveProgram("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
    if (!HaveProgram("pdftotext") || !HaveProgram("pdfinfo"))
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed; scripts/setup.sh installs them";
    testsupport::ScratchFolder scratch;
    const fs::path source = SOURCE_DIR;
    // The sample Birthday letter with its golden data file, plus a letter whose values need
    // RTF's escapes.
    std::string data;
    ASSERT_TRUE(ReadWholeFile((source / "tests/golden/bday.out").string(), data));
    data += "\"Jos\xe9 {M\xfcller}\"\t\"Ren\xe9\"\t\"\"\t\"\"\t\"06/21/1980\"\t\"Mr. M\xfcller\\Sr\"\t\"\"\t\"1 \"\"Elm\"\" St\"\r\n";
    const std::string dataPath = scratch.file("bday.out");
    std::ofstream(dataPath, std::ios::binary) << data;
    std::tm when{};
    const MergeOutcome outcome =
        MergeFiles((source / "samples/templates/birthday.rtf").string(), dataPath, scratch.file("merged"), when);
    ASSERT_TRUE(outcome.merged) << outcome.problem;
    fs::copy_file(outcome.documentPath, scratch.file("letters.rtf"));

    const std::string command = "soffice -env:UserInstallation=file://" + scratch.path() +
                                "/profile --headless --convert-to pdf --outdir " + Quoted(scratch.path()) + " " +
                                Quoted(scratch.file("letters.rtf")) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string pdf = scratch.file("letters.pdf");
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice wrote no PDF";

    DataSource letters;
    std::string problem;
    ASSERT_TRUE(ReadDataSource(data, letters, problem));
    ASSERT_EQ(std::system(("pdfinfo " + Quoted(pdf) + " > " + Quoted(scratch.file("info.txt"))).c_str()), 0);
    std::string info;
    ASSERT_TRUE(ReadWholeFile(scratch.file("info.txt"), info));
    EXPECT_NE(info.find("Pages:           " + std::to_string(letters.records.size()) + "\n"), std::string::npos)
        << "one letter a page: " << info;
    for (size_t r = 0; r < letters.records.size(); ++r) {
        const std::string page = std::to_string(r + 1), text = scratch.file("page" + page + ".txt");
        ASSERT_EQ(std::system(("pdftotext -enc UTF-8 -f " + page + " -l " + page + " " + Quoted(pdf) + " " + Quoted(text))
                                  .c_str()),
                  0);
        std::string shown;
        ASSERT_TRUE(ReadWholeFile(text, shown));
        for (const std::string &value : letters.records[r])
            EXPECT_NE(shown.find(Utf8(value)), std::string::npos) << "page " << page << " lacks " << value << ":\n" << shown;
    }
}

}  // namespace
