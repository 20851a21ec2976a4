// The merge data file as Word reads it: whole files compared byte for byte, in a temporary export
// folder named by a temporary TOLVANE.INI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "mergefile/field_producers.h"
#include "mergefile/merge_data_file.h"
#include "mergefile/merge_field_names.h"
#include "mergefile/merge_line.h"
#include "mergefile/merge_writer.h"
#include "mergefile/query_work_set.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each "\r\n" as two bytes on every platform, which the byte-for-byte
// comparisons rely on. A file that cannot be opened reads as an empty string, just like an empty
// file, so existence has to be checked separately through FilesIn.
std::string ReadWholeFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode again, so that the "\r\n" in the profile text is not expanded a second time under
// Windows. The stream closes on return, so the bytes are in the file before the caller goes on.
void WriteWholeFile(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists direct entries only, subfolders included, which is why "export" shows up when the
// configuration folder is listed. A folder that cannot be read gives an empty set, and the set's
// sorting makes the directory's own order irrelevant.
std::set<std::string> FilesIn(const fs::path &folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().u8string());
    return names;
}

// A configuration folder of its own per test: TOLVANE.INI names the export folder, the station
// and the country (zip and social security formats).
class MergeFileTest : public ::testing::Test {
protected:
    // The export folder has to exist before a test creates a data file in it. The default profile
    // has no station and country 1; a test needing others calls WriteProfile again, which replaces
    // the whole file.
    void SetUp() override {
        fs::create_directories(export_);
        WriteProfile("");
    }

    // station: the "NETWORK" "Station" value, empty for none.
    void WriteProfile(const std::string &station, int country = 1) {
        std::string ini = "[GENERAL]\r\nExportPath=" + export_.u8string() + "\r\n";
        if (!station.empty()) ini += "[NETWORK]\r\nStation=" + station + "\r\n";
        ini += "[Intl]\r\niCountry=" + std::to_string(country) + "\r\n";
        WriteWholeFile(config_ / "TOLVANE.INI", ini);
    }

    void EmptyExportFolder() {
        // FilesIn has collected all names before the first removal, so nothing is deleted from a
        // directory still being walked.
        for (const std::string &name : FilesIn(export_)) fs::remove(export_ / fs::u8path(name));
    }

    // Declaration order matters from here on: the environment variable and config_ take their
    // value from scratch_, and export_ takes its from config_. Destruction runs in reverse, so the
    // variable's scope ends before the scratch folder's.
    testsupport::ScratchFolder scratch_{"mergefile"};
    testsupport::ScopedEnvironment configVariable_{"TOLVANE_CONFIG", scratch_.path()};
    // There is no practice database here: every record a producer reads is missing, and the
    // access layer's messages about that must not wait for a click.
    testsupport::MessageCapture noDatabaseMessages_;
    fs::path config_ = fs::u8path(scratch_.path());
    fs::path export_ = config_ / "export";
};

// Starts from all-zero criteria, so only the listed fields are selected. The order of the list
// carries no meaning: {241, 30, 1, 0} still gives columns from LName onwards. A refused number
// fails the test but does not stop it.
LetterCriteria Selecting(std::initializer_list<int> fields) {
    LetterCriteria criteria{};
    for (int field : fields) {
        EXPECT_TRUE(SelectField(criteria, field)) << field;
    }
    return criteria;
}

// Runs a definition's header and two lines through a real file and answers the file's bytes.
struct RunRecords {
    // Everything starts zeroed, so no record counts as loaded when the first line is written.
    PatientRecord patient{};
    AppointmentRecord appointment{};
    QueryWorkSet workSet{};
    LoadedRecordFlags loaded{};
    RunContext lookups;
    FieldProducerContext context;

    // The context points into this very object and at the caller's criteria. A copied RunRecords
    // would still refer to the original's records, and the criteria must outlive the run.
    explicit RunRecords(const LetterCriteria &criteria) {
        context.lookups = &lookups;
        context.criteria = &criteria;
        context.patient = &patient;
        context.appointment = &appointment;
        context.workSet = &workSet;
        context.loaded = &loaded;
    }
};

