// The patient finder's searches: the key of each mode, the list line, the seven-line window with
// its positioning rule and its moves, and the recent selections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "finders/patient_search.h"
#include "test_support/practice_session.h"
#include "tlv32.h"

namespace {

using finders::BuildSearchKey;
using finders::FillPatientWindow;
using finders::PatientSearch;
using finders::ScrollDirection;
using finders::ScrollPatientWindow;
using finders::WindowLine;

// Sets the mode alone, so the other options keep the defaults PatientSearch gives them. A test
// that needs byPatientId or familyIds sets it on the returned copy before searching.
PatientSearch Mode(int16_t mode) {
    PatientSearch search;
    search.mode = mode;
    return search;
}

// The key's bytes as text pieces: each (offset, text) must stand there, every other byte is 0.
struct KeyCase {
    const char *name;
    int16_t mode;
    // False in every row below. The search by patient id has its own test, since its key is a
    // binary number and not text at offsets.
    bool byId;
    const char *typed;
    int16_t index;
    // Each text is copied without a terminating zero, so the byte after it is expected to be 0 by
    // the zero fill. A part must fit within the key's size, as the copy does not check it.
    std::vector<std::pair<size_t, std::string>> parts;
};

TEST(PatientSearchKey, EveryModeBuildsItsIndexKey) {
    // The offsets show the key's layout. In last name order the name has 20 characters and a zero
    // byte, so the first name stands at 21 and the initial at 37. In first name order the initial
    // stands at 16 and takes two bytes with its zero, which puts the last name at 18. Typed text
    // is expected in capitals.
    const KeyCase cases[] = {
        {"last, first and initial", finders::kByLastName, false, "smith, john a", 20,
         {{0, "SMITH"}, {21, "JOHN"}, {37, "A"}}},
        {"last name alone, trailing blanks dropped", finders::kByLastName, false, "Sm   ", 20, {{0, "SM"}}},
        {"an over-long last name is cut to its field", finders::kByLastName, false,
         "Abcdefghijklmnopqrstuvwxyz", 20, {{0, "ABCDEFGHIJKLMNOPQRST"}}},
        {"first, initial and last", finders::kByFirstName, false, "John A Smith", 22,
         {{0, "JOHN"}, {16, "A"}, {18, "SMITH"}}},
        {"first and last without initial", finders::kByFirstName, false, "john smith ", 22,
         {{0, "JOHN"}, {18, "SMITH"}}},
        {"preferred name without blanks", finders::kByPreferredName, false, "bo bby ", 27, {{0, "BOBBY"}}},
        {"phone digits only", finders::kByHomePhone, false, "(555) 123-4567", 51, {{0, "5551234567"}}},
        {"chart without blanks", finders::kByChart, false, "a 12 ", 23, {{0, "A12"}}},
        {"social security digits", finders::kBySocialSecurity, false, "123-45 6789", 24, {{0, "123456789"}}},
    };
    for (const KeyCase &c : cases) {
        PatientSearch search = Mode(c.mode);
        search.byPatientId = c.byId;
        const finders::SearchKey key = BuildSearchKey(search, c.typed);
        EXPECT_EQ(key.index, c.index) << c.name;
        // Sized from the key under test, so the comparison covers every byte of it, stray bytes
        // behind the last part included. The key's length itself is not pinned here, only the
        // index and the contents.
        std::vector<uint8_t> expected(key.bytes.size(), 0);
        for (const auto &part : c.parts) std::memcpy(expected.data() + part.first, part.second.data(), part.second.size());
        EXPECT_EQ(key.bytes, expected) << c.name;
    }
}

// The id option wins over the mode: the chart mode alone would give index 23, as the table above
// shows, but here index 19 is expected.
TEST(PatientSearchKey, PatientIdModeLooksUpTheNumber) {
    PatientSearch search = Mode(finders::kByChart);
    search.byPatientId = true;
    const finders::SearchKey key = BuildSearchKey(search, "1234");
    EXPECT_EQ(key.index, 19);
    ASSERT_EQ(key.bytes.size(), 4u);
    // 1234 is 0x04D2, stored as four bytes with the lowest first: D2 04 00 00.
    EXPECT_EQ(key.bytes, (std::vector<uint8_t>{0xD2, 0x04, 0, 0}));
}

// Twelve patients; their identifiers follow their name order, 104 is archived.
constexpr char kPractice[] = R"({
  "address": [
    {"addressId": 1, "homePhone": "5550001111"}, {"addressId": 2, "homePhone": "5550002222"},
    {"addressId": 3, "homePhone": "5550003333"}, {"addressId": 4, "homePhone": "5550004444"}
  ],
  "patient": [
    {"patientId": 101, "lastName": "Adams", "firstName": "Amy", "status": 1, "addressId": 1, "birthDate": "1980-04-02", "firstProviderId": "DR1"},
    {"patientId": 102, "lastName": "Baker", "firstName": "Bob", "status": 2, "addressId": 1, "markerFlag": 1},
    {"patientId": 103, "lastName": "Clark", "firstName": "Cy", "status": 1, "addressId": 2},
    {"patientId": 104, "lastName": "Davis", "firstName": "Dee", "status": 4, "addressId": 2},
    {"patientId": 105, "lastName": "Evans", "firstName": "Eve", "status": 1, "addressId": 2},
    {"patientId": 106, "lastName": "Smith", "firstName": "Ann", "status": 1, "addressId": 3},
    {"patientId": 107, "lastName": "Smith", "firstName": "Bea", "status": 3, "addressId": 3},
    {"patientId": 108, "lastName": "Smyth", "firstName": "Cal", "status": 1, "addressId": 3},
    {"patientId": 109, "lastName": "Taylor", "firstName": "Tom", "status": 1, "addressId": 4},
    {"patientId": 110, "lastName": "Upton", "firstName": "Uma", "status": 1, "addressId": 4},
    {"patientId": 111, "lastName": "Vance", "firstName": "Val", "status": 1, "addressId": 4},
    {"patientId": 112, "lastName": "Young", "firstName": "Yves", "status": 1, "addressId": 4}
  ]
})";

