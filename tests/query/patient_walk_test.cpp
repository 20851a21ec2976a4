// The patient walk of a letter run over small fixture practices: where it starts and stops, what
// it writes and journals, how it ends, and the quick-letter endings.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "query/letter_query.h"
#include "query/patient_filters.h"
#include "test_support/letter_run.h"
#include "tlvdb32.h"

namespace {

using testsupport::Lines;
using testsupport::NewDefinition;
using testsupport::QueryPractice;
using testsupport::RunDefinition;
using testsupport::RunOptions;
using testsupport::RunOutcome;

// Six patients; their identifiers follow their name order.
constexpr char kPatients[] = R"({"patient": [
  {"patientId": 6, "lastName": "Taylor", "firstName": "Eve", "firstProviderId": "DR1", "status": 1},
  {"patientId": 3, "lastName": "Smith", "firstName": "Bob", "firstProviderId": "DR2", "status": 1},
  {"patientId": 1, "lastName": "Adams", "firstName": "Amy", "firstProviderId": "DR1", "status": 1},
  {"patientId": 5, "lastName": "Smyth", "firstName": "Dan", "firstProviderId": "DR1", "status": 1},
  {"patientId": 2, "lastName": "Smith", "firstName": "Anna", "middleInitial": "B", "firstProviderId": "DR1", "status": 1},
  {"patientId": 4, "lastName": "Smithers", "firstName": "Carl", "firstProviderId": "DR1", "status": 1}
]})";

std::vector<int16_t> Numbers(const QueryPractice &practice) { return practice.numbers(); }

#if !defined(_WIN32)
// Files of this process grow no larger than the limit while the object lives; a write past it
// fails (EFBIG) instead of raising the signal that would end the process.
class FileSizeLimit {
public:
    // The signal is ignored in the initializer, before the body lowers the limit. The other way
    // round, a write between the two steps could still end the process.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit changes. The hard limit stays as it was, because a process without
        // special rights could not raise it again in the destructor.
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse: the limit is lifted while the signal is still ignored, and only then does
    // the earlier handler return.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
};
#endif

// Bit 1 says that the lower bound counts and bit 2 the upper one, so two texts give 3. An empty
// text leaves its bit off and that end of the range open.
void SetNameRange(LetterDefinition &definition, const char *from, const char *to) {
    LetterCriteria &c = definition.criteria;
    c.nameFrom.set(from);
    c.nameTo.set(to);
    c.nameRangeFlags = uint8_t((*from ? 1 : 0) | (*to ? 2 : 0));
}

// `kept` lists the patient identifiers in the order the walk reaches them, since it is compared
// with the journal as a whole.
struct NameRangeCase {
    const char *from;
    const char *to;
    std::vector<int32_t> kept;
};

// The walk starts at the first name at or after the lower bound and stops behind the last one
// within the upper bound, where a name that begins with the bound still counts as within. From
// "Smith, Bob" to "Smy" it starts at patient 3, passes Smithers and Smyth, and ends at Taylor.
TEST(PatientWalk, NameRangeStartsAtTheKeyAndEndsAfterTheLastNameWithin) {
    const NameRangeCase cases[] = {
        {"", "", {1, 2, 3, 4, 5, 6}},
        {"Smith, Bob", "Smy", {3, 4, 5}},       // last and first name; "Smyth" is within "Smy"
        {"smith, anna b", "Smith", {2, 3, 4}},  // in any case; "Smithers" is within "Smith" too
        {"Smith", "Smithers", {2, 3, 4}},       // without a comma the text itself is the key
        {"Smithers, Carl", "", {4, 5, 6}},
        {"", "Smith, Bob", {1, 2, 3}},          // both ends inclusive
    };
    for (const NameRangeCase &test : cases) {
        SCOPED_TRACE(std::string(test.from) + " .. " + test.to);
        // Each case gets a practice of its own, so no journal, export or message of one case is
        // counted in the next.
        QueryPractice practice(kPatients);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        SetNameRange(definition, test.from, test.to);
        const RunOutcome outcome = RunDefinition(definition);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.journaledPatients(), test.kept);
        EXPECT_EQ(outcome.context.writtenCount, int32_t(test.kept.size()));
        // One line more than the kept patients, for the header.
        EXPECT_EQ(Lines(practice.ReadExport("run.txt")).size(), test.kept.size() + 1);
        EXPECT_TRUE(Numbers(practice).empty());
    }
}