// One line buffer and one context serve the header and both records, so anything left over from an
// earlier line would show up in the next. The file is closed before it is read back, so the
// comparison sees the finished file.
std::string WriteHeaderAndTwoLines(const char *fileName, const LetterCriteria &criteria, MergeColumns columns) {
    MergeDataFile file = CreateMergeDataFile(fileName);
    EXPECT_TRUE(file.IsOpen());
    std::string line = NewMergeLine();
    RunRecords run(criteria);
    EXPECT_EQ(WriteMergeHeader(file, criteria, columns, line), 1);
    for (int i = 0; i < 2; ++i) {
        if (columns == MergeColumns::AppointmentFieldsOnly)
            EXPECT_EQ(WriteAppointmentRecord(file, run.context, line), 1);
        else
            EXPECT_EQ(WriteMergeRecord(file, run.context, line), 1);
    }
    std::string path = file.Path();
    EXPECT_TRUE(file.Close());
    return ReadWholeFile(fs::u8path(path));
}

std::string Repeat(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// ---- Name and place ----

TEST_F(MergeFileTest, QuickLetterNameBecomesTheStationsFile) {
    // The station is reduced to its last two digits: "5" and "105" both give 05, "100" gives 00,
    // and no station counts as 01. Only the complete name tvqklet.out is replaced, in any letter
    // case; "tvqklet.outx" stays as it is.
    struct Case {
        const char *station;
        const char *dataFileName;
        const char *stored;
    };
    const Case cases[] = {
        {"5", "TVQKLET.OUT", "tvqlet05.out"},  {"105", "tvqklet.out", "tvqlet05.out"},
        {"12", "TvqKlet.Out", "tvqlet12.out"}, {"", "tvqklet.out", "tvqlet01.out"},
        {"100", "tvqklet.out", "tvqlet00.out"}, {"7", "birthday.out", "birthday.out"},
        {"7", "tvqklet.outx", "tvqklet.outx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.station) + " " + c.dataFileName);
        EmptyExportFolder();
        // The profile has to be written before the file is created, because the creation takes the
        // station from it. Each case changes the station within one process, so a value remembered
        // from the previous case would fail here.
        WriteProfile(c.station);
        MergeDataFile file = CreateMergeDataFile(c.dataFileName);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(fs::u8path(file.Path()), export_ / c.stored);
        std::string line = NewMergeLine();
        WriteMergeHeader(file, Selecting({0}), MergeColumns::AllFields, line);
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(FilesIn(export_), std::set<std::string>{c.stored});
        EXPECT_EQ(ReadWholeFile(export_ / c.stored), "LName\r\n");
    }
}

TEST_F(MergeFileTest, AnExistingFileIsReplacedNotAppendedTo) {
    // The old content is 5600 bytes and the new 15, so a file opened without truncation would keep
    // a long tail of old lines.
    WriteWholeFile(export_ / "birthday.out", Repeat("old line of an earlier run\r\n", 200));
    std::string bytes = WriteHeaderAndTwoLines("birthday.out", Selecting({0}), MergeColumns::AllFields);
    EXPECT_EQ(bytes, "LName\r\n\"\"\r\n\"\"\r\n");
}

TEST_F(MergeFileTest, RefusesANameThatWouldLeaveTheExportFolder) {
    // The absolute name points beside the export folder too, so that whatever escaped would show
    // in the configuration folder.
    const std::string absolute = (config_ / "escape.out").u8string();
    // Both kinds of slash are refused on every platform, as is "C:escape.out", which Windows
    // resolves against the current folder of drive C. Names of only dots and spaces are listed
    // because Windows drops trailing dots and spaces.
    const char *refused[] = {"../escape.out", "..\\escape.out", "sub/escape.out", "C:escape.out",
                             "c:\\escape.out", absolute.c_str(), "..", ".", "...", ". .", "",
                             // device names, which would take the data to a port or nowhere
                             "NUL", "aux.out", "Com1.out", "lpt9"};
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsMergeFileNameInsideFolder(name), 0);
        EXPECT_EQ(MergeDataFilePath(name), "");
        EXPECT_FALSE(CreateMergeDataFile(name).IsOpen());
    }
    EXPECT_TRUE(FilesIn(export_).empty());
    // Checked after the whole loop: a file created by any of the refused names, beside the export
    // folder or in it, would appear in one of these two listings.
    EXPECT_EQ(FilesIn(config_), (std::set<std::string>{"TOLVANE.INI", "export"}));

    EXPECT_EQ(IsMergeFileNameInsideFolder("letter.v2..out"), 1) << "dots inside a name stay inside the folder";
    EXPECT_EQ(IsMergeFileNameInsideFolder(".hidden"), 1);
}

