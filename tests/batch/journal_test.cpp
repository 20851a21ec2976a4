// The journal batch after a letter run: the entries as stored, their notes through the
// document-utilities library, written together or not at all, a busy database waited for, and
// a batch that cannot be written reported to the user.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/records.h"
#include "letters/journal.h"
#include "letters/letter_definition_record.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/practice_fixture.h"
#include "tlv32.h"
#include "tlvdb32.h"

namespace {

// Milliseconds since midnight, 36,000,000 in all, which fits an int32_t. The ordinary letter run
// is expected to add the entry's index to it, so the unit matters as much as the hour.
constexpr int32_t kTenOClock = 10 * 3600 * 1000;

// The same hour in whole seconds, 36,000, the unit expected of a quick letter's entries.
constexpr int32_t kTenOClockSeconds = 10 * 3600;

// Functions rather than plain values, because JournalBatchOptions::timeOfDay takes something to
// call. With a fixed answer the stored times can be compared exactly.
int32_t TenOClock() { return kTenOClock; }
int32_t TenOClockSeconds() { return kTenOClockSeconds; }

#if defined(_WIN32)
constexpr char kTestNotes[] = "TestNotes.dll";
#else
constexpr char kTestNotes[] = "libTestNotes.so";
#endif

// "today" for the entries' date.
class FixedToday {
    // Must agree with the TLV_DateIn(2026, 5, 15) the first test expects; change the two together.
    testsupport::ScopedEnvironment today_{"TOLVANE_TODAY", "2026-05-15"};
};

// Another station's write holding the practice database: a connection of its own in the middle
// of a write transaction, until Release (or the end of the object).
class OtherStationWriting {
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so other
    // writers are shut out as soon as the constructor returns. If the lock can't be had within 5
    // seconds held_ stays false, and Release then does nothing.
    explicit OtherStationWriting(const std::string &database) {
        sqlite3_open(database.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The join comes first: the thread uses held_ and db_, and destroying a std::thread that is
    // still joinable ends the program. Release then finds either a lock nobody gave up or nothing
    // to do, and the connection is closed last.
    ~OtherStationWriting() {
        if (releaser_.joinable()) releaser_.join();
        Release();
        sqlite3_close(db_);
    }
    bool held() const { return held_; }
    // May be called repeatedly, since COMMIT runs only while the lock is held. The transaction
    // wrote nothing, so committing it just gives the lock up.
    void Release() {
        if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        held_ = false;
    }
    // Call it at most once per object, because assigning to a std::thread that is still joinable
    // ends the program. held_ has no lock of its own, so leave held() and Release() alone from
    // here until the destructor has joined the thread.
    void ReleaseAfter(std::chrono::milliseconds delay) {
        releaser_ = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            Release();
        });
    }

private:
    sqlite3 *db_ = nullptr;
    bool held_ = false;
    std::thread releaser_;
};

// The two names make up the note text the tests look for, "Recall card - recall.dot".
LetterDefinition Definition() {
    LetterDefinition definition{};
    definition.criteria.letterName.set("Recall card");
    definition.criteria.templateName.set("recall.dot");
    return definition;
}

// Takes the four characters as raw bytes, so no byte order comes into it. The literal must have
// four readable bytes: "DR1" supplies its closing zero as the fourth, "AB  " is filled with
// blanks, and "XYZW" has no room for a zero.
int32_t ProviderValue(const char *id) {
    int32_t value = 0;
    std::memcpy(&value, id, 4);
    return value;
}

// Every journal entry of the database in identifier order.
std::vector<JournalEntryRecord> StoredEntries() {
    // Stays empty when the session or the file does not open, just as when the file holds no
    // entries.
    std::vector<JournalEntryRecord> entries;
    TDB_HANDLE session = TDB_StartSession(1);
    TDB_HANDLE file = session ? TDB_OpenFile(session, kJournalFile) : 0;
    JournalEntryRecord entry{};
    // One buffer serves the whole walk; push_back copies it before the next read overwrites it.
    for (int16_t found = file ? TDB_FirstRecEx(file, kJournalIdIndex, &entry, sizeof entry) : 0; found;
         found = TDB_NextRecEx(file, kJournalIdIndex, &entry, sizeof entry))
        entries.push_back(entry);
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return entries;
}

// The note of kind 49 of an entry; nothing when there is none.
std::string StoredNote(int32_t entryId, bool &found) {
    TDB_HANDLE session = TDB_StartSession(1);
    TDB_HANDLE file = session ? TDB_OpenFile(session, kNoteFile) : 0;
    // The key is laid out like the start of a note record: the kind in byte 0, the owner's
    // identifier in bytes 1 to 4. The last four bytes stay 0.
    uint8_t key[9] = {49};
    std::memcpy(key + 1, &entryId, 4);
    uint8_t fixed[36] = {};
    std::string text;
    // Set on every call, whatever the caller put in it; a file that did not open counts as not
    // found.
    found = file && TDB_FindRecEx(file, kNoteIndex, key, sizeof key, fixed, sizeof fixed);
    if (found) {
        // The find fills at most 36 bytes, so a longer note has to be read again whole. The extra
        // zero byte ends the text even if the record has no closing zero: a 36-byte record gets a
        // 37-byte buffer.
        std::vector<uint8_t> whole(size_t(TDB_GetVarRecLength(file)) + 1, 0);
        TDB_ReadEntireVarRecEx(file, whole.data(), int32_t(whole.size()));
        text = reinterpret_cast<const char *>(whole.data() + 10);
    }
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return text;
}

// Provider values of three, four and blank-filled characters, and a nonzero last value in the
// second letter only, so that a value carried over from a neighbouring letter would show.
const std::vector<MatchJournalEntry> kThreeLetters = {
    {ProviderValue("DR1"), 101, 0},
    {ProviderValue("AB  "), 102, 7},
    {ProviderValue("XYZW"), 103, 0},
};

TEST(JournalBatch, EntriesAreStoredWithAscendingTimesAndTheirNotes) {
    FixedToday today;
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    JournalBatchOptions options;
    options.timeOfDay = TenOClock;
    ASSERT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 3);

    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // Starts out all zero and is compared as a whole with memcmp, so a stray byte in a field
        // the batch does not fill fails the test too. The identifier is copied from the stored
        // entry because only its order is checked, further down.
        JournalEntryRecord expected{};
        expected.entryId.set(entries[i].entryId.get());
        expected.entryDate.set(TLV_DateIn(2026, 5, 15));
        // Each entry is one millisecond after the one before: 36000000, 36000001, 36000002.
        expected.timeOfDay.set(kTenOClock + int32_t(i));
        expected.patientId.set(kThreeLetters[i].patientId);
        std::memcpy(expected.providerId.bytes, &kThreeLetters[i].providerId, 4);
        expected.entryType.set("Letter");
        expected.entryFlag = 1;
        expected.referralSourceId.set(kThreeLetters[i].referralSourceId);
        EXPECT_EQ(std::memcmp(&entries[i], &expected, sizeof expected), 0);  // every other byte 0
        if (i > 0) {
            EXPECT_GT(entries[i].entryId.get(), entries[i - 1].entryId.get());
        }