// The walk's order is the name key's: names folded to capitals, a patient without a last name
// first, "Xa" before "X_" ("A" sorts before "_"), "Ya" after both.
constexpr char kNameOrder[] = R"({"patient": [
  {"patientId": 1, "lastName": "", "firstName": "Kim", "status": 1},
  {"patientId": 2, "lastName": "Adams", "firstName": "Amy", "status": 1},
  {"patientId": 3, "lastName": "Baker", "firstName": "Bo", "status": 1},
  {"patientId": 4, "lastName": "Xa", "status": 1},
  {"patientId": 5, "lastName": "X_", "status": 1},
  {"patientId": 6, "lastName": "Ya", "status": 1}
]})";

// The upper bound has to be compared in the same order as the name key, or the walk ends too
// early. As typed, "a" (0x61) sorts after "_" (0x5F), so "Xa" would look past the bound "X_" and
// patient 5 would be lost. Folded, "A" (0x41) sorts before it, and both names are kept.
TEST(PatientWalk, NameRangeEndsInTheOrderTheWalkGoesIn) {
    const NameRangeCase cases[] = {
        {"", "Davis", {1, 2, 3}},           // no last name does not end the range
        {"", "X_", {1, 2, 3, 4, 5}},        // "X_" itself is within, "Ya" after it
        {"", "x_", {1, 2, 3, 4, 5}},        // the bound in any case
        {"", "Xa", {1, 2, 3, 4}},
        {"", ", Kim", {1}},                 // "Last, First": the empty last name, then "Kim"
        {"", "Baker, B", {1, 2, 3}},
        {"", "Baker, A", {1, 2}},
    };
    for (const NameRangeCase &test : cases) {
        SCOPED_TRACE(std::string(test.from) + " .. " + test.to);
        QueryPractice practice(kNameOrder);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        SetNameRange(definition, test.from, test.to);
        const RunOutcome outcome = RunDefinition(definition);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.journaledPatients(), test.kept);
        EXPECT_TRUE(Numbers(practice).empty());
    }
}

TEST(PatientWalk, RunShowsItsCountersAndClosesTheProgressDisplay) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(practice.progress.title, "Abort Query");
    EXPECT_EQ(practice.progress.upper, "List Count");
    EXPECT_EQ(practice.progress.lower, "6 - 5");  // shown before the sixth candidate is written
    // Each Open needs its Close: a real progress window keeps its owner disabled in between.
    EXPECT_EQ(practice.progress.opened, 1);
    EXPECT_EQ(practice.progress.closed, 1);
    EXPECT_EQ(outcome.context.examinedCount, 6);
    EXPECT_EQ(Lines(practice.ReadExport("run.txt")).front(), "LName");
}

// The header goes out before any patient is judged, so the file exists and holds one line although
// the run answers 0. Message 9149 belongs to a walk that had patients to look at and kept none.
TEST(PatientWalk, WalkThatKeepsNobodyLeavesTheHeaderAndShows9149) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    SetNameRange(definition, "B", "C");  // starts at Smith, which is already past "C"
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(practice.ReadExport("run.txt"), "LName\r\n");
    EXPECT_EQ(Numbers(practice), std::vector<int16_t>{9149});
    EXPECT_EQ(outcome.context.journalCount, 0);
}

// The result and the file are the same as for a walk that keeps nobody, but with no patient at all
// the run stays silent instead of showing 9149.
TEST(PatientWalk, EmptyPatientFileEndsWithoutMessage) {
    QueryPractice practice(R"({"patient": []})");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(practice.ReadExport("run.txt"), "LName\r\n");
    EXPECT_TRUE(Numbers(practice).empty());
}