// ---- Header and record lines ----

TEST_F(MergeFileTest, HeaderAndRecordLinesHaveTheSameColumns) {
    struct Case {
        const char *what;
        LetterCriteria criteria;
        MergeColumns columns;
        std::string expected;
    };
    // Takes the criteria by value, so each case gets its own changed copy.
    auto withReferralNames = [](LetterCriteria criteria) {
        criteria.multipleReferralsPerLetter = 1;
        return criteria;
    };
    auto withByte14 = [](LetterCriteria criteria) {
        criteria.dataFieldsA.bytes[14] = 0xFF;
        return criteria;
    };
    // The names are joined by tabs with none after the hundredth, since a finished line has lost
    // its last tab.
    std::string referralNames;
    for (int n = 1; n <= 100; ++n) referralNames += "RefName_" + std::to_string(n) + (n < 100 ? "\t" : "");

    // Each field adds its text and a tab, and finishing the line removes one tab. Fields 0 and 30
    // give a quoted empty name and two bare fields, so three tabs become two. The referral names
    // appear in the header only: these record lines get no columns for them.
    const Case cases[] = {
        // No database here: every related record is missing, so a street and its second line
        // are two bare fields.
        {"street with its second line", Selecting({0, 30}), MergeColumns::AllFields,
         "LName\tStreet\tStreet2\r\n\"\"\t\t\r\n\"\"\t\t\r\n"},
        {"nothing selected", Selecting({}), MergeColumns::AllFields, "No Data Selected\r\n\r\n\r\n"},
        {"referral names only", withReferralNames(Selecting({})), MergeColumns::AllFields,
         referralNames + "\r\n\r\n\r\n"},
        {"a field, then the referral names", withReferralNames(Selecting({0})), MergeColumns::AllFields,
         "LName\t" + referralNames + "\r\n\"\"\r\n\"\"\r\n"},
        {"CC_Note twice", Selecting({0, 163, 187}), MergeColumns::AllFields,
         "LName\tCC_Note\tCC_Note\r\n\"\"\t\"\"\t\"\"\r\n\"\"\t\"\"\t\"\"\r\n"},
        {"a number without a name keeps its empty column", Selecting({0, 25}), MergeColumns::AllFields,
         "LName\t\r\n\"\"\t\"\"\r\n\"\"\t\"\"\r\n"},
        {"selection bytes in order, bits in order", Selecting({241, 30, 1, 0}), MergeColumns::AllFields,
         "LName\tFName\tStreet\tStreet2\tMed_SIns_Address\tMed_SIns_Address2\r\n" +
             Repeat("\"\"\t\"\"\t\t\t\t\r\n", 2)},
        {"stray bits of byte 14 give no columns", withByte14(Selecting({0})), MergeColumns::AllFields,
         "LName\r\n\"\"\r\n\"\"\r\n"},
        {"appointment walk: only the appointment fields", Selecting({0, 150, 156}),
         MergeColumns::AppointmentFieldsOnly,
         "Appt_Date\tAppt_Add1\tAppt_Street2\r\n\t\t\r\n\t\t\r\n"},
        {"appointment walk without appointment fields", Selecting({0, 30}), MergeColumns::AppointmentFieldsOnly,
         "No Data Selected\r\nNo Data\r\nNo Data\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EmptyExportFolder();
        EXPECT_EQ(WriteHeaderAndTwoLines("letter.out", c.criteria, c.columns), c.expected);
    }
}

TEST_F(MergeFileTest, EveryFieldSelectedGivesMatchingColumnsAndEveryName) {
    LetterCriteria criteria{};
    // The result is left unchecked here, unlike in Selecting, so a number that is refused does not
    // fail the test.
    for (int field = 0; field < kMergeFieldNumbers; ++field) SelectField(criteria, field);
    std::string bytes = WriteHeaderAndTwoLines("all.out", criteria, MergeColumns::AllFields);

    std::vector<std::string> lines;
    // A last line without "\r\n" stops the test here, and a line break inside a value would give
    // more than the three lines expected below.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u);
    // Empty columns count too, as each keeps its tab. A tab inside a quoted value would be counted
    // as well, so this holds only while the values contain none.
    auto columns = [](const std::string &line) { return std::count(line.begin(), line.end(), '\t') + 1; };
    EXPECT_EQ(columns(lines[0]), columns(lines[1]));
    EXPECT_EQ(lines[1], lines[2]);

    // Every named field and every second-line column appears, in number order.
    std::string named;
    // A field number without a name still adds its tab, matching the empty column in the header.
    // Every entry ends in a tab here, so the comparison gives the header back the one it lost when
    // the line was finished.
    for (int field = 0; field < kMergeFieldNumbers; ++field) {
        if (!IsMergeFieldNumber(field)) continue;
        named += std::string(MergeFieldName(field)) + "\t";
        if (const char *second = SecondLineColumnName(field)) named += std::string(second) + "\t";
    }
    EXPECT_EQ(lines[0] + "\t", named);
    int names = 0;
    // Reads the first character for every number, so MergeFieldName has to answer an empty string,
    // not null, for numbers without a name.
    for (int field = 0; field < kMergeFieldNumbers; ++field) names += MergeFieldName(field)[0] != '\0';
    EXPECT_EQ(names, 142) << "141 names, CC_Note twice";
    EXPECT_NE(lines[0].find("\tPMTP_MissedPayments\tLastStmtDate\tPractice_Name\tPractice_Address\tPractice_Address2\t"),
              std::string::npos);
}

// ---- Quoted fields ----

TEST_F(MergeFileTest, QuotedFieldKindsAndTheirLimits) {
    struct Case {
        MergeValueKind kind;
        std::string value;
        std::string expected;
    };
    const std::string eighty(80, 'a');
    // A value over its kind's limit becomes an empty quoted field and is not cut short: 80
    // characters of text pass, 81 give "". Phone, zip and social security values get their
    // punctuation at the usual length, while longer ones within the limit appear as stored.
    const Case cases[] = {
        {MergeValueKind::Text, "Smith", "\"Smith\"\t"},
        {MergeValueKind::Text, "", "\"\"\t"},
        {MergeValueKind::Text, eighty, "\"" + eighty + "\"\t"},
        {MergeValueKind::Text, eighty + "a", "\"\"\t"},
        {MergeValueKind::Text, "Robert \"Bob\" Smith", "\"Robert \"\"Bob\"\" Smith\"\t"},
        // The limit is the stored value's: 80 characters with quotes are written, doubled.
        {MergeValueKind::Text, std::string(78, 'a') + "\"\"", "\"" + std::string(78, 'a') + "\"\"\"\"\"\t"},
        {MergeValueKind::Text, std::string(79, 'a') + "\"b", "\"\"\t"},
        {MergeValueKind::Text, "tab\there", "\"tab\there\"\t"},
        {MergeValueKind::Phone, "5551234567", "\"(555) 123-4567\"\t"},
        {MergeValueKind::Phone, "123456789012345", "\"123456789012345\"\t"},
        {MergeValueKind::Phone, "1234567890123456", "\"\"\t"},
        {MergeValueKind::Zip, "123456789", "\"12345-6789\"\t"},
        {MergeValueKind::Zip, std::string(26, '1'), "\"\"\t"},
        {MergeValueKind::SocialSecurity, "123456789", "\"123-45-6789\"\t"},
        {MergeValueKind::SocialSecurity, std::string(25, '7'), "\"" + std::string(25, '7') + "\"\t"},
        {MergeValueKind::SocialSecurity, std::string(26, '7'), "\"\"\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::string line = "x\t";
        // The result is 1 for an overlong value too, because its column is still written and the
        // later ones stay under their headings. The "x" already in the line shows that the field
        // is appended.
        EXPECT_EQ(AppendQuotedField(line, c.value, c.kind), 1);
        EXPECT_EQ(line, "x\t" + c.expected);
    }
    std::string line;
    // The fields build a tab, "J." with its tab, and another tab. Finishing drops just the last
    // one, so the empty third column survives.
    AppendBareField(line);
    AppendQuotedField(line, "J.");
    AppendBareField(line);
    FinishMergeLine(line);
    EXPECT_EQ(line, "\t\"J.\"\t\r\n") << "only one trailing tab goes";
}

#ifndef _WIN32
// Free-text postal codes (a country without zip rules) show the stored text up to 25 characters.
// Natively only: under Windows the system's own country setting decides.
TEST_F(MergeFileTest, FreeTextZipUpToTwentyFiveCharacters) {
    // Replaces the profile from SetUp, whose country 1 would format the zip.
    WriteProfile("", 44);
    std::string line;
    AppendQuotedField(line, "SW1A 1AA London Westmins", MergeValueKind::Zip);  // 24
    AppendQuotedField(line, std::string(25, 'Z'), MergeValueKind::Zip);
    AppendQuotedField(line, std::string(26, 'Z'), MergeValueKind::Zip);
    EXPECT_EQ(line, "\"SW1A 1AA London Westmins\"\t\"" + std::string(25, 'Z') + "\"\t\"\"\t");
}
#endif

TEST_F(MergeFileTest, ALongLineIsWrittenWholeWithQuotesDoubled) {
    // A referral source's line: three empty fields, the source, then 100 referred patients.
    std::string line = NewMergeLine();
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        AppendQuotedField(line, "");
        expected += "\"\"\t";
    }
    AppendQuotedField(line, "Dr. \"Doc\" Holliday");
    expected += "\"Dr. \"\"Doc\"\" Holliday\"\t";
    for (int n = 1; n <= 100; ++n) {
        std::string name = "Patient-" + std::to_string(n) + ",Firstname-of-some-length Q";
        AppendQuotedField(line, name);
        expected += "\"" + name + "\"\t";
    }
    // The 81 characters exceed the text limit, so the line ends in an empty quoted field. It is
    // last, so its tab goes and the expected text adds none.
    AppendQuotedField(line, std::string(81, 'x'));
    expected += "\"\"";
    expected += "\r\n";
    // Keeps the test meaningful: the line comes to 4028 bytes, so slightly shorter names would
    // already fail here.
    ASSERT_GT(expected.size(), 3000u + 1000u);

    MergeDataFile file = CreateMergeDataFile("referral.out");
    ASSERT_TRUE(file.IsOpen());
    // WriteMergeLine finishes the line itself, removing the last tab and adding "\r\n", so
    // FinishMergeLine is not called first.
    EXPECT_EQ(WriteMergeLine(file, line), 1);
    EXPECT_TRUE(line.empty()) << "ready for the next line";
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.WriteFailed());
    EXPECT_EQ(ReadWholeFile(export_ / "referral.out"), expected);
}