// Reads the identifiers out of the line texts and not from the item values, so one comparison
// checks which patients are shown, their order and the id written at the end of each line.
std::vector<int32_t> Ids(const std::vector<WindowLine> &lines) {
    std::vector<int32_t> ids;
    for (const WindowLine &line : lines) ids.push_back(finders::PatientIdOfLine(line.text));
    return ids;
}

class PatientWindowTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test searches a
    // practice that did not open. The session is a plain member, which gives each test its own
    // practice.
    void SetUp() override { ASSERT_TRUE(practice.ready()) << practice.problem(); }
    testsupport::PracticeSession practice{kPractice};
};

TEST_F(PatientWindowTest, StartsOnePatientBeforeTheMatchAndSelectsTheMatch) {
    const finders::PatientWindow window = FillPatientWindow(nullptr, Mode(finders::kByLastName), "sm");
    // The first name at or after "SM" is Smith, Ann (106). The window begins one patient earlier,
    // at 105, and seven lines reach 111, which leaves 112 outside.
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(window.selected, 1);
    EXPECT_FALSE(window.failed);
}

TEST_F(PatientWindowTest, ArchivedPatientsAreSkippedAlsoAsTheLineBefore) {
    // Evans's predecessor Davis is archived: the line before the match is Clark.
    const finders::PatientWindow window = FillPatientWindow(nullptr, Mode(finders::kByLastName), "Ev");
    // The match is 105. Going back passes over 104 and stops at 103, and the walk forward from
    // there passes over 104 again, so the seven lines end at 110 and not at 109.
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{103, 105, 106, 107, 108, 109, 110}));
    EXPECT_EQ(window.selected, 1);
}

