// Reading: walks in key order, keyed reads at and between keys, sets, file positions and the
// current record made again with TDB_SETCURI.
#include <gtest/gtest.h>

#include "support.h"

namespace tdbtest {
namespace {

// These tests compare the identifiers that reads return with orders worked out by hand from small
// sets of patients and letters. Walk collects a whole index, the keyed cases land at or between
// keys and then step on, and SetOf follows the records that share the start of a key. Reads
// through a handle move its current record, so the order of calls matters: a walk interrupted by
// other reads has to be put back with TDB_SETCURI, while a set keeps a place of its own.
int32_t IdOf(const Bytes &record) { return GetInt32(record, 2); }

Bytes NameKey(const std::string &last, const std::string &first = "", const std::string &middle = "") {
    // The 39 bytes are 21 for the last name, 16 for the first and 2 for the middle, which gives
    // the offsets 0, 21 and 37. PutText writes no terminator, so the zero fill ends each text and
    // stands for parts not given.
    Bytes key(39, 0);
    PutText(key, 0, last);
    PutText(key, 21, first);
    PutText(key, 37, middle);
    return key;
}

// The identifiers of a whole walk of an index, forwards from the first or backwards from the last.
std::vector<int32_t> Walk(TDB_HANDLE file, int16_t index, bool backwards, int16_t recordLength) {
    std::vector<int32_t> ids;
    // recordLength must be the length of the file's records, because the read calls take the
    // buffer without a size.
    Bytes record(static_cast<size_t>(recordLength));
    int16_t ok = backwards ? TDB_LastRec(file, index, record.data()) : TDB_FirstRec(file, index, record.data());
    // A zero return ends the loop whatever its cause. Callers that must tell the end of the index
    // from a failure look at the session's last error afterwards.
    while (ok) {
        ids.push_back(IdOf(record));
        ok = backwards ? TDB_PrevRec(file, index, record.data()) : TDB_NextRec(file, index, record.data());
    }
    return ids;
}

// Six patients; 1 and 3 have the same name, and names differ in case.
class PatientFile : public ::testing::Test {
protected:
    void SetUp() override {
        positions = practice.Load(18, {Patient(1, "Smith", "John", "A"), Patient(2, "adams", "Zoe"),
                                       Patient(3, "Smith", "John", "A"), Patient(4, "Brown", "Carl"),
                                       Patient(5, "smith", "Anna"), Patient(6, "Zimmer", "Al")});
        file = practice.Open(18);
    }
    // Gives the number left by the session's latest call, so it has to be asked before another
    // call in that session.
    int16_t error() const { return TDB_GetLastErrorNum(practice.session()); }

