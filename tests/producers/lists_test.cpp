// The fields built from lists: the medical alerts within their 80 characters, the fee-schedule
// names table, and the referred-by fields of a referral-source walk's line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mergefile/fee_schedule_names.h"
#include "mergefile/field_producers.h"
#include "practice_fixture_json.h"
#include "producer_harness.h"
#include "refdir.h"
#include "tlvdb32.h"

namespace producers_test {
namespace {

// Three separate tests, each starting a practice session of its own. The alerts test makes a whole
// record line through a Candidate, the fee-schedule test calls the look-up and the walk directly,
// and the referral test calls the append function with a source it has read and an address it
// fills in itself. The fee-schedule names are kept for the whole program run, not for one session,
// so that test drops them first and then shows that later look-ups read no records. Name only
// supplies strings of an exact length, from which the alert limits are worked out.
std::string Name(char letter, size_t length) { return std::string(length, letter); }

// Alerts 1 to 4 are 36, 38, 39 and 5 characters long. A name is added while the list with it
// and room for " +" stays under 79 characters. Patient 1 has alerts 1, 2, 4: the first two make
// 76 (+ 2 = 78), then " +". Patient 2 has alerts 1, 3, 4: 36 + 2 + 39 (+ 2 = 79) does not fit.
const std::string kAlertsJson = R"({
  "medicalAlertDefinition": [
    {"alertNumber": 1, "name": ")" + Name('a', 36) + R"("}, {"alertNumber": 2, "name": ")" + Name('b', 38) + R"("},
    {"alertNumber": 3, "name": ")" + Name('c', 39) + R"("}, {"alertNumber": 4, "name": "Latex"},
    {"alertNumber": 64, "name": "Last alert"}],
  "patient": [{"patientId": 1, "lastName": "One", "medicalAlertBits": "0b00000000000000"},
              {"patientId": 2, "lastName": "Two", "medicalAlertBits": "0d00000000000000"},
              {"patientId": 3, "lastName": "Three", "medicalAlertBits": "0800000000000080"}]
})";

// The alert bits are read from the low bit of the first byte: 0b is binary 1011, so alerts 1, 2
// and 4 are set, and 0d is 1101, so 1, 3 and 4. For patient 3, 08 gives alert 4 and the top bit of
// the last byte gives alert 64, the highest number eight bytes can hold.
TEST(ListFields, MedicalAlertsStopWithAPlusWithinTheirLength) {
    testsupport::PracticeSession practice(kAlertsJson);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    struct Case {
        int32_t patientId;
        std::string alerts;
    };
    // The list ends at the first name that does not fit; later ones are not tried. For patient 2
    // "Latex" would fit after alert 1 (36 + 2 + 5 + 2 = 45), yet the expected text is alert 1 and
    // " +". Patient 3 loses no name and so gets no plus.
    const Case cases[] = {
        {1, Name('a', 36) + ", " + Name('b', 38) + " +"},
        {2, Name('a', 36) + " +"},
        {3, "Latex, Last alert"},
    };
    for (const Case &c : cases) {
        Candidate candidate(Selecting({17}));
        ASSERT_TRUE(candidate.Read(c.patientId));
        EXPECT_EQ(candidate.Line(), Fields({c.alerts})) << c.patientId;
        // This measures the expected text, which the comparison above has tied to the produced
        // one.
        EXPECT_LE(c.alerts.size(), 80u);
    }
}

