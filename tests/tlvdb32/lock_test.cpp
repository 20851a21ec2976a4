// Record locks between sessions and between processes, lock modes, exclusive opens, and two
// stations writing one file at once.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "support.h"

namespace tdbtest {
namespace {

// Each test works against a fresh practice database from support.h and tells a refusal by a zero
// return plus the session's last error number. The Locks fixture opens the patient file in two
// sessions of this process, so one session can hold a record while the other tries to read, write
// or delete it. A lock mode has to be set before the read it is meant to govern. The Writers tests
// use the helper program as a real second process, adding journal entries while this one writes,
// reads or sits idle, and judge it by its exit code.
int32_t IdOf(const Bytes &record) { return GetInt32(record, 2); }

class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        // positions[i] belongs to patient i + 1, so positions[1] is Brown. Load works in a session
        // it ends itself, so nothing from the loading is still open when the two test sessions
        // start.
        positions = practice.Load(18, {Patient(1, "Adams", "A"), Patient(2, "Brown", "B"), Patient(3, "Clark", "C")});
        other = TDB_StartSession(1);
        mine = practice.Open(18);
        theirs = TDB_OpenFile(other, 18);
    }
    // gtest calls TearDown before it destroys the fixture's members, so this session ends while
    // the database in practice still exists.
    void TearDown() override { TDB_EndSession(other); }

    // Reads patient id in a session's handle; 0 when read, else the error number.
    int16_t Read(TDB_HANDLE session, TDB_HANDLE file, int32_t id) {
        // The error number is kept per session, so session must be the one that opened file. It is
        // looked at only after a failed read, since a number fetched after success would say
        // nothing about this call.
        return TDB_FindRec(file, 19, &id, record.data()) ? int16_t(0) : TDB_GetLastErrorNum(session);
    }

    Practice practice;
    std::vector<int32_t> positions;
    TDB_HANDLE other = 0, mine = 0, theirs = 0;
    // The reads get a bare pointer and no length, so the buffer must hold a whole patient record.
    // Bytes{558} would ask for one element of value 558 rather than 558 bytes, hence this form.
    Bytes record = Bytes(558);
};

TEST_F(Locks, ARecordReadUnderMode2IsHeldAgainstOtherSessions) {
    ASSERT_NE(TDB_LKISAM(other, TDB_LOCK_READ), 0);
    ASSERT_EQ(Read(other, theirs, 2), 0);

    // The reader needs a lock mode as well: under mode 0 the same read goes through, as the later
    // step shows.
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    // The fill pattern makes a stray write visible: were even part of the record copied before the
    // refusal, the comparison below would fail.
    Bytes untouched(558, 0xCC);
    int32_t id = 2;
    EXPECT_EQ(TDB_FindRec(mine, 19, &id, untouched.data()), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_LOCKED);
    EXPECT_EQ(untouched, Bytes(558, 0xCC)) << "a held record is not returned";
    EXPECT_EQ(Read(practice.session(), mine, 1), 0) << "other records are free";

    // This read is needed to make patient 2 the current record, which the write and the delete
    // below act on. Both are still refused, so reading without locks does not open the way to
    // changing a held record.
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_FREE), 0);
    ASSERT_EQ(Read(practice.session(), mine, 2), 0) << "mode 0 reads are never refused";
    Bytes changed = Patient(2, "Brown", "Bea");
    EXPECT_EQ(TDB_WriteRec(mine, changed.data()), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_LOCKED);
    EXPECT_EQ(TDB_DeleteCurRec(mine), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_LOCKED);

    ASSERT_NE(TDB_LKISAM(other, TDB_LOCK_FREE), 0);
    // The record is not read again before this write, so it also shows that the two refusals left
    // patient 2 as the current record.
    EXPECT_NE(TDB_WriteRec(mine, changed.data()), 0) << "mode 0 released the lock";
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    EXPECT_EQ(Read(practice.session(), mine, 2), 0);
}

TEST_F(Locks, SuspendKeepsHeldLocksAndTakesNoNewOnes) {
    ASSERT_NE(TDB_LKISAM(other, TDB_LOCK_READ), 0);
    ASSERT_EQ(Read(other, theirs, 1), 0);
    // Patient 1 was read before the suspend and patient 2 after it. The other session therefore
    // holds only patient 1, which is what the two reads below tell apart.
    ASSERT_NE(TDB_LKISAM(other, TDB_LOCK_SUSPEND), 0);
    ASSERT_EQ(Read(other, theirs, 2), 0);

    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    EXPECT_EQ(Read(practice.session(), mine, 1), TDB_ERR_LOCKED);
    EXPECT_EQ(Read(practice.session(), mine, 2), 0);
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_SUSPEND), 0);
    EXPECT_EQ(Read(practice.session(), mine, 1), 0) << "a suspended session is never refused";
}

