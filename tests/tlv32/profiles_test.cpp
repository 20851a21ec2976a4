// Profiles: the INI reader and writer behind TOLVANE.INI and TVENGINE.INI, every key's default,
// and the folders derived from the profile.
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using tlv32test::ConfigFolder;
using tlv32test::ScopedEnvironment;

namespace {

// Reads one profile value through a local buffer and returns it as a string. The size given must
// not exceed the 260 bytes of that buffer, since it is passed on unchecked.
std::string ProfileString(const char *section, const char *key, const char *defaultText = "",
                          const char *profile = "TOLVANE", int16_t size = 260) {
    char buffer[260];
    // Filled with letters so that a reader that forgets the terminator shows up as trailing x
    // characters.
    std::memset(buffer, 'x', sizeof buffer);
    TLV_GetProfileString(section, key, defaultText, buffer, size, profile);
    return buffer;
}

TEST(Profiles, EveryKeyHasTheDefaultItsCallersPassWhenTheProfileIsMissing) {
    ConfigFolder config;
    EXPECT_EQ(ProfileString("GENERAL", "WordProcessor", "WORD6"), "WORD6");
    EXPECT_EQ(ProfileString("GENERAL", "DocPath"), "");
    EXPECT_EQ(ProfileString("GENERAL", "ExePath"), "");
    EXPECT_EQ(TLV_GetProfileInt("NETWORK", "Station", 1, "TOLVANE"), 1);
    EXPECT_EQ(TLV_GetProfileInt("SELPAT", "SelectBy", 148, "TOLVANE"), 148);
    EXPECT_EQ(TLV_GetProfileInt("SELPAT", "SelectByID", 0, "TOLVANE"), 0);
    // A null profile name stands for TOLVANE, as the tests below show by writing with the name and
    // reading back with null.
    EXPECT_EQ(TLV_GetProfileInt("FAMILY", "EditFamilyID", 0, nullptr), 0);
    EXPECT_EQ(TLV_GetEngineProfileInt("TVCTREEM", "RETRY", 10), 10);
    EXPECT_EQ(TLV_GetEngineProfileInt("TVCTREEM", "PAUSE", 0), 0);
}

TEST(Profiles, SectionsAndKeysIgnoreCaseAndTheFirstOfTwinsCounts) {
    ConfigFolder config;
    config.WriteFile("TOLVANE.INI",
                     "; station settings\r\n"
                     "[general]\r\n"
                     "  wordprocessor =  WORD97  \r\n"
                     "DocPath=\"  C:\\Templates\\  \"\r\n"
                     "WordProcessor=WORD2\r\n"
                     "[NETWORK]\r\n"
                     "Station=07\r\n"
                     "[General]\r\n"
                     "ExePath=C:\\Late\r\n");
    // Blanks around the key and the unquoted value are dropped, and WORD97 wins over the later
    // WORD2.
    EXPECT_EQ(ProfileString("GENERAL", "WordProcessor", "WORD6"), "WORD97");
    EXPECT_EQ(ProfileString("GENERAL", "DocPath"), "  C:\\Templates\\  ");  // quotes keep the blanks
    EXPECT_EQ(ProfileString("GENERAL", "ExePath", "none"), "none");       // only the first [General] counts
    // The leading zero does not make the number octal or invalid: "07" is read as 7.
    EXPECT_EQ(TLV_GetProfileInt("network", "STATION", 1, nullptr), 7);
}

TEST(Profiles, NumbersTakeTheirLeadingDigitsAndFallBackToTheDefault) {
    ConfigFolder config;
    config.WriteFile("TOLVANE.INI",
                     "[N]\nPlain=12\nSigned=-3\nTrailing=42 stations\nWord=many\nEmpty=\nHuge=99999999999\n");
    // The default passed is 5, so an expected 5 means that no number was found: a word, an empty
    // value or an absent key. "42 stations" stops at the blank and gives 42, and the value too
    // large for 32 bits is held at INT32_MAX instead of wrapping.
    struct Case {
        const char *key;
        int32_t expected;
    } cases[] = {{"Plain", 12}, {"Signed", -3}, {"Trailing", 42}, {"Word", 5},
                 {"Empty", 5},  {"Missing", 5}, {"Huge", INT32_MAX}};
    for (const Case &c : cases) EXPECT_EQ(TLV_GetProfileInt("N", c.key, 5, nullptr), c.expected) << c.key;
}

TEST(Profiles, WritingChangesOneValueAndKeepsEveryOtherLine) {
    ConfigFolder config;
    const std::string before =
        "; kept comment\r\n[GENERAL]\r\nDocPath=C:\\Docs\\\r\nUnknown=kept\r\n\r\n[SELPAT]\r\nSelectBy=148\r\n";
    config.WriteFile("TOLVANE.INI", before);
    // The lower-case names must find the existing line and not add a second one. The file keeps
    // its own spelling, so the line becomes "SelectBy=150".
    ASSERT_EQ(TLV_WriteProfileInt("selpat", "selectby", 150, "TOLVANE"), 1);
    // A new key goes after the last line of its section and before the blank line, so it does not
    // slide into the section that follows.
    ASSERT_EQ(TLV_WriteProfileString("GENERAL", "ExePath", "C:\\Suite", nullptr), 1);
    // A section that does not exist yet is added at the end of the file, after a blank line.
    ASSERT_EQ(TLV_WriteProfileString("FAMILY", "EditFamilyID", "1", nullptr), 1);
    // The whole file is compared byte for byte, which also covers the comment, the unknown key and
    // the CR LF line ends.
    EXPECT_EQ(config.ReadFile("TOLVANE.INI"),
              "; kept comment\r\n[GENERAL]\r\nDocPath=C:\\Docs\\\r\nUnknown=kept\r\nExePath=C:\\Suite\r\n\r\n"
              "[SELPAT]\r\nSelectBy=150\r\n\r\n[FAMILY]\r\nEditFamilyID=1\r\n");
    EXPECT_EQ(TLV_GetProfileInt("SELPAT", "SelectBy", 148, nullptr), 150);
}

TEST(Profiles, WritingCreatesAMissingProfileAndKeepsValuesWithOuterBlanks) {
    ConfigFolder config;
    // The reader trims unquoted values, so the writer has to protect outer blanks for the value to
    // come back unchanged.
    ASSERT_EQ(TLV_WriteProfileString("GENERAL", "Greeting", "  two blanks  ", nullptr), 1);
    // Here the quotes belong to the value. Written plainly they would be taken off by the reader,
    // so they must survive the round trip.
    ASSERT_EQ(TLV_WriteProfileString("GENERAL", "Quoted", "\"as typed\"", nullptr), 1);
    EXPECT_EQ(ProfileString("GENERAL", "Greeting"), "  two blanks  ");
    EXPECT_EQ(ProfileString("GENERAL", "Quoted"), "\"as typed\"");
}

TEST(Profiles, WritingRefusesTextThatWouldAddLinesOrKeys) {
    ConfigFolder config;
    // Written as it stands, this value would end its line and open a [NETWORK] section with a
    // Station key. The last check of the test reads that key and must still get its default.
    EXPECT_EQ(TLV_WriteProfileString("GENERAL", "DocPath", "C:\\x\r\n[NETWORK]\r\nStation=9", nullptr), 0);
    // The first equals sign ends a key, so this one would be read back as "Doc" with a value
    // starting with "Path".
    EXPECT_EQ(TLV_WriteProfileString("GENERAL", "Doc=Path", "x", nullptr), 0);
    // A closing bracket inside the name would end the section header too early.
    EXPECT_EQ(TLV_WriteProfileString("GEN]ERAL", "DocPath", "x", nullptr), 0);
    EXPECT_EQ(TLV_WriteProfileString("", "DocPath", "x", nullptr), 0);
    EXPECT_EQ(TLV_WriteProfileInt("NETWORK", nullptr, 3, nullptr), 0);
    EXPECT_EQ(TLV_GetProfileInt("NETWORK", "Station", 1, nullptr), 1);
}

TEST(Profiles, ProfileNamesThatCouldLeaveTheFolderAreRefused) {
    ConfigFolder config;
    EXPECT_EQ(TLV_WriteProfileInt("A", "B", 1, "..\\..\\evil"), 0);
    EXPECT_EQ(TLV_WriteProfileInt("A", "B", 1, "../evil"), 0);
    // Reading has no error result, so a refused name looks like an absent key and gives the
    // default 9.
    EXPECT_EQ(TLV_GetProfileInt("A", "B", 9, "sub/file"), 9);
    // A plain name of another suite profile is a file beside TOLVANE.INI.
    ASSERT_EQ(TLV_WriteProfileInt("A", "B", 4, "Other"), 1);
    // The name "Other" is turned into upper case with .INI added, which matters where file names
    // are case sensitive.
    EXPECT_EQ(config.ReadFile("OTHER.INI"), "[A]\r\nB=4\r\n");
}

TEST(Profiles, ReadingNeverWritesPastTheBuffer) {
    ConfigFolder config;
    config.WriteFile("TOLVANE.INI", "[GENERAL]\nDocPath=C:\\A\\Long\\Folder\n");
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    // A size of 8 leaves room for 7 characters and the terminator, and the result counts the
    // characters stored without the terminator.
    EXPECT_EQ(TLV_GetProfileString("GENERAL", "DocPath", "", buffer, 8, nullptr), 7);
    EXPECT_STREQ(buffer, "C:\\A\\Lo");
    EXPECT_EQ(buffer[8], '#');
    // With size 0 there is no room even for a terminator, so the buffer must be left alone.
    EXPECT_EQ(TLV_GetProfileString("GENERAL", "DocPath", "", buffer, 0, nullptr), 0);
}

TEST(Profiles, TheEngineProfileIsItsOwnFile) {
    ConfigFolder config;
    config.WriteFile("TVENGINE.INI", "[TVCTREEM]\nRETRY=6\nPAUSE=300\n");
    // The same section and key with another value: an answer of 99 would mean that the wrong file
    // was read.
    config.WriteFile("TOLVANE.INI", "[TVCTREEM]\nRETRY=99\n");
    EXPECT_EQ(TLV_GetEngineProfileInt("TVCTREEM", "RETRY", 10), 6);
    EXPECT_EQ(TLV_GetEngineProfileInt("tvctreem", "pause", 0), 300);
}

TEST(Folders, DataFolderComesFromTheEnvironmentThenTheProfileThenBesideTheConfiguration) {
    ConfigFolder config;
    char buffer[260];
    ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
    // With neither environment nor profile setting, the folder is "data" in the configuration
    // folder.
    EXPECT_EQ(std::string(buffer), config.file("data"));

    config.WriteFile("TOLVANE.INI", "[GENERAL]\nDataPath=practice\n");
    ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
    // A relative DataPath is taken in the configuration folder, not in the working folder.
    EXPECT_EQ(std::string(buffer), config.file("practice"));

    ScopedEnvironment data("TOLVANE_DATA", "/srv/practice/");
    ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
    // The profile still says "practice", so the environment has precedence. The closing slash of
    // the value is dropped.
    EXPECT_STREQ(buffer, "/srv/practice");
}

TEST(Folders, ADataPathNamingADatabaseServerIsTakenAsItStands) {
    ConfigFolder config;
    char buffer[260];
    // Two ways to name a server: a URL, and the key=value form, which has no scheme to recognise
    // it by.
    for (const char *location : {"postgresql://db.practice.lan:5432/letters?sslmode=require", "service=letters"}) {
        config.WriteFile("TOLVANE.INI", std::string("[GENERAL]\nDataPath=") + location + "\n");
        ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
        // Treated as a folder name, the text would be joined to the configuration folder and no
        // longer reach the server.
        EXPECT_STREQ(buffer, location);
        ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that allows for the closing separator. A server has no folder to put files beside,
        // so the export folder falls back to the configuration folder.
        EXPECT_EQ(std::string(buffer).rfind(config.file("export"), 0), 0u) << buffer;
    }
    ScopedEnvironment data("TOLVANE_DATA", "postgres://other/letters");
    ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "postgres://other/letters");
}