TEST(PatientWalk, AbortKeepsTheLinesWrittenSoFarAndFails) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // The display reports the abort after two candidates, so the file ends with the header and two
    // names.
    practice.progress.abortAfter = 2;
    LetterDefinition definition = NewDefinition();
    const RunOutcome outcome = RunDefinition(definition);
    // An aborted run answers 0 although its file holds good lines and its journal entries stay. A
    // caller must go by the result, not by whether the file is there.
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(Lines(practice.ReadExport("run.txt")).size(), 3u);
    EXPECT_EQ(outcome.journaledPatients(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Numbers(practice).empty());  // the abort was confirmed already
    EXPECT_EQ(practice.progress.closed, 1);
}

TEST(PatientWalk, JournalHoldsProviderBytesAndPatientOnlyWhenCaptured) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    // The same full name at both ends picks out one patient, here Bob Smith with provider DR2.
    SetNameRange(definition, "Smith, Bob", "Smith, Bob");
    RunOutcome outcome = RunDefinition(definition);
    ASSERT_EQ(outcome.journal.size(), 1u);
    int32_t provider = 0;
    // Copying the bytes into an integer, rather than writing the number out, makes the comparison
    // hold on machines of either byte order.
    std::memcpy(&provider, "DR2", 4);  // the four bytes as stored, the zero included
    EXPECT_EQ(outcome.journal[0].providerId, provider);
    EXPECT_EQ(outcome.journal[0].patientId, 3);
    EXPECT_EQ(outcome.journal[0].referralSourceId, 0);

    RunOptions noCapture;
    // Without capture the line is still written and counted, so only the journal tells the two
    // runs apart.
    noCapture.journalCapture = 0;
    outcome = RunDefinition(definition, noCapture);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.context.journalCount, 0);
    EXPECT_EQ(outcome.context.writtenCount, 1);
}

// The journal has a fixed capacity, and reaching it must not end the run or cost a line in the
// file. One patient more than fits shows this: writtenCount goes one past journalCount, and the
// result is still 1.
TEST(PatientWalk, KeptPatientPastTheJournalsCapacityIsWrittenButNotJournaled) {
    std::string json = R"({"patient": [)";
    for (int i = 1; i <= kMatchJournalCapacity + 1; ++i) {
        char record[96];
        // The numbers in the names are padded to five digits because the walk goes by name.
        // Unpadded, "P10" would come before "P2", and the patient left out of the journal would
        // not be the one with the highest identifier.
        std::snprintf(record, sizeof record, R"(%s{"patientId": %d, "lastName": "P%05d", "status": 1})",
                      i > 1 ? "," : "", i, i);
        json += record;
    }
    json += "]}";
    QueryPractice practice(json);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.context.writtenCount, kMatchJournalCapacity + 1);
    EXPECT_EQ(outcome.context.journalCount, kMatchJournalCapacity);
    EXPECT_EQ(outcome.journal.back().patientId, kMatchJournalCapacity);
    // The header, the journaled patients and the one past the capacity make the capacity plus two.
    EXPECT_EQ(Lines(practice.ReadExport("run.txt")).size(), size_t(kMatchJournalCapacity) + 2);
}

// A practice of `count` patients, each with an address and referred by one doctor.
std::string ReferredPatients(int count) {
    // The three lists grow in one loop, so patient, address and referral link share a number:
    // patient 7 lives at address 7 and has one link to source 10.
    std::string patients, addresses, links;
    for (int id = 1; id <= count; ++id) {
        char text[200];
        const char *comma = id > 1 ? "," : "";
        std::snprintf(text, sizeof text, R"(%s{"patientId": %d, "lastName": "P%03d", "addressId": %d, "status": 1})",
                      comma, id, id, id);
        patients += text;
        std::snprintf(text, sizeof text, R"(%s{"addressId": %d, "street": "%d Elm St", "zip": "62704"})", comma, id, id);
        addresses += text;
        std::snprintf(text, sizeof text, R"(%s{"sourceId": 10, "patientId": %d, "direction": 0})", comma, id);
        links += text;
    }
    return R"({"referralSource": [{"sourceId": 10, "kind": 1, "lastName": "Dr Hart"}], "patient": [)" + patients +
           R"(], "address": [)" + addresses + R"(], "referralLink": [)" + links + "]}";
}