TEST_F(Locks, AWalkThatMeetsAHeldRecordStopsThereUntilItIsFree) {
    ASSERT_NE(TDB_LKISAM(other, TDB_LOCK_READ), 0);
    ASSERT_EQ(Read(other, theirs, 2), 0);
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    // Index 20 runs Adams, Brown, Clark, so the walk starts on patient 1 and its next step meets
    // patient 2, the held one.
    ASSERT_NE(TDB_FirstRec(mine, 20, record.data()), 0);
    // Two refusals in a row show that a failed step does not move the walk. Had the first one
    // advanced it, the second call would have reached Clark and succeeded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(TDB_NextRec(mine, 20, record.data()), 0);
        EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_LOCKED);
    }
    TDB_LKISAM(other, TDB_LOCK_FREE);
    ASSERT_NE(TDB_NextRec(mine, 20, record.data()), 0);
    EXPECT_EQ(IdOf(record), 2) << "the retry reads the record that was held, not the one after";
}

TEST_F(Locks, ModesAnswerAsSetAndResumeCodesGiveTheirModes) {
    // Each pair is the mode given and the mode answered: setting 6 answers 2, 8 answers 3, 7
    // answers 4 and 14 answers 11. The pair that leaves mode 11 must stay last, because the loop
    // over bad modes expects to find 11 unchanged.
    const std::pair<int16_t, int16_t> modes[] = {{0, 0}, {2, 2}, {3, 3}, {4, 4}, {11, 11}, {5, 5},
                                                 {6, 2}, {8, 3}, {7, 4}, {14, 11}};
    const TDB_HANDLE session = practice.session();
    for (const auto &mode : modes) {
        ASSERT_NE(TDB_LKISAM(session, mode.first), 0) << mode.first;
        EXPECT_EQ(TDB_GetLockMode(session), mode.second) << mode.first;
    }
    for (int16_t bad : {int16_t(1), int16_t(9), int16_t(-1), int16_t(15)}) {
        EXPECT_EQ(TDB_LKISAM(session, bad), 0);
        EXPECT_EQ(TDB_GetLastErrorNum(session), TDB_ERR_BAD_ARGUMENT);
        EXPECT_EQ(TDB_GetLockMode(session), 11) << "a bad mode changes nothing";
    }
}

TEST_F(Locks, ARecordHeldByAnotherProcessIsFreeWhenThatProcessDies) {
    // The helper is given the record's file position, not its patient id; positions[1] is where
    // patient 2 was stored.
    SecondStation holder(kHelper, {"hold", practice.location(), "18", std::to_string(positions[1])});
    ASSERT_TRUE(holder.started());
    // Without this wait the reads below could run before the helper has its lock, and patient 2
    // would look free.
    ASSERT_TRUE(holder.WaitReady());

    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    EXPECT_EQ(Read(practice.session(), mine, 2), TDB_ERR_LOCKED);
    EXPECT_EQ(Read(practice.session(), mine, 3), 0);
    TDB_LKISAM(practice.session(), TDB_LOCK_FREE);
    EXPECT_EQ(Read(practice.session(), mine, 2), 0) << "mode 0 reads it all the same";

    holder.Kill();
    ASSERT_NE(TDB_LKISAM(practice.session(), TDB_LOCK_READ), 0);
    // The system drops the lock file's locks with the process; a PostgreSQL server drops the
    // advisory locks once it sees the dead station's connection end, a moment later.
    int16_t read = Read(practice.session(), mine, 2);
    // Only PostgreSQL gets this grace, at most 200 waits of 10 ms or about two seconds. With the
    // lock file the first read must already succeed. An answer other than TDB_ERR_LOCKED ends the
    // loop at once, so a different error is not waited away.
    for (int wait = 0; read == TDB_ERR_LOCKED && OnPostgresql() && wait < 200; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        read = Read(practice.session(), mine, 2);
    }
    EXPECT_EQ(read, 0) << "no stale lock after a crash";
}

TEST_F(Locks, AnExclusiveOpenOfAFileOpenElsewhereAnswers46AndIsUsable) {
    const TDB_HANDLE exclusive = TDB_OpenFileExclusive(other, 1);
    ASSERT_NE(exclusive, 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(other), 0);

    const TDB_HANDLE second = TDB_OpenFileExclusive(practice.session(), 1);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_BUSY_OPEN);
    Bytes procedure(316);
    // File 1 has no records in a fresh practice database. The answer "not found" instead of
    // TDB_ERR_BUSY_OPEN shows that the read reached the file and that the warning belonged to the
    // open alone.
    EXPECT_EQ(TDB_FirstRec(second, 2, procedure.data()), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_NOT_FOUND) << "usable: the file is read";
    TDB_CloseFile(second);

    const TDB_HANDLE shared = TDB_OpenFile(practice.session(), 1);
    EXPECT_NE(shared, 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), 0) << "a plain open is not warned";
    TDB_CloseFile(shared);

    // The two handles of this session are closed already, so this was the last one open on file 1
    // and the next exclusive open has nothing to warn about.
    TDB_CloseFile(exclusive);
    const TDB_HANDLE alone = TDB_OpenFileExclusive(practice.session(), 1);
    EXPECT_NE(alone, 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), 0);
}

