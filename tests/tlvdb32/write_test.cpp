// Writing: identifiers given on add, rewrites that move a record in its orderings, deletes,
// variable-length notes, batches written whole or not at all, and damaged records.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "support.h"

namespace tdbtest {
namespace {

// Each test builds its own Practice database, writes records held as byte buffers, and reads them
// back through an index or a set to see what the write left behind. Calls answer zero for failure,
// and the reason is then read from the session that made the call. The batch tests write in a
// session started beside the practice's own, so that the practice's session can report what an
// outsider sees. A batch runs from TDB_StartLocking to TDB_StopLocking, and ending the session in
// between drops it.
int32_t IdOf(const Bytes &record) { return GetInt32(record, 2); }

// Reads from the first record until a call answers zero. A read error ends the loop just as the
// end of the file does, so a damaged record would show up as a short list. The walk moves the
// file's current record, so checks that depend on the position come before it. The library is not
// told the buffer's size, so recordLength must be the file's full record length.
std::vector<int32_t> Walk(TDB_HANDLE file, int16_t index, size_t recordLength) {
    std::vector<int32_t> ids;
    Bytes record(recordLength);
    for (int16_t ok = TDB_FirstRec(file, index, record.data()); ok; ok = TDB_NextRec(file, index, record.data()))
        ids.push_back(IdOf(record));
    return ids;
}

TEST(AddRec, GivesNumberedFilesTheNextIdentifierAtOffset2) {
    Practice practice;
    // Both files must begin at 1, which shows that each file has its own counter: a shared one
    // would give file 149 the numbers 4 to 6.
    for (int16_t fileNumber : {int16_t(77), int16_t(149)}) {
        SCOPED_TRACE(fileNumber);
        const TDB_HANDLE file = practice.Open(fileNumber);
        for (int32_t expected = 1; expected <= 3; ++expected) {
            Bytes record = fileNumber == 77 ? Letter(8, "L") : Journal(40, 100, 0);
            PutInt32(record, 2, 999);  // whatever the caller had there
            ASSERT_NE(TDB_AddRec(file, record.data()), 0);
            EXPECT_EQ(IdOf(record), expected) << "written back into the caller's buffer";
            Bytes stored(record.size());
            // The record is looked up by the identifier just given, and the comparison covers the
            // whole record, so the stored bytes must hold that number too and not the 999.
            ASSERT_NE(TDB_FindRec(file, fileNumber == 77 ? 78 : 150, &expected, stored.data()), 0);
            EXPECT_EQ(stored, record);
        }
        TDB_CloseFile(file);
    }
    // The counter lives in the database: a later session of a later start goes on from it.
    ASSERT_EQ(TDB_InitDataBase(practice.location().c_str()), TDB_INIT_READY);
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(session, 149);
    Bytes entry = Journal(41, 100, 1);
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
    // Entries 1 to 3 were added before the second start. A counter kept in memory would begin
    // again at 1.
    EXPECT_EQ(IdOf(entry), 4);
    TDB_EndSession(session);
}

TEST(AddRec, LeavesOtherFilesIdentifiersAsGiven) {
    Practice practice;
    const TDB_HANDLE file = practice.Open(18);
    Bytes patient = Patient(1234, "Young", "Ann");
    ASSERT_NE(TDB_AddRec(file, patient.data()), 0);
    EXPECT_EQ(IdOf(patient), 1234);
    EXPECT_GT(TDB_GetFilePos(file), 0) << "the added record is current";
}

TEST(WriteRec, AChangedKeyMovesTheRecordInItsOrdering) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A"), Patient(2, "Brown", "B"), Patient(3, "Clark", "C")});
    const TDB_HANDLE file = practice.Open(18);
    Bytes record(558);
    int32_t id = 1;
    // TDB_WriteRec takes no key: it rewrites the current record, so this lookup decides which
    // record is changed.
    ASSERT_NE(TDB_FindRec(file, 19, &id, record.data()), 0);
    Bytes renamed = Patient(1, "Young", "A");
    ASSERT_NE(TDB_WriteRec(file, renamed.data()), 0);
    // The position follows the rewritten record to its new place. The order in index 20 is now
    // Brown, Clark, Young; had the position stayed where Adams was, this call would have found
    // Brown. It must run before Walk, which moves the position.
    EXPECT_EQ(TDB_NextRec(file, 20, record.data()), 0) << "Young is last now: nothing after it";
    EXPECT_EQ(Walk(file, 20, 558), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(Walk(file, 19, 558), (std::vector<int32_t>{1, 2, 3})) << "the other index keeps its order";
}

TEST(WriteRec, ALetterMovesToItsNewCategorySet) {
    Practice practice;
    practice.Load(77, {Letter(8, "A"), Letter(8, "B")});
    const TDB_HANDLE file = practice.Open(77);
    Bytes record(1330);
    int32_t id = 1;
    ASSERT_NE(TDB_FindRec(file, 78, &id, record.data()), 0);
    // The category is the 16-bit number at offset 8. Only that field changes, so letter 1 goes
    // from category 8 to 13 while letter 2 stays.
    PutInt16(record, 8, 13);
    ASSERT_NE(TDB_WriteRec(file, record.data()), 0);
    Bytes key(6, 0);
    PutInt16(key, 0, 8);
    // The last argument is the number of key bytes that must match. With 2, the category alone
    // picks the set, and the other four bytes of the key do not narrow it. Starting the set also
    // reads its first record into the buffer.
    const TDB_HANDLE set = TDB_StartSet(file, 80, 0, key.data(), record.data(), 2);
    ASSERT_NE(set, 0u);
    EXPECT_EQ(IdOf(record), 2);
    // Letter 2 is alone in category 8. A second record here would mean that the rewrite had left
    // letter 1's old index entry behind.
    EXPECT_EQ(TDB_NextRecInSet(set, record.data()), 0);
    PutInt16(key, 0, 13);
    ASSERT_NE(TDB_StartSet(file, 80, 1, key.data(), record.data(), 2), 0u);
    EXPECT_EQ(IdOf(record), 1);
}

TEST(DeleteCurRec, DeletesTheCurrentRecordAndTheWalkGoesOn) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A"), Patient(2, "Brown", "B"), Patient(3, "Clark", "C")});
    const TDB_HANDLE file = practice.Open(18);
    Bytes record(558);
    ASSERT_NE(TDB_FirstRec(file, 20, record.data()), 0);
    ASSERT_NE(TDB_NextRec(file, 20, record.data()), 0);
    ASSERT_EQ(IdOf(record), 2);
    ASSERT_NE(TDB_DeleteCurRec(file), 0);
    // After a delete there is no current record, so the position reads 0 and a second delete is
    // refused instead of taking a neighbour.
    EXPECT_EQ(TDB_GetFilePos(file), 0);
    EXPECT_EQ(TDB_DeleteCurRec(file), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_NO_CURRENT);
    // The place in the ordering outlives the record: going on from the deleted Brown gives Clark,
    // not Adams again, and the refused delete in between does not disturb it.
    ASSERT_NE(TDB_NextRec(file, 20, record.data()), 0);
    EXPECT_EQ(IdOf(record), 3);
    EXPECT_EQ(Walk(file, 20, 558), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Walk(file, 19, 558), (std::vector<int32_t>{1, 3}));
}

TEST(UniqueKeys, ASecondRecordWithTheSameKeyIsRefused) {
    Practice practice;
    const TDB_HANDLE notes = practice.Open(44);
    // The two notes differ in text and length but share the key 3, 77, 0, so it is the key alone
    // that makes the second a duplicate.
    Bytes first = Note(3, 77, 0, "first", 40), second = Note(3, 77, 0, "second", 50);
    ASSERT_NE(TDB_AddRecEx(notes, first.data(), 40), 0);
    EXPECT_EQ(TDB_AddRecEx(notes, second.data(), 50), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_DUPLICATE);

    const TDB_HANDLE journal = practice.Open(149);
    Bytes a = Journal(1, 1, 1), b = Journal(2, 2, 2);
    ASSERT_NE(TDB_AddRec(journal, a.data()), 0);
    ASSERT_NE(TDB_AddRec(journal, b.data()), 0);
    // The add left b as the current record, so the rewrite below tries to give b the identifier
    // that a already holds.
    PutInt32(b, 2, IdOf(a));
    EXPECT_EQ(TDB_WriteRec(journal, b.data()), 0) << "an identifier taken twice";
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_DUPLICATE);
}