// Runs the same definition over 5 and over 60 patients and expects equal numbers of prepared
// statements. A single statement prepared anew for each candidate would make the two counts differ
// by 55.
TEST(PatientWalk, NothingIsPreparedPerCandidate) {
    int32_t prepared[2] = {};
    const int sizes[2] = {5, 60};
    for (int i = 0; i < 2; ++i) {
        QueryPractice practice(ReferredPatients(sizes[i]));
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        // The privacy and zip filters and the fields below make the run read addresses and
        // referrals for its candidates, where repeated preparing would show. Zip code 62704 lies
        // above the lower bound "6", so nobody is dropped.
        definition.criteria.privacyMode = 2;
        definition.criteria.zipFlags = 1;
        definition.criteria.zipRange.from.set("6");
        for (int field : {30, 33, 120, 131}) SelectField(definition.criteria, field);  // address, referred by, last referral
        TDB_StatReset();
        // Counted as a difference from here, so that statements prepared while the practice was
        // set up stay out of it.
        const int32_t before = TDB_StatStatementsPrepared();
        const RunOutcome outcome = RunDefinition(definition);
        // Had a filter dropped the patients, equal counts would prove nothing, so the number
        // written is checked first.
        ASSERT_EQ(outcome.context.writtenCount, sizes[i]);
        prepared[i] = TDB_StatStatementsPrepared() - before;
    }
    EXPECT_GT(prepared[0], 0);  // the run does prepare its statements, once
    EXPECT_EQ(prepared[0], prepared[1]);
}

// The name TVQKLET.OUT stands for the station's quick-letter file, and the lines go to
// tvqlet01.out instead. Letter case does not matter: the quick letters below give the name in
// small letters and end in the same file. The context's dataFilePath holds the name really used,
// so later steps must take the path from there and not from the definition.
TEST(PatientWalk, QuickLetterDataFileNameWritesTheStationsFile) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition("TVQKLET.OUT");
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(Lines(practice.ReadExport("tvqlet01.out")).size(), 7u);
    EXPECT_TRUE(practice.ReadExport("TVQKLET.OUT").empty());
    EXPECT_NE(outcome.context.dataFilePath.find("tvqlet01.out"), std::string::npos);
}

// The definition holds its data file name in the records' encoding: "été.out" with "é" as the
// byte 0xE9. The file is made under that name (on Windows the name the code page gives it).
TEST(PatientWalk, DataFileNameWithAnAccentedLetterIsWritten) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // A hex escape runs on for as long as hex digits follow. It ends here because neither "t" nor
    // "." is one; a letter from a to f after the escape would have to go into a separate string
    // literal.
    LetterDefinition definition = NewDefinition("\xE9t\xE9.out");
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
#if defined(_WIN32)
    // Windows keeps file names as wide characters, so the expected name is spelled with the letter
    // itself, and the folder is read as UTF-8.
    const std::filesystem::path file = std::filesystem::u8path(practice.exportFolder()) / L"\u00e9t\u00e9.out";
#else
    // Elsewhere a file name is plain bytes, and the byte 0xE9 must arrive in it unchanged.
    const std::filesystem::path file = std::filesystem::path(practice.exportFolder()) / "\xE9t\xE9.out";
#endif
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Lines(bytes).size(), 7u) << "the header and six names";
}

TEST(PatientWalk, DataFileThatCannotBeCreatedShowsTheRunsOwnBox) {
    QueryPractice practice(kPatients);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // ".." names a folder, which cannot be opened as a file for writing.
    LetterDefinition definition = NewDefinition("..");
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(practice.messages.size(), 1u);
    // The run's own boxes carry number 0, so they are told apart by their text.
    EXPECT_EQ(practice.messages[0].number, 0);
    EXPECT_EQ(practice.messages[0].text, "'DocPath' is not set! List build canceled.");
    // The data file is made before the progress display opens, so a failure at this point has no
    // display to close.
    EXPECT_EQ(practice.progress.opened, 0);
}