        bool found = false;
        EXPECT_EQ(StoredNote(entries[i].entryId.get(), found), "Recall card - recall.dot");
        EXPECT_TRUE(found);
    }
}

TEST(JournalBatch, WithoutTheNoteLibraryTheEntriesAreStillWritten) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    JournalBatchOptions options;
    // A library that cannot be loaded costs only the notes: the call still answers 3. A loaded
    // library that refuses a note is another matter and undoes the whole batch, as the NoteRefused
    // case below shows.
    options.noteLibrary = "NoSuchNoteLibrary";
    ASSERT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 3);
    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Starts as true so that the false checked below must come from StoredNote.
    bool found = true;
    StoredNote(entries[0].entryId.get(), found);
    EXPECT_FALSE(found);
}

TEST(JournalBatch, QuickLettersShareOneTimeInSecondsAndNoteTheLastEntry) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    JournalBatchOptions options;
    options.caller = JournalCaller::QuickLetter;
    options.timeOfDay = TenOClockSeconds;
    ASSERT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 3);

    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // No step from entry to entry here: all three hold 36000.
        EXPECT_EQ(entries[i].timeOfDay.get(), kTenOClockSeconds);
        bool found = false;
        const std::string note = StoredNote(entries[i].entryId.get(), found);
        // Only the third entry, index 2, has a note; the first two must have none.
        EXPECT_EQ(found, i == 2);
        if (found) {
            EXPECT_EQ(note, "Recall card - recall.dot");
        }
    }
}