    Practice practice;
    std::vector<int32_t> positions;
    TDB_HANDLE file = 0;
    Bytes record = Bytes(558);
};

TEST_F(PatientFile, WalksInNameOrderWithEqualNamesByPosition) {
    // Case is ignored: ADAMS 2, BROWN 4, SMITH ANNA 5, SMITH JOHN 1 and 3, ZIMMER 6. Patients 1
    // and 3 have equal keys and come in the order they were added.
    EXPECT_EQ(Walk(file, 20, false, 558), (std::vector<int32_t>{2, 4, 5, 1, 3, 6}));
    EXPECT_EQ(error(), TDB_ERR_NOT_FOUND) << "the end of the ordering is 101";
    // The way back is the exact reverse, equal keys included, so 3 comes before 1 here.
    EXPECT_EQ(Walk(file, 20, true, 558), (std::vector<int32_t>{6, 3, 1, 5, 4, 2}));
    // Sorted by first name the file reads AL 6, ANNA 5, CARL 4, JOHN 1 and 3, ZOE 2.
    EXPECT_EQ(Walk(file, 22, false, 558), (std::vector<int32_t>{6, 5, 4, 1, 3, 2})) << "first name order";
}

struct KeyedCase {
    const char *what;
    int match;  // 0 find, 1 at or after, 2 at or before
    Bytes key;
    int32_t id;  // 0: not found
    // Patients the following TDB_NextRec calls must give, in order. The list may stop before the
    // end of the index, so it does not claim that nothing follows.
    std::vector<int32_t> thenNext;
};

TEST_F(PatientFile, KeyedReadsAtAndBetweenKeys) {
    // SMITH B lies between SMITH ANNA and SMITH JOHN, so "at or after" gives 1 and "at or before"
    // gives 5. SMITH alone is zero-filled and sorts ahead of SMITH ANNA, so it finds 5. SMITH JOHN
    // B sorts after both records with middle name A, so "at or before" takes the later of the two,
    // 3.
    const KeyedCase cases[] = {
        {"find the first of equal keys", 0, NameKey("SMITH", "JOHN", "A"), 1, {3, 6}},
        {"find in any case", 0, NameKey("smith", "john", "a"), 1, {3}},
        {"find needs the whole key", 0, NameKey("Smith", "John"), 0, {}},
        {">= between keys", 1, NameKey("SMITH", "B"), 1, {3}},
        {">= at a key", 1, NameKey("BROWN", "CARL"), 4, {5}},
        {">= a prefix", 1, NameKey("SMITH"), 5, {1}},
        {">= after the last", 1, NameKey("ZZ"), 0, {}},
        {"<= the last of equal keys", 2, NameKey("SMITH", "JOHN", "B"), 3, {6}},
        {"<= between keys", 2, NameKey("SMITH", "B"), 5, {1}},
        {"<= at a key", 2, NameKey("ADAMS", "ZOE"), 2, {4}},
        {"<= before the first", 2, NameKey("A"), 0, {}},
    };
    for (const KeyedCase &c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t ok = c.match == 0   ? TDB_FindRec(file, 20, c.key.data(), record.data())
                           : c.match == 1 ? TDB_GreaterThanOrEqualRec(file, 20, c.key.data(), record.data())
                                          : TDB_LessThanOrEqualRec(file, 20, c.key.data(), record.data());
        // Zero can mean "not found" because the fixture's patients are numbered from 1.
        if (!c.id) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(error(), TDB_ERR_NOT_FOUND);
            continue;
        }
        ASSERT_NE(ok, 0);
        EXPECT_EQ(IdOf(record), c.id);
        for (int32_t next : c.thenNext) {
            ASSERT_NE(TDB_NextRec(file, 20, record.data()), 0);
            EXPECT_EQ(IdOf(record), next);
        }
    }
}

TEST_F(PatientFile, PrevRecGoesBackFromAKeyedRead) {
    // The temporary key lives until the end of the full expression, so its pointer is good for the
    // whole call. The read lands on 3, the later of two equal keys; the steps back must then visit
    // 1 before leaving the name for 5.
    ASSERT_NE(TDB_LessThanOrEqualRec(file, 20, NameKey("SMITH", "JOHN", "B").data(), record.data()), 0);
    ASSERT_NE(TDB_PrevRec(file, 20, record.data()), 0);
    EXPECT_EQ(IdOf(record), 1);
    ASSERT_NE(TDB_PrevRec(file, 20, record.data()), 0);
    EXPECT_EQ(IdOf(record), 5);
}

TEST(Keys, IntegerKeysAreOrderedByValue) {
    Practice practice;
    // The identifiers are stored low byte first, so comparing raw bytes would give 5, 300, 70000,
    // -2: they begin with 05, 2C, 70 and FE. The expected walk starts with -2, which takes a
    // signed comparison of the whole value.
    practice.Load(18, {Patient(300, "A", "A"), Patient(-2, "B", "B"), Patient(70000, "C", "C"), Patient(5, "D", "D")});
    const TDB_HANDLE file = practice.Open(18);
    EXPECT_EQ(Walk(file, 19, false, 558), (std::vector<int32_t>{-2, 5, 300, 70000}));
    Bytes record(558);
    // 6 lies between 5 and 300, and 69999 between 300 and 70000, so the two reads reach 300 from
    // opposite sides.
    int32_t key = 6;
    ASSERT_NE(TDB_GreaterThanOrEqualRec(file, 19, &key, record.data()), 0);
    EXPECT_EQ(IdOf(record), 300);
    key = 69999;
    ASSERT_NE(TDB_LessThanOrEqualRec(file, 19, &key, record.data()), 0);
    EXPECT_EQ(IdOf(record), 300);
    key = 70000;
    ASSERT_NE(TDB_FindRec(file, 19, &key, record.data()), 0);
    EXPECT_EQ(GetText(record, 10), "C");
}

TEST_F(PatientFile, FilePositionsAndSetCurrentContinueAWalk) {
    ASSERT_NE(TDB_FirstRec(file, 20, record.data()), 0);
    const int32_t adams = TDB_GetFilePos(file);
    EXPECT_EQ(adams, positions[1]);

    // Other reads move the handle: another index of the same file, and another file.
    int32_t zimmer = 6;
    ASSERT_NE(TDB_FindRec(file, 19, &zimmer, record.data()), 0);
    const TDB_HANDLE letters = practice.Open(77);
    Bytes letter(1330);
    // The letter file is empty here, so zero is the right answer; the call only has to touch
    // another file between the two patient reads.
    EXPECT_EQ(TDB_FirstRec(letters, 78, letter.data()), 0);

    Bytes again(558);
    ASSERT_NE(TDB_SETCURI(file, 18, adams, again.data(), 0), 0);
    EXPECT_EQ(IdOf(again), 2);
    ASSERT_NE(TDB_NextRec(file, 20, record.data()), 0);
    EXPECT_EQ(IdOf(record), 4) << "the name walk goes on after adams";

    // The step above left patient 4 as the current record, so adams must be made current again
    // before index 19 can go on from patient 2 to 3.
    ASSERT_NE(TDB_SETCURI(file, 18, adams, again.data(), 0), 0);
    ASSERT_NE(TDB_NextRec(file, 19, record.data()), 0);
    EXPECT_EQ(IdOf(record), 3) << "a walk on another index goes on after the record's key there";

    ASSERT_NE(TDB_ReadRec(file, positions[4], record.data()), 0);
    EXPECT_EQ(IdOf(record), 5);
    EXPECT_EQ(TDB_ReadRec(file, 9999, record.data()), 0);
    EXPECT_EQ(error(), TDB_ERR_NOT_FOUND);
}

// The query run's pattern: remember the position, read other files, come back with TDB_SETCURI,
// step on. Each patient is read once and no statement is prepared per record.
TEST_F(PatientFile, AWalkThatComesBackReadsEachRecordOnceWithStatementsPreparedOnce) {
    const TDB_HANDLE letters = practice.Open(77);
    // The file's first letter gets identifier 1, which is the one run() looks up for each patient.
    Bytes letter = Letter(8, "Recall");
    ASSERT_NE(TDB_AddRec(letters, letter.data()), 0);
    TDB_CloseFile(letters);
    TDB_CloseFile(file);

    const TDB_HANDLE session = TDB_StartSession(1);
    // The counters are cleared before the files are opened, so statements prepared by the opens
    // count towards the limit below.
    TDB_StatReset();
    const TDB_HANDLE patients = TDB_OpenFile(session, 18), definitions = TDB_OpenFile(session, 77);
    auto run = [&] {
        int count = 0;
        int16_t ok = TDB_FirstRec(patients, 20, record.data());
        while (ok) {
            ++count;
            // The position has to be fetched while the patient is still current; TDB_SETCURI
            // brings the walk back to it before the next step.
            const int32_t position = TDB_GetFilePos(patients);
            int32_t letterId = 1;
            EXPECT_NE(TDB_FindRec(definitions, 78, &letterId, letter.data()), 0);
            EXPECT_NE(TDB_SETCURI(patients, 18, position, record.data(), 0), 0);
            ok = TDB_NextRec(patients, 20, record.data());
        }
        return count;
    };
    EXPECT_EQ(run(), 6);
    // Each patient is asked for twice, by the walk and by TDB_SETCURI, yet six are counted and not
    // twelve: coming back must not read the record again.
    EXPECT_EQ(TDB_StatRecordsRead(18), 6);
    EXPECT_EQ(TDB_StatRecordsRead(77), 6);
    const int32_t prepared = TDB_StatStatementsPrepared();
    EXPECT_LE(prepared, 4) << "BEGIN, the two walks, COMMIT";
    EXPECT_EQ(run(), 6);
    EXPECT_EQ(TDB_StatStatementsPrepared(), prepared) << "a second run prepares nothing";
    TDB_EndSession(session);
}

class LetterFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Letters get the identifiers 1 to 6 in this order.
        practice.Load(77, {Letter(8, "A"), Letter(9, "B"), Letter(8, "C"), Letter(13, "D"), Letter(9, "E"),
                           Letter(8, "F")});
        file = practice.Open(77);
    }
    std::vector<int32_t> SetOf(int16_t category, bool fromLast) {
        std::vector<int32_t> ids;
        // A key of index 80 is a two-byte category followed by a four-byte letter identifier. The
        // set is started with a length of 2, so only the category is matched and the identifier
        // can stay zero.
        Bytes key(6, 0);
        PutInt16(key, 0, category);
        const TDB_HANDLE set = TDB_StartSet(file, 80, fromLast, key.data(), record.data(), 2);
        // An empty set gives no handle. Nothing is called after it, so the test can still read the
        // error number it left.
        if (!set) return ids;
        int16_t ok = 1;
        while (ok) {
            // TDB_StartSet has already delivered the first record, or the last when fromLast is
            // set, so it is stored before the first step.
            ids.push_back(IdOf(record));
            ok = fromLast ? TDB_PrevRecInSet(set, record.data()) : TDB_NextRecInSet(set, record.data());
        }
        // Checked before TDB_EndSet, which is a further call in the same session and could replace
        // the number.
        EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_NOT_FOUND);
        TDB_EndSet(set);
        return ids;
    }

    Practice practice;
    TDB_HANDLE file = 0;
    Bytes record = Bytes(1330);
};