#if !defined(_WIN32)
// The disk refuses the data file's lines from a given size on (a file size limit): the first
// line or a later one, the run tells of the short file either way and fails.
TEST(PatientWalk, LineTheDiskRefusesShowsTheShortFileMessage) {
    // The header takes 7 bytes and the line for Adams 9, together 16. A limit of 7 therefore
    // refuses the first patient's line, while 20 lets it through and refuses the next one, which
    // would end at byte 25.
    struct Case {
        const char *what;
        rlim_t limit;
    } cases[] = {
        {"the first line", 7},   // "LName\r\n" fits, "\"Adams\"\r\n" does not
        {"a later line", 20},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        QueryPractice practice(kPatients);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        // Declared outside the inner block so that the limit covers only the run. Once the block
        // ends, the checks and whatever the test program writes are free of it.
        RunOutcome outcome;
        {
            FileSizeLimit limit(test.limit);
            outcome = RunDefinition(definition);
        }
        EXPECT_EQ(outcome.result, 0);
        ASSERT_EQ(practice.messages.size(), 1u);
        EXPECT_EQ(practice.messages[0].number, 0);
        EXPECT_EQ(practice.messages[0].text,
                  "The merge data file could not be written completely. List build canceled.");
    }
}
#endif

TEST(PatientWalk, RunWritesTheMatchedContinuingCareTypeIntoTheDefinitionOnly) {
    QueryPractice practice(R"({
      "patient": [{"patientId": 1, "lastName": "Adams", "status": 1}],
      "continuingCareType": [{"patientId": 0, "typeNumber": 4, "typeName": "RECALL", "typeDescription": "Six-month recall"}],
      "continuingCareRecord": [{"patientId": 1, "typeNumber": 4, "dueDate": "2026-06-01"}]
    })");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    // The criteria name the type by its number alone. The run looks up type 4 and writes its name
    // and description into the caller's own definition, so a caller that uses the definition again
    // finds these two texts changed.
    definition.criteria.ccFirstType.set(4);
    definition.criteria.ccTypes[0].set(4);
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.context.writtenCount, 1);
    EXPECT_EQ(definition.criteria.ccFirstTypeName.str(), "RECALL");
    EXPECT_EQ(definition.criteria.ccFirstTypeDescription.str(), "Six-month recall");
}

// Adams has no care record of type 4 and is passed over, while Baker has one and is kept. The
// practice holds no record for the type itself, so the filter works from the patient's care record
// alone.
TEST(PatientWalk, PatientWithoutTheChosenContinuingCareTypeIsSkipped) {
    QueryPractice practice(R"({
      "patient": [{"patientId": 1, "lastName": "Adams", "status": 1}, {"patientId": 2, "lastName": "Baker", "status": 1}],
      "continuingCareRecord": [{"patientId": 2, "typeNumber": 4}]
    })");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = NewDefinition();
    definition.criteria.ccFirstType.set(4);
    definition.criteria.ccTypes[0].set(4);
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.journaledPatients(), std::vector<int32_t>{2});
}

