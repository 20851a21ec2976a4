// Records and files held by another station: a second process holds them while this one reads.
#include <gtest/gtest.h>

#include "db/access_layer.h"
#include "records_fixture.h"
#include "support.h"

namespace {

using namespace access_test;

class HeldElsewhere : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(practice.ready());
        ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
        Bytes patient = Patient(kHeldId, kHeldId, "Held", "Hal");
        ASSERT_EQ(DB_AddRecEx(nullptr, kPatientDescriptor, 18, patient.data(), kPatientLength), 0);
        DB_CloseFile(kPatientDescriptor);
    }
    void TearDown() override { DBL_SetLockMode(TDB_LOCK_FREE); }

    static constexpr int32_t kHeldId = 31;
    // RETRY 7 with no pause: seven attempts, as fast as the library answers.
    PracticeFixture practice{"[TVCTREEM]\nRETRY=7\nPAUSE=0\n"};
    MessageCapture messages;
};

TEST_F(HeldElsewhere, AReadRetriesTheConfiguredAttemptsThenAnswers42) {
    SecondStation holder(kLockHolder, {practice.folder().path(), "record", std::to_string(kHeldId)});
    ASSERT_TRUE(holder.WaitReady());
    ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
    ASSERT_EQ(DBL_SetLockMode(TDB_LOCK_READ), 0);

    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(kHeldId);
    TDB_StatReset();
    EXPECT_EQ(DBL_FindRecEx(kPatientIdIndex, key.data(), 4, record, sizeof record), 42);
    EXPECT_EQ(DBL_GetLastStatus().error, 42);
    // The library counts every record it fetched, the refused ones too: one per attempt.
    EXPECT_EQ(TDB_StatRecordsRead(18), 7);
    EXPECT_EQ(DBL_GetLastAttempts(), 7);
    EXPECT_TRUE(messages.messages.empty()) << "the low level never asks";
    DB_CloseFile(kPatientDescriptor);
    EXPECT_EQ(holder.Release(), 0);
}

// The keyed read asks the user; Retry after the other station let go reads the record.
TEST_F(HeldElsewhere, ReadByKeyAsksAndARetryAfterTheHolderEndsSucceeds) {
    SecondStation holder(kLockHolder, {practice.folder().path(), "record", std::to_string(kHeldId)});
    ASSERT_TRUE(holder.WaitReady());
    messages.answer = [&](const CapturedMessage &message) -> int16_t {
        if (message.number != TLV_MSG_RETRY_LOCKED) return TLV_ANSWER_OK;
        EXPECT_EQ(holder.Release(), 0);
        return TLV_ANSWER_RETRY;
    };
    ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
    ASSERT_EQ(DBL_SetLockMode(TDB_LOCK_READ), 0);
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(kHeldId);
    EXPECT_EQ(DB_ReadByKeyEx(nullptr, kPatientDescriptor, kPatientIdIndex, key.data(), 4, record, sizeof record), 0);
    EXPECT_EQ(GetInt32(record + 2), kHeldId);
    EXPECT_EQ(messages.numbers(), std::vector<int16_t>{TLV_MSG_RETRY_LOCKED});
    DB_CloseFile(kPatientDescriptor);
}

TEST_F(HeldElsewhere, CancelGivesUpWith42AndTheOpenedReadLeavesNoLock) {
    SecondStation holder(kLockHolder, {practice.folder().path(), "record", std::to_string(kHeldId)});
    ASSERT_TRUE(holder.WaitReady());
    messages.answer = [](const CapturedMessage &) -> int16_t { return TLV_ANSWER_CANCEL; };
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(kHeldId);
    int16_t fileNumber = 0;
    EXPECT_EQ(DB_ReadByKeyOpenedEx(nullptr, 1, kPatientDescriptor, kPatientIdIndex, key.data(), 4, record,
                                   sizeof record, &fileNumber),
              42);
    EXPECT_EQ(messages.numbers(), std::vector<int16_t>{TLV_MSG_RETRY_LOCKED});
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE);
    EXPECT_EQ(holder.Release(), 0);
}

// A file that another station holds exclusively is reported with 9048 and used all the same. The
// descriptor asks for an exclusive open (open mode bit 0 clear), which the holder's claim refuses.
TEST_F(HeldElsewhere, AFileOpenExclusivelyElsewhereShows9048AndGoesOn) {
    constexpr FileDescriptor kPatientFileExclusive{kPatientDescriptor.slot, kPatientDescriptor.dataFile, 0};
    SecondStation holder(kLockHolder, {practice.folder().path(), "exclusive", std::to_string(18)});
    ASSERT_TRUE(holder.WaitReady());
    EXPECT_NE(DB_OpenFile(kPatientFileExclusive), 0);
    EXPECT_EQ(DBL_GetLastStatus().error, 46);
    ASSERT_EQ(messages.numbers(), std::vector<int16_t>{9048});
    char expected[512];
    TLV_FormatMessage(6, 9048, 18, 0, expected, sizeof expected);
    EXPECT_EQ(messages.messages[0].text, expected);
    uint8_t record[kPatientLength];
    EXPECT_EQ(DBL_FirstRecEx(kPatientNameIndex, record, sizeof record), 0) << "the file is used all the same";
    DB_CloseFile(kPatientFileExclusive);
    EXPECT_EQ(holder.Release(), 0);
}

}  // namespace