TEST(VariableLength, NotesOfAnyLengthFromTheFixedPartOn) {
    Practice practice;
    const TDB_HANDLE notes = practice.Open(44);
    const std::string text(4990, 'n');
    // The lengths include 36, exactly the fixed part with nothing after it. The third note shares
    // the number 11 with the second but differs in its first byte, so it must stay out of the set
    // read below.
    for (const Bytes &note : {Note(3, 10, 0, "short", 36), Note(3, 11, 0, text, 5000), Note(9, 11, 2, "care", 100)}) {
        Bytes copy = note;
        ASSERT_NE(TDB_AddRecEx(notes, copy.data(), int32_t(copy.size())), 0);
    }
    Bytes tooShort = Note(3, 12, 0, "", 36);
    // The buffer has 36 bytes, but the length passed is 35, one less than the fixed part, and it
    // is the passed length that gets the add refused.
    EXPECT_EQ(TDB_AddRecEx(notes, tooShort.data(), 35), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_BUFFER);

    // The access layer's way: the first record of the 9-byte set into the 36-byte fixed part.
    Bytes key(9, 0), fixed(36 + 8, 0xCC);
    // The key is one byte, then a 32-bit number at offset 1, then four bytes left at zero:
    // together the 9 bytes that identify one note.
    key[0] = 3;
    PutInt32(key, 1, 11);
    const TDB_HANDLE set = TDB_StartSet(notes, 45, 0, key.data(), fixed.data(), 9);
    ASSERT_NE(set, 0u);
    EXPECT_EQ(Bytes(fixed.begin() + 36, fixed.end()), Bytes(8, 0xCC)) << "only the fixed part is copied";
    // The length is that of the whole current record, although only its first 36 bytes were
    // copied. A caller uses it to size the buffer for the full read.
    ASSERT_EQ(TDB_GetVarRecLength(notes), 5000);
    Bytes whole(5000);
    // One byte too few is refused outright, not answered with a cut-off note. The current record
    // stays, so the full read can follow without another lookup.
    EXPECT_EQ(TDB_ReadEntireVarRecEx(notes, whole.data(), 4999), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_BUFFER);
    ASSERT_NE(TDB_ReadEntireVarRecEx(notes, whole.data(), 5000), 0);
    EXPECT_EQ(whole, Note(3, 11, 0, text, 5000));
    EXPECT_EQ(TDB_NextRecInSet(set, fixed.data()), 0) << "the set of 9 bytes holds one note";

    // A rewrite may change the length.
    Bytes longer = Note(3, 11, 0, "now longer", 6000);
    // The set has run out, but its note is still the current record, and that is the one rewritten
    // from 5000 to 6000 bytes.
    ASSERT_NE(TDB_WriteRecEx(notes, longer.data(), 6000), 0);
    // Going to note 10 and back makes the length come from a fresh lookup each time. The 36 also
    // shows that the longer rewrite left its neighbour alone.
    PutInt32(key, 1, 10);
    ASSERT_NE(TDB_FindRecEx(notes, 45, key.data(), 9, fixed.data(), 36), 0);
    EXPECT_EQ(TDB_GetVarRecLength(notes), 36);
    PutInt32(key, 1, 11);
    ASSERT_NE(TDB_FindRecEx(notes, 45, key.data(), 9, fixed.data(), 36), 0);
    EXPECT_EQ(TDB_GetVarRecLength(notes), 6000);
}

