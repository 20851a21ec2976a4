// The access layer against a real practice database: the shared session, the layer's own codes,
// sets, and the operations that show their own messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "db/cc_type_reader.h"
#include "db/messages.h"
#include "records_fixture.h"
#include "support.h"

namespace {

using namespace access_test;

// googletest builds a new object for each TEST_F, so the database and the captured messages belong
// to one test. The tests count on this: OpenCloseFillAndClearTheSlot, for one, expects the patient
// file to be empty at its first read. The messages are captured so that a test can check that one
// was shown, or that none was.
class Layer : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs its calls
    // without a database.
    void SetUp() override { ASSERT_TRUE(practice.ready()) << "no practice database"; }

    // Adds patients through the layer and closes the file again; returns the identifiers given.
    std::vector<int32_t> AddPatients(std::vector<Bytes> patients) {
        // The patients are taken by value because the add gets a writable buffer. The caller's
        // list stays as it was, and the identifiers come back only through the result.
        std::vector<int32_t> ids;
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a vector.
        EXPECT_NE(DB_OpenFile(kPatientDescriptor), 0);
        for (Bytes &patient : patients) {
            EXPECT_EQ(DB_AddRecEx(nullptr, kPatientDescriptor, 18, patient.data(), kPatientLength), 0);
            // Taken from bytes 2 to 5 after the add, so the list holds the identifier as the add
            // left it in the buffer.
            ids.push_back(GetInt32(patient.data() + 2));
        }
        // Each test has to open the file again for its own reads.
        // ReadByKeyFindsMissesAndReportsOtherErrors depends on that for its first answer, 26.
        DB_CloseFile(kPatientDescriptor);
        return ids;
    }

    PracticeFixture practice;
    MessageCapture messages;
};

// Call it directly after the operation being checked, since the status describes the last one
// only. EXPECT lets all three fields be reported when more than one differs.
void ExpectStatus(int16_t result, int16_t error, int16_t fileNumber) {
    const DbStatus status = DBL_GetLastStatus();
    EXPECT_EQ(status.result, result);
    EXPECT_EQ(status.error, error);
    EXPECT_EQ(status.fileNumber, fileNumber);
}

// A plain TEST without the fixture, because the fixture would bring a session with it. The first
// assertion checks that precondition; with a session present the answers below would be other
// ones.
TEST(LayerWithoutSession, EveryOperationAnswers12) {
    ASSERT_EQ(DBL_GetSession(), 0u);
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(1);
    EXPECT_EQ(DBL_FindRec(kPatientIdIndex, key.data(), record), 12);
    // The file number is 0 although an index was asked for. With a session but a closed file, the
    // number asked for is reported instead, as the next test checks.
    ExpectStatus(12, 12, 0);
    EXPECT_EQ(DBL_NextRecEx(kPatientNameIndex, record, sizeof record), 12);
    EXPECT_EQ(DBL_OpenFile(kPatientDescriptor), 12);
    EXPECT_EQ(DBL_SetLockMode(2), 12);
    EXPECT_EQ(DBL_CheckSets(1), 12);
    EXPECT_EQ(DBL_EndSession(), 12);
    ExpectStatus(12, 12, 0);
}

// The status carries the number the caller passed, here that of the index, not 18, the number of
// the patient file the index belongs to.
TEST_F(Layer, AReadOnAFileNotOpenAnswers26WithTheNumber) {
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(1);
    EXPECT_EQ(DBL_FindRecEx(kPatientIdIndex, key.data(), 4, record, sizeof record), 26);
    ExpectStatus(26, 26, kPatientIdIndex);
    EXPECT_EQ(DBL_NextRec(kPatientNameIndex, record), 26);
    ExpectStatus(26, 26, kPatientNameIndex);
    // A number of no group is never open.
    EXPECT_EQ(DBL_FirstRec(30, record), 26);
    ExpectStatus(26, 26, 30);
    // The DBL_ calls used here report through their result and the status only; nothing is shown
    // to the user.
    EXPECT_TRUE(messages.messages.empty());
}