TEST(Folders, ExportFolderEndsWithASeparatorAndExists) {
    ConfigFolder config;
    config.WriteFile("TOLVANE.INI", "[GENERAL]\nDataPath=practice\n");
    char buffer[260];
    ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
    std::string folder = buffer;
    std::string expected = config.file("export");
    // The closing character is cut off for the comparison and checked by itself, because it may be
    // either kind of slash.
    EXPECT_EQ(folder.substr(0, folder.size() - 1), expected);
    char last = folder.back();
    EXPECT_TRUE(last == '/' || last == '\\');
    // The merge data file is the folder text and the name joined without a separator.
    FILE *file = std::fopen((folder + "letters.out").c_str(), "w");
    // Opening a file for writing does not create folders, so success proves that the call above
    // made the export folder.
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    config.WriteFile("TOLVANE.INI", "[GENERAL]\nExportPath=merge\n");
    ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
    // An ExportPath of its own replaces the folder beside the data and gets the same closing
    // separator.
    EXPECT_EQ(std::string(buffer), config.file("merge") + std::string(1, last));
}

// A folder the library answers, as a path to compare (its closing separator dropped).
std::filesystem::path Answered(const char *folder) {
    std::string text = folder;
    // Drops one closing separator, because a path ending in one does not compare equal to the same
    // path without it.
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return std::filesystem::path(text).lexically_normal();
}