class Batch : public ::testing::Test {
protected:
    // Counts the journal entries visible to the practice's session, which is not the writer's, so
    // entries of an open batch are missing from the count. The journal is opened and closed on
    // each call, which leaves no handle or position behind between checks.
    int EntriesSeen() {
        const TDB_HANDLE journal = practice.Open(149);
        int count = 0;
        Bytes record(163);
        for (int16_t ok = TDB_FirstRec(journal, 150, record.data()); ok; ok = TDB_NextRec(journal, 150, record.data()))
            ++count;
        TDB_CloseFile(journal);
        return count;
    }
    // This session has to stay outside the batches under test. If it took part in one, EntriesSeen
    // would count entries that are not yet written and the zero checks would mean nothing.
    Practice practice;
};

TEST_F(Batch, IsSeenByOtherSessionsOnlyWhenStopped) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    for (int i = 0; i < 3; ++i) {
        Bytes entry = Journal(i, 1, i);
        ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
        // Checked after each add, while the writer already has one, two or three entries of its
        // own.
        EXPECT_EQ(EntriesSeen(), 0);
    }
    ASSERT_NE(TDB_StopLocking(writer), 0);
    EXPECT_EQ(EntriesSeen(), 3);

    // A session ended inside its batch leaves nothing of it.
    TDB_StartLocking(writer);
    Bytes entry = Journal(9, 1, 9);
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
    // There is no TDB_StopLocking before this, so the fourth entry is dropped and the count stays
    // at 3.
    TDB_EndSession(writer);
    EXPECT_EQ(EntriesSeen(), 3);
}