// The same read tells the two states apart: "not found" means the file is open but has no records,
// 26 means it is not open. A second close has nothing to close and also answers 26.
TEST_F(Layer, OpenCloseFillAndClearTheSlot) {
    uint8_t record[kPatientLength] = {};
    ASSERT_EQ(DBL_OpenFile(kPatientDescriptor), 0);
    EXPECT_EQ(DBL_FirstRec(kPatientNameIndex, record), TDB_ERR_NOT_FOUND);  // empty file, but open
    EXPECT_EQ(DBL_CloseFile(kPatientDescriptor), 0);
    EXPECT_EQ(DBL_FirstRec(kPatientNameIndex, record), 26);
    EXPECT_EQ(DBL_CloseFile(kPatientDescriptor), 26);
}

// 220 is the highest number accepted, and 221 is refused with 185 by the check and by the change
// alike. After ChangeSet(0) has moved to another set, asking for one more answers 184; once the
// default set is back, the same question answers 0 again.
TEST_F(Layer, SetBookkeepingAnswers) {
    EXPECT_EQ(DBL_CheckSets(220), 0);
    EXPECT_EQ(DBL_CheckSets(221), 185);
    EXPECT_EQ(DBL_ChangeSet(221), 185);
    EXPECT_EQ(DBL_CheckSets(1), 0);  // a refused change leaves the default set
    EXPECT_EQ(DBL_ChangeSet(0), 0);
    EXPECT_EQ(DBL_CheckSets(1), 184);
    EXPECT_EQ(DBL_ChangeSet(220), 0);
    EXPECT_EQ(DBL_ResetSet(), 0);
    EXPECT_EQ(DBL_CheckSets(1), 0);
}

// A second set on a file already being walked (the finder's family list inside the patient list)
// leaves the first walk where it was.
TEST_F(Layer, AnAlternateSetLeavesTheFirstSetWalking) {
    // The second argument is the family: patients 1, 2 and 3 are in family 1, patients 4 and 5 in
    // family 4. Neither walk may bring up a patient of the other family.
    AddPatients({Patient(1, 1, "Able", "Ann"), Patient(2, 1, "Able", "Bob"), Patient(3, 1, "Able", "Cy"),
                 Patient(4, 4, "Baker", "Dee"), Patient(5, 4, "Baker", "Eve")});
    ASSERT_EQ(DBL_OpenFile(kPatientDescriptor), 0);
    uint8_t record[kPatientLength];
    const Bytes family1 = Int32Key(1), family4 = Int32Key(4);
    ASSERT_EQ(DBL_FirstInSetEx(kFamilyIndex, family1.data(), 4, record, sizeof record, 4), 0);
    EXPECT_EQ(GetInt32(record + 2), 1);

    ASSERT_EQ(DBL_CheckSets(1), 0);
    // From here until DBL_ResetSet the set calls work on the new set. The first walk stands on
    // patient 1 in the meantime.
    ASSERT_EQ(DBL_ChangeSet(0), 0);
    std::vector<int32_t> second;
    // Both walks read into the same buffer, so the first one loses its record here. Its place must
    // therefore be kept by the layer and not be taken from the buffer.
    for (int16_t r = DBL_FirstInSetEx(kFamilyIndex, family4.data(), 4, record, sizeof record, 4); r == 0;
         r = DBL_NextInSetEx(kFamilyIndex, record, sizeof record))
        second.push_back(GetInt32(record + 2));
    EXPECT_EQ(second, (std::vector<int32_t>{4, 5}));
    // The loop stops on any code but 0; this makes sure that it was the end of the set and not an
    // error. It comes before DBL_ResetSet so that it sees the status of the walk.
    EXPECT_EQ(DBL_GetLastStatus().result, TDB_ERR_NOT_FOUND);
    ASSERT_EQ(DBL_ResetSet(), 0);

    // No new DBL_FirstInSetEx: the walk must go on after patient 1 and give 2 and 3. Starting over
    // would give 1 first, and staying in the second set would give none.
    std::vector<int32_t> first;
    for (int16_t r = DBL_NextInSetEx(kFamilyIndex, record, sizeof record); r == 0;
         r = DBL_NextInSetEx(kFamilyIndex, record, sizeof record))
        first.push_back(GetInt32(record + 2));
    EXPECT_EQ(first, (std::vector<int32_t>{2, 3}));
    DBL_CloseFile(kPatientDescriptor);
    // Closing the file ends its sets.
    EXPECT_EQ(DBL_NextInSet(kFamilyIndex, record), 26);
}