// Folders the environment names are the caller's: a relative one is taken in the working folder,
// never beside the program or in the configuration folder.
TEST(Folders, RelativeFoldersOfTheEnvironmentAreTakenInTheWorkingFolder) {
    ConfigFolder config;
    // The working folder belongs to the whole process, so the earlier one is kept here and put
    // back at the end.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path working = std::filesystem::path(config.file("work")).lexically_normal();
    // The folder must exist before it can become the working folder, since current_path throws
    // otherwise.
    std::filesystem::create_directories(working);
    std::filesystem::current_path(working);
    char buffer[260];
    {
        ScopedEnvironment data("TOLVANE_DATA", "practice");
        ASSERT_EQ(TLV_GetDataPath(buffer, sizeof buffer), 1);
        // A folder beside the configuration would also end in "practice", so the full path is
        // compared.
        EXPECT_EQ(Answered(buffer), working / "practice");
        // Without an export folder of its own the files go beside that practice.
        ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
        EXPECT_EQ(Answered(buffer), working / "export");
    }
    {
        ScopedEnvironment exports("TOLVANE_EXPORT", "out");
        ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
        EXPECT_EQ(Answered(buffer), working / "out");
        // The folder was not created by the test, so its presence shows that asking for the path
        // makes it.
        EXPECT_TRUE(std::filesystem::is_directory(working / "out"));
    }
    std::filesystem::current_path(before);
}

