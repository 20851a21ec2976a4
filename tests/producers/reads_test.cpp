// How the producers read: records the filters left in the slots are taken from there, what one
// producer reads the next takes from its slot, other patients' records never stay in the
// candidate's slots, the candidate is file 18's current record again afterwards, and a run
// prepares its statements once.
#include <gtest/gtest.h>

#include <string>

#include "db/access_layer.h"
#include "mergefile/fee_schedule_names.h"
#include "mergefile/field_producers.h"
#include "practice_fixture_json.h"
#include "producer_harness.h"
#include "tlvdb32.h"

namespace producers_test {
namespace {

class ReadsTest : public ::testing::Test {
protected:
    ReadsTest() : practice_(kPracticeJson) {}
    void SetUp() override {
        ASSERT_TRUE(practice_.ready()) << practice_.problem();
        ForgetFeeScheduleNames();
    }

    testsupport::PracticeSession practice_;
};

TEST_F(ReadsTest, ARecordTheFiltersReadIsTakenFromItsSlot) {
    Candidate candidate(Selecting({30, 31}));
    ASSERT_TRUE(candidate.Read(1001));
    ASSERT_TRUE(ReadAddressRecord(7, candidate.workSet.address));
    candidate.workSet.address.street.set("As the filter left it");
    candidate.loaded.address = 1;
    TDB_StatReset();
    EXPECT_EQ(candidate.Line(), Fields({"As the filter left it", "Apt 4", "Springfield"}));
    EXPECT_EQ(TDB_StatRecordsRead(kAddressFile), 0);
}

TEST_F(ReadsTest, ASlotFlaggedForAnotherRecordIsReadAgain) {
    // The medical test of a run overwrites the plan slots the dental test flagged.
    Candidate candidate(Selecting({90, 190}));
    ASSERT_TRUE(candidate.Read(1001));
    candidate.workSet.primaryCoverage.coverageId.set(62);
    candidate.workSet.primaryCoverage.planId.set(72);
    candidate.workSet.primaryPlan.planId.set(72);
    candidate.workSet.primaryPlan.planName.set("Blue Cross");
    candidate.loaded.primaryDentalCoverage = candidate.loaded.primaryDentalPlan = 1;
    EXPECT_EQ(candidate.Line(), Fields({"Delta Dental", "Acme Group"}));
}

TEST_F(ReadsTest, WhatOneProducerReadsTheNextTakesFromTheSlot) {
    // PIns_Name, Fee_Sched and PIns_GroupName all need the primary plan.
    Candidate candidate(Selecting({90, 185, 190}));
    ASSERT_TRUE(candidate.Read(1001));
    TDB_StatReset();
    EXPECT_EQ(candidate.Line(), Fields({"Delta Dental", "PPO-B", "Acme Group"}));
    EXPECT_EQ(TDB_StatRecordsRead(kCoverageFile), 1);
    EXPECT_EQ(TDB_StatRecordsRead(kInsurancePlanFile), 1);
    EXPECT_EQ(candidate.loaded.primaryDentalPlan, 1);
}

TEST_F(ReadsTest, TheReferringPatientsAddressDoesNotBecomeTheCandidates) {
    // A patient referred by two sources has a line per source; the referring patient's address
    // read for the first must not be the candidate's street on the next.
    Candidate candidate(Selecting({30, 121, 156}));
    ASSERT_TRUE(candidate.Read(1001, 301));
    const std::string expected = Fields({"12 Elm St", "Apt 4", "40 Oak Ave", "", "12 Elm St", "Apt 4"});
    EXPECT_EQ(candidate.Line(), expected);
    EXPECT_EQ(candidate.Line(), expected);
}

TEST_F(ReadsTest, TheCandidateIsTheCurrentPatientAgainAfterReadingAnother) {
    Candidate candidate(Selecting({40, 41, 121}));
    ASSERT_TRUE(candidate.Read(1002, 301));
    ASSERT_TRUE(DB_OpenFile(kPatientDescriptor));
    PatientRecord current{};
    const RecordKey key = IdKey(1002);
    ASSERT_EQ(DBL_FindRec(kPatientIdIndex, key.data(), key.size(), current), 0);
    const int32_t position = DBL_GetFilePos(kPatientFile);
    EXPECT_EQ(candidate.Line(), Fields({"Smith", "Anna", "40 Oak Ave", ""}));
    EXPECT_EQ(DBL_GetFilePos(kPatientFile), position);
    DB_CloseFile(kPatientDescriptor);
}

// With the context a run keeps (its own session computes the visit and referral dates and the
// payment agreement's state).
TEST_F(ReadsTest, ARunPreparesItsStatementsOnce) {
    LetterCriteria everything{};
    for (int field = 0; field <= kMaxMergeField; ++field) SelectField(everything, field);
    RunContext run;
    const int32_t patients[] = {1001, 1002, 1004, 1001, 1002, 1004};
    int32_t preparedAfterFirstRound = 0;
    for (size_t i = 0; i < std::size(patients); ++i) {
        Candidate candidate(everything, &run);
        ASSERT_TRUE(candidate.Read(patients[i], patients[i] == 1001 ? 301 : 0, patients[i] == 1001 ? 300 : 0));
        candidate.Line();
        if (i == 2) preparedAfterFirstRound = TDB_StatStatementsPrepared();
    }
    EXPECT_EQ(TDB_StatStatementsPrepared(), preparedAfterFirstRound);
}

// The providers, the practice's record, its definitions and its continuing-care types do not
// change during a run: each is read the first time a line needs it.
TEST_F(ReadsTest, ARunReadsThePracticesOwnRecordsOnce) {
    const LetterCriteria selection = Selecting({17, 70, 154, 161, 165, 185, 221, 226});
    const auto readAll = [&](RunContext *run) {
        for (int32_t patientId : {1001, 1004, 1001, 1004}) {
            Candidate candidate(selection, run);
            ASSERT_TRUE(candidate.Read(patientId));
            candidate.Line();
        }
    };
    // Without a run every line reads them again.
    TDB_StatReset();
    readAll(nullptr);
    EXPECT_GT(TDB_StatRecordsRead(kProviderFile), 0);
    EXPECT_GT(TDB_StatRecordsRead(kPracticeDefinitionFile), 0);
    EXPECT_GT(TDB_StatRecordsRead(kCareTypeFile), 0);

    RunContext run;
    readAll(&run);
    TDB_StatReset();
    readAll(&run);
    EXPECT_EQ(TDB_StatRecordsRead(kProviderFile), 0);
    EXPECT_EQ(TDB_StatRecordsRead(kPracticeDefinitionFile), 0);
    EXPECT_EQ(TDB_StatRecordsRead(kCareTypeFile), 0);
}

}  // namespace
}  // namespace producers_test