// A remembered file position brings its record back; the walk then continues after it.
TEST_F(Layer, FilePositionsBringARecordBack) {
    AddPatients({Patient(41, 41, "Hale", "Hu"), Patient(42, 42, "Ives", "Ida"), Patient(43, 43, "Jones", "Jo")});
    ASSERT_EQ(DBL_OpenFile(kPatientDescriptor), 0);
    uint8_t record[kPatientLength];
    const Bytes key = Int32Key(42);
    ASSERT_EQ(DBL_FindRecEx(kPatientIdIndex, key.data(), 4, record, sizeof record), 0);
    // The position is asked for by the number of the data file, 18, while the reads name an index.
    // It belongs to the record just found, patient 42.
    const int32_t position = DBL_GetFilePos(18);
    ASSERT_GT(position, 0);
    // Moves the current place to Hale, patient 41, so that the return to 42 below is the work of
    // the position and not of the earlier find.
    ASSERT_EQ(DBL_FirstRecEx(kPatientNameIndex, record, sizeof record), 0);

    uint8_t tooShort[100];
    // A refused buffer does not spoil the position: the next call uses the same one and succeeds.
    EXPECT_EQ(DBL_SetCurrentEx(kPatientNameIndex, position, tooShort, sizeof tooShort), TDB_ERR_BUFFER);
    ASSERT_EQ(DBL_SetCurrent(kPatientNameIndex, position, record), 0);
    EXPECT_EQ(GetInt32(record + 2), 42);
    // By name, Ives (42) is followed by Jones (43). Had the walk stayed at Hale, the next record
    // would have been 42.
    ASSERT_EQ(DBL_NextRec(kPatientNameIndex, record), 0);
    EXPECT_EQ(GetInt32(record + 2), 43);
    DBL_CloseFile(kPatientDescriptor);
}

// The fixture is built without profile text here, so these are the values used when nothing is
// set.
TEST_F(Layer, RetrySettingsDefaultWithoutAProfile) {
    const RetrySettings settings = DBL_GetRetrySettings();
    EXPECT_EQ(settings.attempts, 10);
    EXPECT_EQ(settings.pauseMs, 0);
}

// The settings are read again whenever a session is started or adopted.
TEST(LayerSettings, ReadFromTheEngineProfileAtEachStartAndAdoption) {
    // The profile has to exist before the session starts, so this test builds its own fixture with
    // the text. The pause of 500 comes out as 200, while the 10 attempts stay.
    PracticeFixture practice("[TVCTREEM]\r\nRETRY=10\r\nPAUSE=500\r\n");
    ASSERT_TRUE(practice.ready());
    RetrySettings settings = DBL_GetRetrySettings();
    EXPECT_EQ(settings.attempts, 10);
    EXPECT_EQ(settings.pauseMs, 200);

    // Writing the file changes nothing by itself; the new values count from the adoption below.
    // Here 20 attempts become 13 and the pause of 150 stays: 13 times 150 is 1950, where 14 times
    // would be 2100. The first profile gave 10 times 200, which is 2000.
    WriteFileBytes(practice.folder().file("TVENGINE.INI"), "[TVCTREEM]\nRETRY=20\nPAUSE=150\n");
    const TDB_HANDLE own = TDB_StartSession(1);
    ASSERT_NE(own, 0u);
    // Kept so that the layer can be given its first session back before the test ends its own one.
    const TDB_HANDLE shared = DBL_GetSession();
    ASSERT_EQ(DBL_UseSession(own), 0);
    settings = DBL_GetRetrySettings();
    EXPECT_EQ(settings.attempts, 13);
    EXPECT_EQ(settings.pauseMs, 150);

    // PAUSE is left out on purpose: the answer must be the default 0, not the 150 read before.
    WriteFileBytes(practice.folder().file("TVENGINE.INI"), "[TVCTREEM]\nRETRY=4\n");
    ASSERT_EQ(DBL_UseSession(shared), 0);
    settings = DBL_GetRetrySettings();
    EXPECT_EQ(settings.attempts, 4);
    EXPECT_EQ(settings.pauseMs, 0);
    // Ended only after the layer has gone back to the shared session, so the layer is not left
    // with a handle that has ended.
    TDB_EndSession(own);
}