TEST_F(PatientWindowTest, KeysBeforeAndAfterEveryPatient) {
    const finders::PatientWindow first = FillPatientWindow(nullptr, Mode(finders::kByLastName), "Aa");
    EXPECT_EQ(Ids(first.lines), (std::vector<int32_t>{101, 102, 103, 105, 106, 107, 108}));
    EXPECT_EQ(first.selected, 0);
    // Nothing sorts at or after "Zz". The window then falls back to the last patient alone instead
    // of coming back empty or filling up with the patients before it.
    const finders::PatientWindow last = FillPatientWindow(nullptr, Mode(finders::kByLastName), "Zz");
    EXPECT_EQ(Ids(last.lines), (std::vector<int32_t>{112}));
    EXPECT_EQ(last.selected, 0);
}

TEST_F(PatientWindowTest, AnExactNameMatchesToo) {
    const finders::PatientWindow window = FillPatientWindow(nullptr, Mode(finders::kByLastName), "Smith, Bea");
    EXPECT_EQ(Ids(window.lines).front(), 106);
    // The search takes the name equal to the key and does not step past it: 107 is selected and
    // 106 is only the line before. The cast is needed because the selection is signed, with -1
    // standing for an empty window.
    EXPECT_EQ(finders::PatientIdOfLine(window.lines[size_t(window.selected)].text), 107);
}

TEST_F(PatientWindowTest, PatientIdModeAndPhoneMode) {
    PatientSearch byId = Mode(finders::kByLastName);
    // The id option overrides the last name mode given above. Identifiers follow the name order in
    // this practice, so the window is the same as for "sm".
    byId.byPatientId = true;
    finders::PatientWindow window = FillPatientWindow(nullptr, byId, "106");
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(window.selected, 1);

    // Phone order: the addresses by phone, the patients of each in turn; item data is the patient.
    window = FillPatientWindow(nullptr, Mode(finders::kByHomePhone), "555-000-3");
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(window.selected, 1);
    EXPECT_EQ(window.lines[1].item, 106);
    // The column keeps 13 characters of the formatted phone.
    EXPECT_EQ(finders::SearchTextOfLine(finders::kByHomePhone, window.lines[1].text), "(555) 000-333");
}

TEST_F(PatientWindowTest, MovesByLineAndPageAndStopsAtTheEnds) {
    const PatientSearch search = Mode(finders::kByLastName);
    // Each move changes this vector in place and starts from the lines the previous move left, so
    // the calls below depend on their order. The result is the number of patients moved, which may
    // be less than asked.
    std::vector<WindowLine> window = FillPatientWindow(nullptr, search, "Aa").lines;
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, window, ScrollDirection::Down, 1), 1);
    EXPECT_EQ(Ids(window), (std::vector<int32_t>{102, 103, 105, 106, 107, 108, 109}));
    // A page is asked for, but only 110, 111 and 112 lie below 109. The window moves by three and
    // stays full instead of running out into empty lines.
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, window, ScrollDirection::Down, finders::kPageLines), 3);
    EXPECT_EQ(Ids(window), (std::vector<int32_t>{106, 107, 108, 109, 110, 111, 112}));
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, window, ScrollDirection::Down, 1), 0);
    // Above 106 stand 101, 102, 103 and 105, so a page up moves four. The archived 104 is not
    // counted.
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, window, ScrollDirection::Up, finders::kPageLines), 4);
    EXPECT_EQ(Ids(window), (std::vector<int32_t>{101, 102, 103, 105, 106, 107, 108}));
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, window, ScrollDirection::Up, 1), 0);

    // A window that is not full does not move down.
    std::vector<WindowLine> last = FillPatientWindow(nullptr, search, "Zz").lines;
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, last, ScrollDirection::Down, 1), 0);
    // The window holds one line and has room, so moving up adds 111 in front without dropping 112
    // at the bottom.
    EXPECT_EQ(ScrollPatientWindow(nullptr, search, last, ScrollDirection::Up, 1), 1);
    EXPECT_EQ(Ids(last), (std::vector<int32_t>{111, 112}));

    // The phone ordering walks across addresses.
    const PatientSearch phone = Mode(finders::kByHomePhone);
    std::vector<WindowLine> phones = FillPatientWindow(nullptr, phone, "5550001").lines;
    EXPECT_EQ(Ids(phones), (std::vector<int32_t>{101, 102, 103, 105, 106, 107, 108}));
    // Four patients, 109 to 112, remain below 108, and all of them belong to address 4. The step
    // up then brings back 105 from address 2 above 106 from address 3.
    EXPECT_EQ(ScrollPatientWindow(nullptr, phone, phones, ScrollDirection::Down, finders::kPageLines), 4);
    EXPECT_EQ(Ids(phones), (std::vector<int32_t>{106, 107, 108, 109, 110, 111, 112}));
    EXPECT_EQ(ScrollPatientWindow(nullptr, phone, phones, ScrollDirection::Up, 1), 1);
    EXPECT_EQ(Ids(phones).front(), 105);
}