TEST(ListFields, FeeScheduleNamesAreReadOnceAndWalkedInOrder) {
    testsupport::PracticeSession practice(R"({"feeSchedule": [
        {"feeScheduleNumber": 1, "feeScheduleName": "UCR"}, {"feeScheduleNumber": 999, "feeScheduleName": "LASTONE"},
        {"feeScheduleNumber": 12, "feeScheduleName": "PPO-12"}]})");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // Drops names kept from a practice that an earlier test of the same program may have loaded;
    // without this the look-ups below could answer from the wrong table.
    ForgetFeeScheduleNames();

    char name[kFeeScheduleNameSize];
    struct Case {
        int32_t number;
        int16_t result;
        const char *name;
    };
    // Numbers 1 to 999 are valid. Number 2 has no record but still returns 1, with an empty name,
    // while 0 and 1000 lie outside the range and return -1. The name is emptied in both
    // situations, so only the result tells them apart.
    const Case cases[] = {{1, 1, "UCR"}, {12, 1, "PPO-12"}, {999, 1, "LASTONE"}, {2, 1, ""}, {0, -1, ""}, {1000, -1, ""}};
    for (const Case &c : cases) {
        // Filling the buffer first makes a name that was not written, or not terminated, show up
        // in the comparison below.
        std::fill(std::begin(name), std::end(name), 'x');
        EXPECT_EQ(FeeScheduleName(c.number, name, sizeof name), c.result) << c.number;
        EXPECT_STREQ(name, c.name) << c.number;
    }
    // "UCR" with its terminator would fit in 7 bytes, so the refusal depends on the size of the
    // buffer and not on the length of the name.
    char small[7] = "xxxxxx";
    EXPECT_EQ(FeeScheduleName(1, small, sizeof small), -1);
    EXPECT_EQ(small[0], '\0') << "a short buffer is still emptied";

    // Read once: a schedule added later is not seen while the program runs.
    TDB_StatReset();
    EXPECT_EQ(FeeScheduleName(12, name, sizeof name), 1);
    // The name was found although no fee-schedule record was read since the counters were reset,
    // so it came from the kept table.
    EXPECT_EQ(TDB_StatRecordsRead(kFeeScheduleFile), 0);

    int walked = 0, named = 0;
    // A last argument of 1 starts the walk again at the first number, and 0 goes on from the
    // previous call. The position is therefore kept between calls, not by the caller.
    int16_t number = NextFeeSchedule(name, sizeof name, 1);
    for (int16_t expected = 1; number != -1; number = NextFeeSchedule(name, sizeof name, 0), ++expected) {
        EXPECT_EQ(number, expected);
        ++walked;
        named += name[0] != '\0';
    }
    // The walk stops at unnamed numbers too: 999 steps for 3 stored schedules. A caller that wants
    // only real schedules has to skip the empty names.
    EXPECT_EQ(walked, 999);
    EXPECT_EQ(named, 3);
    EXPECT_EQ(NextFeeSchedule(name, sizeof name, 0), -1) << "stays at the end until restarted";
    EXPECT_EQ(NextFeeSchedule(name, sizeof name, 1), 1);
    EXPECT_STREQ(name, "UCR");
}

TEST(ListFields, TheReferralSourceLinesReferredByFields) {
    testsupport::PracticeSession practice(kPracticeJson);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // Zeroed first, so the second street line, which is not set below, is an empty string and
    // comes out as a quoted empty column.
    REFDIR_REFERRAL_DATA maria{};
    std::strcpy(maria.street, "40 Oak Ave");
    std::strcpy(maria.city, "Decatur");
    std::strcpy(maria.state, "IL");
    std::strcpy(maria.zip, "625210000");
    std::strcpy(maria.phone, "2175556789");

    struct Case {
        const char *what;
        LetterCriteria criteria;
        int32_t sourceId;
        std::string expected;
    };
    // Field 121 writes two columns, street and second street, so the first case has eight fields
    // and nine values. Source 301 stores only "Lopez, Maria" and the number of patient 1005; the
    // split name, the initial, the salutation and "Mrs." come from that patient's record.
    const Case cases[] = {
        {"a patient source, every field and the title", Selecting({120, 121, 122, 123, 124, 125, 126, 132}), 301,
         Fields({"Maria T. Lopez", "40 Oak Ave", "", "Decatur, IL 62521-0000", "(217) 555-6789", "Maria", "T.",
                 "Mrs. Lopez", "Mrs."})},
        {"a doctor: the name as stored", Selecting({120, 124, 125, 132}), 300,
         Fields({"Reyes Family Dental", "Alan", "J.", "DDS"})},
        {"the address alone leaves the source's names as stored", Selecting({121}), 301,
         Fields({"40 Oak Ave", ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so names filled in for a patient source cannot reach the
        // next case.
        ReferralSourceRecord source{};
        ASSERT_TRUE(ReadSource(c.sourceId, source));
        std::string line;
        RunContext run;
        AppendReferralSourceFields(run, nullptr, c.criteria, source, maria, line);
        // The appended columns end with a tab, which Fields leaves off its last one; dropping it
        // here makes the two comparable.
        if (!line.empty()) line.pop_back();
        EXPECT_EQ(line, c.expected);
    }
}

}  // namespace
}  // namespace producers_test