// Three outcomes are kept apart: found answers 0, a missing key answers 101 in silence, and any
// other error tried here is shown as a message.
TEST_F(Layer, ReadByKeyFindsMissesAndReportsOtherErrors) {
    AddPatients({Patient(7, 7, "Carter", "Cal")});
    uint8_t record[kPatientLength] = {};
    const Bytes present = Int32Key(7), absent = Int32Key(99);

    // The file must be open: not open is an error to show, with the file concerned.
    EXPECT_EQ(DB_ReadByKey(nullptr, kPatientDescriptor, kPatientIdIndex, present.data(), 4, record), 26);
    ASSERT_EQ(messages.numbers(), std::vector<int16_t>{TLV_MSG_DB_ERROR});
    // Cleared so that the check for no messages further down covers only the reads made with the
    // file open.
    messages.clear();

    ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
    // The count starts at 0 just before the read and is looked at before the next one, so it
    // covers this single read.
    TDB_StatReset();
    EXPECT_EQ(DB_ReadByKeyEx(nullptr, kPatientDescriptor, kPatientIdIndex, present.data(), 4, record, sizeof record), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(record + 10), "Carter");
    EXPECT_EQ(TDB_StatRecordsRead(18), 1) << "one record read for one found";
    EXPECT_EQ(DB_ReadByKey(nullptr, kPatientDescriptor, kPatientIdIndex, absent.data(), 4, record), 101);
    EXPECT_TRUE(messages.messages.empty()) << "101 is never shown";
    DB_CloseFile(kPatientDescriptor);
}

// The second argument decides about the lock: with 1 the record found stays locked after the file
// is closed, and the caller has to free it. The tests that pass 0 ask for no lock.
TEST_F(Layer, ReadByKeyOpenedOpensAndClosesAroundTheRead) {
    AddPatients({Patient(8, 8, "Dunn", "Di")});
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(8);
    int16_t fileNumber = -1;
    EXPECT_EQ(DB_ReadByKeyOpenedEx(nullptr, 1, kPatientDescriptor, kPatientIdIndex, key.data(), 4, record,
                                   sizeof record, &fileNumber),
              0);
    EXPECT_STREQ(reinterpret_cast<const char *>(record + 10), "Dunn");
    EXPECT_EQ(DBL_FirstRec(kPatientNameIndex, record), 26) << "closed again";
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_READ) << "the record stays locked for the caller";
    // Without this the lock of the first read would still be set, and the check after the failed
    // read could not tell whose lock it was.
    DBL_SetLockMode(TDB_LOCK_FREE);

    const Bytes absent = Int32Key(98);
    EXPECT_EQ(DB_ReadByKeyOpened(nullptr, 1, kPatientDescriptor, kPatientIdIndex, absent.data(), 4, record,
                                 &fileNumber),
              101);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE) << "a failed read leaves no lock";
    EXPECT_TRUE(messages.messages.empty());
}

// An operation that opens and closes a file which its caller has open leaves it open for the caller.
TEST_F(Layer, ANestedOpenAndCloseKeepsTheCallersFile) {
    AddPatients({Patient(51, 51, "Kemp", "Kai"), Patient(52, 52, "Lund", "Liv")});
    ASSERT_NE(DB_OpenFile(kPatientDescriptor), 0);
    uint8_t record[kPatientLength];
    ASSERT_EQ(DBL_FirstRecEx(kPatientNameIndex, record, sizeof record), 0);
    const Bytes key = Int32Key(52);
    int16_t fileNumber = 0;
    // The read opens and closes the patient file inside the caller's own open. Its close may undo
    // only its own open.
    ASSERT_EQ(DB_ReadByKeyOpenedEx(nullptr, 0, kPatientDescriptor, kPatientIdIndex, key.data(), 4, record,
                                   sizeof record, &fileNumber),
              0);
    EXPECT_EQ(DBL_FirstRecEx(kPatientNameIndex, record, sizeof record), 0) << "still open";
    DB_CloseFile(kPatientDescriptor);
    // One close by the caller is enough, so the nested open and close were balanced and left
    // nothing behind.
    EXPECT_EQ(DBL_FirstRecEx(kPatientNameIndex, record, sizeof record), 26);
    EXPECT_TRUE(messages.messages.empty());
}