// A caller that goes on after a refused add (the journal batch does not check its adds) must not
// get the rest of the batch written without the refused record.
TEST_F(Batch, AFailedWriteTakesTheWholeBatchBack) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    // Both files are opened in one session, so a refusal in the notes file also takes back what
    // was added to the journal.
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149), notes = TDB_OpenFile(writer, 44);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    Bytes first = Journal(1, 1, 1), note = Note(3, 5, 0, "note", 40), again = note, later = Journal(2, 1, 2);
    ASSERT_NE(TDB_AddRec(journal, first.data()), 0);
    ASSERT_NE(TDB_AddRecEx(notes, note.data(), 40), 0);
    // The copy was made before the first add and has the same key, so this is the write that
    // spoils the batch.
    EXPECT_EQ(TDB_AddRecEx(notes, again.data(), 40), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(writer), TDB_ERR_DUPLICATE);
    // This entry is valid by itself. It is refused because of the earlier failure, and the session
    // keeps answering with that first error, so a caller who looks only at the end still learns
    // the cause.
    EXPECT_EQ(TDB_AddRec(journal, later.data()), 0) << "the batch is no longer whole";
    EXPECT_EQ(TDB_GetLastErrorNum(writer), TDB_ERR_DUPLICATE);
    EXPECT_EQ(TDB_StopLocking(writer), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(writer), TDB_ERR_DUPLICATE);
    EXPECT_EQ(EntriesSeen(), 0);
    Bytes fixed(36);
    EXPECT_EQ(TDB_FirstRecEx(notes, 45, fixed.data(), 36), 0) << "the note went back with the batch";

    // The next batch of the session is written as usual.
    ASSERT_NE(TDB_StartLocking(writer), 0);
    ASSERT_NE(TDB_AddRec(journal, later.data()), 0);
    // The first entry had been given 1 inside the failed batch. Getting 1 again shows that the
    // counter is part of what is rolled back.
    EXPECT_EQ(IdOf(later), 1) << "the taken-back batch gave no identifier away";
    EXPECT_NE(TDB_StopLocking(writer), 0);
    EXPECT_EQ(EntriesSeen(), 1);
    TDB_EndSession(writer);
}

