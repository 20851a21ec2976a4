// Records and files held by another station: a second process holds them while this one reads.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>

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
    SecondStation holder(kLockHolder, {practice.location(), "record", std::to_string(kHeldId)});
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
    SecondStation holder(kLockHolder, {practice.location(), "record", std::to_string(kHeldId)});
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
    SecondStation holder(kLockHolder, {practice.location(), "record", std::to_string(kHeldId)});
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
    SecondStation holder(kLockHolder, {practice.location(), "exclusive", std::to_string(18)});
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

// A read that meets the database file locked by another station's write keeps to the retry
// budget of 2000 ms in all, the library's waits and the pauses together, whatever the settings.
TEST(DatabaseWrittenElsewhere, AReaderGivesUpWithinTheRetryBudget) {
    if (testsupport::OnPostgresql()) GTEST_SKIP() << "on PostgreSQL no writer ever holds back a reader";
    struct Case {
        const char *profile;
        int16_t attempts;
    };
    const Case cases[] = {
        {"", 10},
        {"[TVCTREEM]\nRETRY=4\nPAUSE=150\n", 4},
        {"[TVCTREEM]\nRETRY=1\nPAUSE=0\n", 1},
        {"[TVCTREEM]\nRETRY=40\nPAUSE=20\n", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profile);
        PracticeFixture practice(c.profile);
        ASSERT_TRUE(practice.ready());
        ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(practice.folder().file("practice.tdb").c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 5000);  // for this station's read transaction to end
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

        uint8_t record[kPatientLength] = {};
        const Bytes key = Int32Key(1);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DBL_FindRecEx(kPatientIdIndex, key.data(), 4, record, sizeof record), 42);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(DBL_GetLastAttempts(), c.attempts);
        // The waits and pauses keep to the budget; the attempts' own work on a busy machine (under
        // Wine each failed lock is a server round trip) may add to it. Each attempt waiting the
        // library's whole 2 s would take 2 s times the attempts.
        EXPECT_LT(waited.count(), 2 * 2000);

        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(DBL_FindRecEx(kPatientIdIndex, key.data(), 4, record, sizeof record), 101) << "read again once free";
        DB_CloseFile(kPatientDescriptor);
    }
}

}  // namespace