TEST_F(LetterFile, SetsOfOneCategoryForwardsAndBackwards) {
    EXPECT_EQ(SetOf(8, false), (std::vector<int32_t>{1, 3, 6}));
    EXPECT_EQ(SetOf(8, true), (std::vector<int32_t>{6, 3, 1}));
    EXPECT_EQ(SetOf(9, true), (std::vector<int32_t>{5, 2}));
    EXPECT_EQ(SetOf(13, false), (std::vector<int32_t>{4}));
    EXPECT_EQ(SetOf(10, false), std::vector<int32_t>{});
    EXPECT_EQ(TDB_GetLastErrorNum(practice.session()), TDB_ERR_NOT_FOUND) << "an empty set is 101";
}

TEST_F(LetterFile, ASetKeepsItsPlaceWhileTheFileIsReadElsewhereAndGivesTheCurrentRecord) {
    Bytes key(6, 0);
    PutInt16(key, 0, 8);
    const TDB_HANDLE set = TDB_StartSet(file, 80, 0, key.data(), record.data(), 2);
    ASSERT_NE(set, 0u);
    int32_t other = 4;
    // Letter 4 is of category 13 and so outside the set. If the set followed the file's current
    // record, the next step could not give 3, the letter after 1 in category 8.
    ASSERT_NE(TDB_FindRec(file, 78, &other, record.data()), 0);
    ASSERT_NE(TDB_NextRecInSet(set, record.data()), 0);
    EXPECT_EQ(IdOf(record), 3);

    // The set's record is the file's current record: positions, rewrites and walks act on it.
    Bytes byPosition(1330);
    ASSERT_NE(TDB_ReadRec(file, TDB_GetFilePos(file), byPosition.data()), 0);
    EXPECT_EQ(IdOf(byPosition), 3);
    ASSERT_NE(TDB_NextRec(file, 78, record.data()), 0);
    EXPECT_EQ(IdOf(record), 4);

    // The walk on index 78 went on to letter 4, but the set is still at 3, so its step back gives
    // 1.
    ASSERT_NE(TDB_PrevRecInSet(set, record.data()), 0);
    EXPECT_EQ(IdOf(record), 1);
    EXPECT_NE(TDB_EndSet(set), 0);
}

TEST_F(PatientFile, ASetOnTheLeadingLettersOfAName) {
    // Only the first two bytes are matched, and without regard to case, so "sm" takes in the three
    // Smiths in name order.
    Bytes key = NameKey("sm");
    Bytes found(558);
    const TDB_HANDLE set = TDB_StartSet(file, 20, 0, key.data(), found.data(), 2);
    ASSERT_NE(set, 0u);
    std::vector<int32_t> ids{IdOf(found)};
    while (TDB_NextRecInSet(set, found.data())) ids.push_back(IdOf(found));
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 1, 3}));
}

}  // namespace
}  // namespace tdbtest