TEST_F(Batch, AProcessThatDiesInsideItsBatchLeavesNothing) {
    SecondStation helper(kHelper, {"batch", practice.location(), "5"});
    ASSERT_TRUE(helper.started());
    ASSERT_TRUE(helper.WaitReady());
    // The kill waits for the helper's ready signal. Without that, a count of 0 could simply mean
    // that the helper had not begun to write.
    helper.Kill();
    EXPECT_EQ(EntriesSeen(), 0);
    const TDB_HANDLE journal = practice.Open(149);
    Bytes entry = Journal(1, 1, 1);
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0) << "the database is not left busy";
    EXPECT_EQ(IdOf(entry), 1) << "the dead batch's identifiers were rolled back with it";
}

// A library called in the middle of a batch (the journal's note writer) starts a session of its
// own; started on the batch's thread, that session works inside the batch.
class JoinedBatch : public Batch {
protected:
    // Looks the note up from the practice's session, outside the writer's batch. The key is 49,
    // the owner and four zero bytes, matching the notes these tests write. A failed lookup also
    // answers false.
    bool NoteSeen(int32_t owner) {
        const TDB_HANDLE notes = practice.Open(44);
        Bytes key(9), fixed(36);
        key[0] = 49;
        PutInt32(key, 1, owner);
        const bool found = TDB_FindRecEx(notes, 45, key.data(), 9, fixed.data(), 36) != 0;
        TDB_CloseFile(notes);
        return found;
    }
    // Adds one entry in the writer's batch and, in a session started inside it, that entry's note.
    int32_t EntryWithNote(TDB_HANDLE journal) {
        // The entry has to come first, since the identifier it is given becomes the note's owner.
        // The checks here are EXPECT, not ASSERT, because ASSERT can only be used in a function
        // that returns nothing.
        Bytes entry = Journal(1, 1, 1);
        EXPECT_NE(TDB_AddRec(journal, entry.data()), 0);
        // Started on the writer's thread while its batch is open, which is what makes this session
        // join the batch.
        const TDB_HANDLE guest = TDB_StartSession(1);
        const TDB_HANDLE entries = TDB_OpenFile(guest, 149), notes = TDB_OpenFile(guest, 44);
        int32_t id = IdOf(entry);
        Bytes seen(163);
        EXPECT_NE(TDB_FindRec(entries, 150, &id, seen.data()), 0) << "the joined session sees the batch's entry";
        Bytes note = Note(49, id, 0, "Recall - recall.rtf", 40);
        EXPECT_NE(TDB_AddRecEx(notes, note.data(), 40), 0) << TDB_GetLastErrorNum(guest);
        EXPECT_NE(TDB_StopLocking(guest), 0) << "its own stop does not end the writer's batch";
        EXPECT_EQ(EntriesSeen(), 0);
        TDB_EndSession(guest);
        // Neither the guest's stop nor its end has written anything; both the entry and the note
        // still depend on the writer.
        EXPECT_FALSE(NoteSeen(id)) << "nothing is seen before the writer's batch is stopped";
        return id;
    }
};

TEST_F(JoinedBatch, TheNoteOfASessionStartedInsideTheBatchIsWrittenWithIt) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    const int32_t id = EntryWithNote(journal);
    ASSERT_NE(TDB_StopLocking(writer), 0) << TDB_GetLastErrorNum(writer);
    EXPECT_EQ(EntriesSeen(), 1);
    EXPECT_TRUE(NoteSeen(id));
    TDB_EndSession(writer);
}

TEST_F(JoinedBatch, AWriterThatEndsInsideItsBatchTakesTheNoteBackToo) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    const int32_t id = EntryWithNote(journal);
    // The guest that wrote the note ended long before, but its work belonged to this batch, so it
    // goes when the writer ends without a stop.
    TDB_EndSession(writer);
    EXPECT_EQ(EntriesSeen(), 0);
    EXPECT_FALSE(NoteSeen(id));
}