// AddPatients has closed the file, so the delete has to open it by itself. The second delete with
// the same key shows that the record is really gone, and that a missing record is an answer
// without a message.
TEST_F(Layer, DeleteByKeyFoundAndNotFound) {
    AddPatients({Patient(11, 11, "Evans", "Ed"), Patient(12, 12, "Frost", "Fay")});
    uint8_t record[kPatientLength] = {};
    const Bytes key = Int32Key(11);
    int16_t fileNumber = -1;
    EXPECT_EQ(DB_DeleteByKeyEx(nullptr, kPatientDescriptor, kPatientIdIndex, 18, key.data(), 4, record, sizeof record,
                               &fileNumber),
              0);
    EXPECT_EQ(GetInt32(record + 2), 11) << "the record found is handed back";
    EXPECT_EQ(DB_DeleteByKey(nullptr, kPatientDescriptor, kPatientIdIndex, 18, key.data(), 4, record, &fileNumber),
              101);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE);
    EXPECT_EQ(DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, kPatientIdIndex, key.data(), 4, record, &fileNumber),
              101);
    // The neighbouring record must still be there: the delete took the one with the key and no
    // other.
    const Bytes other = Int32Key(12);
    EXPECT_EQ(DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, kPatientIdIndex, other.data(), 4, record, &fileNumber),
              0);
}

TEST_F(Layer, FailedWritesShowTheirMessage) {
    Bytes patient = Patient(13, 13, "Gray", "Gus");
    // Not open: the add fails with 26 and shows the add message of the patient file.
    EXPECT_EQ(DB_AddRecEx(nullptr, kPatientDescriptor, 18, patient.data(), kPatientLength), 26);
    // The number is a base of 3155 plus 4 for the patient file, which makes 3159, the number used
    // to format the expected text below. The letter definition file adds 20 and gives 3175.
    ASSERT_EQ(messages.numbers(), std::vector<int16_t>{3155 + 4});
    char expected[512];
    // The text is built from the same error, 26, and file, 18, so the comparison also proves that
    // both values reached the message.
    TLV_FormatMessage(6, 3159, 26, 18, expected, sizeof expected);
    EXPECT_EQ(messages.messages[0].text, expected);
    messages.clear();

    // This time the file is open, so the failure can come only from the write itself, with its
    // buffer of 10 bytes.
    ASSERT_NE(DB_OpenFile(kLetterDefinitionDescriptor), 0);
    uint8_t shortRecord[10] = {};
    EXPECT_EQ(DB_RewriteRecEx(nullptr, kLetterDefinitionDescriptor, 77, shortRecord, sizeof shortRecord),
              TDB_ERR_BUFFER);
    EXPECT_EQ(messages.numbers(), std::vector<int16_t>{3155 + 20});
    DB_CloseFile(kLetterDefinitionDescriptor);
}

// DB_SuspendLock returns the mode it found, and the caller hands that value to DB_RestoreLock
// later. With no lock set it returns TDB_LOCK_FREE and changes nothing, so the pair can be called
// in either case.
TEST_F(Layer, SuspendAndRestoreTheLockMode) {
    EXPECT_EQ(DB_SuspendLock(), TDB_LOCK_FREE);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE) << "nothing to suspend";
    ASSERT_EQ(DBL_SetLockMode(TDB_LOCK_READ), 0);
    EXPECT_EQ(DB_SuspendLock(), TDB_LOCK_READ);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_SUSPEND);
    DB_RestoreLock(TDB_LOCK_READ);
    // Either of two modes is accepted after the restore, so the one found is kept: the next check
    // asks only that it does not change.
    const int16_t resumed = DBL_GetLockMode();
    EXPECT_TRUE(resumed == TDB_LOCK_READ || resumed == TDB_LOCK_RESUME2) << resumed;
    DB_RestoreLock(TDB_LOCK_FREE);
    EXPECT_EQ(DBL_GetLockMode(), resumed) << "a mode that was not suspended restores nothing";
    DBL_SetLockMode(TDB_LOCK_FREE);
}

// ---- Variable-length notes ----

Bytes Note(uint8_t kind, int32_t owner, int32_t second, const std::string &text) {
    // The kind is at byte 0, the owner at 1, the second number at 5 and the text with its closing
    // zero from 10. Short notes are padded with zeros to 36 bytes: "Call first" needs 10 + 10 + 1
    // = 21 and becomes 36, while a text of 404 characters gives 415.
    Bytes note(std::max<size_t>(36, 10 + text.size() + 1), 0);
    note[0] = kind;
    PutInt32(note, 1, owner);
    PutInt32(note, 5, second);
    std::memcpy(note.data() + 10, text.c_str(), text.size() + 1);
    return note;
}