TEST_F(PatientWindowTest, ListLinesOfTheModes) {
    // Built in memory and not read from the practice, so the values can differ from those of
    // patient 101 there.
    PatientRecord patient{};
    patient.patientId.set(101);
    patient.guarantorId.set(100);
    patient.lastName.set("Adams");
    patient.firstName.set("Amy");
    patient.middleInitial.set("Q");
    patient.birthDate.set(TLV_DateIn(1980, 4, 2));
    patient.firstProviderId.set("DR1");
    patient.status = 3;
    patient.markerFlag = 1;
    patient.chartNumber.set("C123456789");
    patient.socialSecurityNumber.set("123456789");
    patient.preferredName.set("Ames");
    // A line has five fields parted by tabs: name, birth date, provider, a text that depends on
    // the mode, and the id with the mode's letter. The first character of the name field is a
    // mark, '*' here and a blank for Clark in the recent selections below.
    EXPECT_EQ(finders::BuildPatientLine(Mode(finders::kByLastName), patient),
              "*Adams, Amy Q              \t04/02/1980\tDR1 \t(Inactive)               \t101L");
    EXPECT_EQ(finders::BuildPatientLine(Mode(finders::kByFirstName), patient),
              "*Amy Q Adams               \t04/02/1980\tDR1 \t(Inactive)               \t101N");
    // The chart number C123456789 is shown by its first seven characters.
    EXPECT_EQ(finders::BuildPatientLine(Mode(finders::kByChart), patient),
              "*Adams, Amy Q              \t04/02/1980\tDR1 \tC123456                  \t101C");
    EXPECT_EQ(finders::BuildPatientLine(Mode(finders::kByPreferredName), patient),
              "*Adams, Amy Q              \t04/02/1980\tDR1 \tAmes                     \t101R");
    EXPECT_EQ(finders::BuildPatientLine(Mode(finders::kBySocialSecurity), patient),
              "*Adams, Amy Q              \t04/02/1980\tDR1 \t123-45-6789              \t101S");
    PatientSearch family = Mode(finders::kByLastName);
    // With family ids the fourth field holds the patient and the guarantor, "101,100", in place of
    // the status text.
    family.familyIds = true;
    const std::string line = finders::BuildPatientLine(family, patient);
    EXPECT_EQ(line, "*Adams, Amy Q              \t04/02/1980\tDR1 \t101,100                  \t101L");
    EXPECT_EQ(finders::PatientIdOfLine(line), 101);
    // The first field keeps its mark and loses the padding; the search text for the last name
    // drops the mark as well, so that it can be typed back as a search.
    EXPECT_EQ(finders::FirstFieldOfLine(line), "*Adams, Amy Q");
    EXPECT_EQ(finders::SearchTextOfLine(finders::kByLastName, line), "Adams, Amy Q");
    // The mode passed in picks the field, not the letter at the end of the line: this line ends in
    // L, yet the chart mode reads its fourth field.
    EXPECT_EQ(finders::SearchTextOfLine(finders::kByChart, line), "101,100");
}