// Folder names are narrow text in the records' encoding (the ANSI code page on Windows, bytes
// natively): an export folder "Exporté" is made and given back with its "é" as one byte.
TEST(Folders, AnExportFolderWithAnAccentedLetterIsMade) {
    ConfigFolder config;
    // The separator is copied from the style of the configuration path, so the answer can be
    // compared as plain text.
    const std::string folder = config.path() + (config.path().find('\\') != std::string::npos ? "\\" : "/") + "Export\xE9";
    ScopedEnvironment exports("TOLVANE_EXPORT", folder);
    char buffer[260];
    ASSERT_EQ(TLV_GetExportPath(buffer, sizeof buffer), 1);
    // The length less one leaves out the closing separator. The comparison is by bytes, so an "é"
    // turned into two UTF-8 bytes would fail.
    EXPECT_EQ(std::string(buffer, std::strlen(buffer) - 1), folder);
#if defined(_WIN32)
    // The wide name checks what is really on disk: the single byte must have become the one
    // character U+00E9.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(config.path()) / L"Export\u00e9"));
#else
    EXPECT_TRUE(std::filesystem::is_directory(folder));
#endif
}

TEST(Folders, AFolderThatDoesNotFitIsNotCutShort) {
    ConfigFolder config;
    ScopedEnvironment data("TOLVANE_DATA", "/a/folder/name/longer/than/the/buffer");
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // The buffer has 16 bytes but only 10 are announced. A path cut to 9 characters would name a
    // different folder, so the call answers 0 with an empty text, and byte 10 keeps its filler.
    EXPECT_EQ(TLV_GetDataPath(buffer, 10), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[10], '#');
}

}  // namespace