// Sets the file's identifier counter (as a damaged or worn-out counter would be).
void SetJournalCounter(const std::string &database, int64_t last) {
    sqlite3 *db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it. The ASSERT macros also
    // require a function that returns void.
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    // last is the number given most recently, so setting 10 makes the next entry 11.
    const std::string sql = "UPDATE counters SET last = " + std::to_string(last) + " WHERE file = 149";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A batch that cannot be written leaves none of its entries and notes, and says so in plain words.
TEST(JournalBatch, BatchThatCannotBeWrittenLeavesNothingAndIsReported) {
    enum class Fault { CollidingIdentifier, CounterAtItsEnd, NoteRefused, DatabaseBusyThroughout };
    struct Case {
        const char *name;
        Fault fault;
        const char *reason;
    };
    const Case cases[] = {
        {"an identifier that is taken", Fault::CollidingIdentifier, "same key already exists"},
        {"the identifier counter at its end", Fault::CounterAtItsEnd, "last record number"},
        {"the note library refusing the second note", Fault::NoteRefused, "note of a journal entry"},
        {"another station writing all the while", Fault::DatabaseBusyThroughout, "kept the practice database busy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder folder;
        ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), R"({"journalEntry": [
          {"entryId": 10, "patientId": 1}, {"entryId": 13, "patientId": 1}]})").ok);
        const std::string database = folder.file("practice.tdb");
        JournalBatchOptions options;
        options.noteLibrary = kTestNotes;
        // The batch's first two entries get 11 and 12, the third collides with 13.
        if (c.fault == Fault::CollidingIdentifier) SetJournalCounter(database, 10);
        // One below the largest int32_t, which leaves at most one identifier for three entries.
        if (c.fault == Fault::CounterAtItsEnd) SetJournalCounter(database, 2147483646);
        testsupport::ScopedEnvironment refuse("TEST_NOTES_FAIL_AT", c.fault == Fault::NoteRefused ? "2" : nullptr);
        // Built after SetJournalCounter, which needs the write lock itself. The cases that are not
        // about a busy database give the lock up again at once.
        OtherStationWriting other(database);
        if (c.fault != Fault::DatabaseBusyThroughout) other.Release();

        testsupport::MessageCapture capture;
        // The answer is 0 and not the number of entries that went in before the fault, because
        // those are taken back.
        EXPECT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 0);
        other.Release();
        ASSERT_EQ(capture.messages.size(), 1u);
        const std::string &shown = capture.messages[0].text;
        EXPECT_TRUE(Contains(shown, "were not recorded in the patients' journals")) << shown;
        EXPECT_TRUE(Contains(shown, "these 3 letters")) << shown;
        EXPECT_TRUE(Contains(shown, c.reason)) << shown;

        // Just the two entries of the fixture remain.
        const std::vector<JournalEntryRecord> entries = StoredEntries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].entryId.get(), 10);
        EXPECT_EQ(entries[1].entryId.get(), 13);
        bool found = true;
        // 11 is what the batch's first entry gets in the collision case, before the third one
        // fails.
        StoredNote(11, found);
        EXPECT_FALSE(found) << "no note of the batch is left either";
    }
}

// Another station's write that ends within the retry budget is waited for.
TEST(JournalBatch, AWriteOfAnotherStationThatEndsSoonIsWaitedFor) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    OtherStationWriting other(folder.file("practice.tdb"));
    // Without the lock the write would succeed with no waiting, and the test would show nothing.
    ASSERT_TRUE(other.held());
    other.ReleaseAfter(std::chrono::milliseconds(500));
    testsupport::MessageCapture capture;
    EXPECT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3), 3);
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(StoredEntries().size(), 3u);
}

#if !defined(_WIN32)
// A program that dies between an entry and its note (here right after the second note is
// stored) leaves neither: the entries and their notes are one batch. (The child must share this
// test's practice, so the test needs fork; the kill runs measure the Windows build.)
TEST(JournalBatchDeathTest, DyingInTheMiddleOfTheNotesLeavesNoEntryWithoutItsNote) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    JournalBatchOptions options;
    options.noteLibrary = kTestNotes;
    {
        // The inner block limits the variable to the child's run. The child inherits it at the
        // fork, and by the later write in this process it is gone again.
        testsupport::ScopedEnvironment dieAt("TEST_NOTES_EXIT_AT", "2");
        EXPECT_EXIT(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), ::testing::ExitedWithCode(3),
                    "");
    }
    EXPECT_TRUE(StoredEntries().empty());
    bool found = true;
    StoredNote(1, found);
    EXPECT_FALSE(found);

    ASSERT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 3) << "the database is not left busy";
    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (const JournalEntryRecord &entry : entries) {
        StoredNote(entry.entryId.get(), found);
        EXPECT_TRUE(found) << entry.entryId.get();
    }
}
#endif

// The practice is there for both calls, so the 0 comes from the arguments: first a count of zero
// with a valid array, then a null array with a count of 3.
TEST(JournalBatch, NothingToWriteOrNoDatabaseWritesNothing) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    EXPECT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 0), 0);
    EXPECT_EQ(WriteJournalEntries(Definition(), nullptr, 3), 0);
    EXPECT_TRUE(StoredEntries().empty());
}

}  // namespace