TEST_F(PatientWindowTest, RecentSelectionsDropArchivedAndDeletedPatientsAndFollowTheMode) {
    const PatientSearch search = Mode(finders::kByLastName);
    // The stored lines have the shape of list lines: four tabs, then the id and a mode letter. 999
    // is not in the practice, 104 is archived, and 103 was stored from a chart search.
    TLV_AddRecentPatient("line of a patient no longer there\t\t\t\t999L", 999);
    TLV_AddRecentPatient("archived\t\t\t\t104L", 104);
    TLV_AddRecentPatient("old chart line\t\t\t\t103C", 103);
    const std::vector<finders::RecentPatient> recent = finders::RefreshRecentPatients(nullptr, search);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].patientId, 103);
    EXPECT_EQ(recent[0].line.substr(0, 10), " Clark, Cy");
    // The line of 103 was built anew for the mode now in use. Its ending changes from C to L and
    // its text comes from the patient's record.
    EXPECT_EQ(recent[0].line.back(), 'L');
    char line[102];
    // The stored list is cleaned too, not just the returned copy. Positions count from 1, and 103
    // has moved up to the first; a position past the end gives 0.
    EXPECT_EQ(TLV_GetRecentPatient(1, line), 103);
    EXPECT_EQ(TLV_GetRecentPatient(2, line), 0);
}

// Orderings with nothing to show, and a phone walk over addresses without patients.
TEST(PatientWindowEdges, EmptyPracticeAndAddressesWithoutPatients) {
    {
        // The inner block ends this session before the second practice is opened.
        testsupport::PracticeSession empty("{}");
        ASSERT_TRUE(empty.ready()) << empty.problem();
        for (int16_t mode : {finders::kByLastName, finders::kByHomePhone}) {
            const finders::PatientWindow window = FillPatientWindow(nullptr, Mode(mode), "A");
            EXPECT_TRUE(window.lines.empty()) << mode;
            // With no line to select the selection is -1, so a caller must look at it before using
            // it as an index. An empty practice counts neither as a failure nor as a reason for a
            // message.
            EXPECT_EQ(window.selected, -1) << mode;
            EXPECT_FALSE(window.failed) << mode;
        }
        EXPECT_TRUE(empty.messages.empty());
    }
    testsupport::PracticeSession practice(R"({
      "address": [{"addressId": 1, "homePhone": "1111"}, {"addressId": 2, "homePhone": "2222"},
                  {"addressId": 3, "homePhone": "3333"}, {"addressId": 4, "homePhone": "4444"}],
      "patient": [{"patientId": 7, "lastName": "One", "status": 1, "addressId": 1},
                  {"patientId": 8, "lastName": "Four", "status": 1, "addressId": 4},
                  {"patientId": 9, "lastName": "Gone", "status": 4, "addressId": 4}]
    })");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    const PatientSearch phone = Mode(finders::kByHomePhone);
    // Phone 2222 matches address 2, but addresses 2 and 3 have no patients, so the walk goes on to
    // patient 8 at address 4. The line before is found the same way backwards, at address 1.
    finders::PatientWindow window = FillPatientWindow(nullptr, phone, "2");
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(window.selected, 1);
    // No phone starts at or after 9, so the last patient is shown alone. That is 8, because 9 at
    // the same address is archived.
    window = FillPatientWindow(nullptr, phone, "9");
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{8}));
    // A page up finds only patient 7, across the two addresses without patients, and the short
    // window grows to two lines.
    EXPECT_EQ(ScrollPatientWindow(nullptr, phone, window.lines, ScrollDirection::Up, finders::kPageLines), 1);
    EXPECT_EQ(Ids(window.lines), (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(practice.messages.empty());
}

}  // namespace