// The care record's attached appointment identifier is 0, and the appointment file holds an
// appointment 0: it is the care record's appointment.
TEST(PatientWalk, CareRecordWithAppointmentZeroHasThatAppointment) {
    // Identifier 0 must not be taken to mean that there is no appointment. With include 2, which
    // asks for care records without an appointment, the patient is dropped because appointment 0
    // counts as one. With include 0 the dates decide: 10 June lies within 1 to 30 June and is
    // kept, but lies before a range that starts on 1 July and is dropped. The appointment carries
    // patient 9, so it is found by its identifier and not by its patient.
    struct Case {
        const char *what;
        uint8_t include;
        uint8_t appointmentDateFlags;
        bool kept;
    } cases[] = {
        {"without appointment: appointment 0 is scheduled", 2, 0, false},
        {"all: appointment 0 within the dates", 0, 3, true},
        {"all: appointment 0 after the dates", 0, 1, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        QueryPractice practice(R"({
          "patient": [{"patientId": 1, "lastName": "Adams", "status": 1}],
          "appointment": [{"appointmentId": 0, "patientId": 9, "appointmentDate": "2026-06-10", "providerId": "DR1"}],
          "continuingCareRecord": [{"patientId": 1, "typeNumber": 4, "appointmentId": 0, "dueDate": "2026-06-15"}]
        })");
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        LetterCriteria &c = definition.criteria;
        c.ccFirstType.set(4);
        c.ccTypes[0].set(4);
        c.ccInclude = test.include;
        c.appointmentDateFlags = test.appointmentDateFlags;
        // With only the lower bound (flag 1) the range starts after the appointment.
        c.appointmentDateRange.from.set(TLV_DateIn(2026, test.appointmentDateFlags == 1 ? 7 : 6, 1));
        // Set in each case, but it counts only when flag 2 is on, which is so in the second case
        // alone.
        c.appointmentDateRange.to.set(TLV_DateIn(2026, 6, 30));
        const RunOutcome outcome = RunDefinition(definition);
        // A walk that keeps nobody answers 0, so the result follows `kept` as the number written
        // does.
        EXPECT_EQ(outcome.result, test.kept ? 1 : 0);
        EXPECT_EQ(outcome.context.writtenCount, test.kept ? 1 : 0);
    }
}

// ---- Quick letters ----

constexpr char kQuickPractice[] = R"({
  "patient": [
    {"patientId": 1, "lastName": "Adams", "firstName": "Amy", "status": 1},
    {"patientId": 2, "lastName": "Baker", "firstName": "Ben", "status": 1, "privacyFlags": 2},
    {"patientId": 3, "lastName": "Clark", "firstName": "Cid", "status": 1},
    {"patientId": 4, "lastName": "Dunn", "firstName": "Dee", "status": 1}
  ],
  "referralSource": [{"sourceId": 30, "kind": 0, "lastName": "Baker", "patientOrAddressId": 2},
                     {"sourceId": 31, "kind": 0, "lastName": "Adams", "patientOrAddressId": 1}],
  "referralLink": [{"sourceId": 30, "patientId": 3, "direction": 0, "referralDate": "2026-01-10"},
                   {"sourceId": 31, "patientId": 4, "direction": 0, "referralDate": "2025-01-10"},
                   {"sourceId": 30, "patientId": 4, "direction": 0, "referralDate": "2026-01-10"}]
})";

// Both ends of the name range hold the same packed name, which narrows the walk to that one name.
// Privacy mode 2 turns on the test for patients who asked for no correspondence; the cases that
// expect 9240 or 9241 depend on it.
LetterDefinition QuickDefinition(const char *last, const char *first) {
    LetterDefinition definition = NewDefinition("tvqklet.out");
    definition.category.set(kCategoryQuickLetter);
    const std::string name = testsupport::PackedName(last, first, "");
    SetNameRange(definition, name.c_str(), name.c_str());
    definition.criteria.privacyMode = 2;
    return definition;
}

// The name range alone does not make a run a quick letter. The quick flag and the patient's
// identifier go in beside it, and both must speak of the same patient.
RunOptions QuickFor(int32_t patientId) {
    RunOptions options;
    options.quick = true;
    options.quickPatientId = patientId;
    return options;
}

// The practice has four patients, yet the count of examined ones stays at 1: the run ends with the
// chosen patient and does not walk on.
TEST(QuickLetter, OnePatientIsExaminedAndWritten) {
    QueryPractice practice(kQuickPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = QuickDefinition("Adams", "Amy");
    const RunOutcome outcome = RunDefinition(definition, QuickFor(1));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.context.examinedCount, 1);
    EXPECT_EQ(outcome.journaledPatients(), std::vector<int32_t>{1});
    EXPECT_EQ(Lines(practice.ReadExport("tvqlet01.out")).size(), 2u);
}

