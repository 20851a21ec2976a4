// The journal batch after a letter run: the entries as stored, their notes through the
// document-utilities library, and a batch that fails midway leaving nothing.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/journal.h"
#include "letters/letter_definition_record.h"
#include "test_support/practice_fixture.h"
#include "test_support/environment.h"
#include "tlv32.h"
#include "tlvdb32.h"

namespace {

constexpr int32_t kTenOClock = 10 * 3600 * 1000;

int32_t TenOClock() { return kTenOClock; }

// "today" for the entries' date.
class FixedToday {
    testsupport::ScopedEnvironment today_{"TOLVANE_TODAY", "2026-05-15"};
};

LetterDefinition Definition() {
    LetterDefinition definition{};
    definition.criteria.letterName.set("Recall card");
    definition.criteria.templateName.set("recall.dot");
    return definition;
}

int32_t ProviderValue(const char *id) {
    int32_t value = 0;
    std::memcpy(&value, id, 4);
    return value;
}

// Every journal entry of the database in identifier order.
std::vector<JournalEntryRecord> StoredEntries() {
    std::vector<JournalEntryRecord> entries;
    TDB_HANDLE session = TDB_StartSession(1);
    TDB_HANDLE file = session ? TDB_OpenFile(session, kJournalFile) : 0;
    JournalEntryRecord entry{};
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
    uint8_t key[9] = {49};
    std::memcpy(key + 1, &entryId, 4);
    uint8_t fixed[36] = {};
    std::string text;
    found = file && TDB_FindRecEx(file, kNoteIndex, key, sizeof key, fixed, sizeof fixed);
    if (found) {
        std::vector<uint8_t> whole(size_t(TDB_GetVarRecLength(file)) + 1, 0);
        TDB_ReadEntireVarRecEx(file, whole.data(), int32_t(whole.size()));
        text = reinterpret_cast<const char *>(whole.data() + 10);
    }
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return text;
}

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
        JournalEntryRecord expected{};
        expected.entryId.set(entries[i].entryId.get());
        expected.entryDate.set(TLV_DateIn(2026, 5, 15));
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
    options.noteLibrary = "NoSuchNoteLibrary";
    ASSERT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3, options), 3);
    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 3u);
    bool found = true;
    StoredNote(entries[0].entryId.get(), found);
    EXPECT_FALSE(found);
}

TEST(JournalBatch, BatchThatFailsMidwayLeavesNothing) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), R"({"journalEntry": [
      {"entryId": 10, "patientId": 1}, {"entryId": 13, "patientId": 1}]})").ok);
    // Put the file's identifier counter back behind entry 13, as a damaged counter would be:
    // the batch's first two entries get 11 and 12, the third collides with 13.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file("practice.tdb").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE counters SET last = 10 WHERE file = 149", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 3), 0);
    const std::vector<JournalEntryRecord> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].entryId.get(), 10);
    EXPECT_EQ(entries[1].entryId.get(), 13);
    bool found = true;
    StoredNote(11, found);
    EXPECT_FALSE(found);
}

TEST(JournalBatch, NothingToWriteOrNoDatabaseWritesNothing) {
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(folder.path(), "{}").ok);
    EXPECT_EQ(WriteJournalEntries(Definition(), kThreeLetters.data(), 0), 0);
    EXPECT_EQ(WriteJournalEntries(Definition(), nullptr, 3), 0);
    EXPECT_TRUE(StoredEntries().empty());
}

}  // namespace
