// The continuing-care record a letter shows: the first pass by "include", the second by the
// chosen types, what is read for the chosen record, and the first line of its note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mergefile/field_producers.h"
#include "mergefile/field_producers_parts.h"
#include "practice_fixture_json.h"
#include "producer_harness.h"

namespace producers_test {
namespace {

// Anna Smith (1001) has a recall (type 1, due 15 June, attached appointment, status CALLED) and a
// perio record (type 2, due 20 May, no appointment, a status without definition).
const std::string kPerio = Fields({"05/20/2026", "Perio", "Periodontal maintenance", "Perio note", "02/20/2026",
                                   "[None]", "[None]", "", "", "", "", "Perio note"});
const std::string kRecall = Fields({"06/15/2026", "Recall", "Six-month recall", "Call cell phone first",
                                    "12/15/2025", "CALLED", "Called, left a message", "08/20/2026", "10:15am",
                                    "Recall visit", "HY", "Call cell phone first"});

LetterCriteria CareSelection(uint8_t include, std::vector<int32_t> types, int32_t dueFrom = 0, int32_t dueTo = 0) {
    LetterCriteria criteria = Selecting({160, 161, 162, 163, 164, 165, 166, 170, 171, 172, 173, 187});
    criteria.ccInclude = include;
    for (size_t i = 0; i < types.size(); ++i) criteria.ccTypes[i].set(types[i]);
    criteria.ccDueDateRange.from.set(dueFrom);
    criteria.ccDueDateRange.to.set(dueTo);
    return criteria;
}

class ContinuingCareTest : public ::testing::Test {
protected:
    ContinuingCareTest() : practice_(kPracticeJson) {}
    void SetUp() override { ASSERT_TRUE(practice_.ready()) << practice_.problem(); }

    testsupport::PracticeSession practice_;
};

TEST_F(ContinuingCareTest, TheRecordChosenForTheLetter) {
    const int32_t june1 = TLV_DateIn(2026, 6, 1), june30 = TLV_DateIn(2026, 6, 30);
    struct Case {
        const char *what;
        LetterCriteria criteria;
        const std::string &expected;
    };
    const Case cases[] = {
        {"no types: the earliest due date", CareSelection(0, {}), kPerio},
        {"one type: its first record", CareSelection(0, {1}), kRecall},
        {"one type, found after the first pass's record", CareSelection(1, {2}), kPerio},
        {"several types: the earliest due date among them", CareSelection(0, {1, 2}), kPerio},
        {"several types with an attached appointment only", CareSelection(1, {1, 2}), kRecall},
        {"without appointment, nothing qualifies first: the last record", CareSelection(2, {1, 2}), kPerio},
        {"without appointment, qualified by its due date", CareSelection(2, {1}, june1, june30), kRecall},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Candidate candidate(c.criteria);
        ASSERT_TRUE(candidate.Read(1001));
        EXPECT_EQ(candidate.Line(), c.expected);
    }
}

TEST_F(ContinuingCareTest, ThePatientWithoutRecordsGetsEmptyFields) {
    Candidate candidate(CareSelection(0, {}));
    ASSERT_TRUE(candidate.Read(1002));
    EXPECT_EQ(candidate.Line(), Fields({"", "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(ContinuingCareTest, TheChosenRecordAndItsAppointmentAreLeftInTheirSlots) {
    Candidate candidate(CareSelection(0, {1}));
    ASSERT_TRUE(candidate.Read(1001));
    candidate.Line();
    EXPECT_EQ(candidate.workSet.continuingCare.typeNumber.get(), 1);
    EXPECT_EQ(candidate.workSet.continuingCareAppointment.appointmentId.get(), 8005);
}

// The first line of the note: from its first character that is not a line feed to the next line
// feed, within the note's first 79 characters (CC_Note of byte 16) or 80 (CC_Note of byte 18).
TEST(ContinuingCareNote, FirstLineWithinTheNotesBeginning) {
    const std::string eightyFive(85, 'n');
    struct Case {
        std::string note;
        std::string within79;
        std::string within80;
    };
    const Case cases[] = {
        {"Perio note", "Perio note", "Perio note"},
        {"\n\nSecond try\nthird", "Second try", "Second try"},
        {"\n\n\n", "", ""},
        {"", "", ""},
        {eightyFive, std::string(79, 'n'), std::string(80, 'n')},
        {std::string(79, 'a') + "\nb", std::string(79, 'a'), std::string(79, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note);
        ChosenContinuingCare care;
        care.found = true;
        const std::string prefix = c.note.substr(0, 80);
        std::copy(prefix.begin(), prefix.end(), care.notePrefix);
        care.notePrefix[prefix.size()] = '\0';
        EXPECT_EQ(CareNoteFirstLine(care, 79), c.within79);
        EXPECT_EQ(CareNoteFirstLine(care, 80), c.within80);
    }
}

}  // namespace
}  // namespace producers_test