// ---- The run's record slots ----

TEST(QueryWorkSet, ACandidateStartsWithoutTheLastOnesReferralsAndAttachedAppointment) {
    QueryWorkSet workSet;
    // The fill pattern makes cleared and untouched slots distinguishable.
    std::memset(&workSet, 0xAB, sizeof workSet);
    ClearCandidateSlots(workSet);
    // Compares raw bytes, padding included, so a slot passes only if it was cleared as a whole
    // block and not member by member.
    auto allBytes = [](const auto &record, uint8_t value) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
        return std::all_of(bytes, bytes + sizeof record, [&](uint8_t b) { return b == value; });
    };
    EXPECT_TRUE(allBytes(workSet.referredTo, 0));
    EXPECT_TRUE(allBytes(workSet.referredBy, 0));
    EXPECT_TRUE(allBytes(workSet.continuingCareAppointment, 0));
    // The other slots are guarded by the loaded flags and keep their bytes.
    EXPECT_TRUE(allBytes(workSet.address, 0xAB));
    EXPECT_TRUE(allBytes(workSet.employer, 0xAB));
    EXPECT_TRUE(allBytes(workSet.primaryPlan, 0xAB));
    EXPECT_TRUE(allBytes(workSet.continuingCare, 0xAB));

    LoadedRecordFlags flags;
    // Every flag starts non-zero, so a zero below can only come from the clearing call.
    std::memset(&flags, 1, sizeof flags);
    ClearLoadedRecordFlags(flags);
    EXPECT_EQ(flags.address, 0);
    EXPECT_EQ(flags.secondaryMedicalPlan, 0);
    EXPECT_EQ(flags.lastVisitComputed, 0);
    EXPECT_EQ(flags.lastVisitDate, 0);
    EXPECT_EQ(flags.lastReferralDate, 0);
    EXPECT_EQ(flags.appointmentLine, 0);
}

}  // namespace