// A failed ASSERT leaves only this helper; the test that called it goes on, and its later checks
// may then fail as well.
void AddNote(Bytes note) {
    ASSERT_NE(DB_OpenFile(kNoteDescriptor), 0);
    ASSERT_EQ(DBL_AddRecEx(44, note.data(), static_cast<int32_t>(note.size())), 0);
    DB_CloseFile(kNoteDescriptor);
}

TEST_F(Layer, ReadVarRecordShortAndLongNotes) {
    const Bytes shortNote = Note(3, 21, 0, "Call first");           // 36 bytes: all in the fixed part
    const Bytes longNote = Note(9, 21, 2, std::string(400, 'n') + " end");
    AddNote(shortNote);
    AddNote(longNote);

    void *block = nullptr;
    int32_t length = 0;
    // The result is 1 for found and 0 for not found, unlike the other reads, where 0 means
    // success. The block belongs to the caller until it is given to DB_FreeVarRecord.
    ASSERT_EQ(DB_ReadVarRecord(3, kNoteDescriptor, 21, 0, &block, &length), 1);
    ASSERT_EQ(length, 36);
    EXPECT_EQ(0, std::memcmp(block, shortNote.data(), 36));
    EXPECT_EQ(static_cast<uint8_t *>(block)[36], 0) << "one zero byte past the record";
    DB_FreeVarRecord(block);

    ASSERT_EQ(DB_ReadVarRecord(9, kNoteDescriptor, 21, 2, &block, &length), 1);
    ASSERT_EQ(length, static_cast<int32_t>(longNote.size()));
    EXPECT_EQ(0, std::memcmp(block, longNote.data(), longNote.size()));
    EXPECT_EQ(static_cast<uint8_t *>(block)[length], 0);
    DB_FreeVarRecord(block);

    EXPECT_EQ(DB_ReadVarRecord(9, kNoteDescriptor, 21, 3, &block, &length), 0);
    // The variable still held the address of the block freed above, so a null here proves that a
    // miss clears it and the caller cannot use the old block.
    EXPECT_EQ(block, nullptr);
    // The length may be left out, as in this call and the next.
    EXPECT_EQ(DB_ReadVarRecord(0, kNoteDescriptor, 21, 0, &block), 0) << "no kind: nothing read";
    EXPECT_EQ(DB_ReadVarRecord(3, kNoteDescriptor, 0, 0, &block), 0) << "no owner: nothing read";
    EXPECT_TRUE(messages.messages.empty());
    uint8_t fixedPart[36];
    EXPECT_EQ(DBL_FirstRec(45, fixedPart), 26) << "the note file is closed in every case";
}

// A note whose key is taken already: the note file has a message of its own for it.
TEST_F(Layer, ADuplicateNoteShows3283) {
    AddNote(Note(3, 22, 0, "first"));
    ASSERT_NE(DB_OpenFile(kNoteDescriptor), 0);
    // Kind, owner and second number are the same and only the text differs, so the text does not
    // count for the key. DB_AddRecEx is used because AddNote goes through DBL_AddRecEx, which
    // reports by its result.
    Bytes again = Note(3, 22, 0, "second");
    EXPECT_EQ(DB_AddRecEx(nullptr, kNoteDescriptor, 44, again.data(), static_cast<int32_t>(again.size())),
              TDB_ERR_DUPLICATE);
    EXPECT_EQ(messages.numbers(), std::vector<int16_t>{kMsgNoteFileDuplicate});
    DB_CloseFile(kNoteDescriptor);
}

// ---- Continuing-care types ----

constexpr uint8_t kPracticeByte = 0x50;
// The two fill bytes differ, so each byte of a merged record tells which of the two records it
// came from.
constexpr uint8_t kPatientByte = 0x51;

// A type record whose every setting byte is fill.
Bytes CareType(int32_t patientId, int16_t type, uint8_t fill, uint16_t overrideFlags) {
    // The fill comes first, then the key fields and the flags are written over it at 0, 2, 4 and
    // 52. Patient 0 makes it the practice's own record of the type.
    Bytes record(kCareTypeLength, fill);
    PutInt16(record, 0, 0);
    PutInt16(record, 2, type);
    PutInt32(record, 4, patientId);
    PutInt16(record, 52, int16_t(overrideFlags));
    return record;
}