TEST(Writers, TwoStationsAddingToOneFileBothSucceed) {
    Practice practice;
    const std::string folder = practice.location();
    // The helper is started before this process begins its own adds, so that the two runs of 40
    // can overlap.
    SecondStation writer(kHelper, {"add", folder, "40"});
    ASSERT_TRUE(writer.started());
    const TDB_HANDLE journal = practice.Open(149);
    for (int i = 0; i < 40; ++i) {
        Bytes entry = Journal(i, 1, i);
        ASSERT_NE(TDB_AddRec(journal, entry.data()), 0) << TDB_GetLastErrorNum(practice.session());
    }
    // The walk below must wait for the helper's end, or it could miss entries still to be added.
    EXPECT_EQ(writer.Wait(), 0);

    std::set<int32_t> ids;
    Bytes record(163);
    for (int16_t ok = TDB_FirstRec(journal, 150, record.data()); ok; ok = TDB_NextRec(journal, 150, record.data()))
        ids.insert(IdOf(record));
    // Journal leaves the identifier zero and the library assigns it. A number given out twice
    // would collapse in the set and leave fewer than 80. With 80 different values, a lowest of 1
    // and a highest of 80 also rule out gaps.
    EXPECT_EQ(ids.size(), 80u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 80);
}

// A station that keeps reading ends its read transaction every ~100 ms, so that another station's
// writes go through while it reads on.
TEST(Writers, AStationThatKeepsReadingDoesNotHoldBackAnotherStationsWrites) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A")});
    const TDB_HANDLE patients = practice.Open(18);
    Bytes record(558);
    int32_t id = 1;
    ASSERT_NE(TDB_FindRec(patients, 19, &id, record.data()), 0);  // a read transaction is open now

    SecondStation writer(kHelper, {"add", practice.location(), "5"});
    ASSERT_TRUE(writer.started());
    // The loop stops when the helper ends, or after 1000 rounds of 10 ms, about ten seconds. The
    // reads must go on throughout, since a pause would let the writes through for another reason
    // than the one tested.
    for (int i = 0; i < 1000 && writer.Running(); ++i) {
        ASSERT_NE(TDB_FindRec(patients, 19, &id, record.data()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(writer.Wait(), 0) << "every add of the other station went through";
}

// A program reading in several sessions (the walk and the filters' own look-ups): when one of them
// starts a read while another station's commit waits for the others' shared locks, that read must
// not wait for the commit while the commit waits for the others.
TEST(Writers, AStationReadingInTwoSessionsDoesNotHoldBackAnotherStationsWrites) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A")});
    const TDB_HANDLE walk = practice.Open(18);
    const TDB_HANDLE lookups = TDB_StartSession(1);
    const TDB_HANDLE looked = TDB_OpenFile(lookups, 18);
    Bytes record(558);
    int32_t id = 1;
    SecondStation writer(kHelper, {"add", practice.location(), "20"});
    ASSERT_TRUE(writer.started());
    // The two sessions read in turn with only 2 ms between rounds, so the helper's 20 commits are
    // likely to fall between a read of one and a read of the other. A refused read on either side
    // fails the test with that session's error.
    for (int i = 0; i < 2000 && writer.Running(); ++i) {
        ASSERT_NE(TDB_FindRec(walk, 19, &id, record.data()), 0) << TDB_GetLastErrorNum(practice.session());
        ASSERT_NE(TDB_FindRec(looked, 19, &id, record.data()), 0) << TDB_GetLastErrorNum(lookups);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(writer.Wait(), 0) << "every add of the other station went through";
    TDB_EndSession(lookups);
}

// A station that read something and then sits idle (a screen waiting for the user, a file still
// open) must not hold back another station's writes until its next call.
TEST(Writers, AnIdleStationDoesNotHoldBackAnotherStationsWrites) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A")});
    const TDB_HANDLE patients = practice.Open(18);
    Bytes record(558);
    int32_t id = 1;
    ASSERT_NE(TDB_FindRec(patients, 19, &id, record.data()), 0);  // a read transaction is open now

    SecondStation writer(kHelper, {"add", practice.location(), "5"});
    ASSERT_TRUE(writer.started());
    // This thread is blocked here and makes no library call, so the read begun above has to be let
    // go without its help.
    EXPECT_EQ(writer.Wait(), 0) << "every add of the other station went through while this one idled";
    ASSERT_NE(TDB_FindRec(patients, 19, &id, record.data()), 0) << "the idle station reads on";
}

}  // namespace
}  // namespace tdbtest