TEST_F(JoinedBatch, AFailedWriteOfTheJoinedSessionTakesTheBatchBack) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    Bytes entry = Journal(1, 1, 1);
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
    const TDB_HANDLE guest = TDB_StartSession(1);
    const TDB_HANDLE notes = TDB_OpenFile(guest, 44);
    Bytes note = Note(49, IdOf(entry), 0, "note", 40), again = note;
    ASSERT_NE(TDB_AddRecEx(notes, note.data(), 40), 0);
    EXPECT_EQ(TDB_AddRecEx(notes, again.data(), 40), 0);
    TDB_EndSession(guest);
    // The guest made the failing call and is already gone, yet the failure stays with the batch:
    // the writer's stop is refused and the error is read from the writer's session.
    EXPECT_EQ(TDB_StopLocking(writer), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(writer), TDB_ERR_DUPLICATE);
    EXPECT_EQ(EntriesSeen(), 0);
    EXPECT_FALSE(NoteSeen(IdOf(entry)));
    TDB_EndSession(writer);
}

// The note writer opens and closes the notes file for every note; its claim on the file is kept
// while the batch is open, so that it costs no lock call per note, and let go when the batch ends.
TEST_F(JoinedBatch, ANoteSessionsClaimLastsUntilTheBatchEndsAndNoLonger) {
    const TDB_HANDLE other = TDB_StartSession(1);  // started before the batch: a station of its own
    // Tries to open the notes file exclusively, which fails while another station has a claim on
    // it. The error is taken before the close, so that it is the open's own.
    const auto openedAlone = [&] {
        const TDB_HANDLE notes = TDB_OpenFileExclusive(other, 44);
        const int16_t error = TDB_GetLastErrorNum(other);
        TDB_CloseFile(notes);
        return error == 0;
    };
    // The first round ends the batch by stopping it and checks the claim before the writer's
    // session ends. The second never stops it, so there only the session's end can let the claim
    // go.
    for (const bool stopped : {true, false}) {
        const TDB_HANDLE writer = TDB_StartSession(1);
        const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
        ASSERT_NE(TDB_StartLocking(writer), 0);
        for (int note = 0; note < 3; ++note) {
            const TDB_HANDLE guest = TDB_StartSession(1);
            // Both the file and the guest session are closed again at once, so a claim still found
            // after the loop is held by the batch and not by an open handle.
            TDB_CloseFile(TDB_OpenFile(guest, 44));
            TDB_EndSession(guest);
        }
        EXPECT_FALSE(openedAlone()) << "the claim is kept while the batch is open";
        if (stopped) ASSERT_NE(TDB_StopLocking(writer), 0);
        TDB_CloseFile(journal);
        if (stopped) EXPECT_TRUE(openedAlone()) << "the batch's end lets the claim go";
        TDB_EndSession(writer);
        EXPECT_TRUE(openedAlone()) << "the writer's end lets the claim go";
    }
    TDB_EndSession(other);
}

TEST_F(JoinedBatch, SessionsOfOtherThreadsAndOfAfterTheBatchStayApart) {
    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    ASSERT_NE(TDB_StartLocking(writer), 0);
    Bytes entry = Journal(1, 1, 1);
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
    const TDB_HANDLE guest = TDB_StartSession(1);  // joins, and outlives the writer
    const TDB_HANDLE guestEntries = TDB_OpenFile(guest, 149);
    // Starts at -1 so that the 0 expected below can only come from the call. The thread is joined
    // before the value is read, so it needs no lock.
    int found = -1;
    std::thread([&] {
        const TDB_HANDLE other = TDB_StartSession(1);
        const TDB_HANDLE entries = TDB_OpenFile(other, 149);
        Bytes record(163);
        found = TDB_FirstRec(entries, 150, record.data());
        TDB_EndSession(other);
    }).join();
    EXPECT_EQ(found, 0) << "another thread's session does not see the open batch";
    ASSERT_NE(TDB_StopLocking(writer), 0);
    TDB_EndSession(writer);

    Bytes record(163);
    EXPECT_NE(TDB_FirstRec(guestEntries, 150, record.data()), 0) << "the joined session reads on alone";
    Bytes later = Journal(2, 1, 2);
    // With the batch over, this add stands by itself and is written at once, which gives the count
    // of 2 below without any stop.
    EXPECT_NE(TDB_AddRec(guestEntries, later.data()), 0) << TDB_GetLastErrorNum(guest);
    TDB_EndSession(guest);
    EXPECT_EQ(EntriesSeen(), 2);
}