void AddCareTypes(std::vector<Bytes> records) {
    ASSERT_NE(DB_OpenFile(kContinuingCareTypeDescriptor), 0);
    for (Bytes &record : records) ASSERT_EQ(DBL_AddRecEx(97, record.data(), kCareTypeLength), 0);
    DB_CloseFile(kContinuingCareTypeDescriptor);
}

// A run of bytes that the merge takes as a whole from one record, with the override flag that lets
// the patient's own bytes stand.
struct Span {
    int offset, width;
    uint16_t bit;  // 0: always the practice's
};
// Together the spans cover bytes 8 to 79 without overlap, except 52 and 53, which hold the
// override flags themselves. A change to the record layout has to be made here too.
const Span kMergedSpans[] = {{8, 13, 0},   {21, 31, 0},   {54, 4, 0},    {76, 4, 0},   {58, 2, 0x10},
                             {60, 4, 0x20}, {64, 2, 0x20}, {66, 8, 0x40}, {74, 2, 0x80}};

TEST_F(Layer, CareTypeMergesThePracticeTypeUnderEachOverrideBit) {
    // No flag, each flag alone, then all four together (0x10 + 0x20 + 0x40 + 0x80 = 0xF0). The
    // single ones show that a flag does not reach into another flag's span.
    const uint16_t flagCases[] = {0, 0x10, 0x20, 0x40, 0x80, 0xF0};
    std::vector<Bytes> records{CareType(0, 5, kPracticeByte, 0)};
    // Patient 100 + i gets case i, so the patients are 100 to 105, all with type 5, the type of
    // the single practice record.
    for (size_t i = 0; i < std::size(flagCases); ++i)
        records.push_back(CareType(int32_t(100 + i), 5, kPatientByte, flagCases[i]));
    AddCareTypes(records);

    for (size_t i = 0; i < std::size(flagCases); ++i) {
        const uint16_t flags = flagCases[i];
        SCOPED_TRACE("override flags " + std::to_string(flags));
        uint8_t merged[kContinuingCareTypeLength] = {};
        RunContext run;
        // Reset for each case; otherwise the count would grow by 2 with every pass and only the
        // first would match.
        TDB_StatReset();
        ASSERT_EQ(ReadContinuingCareType(run, nullptr, int32_t(100 + i), 5, merged), 0);
        EXPECT_EQ(TDB_StatRecordsRead(97), 2) << "the patient's record and the practice's, once each";
        for (const Span &span : kMergedSpans) {
            // With flags 0x20, bytes 60 to 65 must be the patient's 0x51, and the other spans the
            // practice's 0x50. A span with bit 0 is never the patient's, not even with 0xF0.
            const bool own = span.bit && (flags & span.bit);
            for (int b = 0; b < span.width; ++b)
                ASSERT_EQ(merged[span.offset + b], own ? kPatientByte : kPracticeByte) << "offset " << span.offset + b;
        }
        EXPECT_EQ(GetInt32(merged + 4), int32_t(100 + i)) << "the patient's own record";
        EXPECT_EQ(merged[80], kPatientByte) << "bytes outside the merge stay the patient's";
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Layer, CareTypeFallsBackToThePracticeTypeAndKeepsTheFileOpenForTheRun) {
    AddCareTypes({CareType(0, 6, kPracticeByte, 0)});
    uint8_t record[kContinuingCareTypeLength];
    {
        // The inner block sets the life of the run context: the type file is opened by the first
        // read, serves the later ones and is closed when the context is destroyed at the closing
        // brace.
        RunContext run;
        uint8_t merged[kContinuingCareTypeLength] = {};
        ASSERT_EQ(ReadContinuingCareType(run, nullptr, 4242, 6, merged), 0);
        // Patient 4242 has no record of type 6, so the practice's record comes back unchanged,
        // with patient number 0 still in it and not 4242.
        EXPECT_EQ(0, std::memcmp(merged, CareType(0, 6, kPracticeByte, 0).data(), kCareTypeLength));
        // Type 7 exists neither for the patient nor for the practice. That answers 101 without a
        // message, and so does asking for patient 0 directly.
        EXPECT_EQ(ReadContinuingCareType(run, nullptr, 4242, 7, merged), 101);
        EXPECT_EQ(ReadContinuingCareType(run, nullptr, 0, 7, merged), 101);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(DBL_FirstRec(98, record), 0) << "the type file stays open between reads";
    }
    EXPECT_EQ(DBL_FirstRec(98, record), 26) << "and is closed with the run context";
}

}  // namespace