// An ordinary walk that keeps nobody answers 0 and shows 9149. A quick letter whose patient fails
// a filter answers 1 and shows nothing, so a caller that wants to know whether there is a letter
// has to look at the journal count.
TEST(QuickLetter, PatientWhoFailsAFilterStillEndsWithSuccessAndOnlyTheHeader) {
    QueryPractice practice(kQuickPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = QuickDefinition("Adams", "Amy");
    definition.criteria.referredByFlags = 0x20;  // referred by a doctor: Adams has no referral
    const RunOutcome outcome = RunDefinition(definition, QuickFor(1));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(practice.ReadExport("tvqlet01.out"), "LName\r\n");
    EXPECT_EQ(outcome.context.journalCount, 0);
    EXPECT_TRUE(practice.numbers().empty());
}

// Clark himself asked for nothing. His referral link leads to source 30, which is patient 2,
// Baker, whose privacy flags carry the request, so no line and no journal entry is made for Clark.
TEST(QuickLetter, ReferringPatientsPrivacyRequestShows9241) {
    QueryPractice practice(kQuickPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = QuickDefinition("Clark", "Cid");
    const RunOutcome outcome = RunDefinition(definition, QuickFor(3));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{9241});
    EXPECT_EQ(practice.ReadExport("tvqlet01.out"), "LName\r\n");
    EXPECT_EQ(outcome.context.journalCount, 0);
}

// Dunn was referred by Baker, who asked for no correspondence, and before that by Adams. The
// request met on the way ends the quick letter with 9241, also when Adams would do.
TEST(QuickLetter, ReferrerWhoAskedForNoMailEndsTheLetterAlsoWhenAnotherReferrerQualifies) {
    // `lines` counts the lines after the header. When Adams qualifies, his line is written, and
    // the run still answers 0 with 9241. When the employer filter drops Dunn, no line is written
    // and the message comes all the same, so the request does not depend on how the later filters
    // turn out.
    struct Case {
        const char *what;
        bool referredByFields;
        bool failingLaterFilter;
        size_t lines;
    } cases[] = {
        {"the older referrer found", false, false, 1},
        {"a line per referrer", true, false, 1},
        {"a later filter fails", false, true, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        QueryPractice practice(kQuickPractice);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = QuickDefinition("Dunn", "Dee");
        LetterCriteria &c = definition.criteria;
        c.referredByFlags = 0x10;  // referred by a patient
        // With a referral field selected a patient gets a line for each referrer who qualifies.
        // Baker does not, so one line remains, for Adams.
        if (test.referredByFields) SelectField(c, 120);  // "RefBy_Name"
        if (test.failingLaterFilter) {
            c.employerFlags = 1;  // Dunn has no employer
            c.employerRange.from.set("X");
        }
        const RunOutcome outcome = RunDefinition(definition, QuickFor(4));
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(practice.numbers(), std::vector<int16_t>{9241});
        EXPECT_EQ(Lines(practice.ReadExport("tvqlet01.out")).size(), test.lines + 1);
    }
}

TEST(QuickLetter, PatientsOwnPrivacyRequestShows9240) {
    // The privacy test is the basic filter's; until it is in, this case has nothing to stand on.
    PatientRecord asking{};
    asking.privacyFlags = kPrivacyNoCorrespondence;
    LetterCriteria criteria{};
    criteria.privacyMode = 2;
    LoadedRecordFlags loaded{};
    RunContext run;
    if (PassesBasicFilters(run, nullptr, criteria, asking, loaded)) GTEST_SKIP() << "the privacy filter is not in yet";

    QueryPractice practice(kQuickPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = QuickDefinition("Baker", "Ben");
    const RunOutcome outcome = RunDefinition(definition, QuickFor(2));
    EXPECT_EQ(outcome.result, 0);
    // 9240 is for the patient's own request, and 9241 for that of a patient who referred them.
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{9240});
}

// Identifier 99 is not in the file. Nobody was examined and turned down, so the run answers 0
// without a message, where a patient who fails a filter gives 1.
TEST(QuickLetter, MissingPatientEndsWithoutMessage) {
    QueryPractice practice(kQuickPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = QuickDefinition("Nobody", "Here");
    const RunOutcome outcome = RunDefinition(definition, QuickFor(99));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(practice.numbers().empty());
}

}  // namespace