// The program reads in its shared session and writes the journal in a session of its own: the
// write must not wait for the reader, which cannot go on until the write returns.
TEST(Sessions, AWriteIsNotHeldBackByAReaderInTheSameProcess) {
    Practice practice;
    practice.Load(18, {Patient(1, "Adams", "A")});
    const TDB_HANDLE patients = practice.Open(18);
    Bytes record(558);
    ASSERT_NE(TDB_FirstRec(patients, 20, record.data()), 0);  // the reader's transaction stays open

    const TDB_HANDLE writer = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(writer, 149);
    Bytes entry = Journal(1, 1, 1);
    EXPECT_NE(TDB_AddRec(journal, entry.data()), 0) << TDB_GetLastErrorNum(writer);
    TDB_StartLocking(writer);
    // The same buffer can be added twice, because the journal gives it a new identifier each time
    // and so no key repeats.
    ASSERT_NE(TDB_AddRec(journal, entry.data()), 0);
    ASSERT_NE(TDB_FirstRec(patients, 20, record.data()), 0) << "the reader reads on during the batch";
    EXPECT_NE(TDB_StopLocking(writer), 0) << TDB_GetLastErrorNum(writer);
    TDB_EndSession(writer);
}

TEST(Damaged, ARecordOfTheWrongLengthAnswers37AndIsNeverCopied) {
    Practice practice;
    const std::vector<int32_t> positions =
        practice.Load(18, {Patient(1, "Adams", "A"), Patient(2, "Brown", "B"), Patient(3, "Clark", "C")});
    // Brown, the middle one of the three, is damaged, so that the walk below has a good record on
    // either side of it.
    const std::string where = " WHERE pos = " + std::to_string(positions[1]);
    if (OnPostgresql()) {
        EXPECT_EQ(testsupport::RunSqlOnPractice(practice.location(), "UPDATE f18 SET rec = '\\x0102'::bytea" + where), "");
    } else {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(practice.folder().file("practice.tdb").c_str(), &db), SQLITE_OK);
        // Only the record's bytes are replaced, by two instead of 558. The index entries stay, so
        // lookups and walks still lead to the record.
        const std::string sql = "UPDATE f18 SET rec = x'0102'" + where;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const TDB_HANDLE file = practice.Open(18);
    Bytes record(558, 0xCC);
    int32_t id = 2;
    EXPECT_EQ(TDB_FindRec(file, 19, &id, record.data()), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_DAMAGED);
    // The fill is untouched from end to end, so not even the two bytes that exist were copied.
    EXPECT_EQ(record, Bytes(558, 0xCC));
    EXPECT_NE(std::string(TDB_ErrorText(TDB_ERR_DAMAGED)).find("damaged"), std::string::npos);

    ASSERT_NE(TDB_FirstRec(file, 20, record.data()), 0);
    // The failed read still moves the position on to Brown, and so the next call reaches Clark. If
    // it stayed on Adams, a caller would meet the same damaged record again and again.
    EXPECT_EQ(TDB_NextRec(file, 20, record.data()), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_DAMAGED);
    ASSERT_NE(TDB_NextRec(file, 20, record.data()), 0) << "a walk can go on past the damaged record";
    EXPECT_EQ(IdOf(record), 3);
}

}  // namespace
}  // namespace tdbtest
