// Letter definitions stored, read back, listed and deleted through the access layer, with a second
// session of the database holding records the way another station does.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/letter_definitions.h"
#include "letters/working_copy.h"
#include "test_support/practice_session.h"
#include "tlvdb32.h"

namespace {

using testsupport::CapturedMessage;
using testsupport::PracticeSession;

// Checks letter definitions from two sides: the code under test works on the shared session, while
// OtherStation opens a session of its own to read what was really stored, add raw records or hold
// a lock. State passes between calls in the global workingCopy, where a read or BeginNewDefinition
// decides whether the next save rewrites a record or adds one, so one of them comes before each
// save. Messages are captured by the practice session instead of shown, and a test can supply the
// answer to them. The later tests follow locks through an editing session, and the last checks the
// criteria a new definition starts with.
constexpr char kFixture[] = R"({"letterDefinition": [
  {"letterId": 11, "category": 7, "headerLetterName": "zeta reminder", "criteria.templateName": "zeta.dot"},
  {"letterId": 12, "category": 7, "headerLetterName": "Alpha", "criteria.templateName": "alpha.dot"},
  {"letterId": 13, "category": 7, "headerLetterName": "beta", "criteria.templateName": "beta.dot"},
  {"letterId": 14, "category": 7, "headerLetterName": "Gamma", "criteria.templateName": "gamma.dot"},
  {"letterId": 15, "category": 8, "headerLetterName": "Birthday card", "criteria.templateName": "bday.dot"},
  {"letterId": 16, "category": 20, "headerLetterName": "Recall card", "criteria.templateName": "recall.dot",
   "criteria.privacyMode": 2},
  {"letterId": 17, "category": 12, "headerLetterName": "We miss you", "criteria.templateName": "miss.dot"}
]})";

// A second session of this process: its record locks hold against the shared session as another
// station's would.
class OtherStation {
public:
    OtherStation() : session_(TDB_StartSession(1)), file_(session_ ? TDB_OpenFile(session_, kLetterDefinitionFile) : 0) {}
    // Locks are freed first, then the file is closed, then the session that owns it. Each handle
    // is tested because opening may have failed part way.
    ~OtherStation() {
        if (session_) TDB_LKISAM(session_, TDB_LOCK_FREE);
        if (file_) TDB_CloseFile(file_);
        if (session_) TDB_EndSession(session_);
    }
    bool ready() const { return file_ != 0; }

    // Reads the definition, locking it under lock mode 2: true when this station has it.
    bool hold(int32_t letterId) {
        // The lock mode belongs to the session and applies to the reads that follow, so it has to
        // be set before the find. A false result can mean a held record or a missing one;
        // lastError tells them apart.
        TDB_LKISAM(session_, TDB_LOCK_READ);
        LetterDefinition record{};
        return TDB_FindRecEx(file_, kLetterIdIndex, &letterId, 4, &record, sizeof record) != 0;
    }
    void release() { TDB_LKISAM(session_, TDB_LOCK_FREE); }

    // The stored definition as this station reads it without locking; false when there is none.
    bool read(int32_t letterId, LetterDefinition &record) {
        // This is the same call as release, so reading also gives up whatever this station held.
        TDB_LKISAM(session_, TDB_LOCK_FREE);
        return TDB_FindRecEx(file_, kLetterIdIndex, &letterId, 4, &record, sizeof record) != 0;
    }
    int16_t lastError() const { return TDB_GetLastErrorNum(session_); }

    // Adds a definition as it stands (reserved bytes and all); its letterId is set.
    bool add(LetterDefinition &record) { return TDB_AddRecEx(file_, &record, sizeof record) != 0; }

private:
    // Declared before file_ because members are initialised in this order and opening the file
    // needs the session.
    TDB_HANDLE session_;
    TDB_HANDLE file_;
};

class Definitions : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running on a practice that did not
        // open.
        ASSERT_TRUE(practice.ready()) << practice.problem();
        // The working copy is global and outlives a test, so whatever the previous one left is
        // cleared here. With lastAddedLetterId at 0, an identifier found there later comes from
        // the test's own save.
        ClearWorkingCopy();
        workingCopy.isNewDefinition = false;
        workingCopy.lastAddedLetterId = 0;
    }

    // Reads through a short-lived second session, so the result is what the database holds and not
    // what workingCopy says. A missing record is reported with EXPECT, since a function that
    // returns a value cannot use ASSERT.
    LetterDefinition stored(int32_t letterId) {
        OtherStation station;
        LetterDefinition record{};
        EXPECT_TRUE(station.read(letterId, record)) << "definition " << letterId;
        return record;
    }

    // The count goes out separately because it can differ from the number of lines: a listing that
    // fails part way counts 0 but keeps the lines it had read.
    LetterList list(int16_t category, LetterListFormat format = LetterListFormat::CategoryScreen,
                    int32_t position = 0, int32_t *listed = nullptr) {
        LetterList lines;
        const int32_t count = ListLetterDefinitions(nullptr, category, format, position, lines);
        if (listed) *listed = count;
        return lines;
    }

    // Saved records are expected to carry this date, so it has to agree with the date the practice
    // session runs under.
    static int32_t Today() { return TLV_DateIn(2026, 5, 15); }

    PracticeSession practice{kFixture};
};

std::vector<std::string> Texts(const LetterList &list) {
    std::vector<std::string> texts;
    for (const LetterListLine &line : list.lines) texts.push_back(line.text);
    return texts;
}

std::vector<int32_t> Ids(const LetterList &list) {
    std::vector<int32_t> ids;
    for (const LetterListLine &line : list.lines) ids.push_back(line.letterId);
    return ids;
}

// ---- Saving and reading back -------------------------------------------------------------------

TEST_F(Definitions, ANewDefinitionsFirstSaveGivesAFreshIdThatTheListShows) {
    // Marks the working copy as new; without this the save below would not add a record.
    BeginNewDefinition();
    LetterCriteria criteria{};
    criteria.letterName.set("Anniversary");
    criteria.dataFileName.set("bday.txt");
    criteria.templateName.set("anniv.dot");
    criteria.consentDateRange.from.set(Today() - 10);
    criteria.reserved1149[6] = 0x5A;  // the block is stored as given, every byte
    ASSERT_EQ(SaveLetterDefinition(nullptr, kCategoryBirthday, "Anniversary", "bday.txt", criteria), 1);

    // The save itself returns just 1 for success, so the new identifier is picked up here.
    const int32_t id = workingCopy.lastAddedLetterId;
    EXPECT_GT(id, 17) << "the database's counter moved past the fixture's identifiers";
    const LetterDefinition record = stored(id);
    EXPECT_EQ(record.letterId.get(), id);
    EXPECT_EQ(record.category.get(), kCategoryBirthday);
    EXPECT_EQ(record.savedDate.get(), Today());
    EXPECT_EQ(record.headerDataFileName.str(), "Bday.txt");
    EXPECT_EQ(record.criteria.dataFileName.str(), "bday.txt") << "the criteria block keeps the name as typed";
    EXPECT_EQ(record.headerLetterName.str(), "Anniversary");
    // Comparing the whole block, reserved bytes included, catches a save that copies field by
    // field and drops what it does not know.
    EXPECT_EQ(std::memcmp(&record.criteria, &criteria, sizeof criteria), 0);
    const uint8_t zeros[2] = {};
    EXPECT_EQ(std::memcmp(record.reserved0, zeros, 2), 0);
    EXPECT_EQ(std::memcmp(record.reserved6, zeros, 2), 0);

    const LetterList lines = list(kCategoryBirthday, LetterListFormat::CategoryScreen, 5);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Anniversary\tanniv.dot", "Birthday card\tbday.dot"}));
    EXPECT_EQ(Ids(lines), (std::vector<int32_t>{id, 15}));
    EXPECT_TRUE(practice.messages.empty());
}

TEST_F(Definitions, ARewriteKeepsTheReservedBytesAndZeroesBytesSixAndSeven) {
    // The reserved areas get distinct non-zero patterns so that a byte lost, cleared or moved by
    // the rewrite shows.
    LetterDefinition original{};
    original.reserved0[0] = 0xAA;
    original.reserved0[1] = 0xBB;
    original.reserved6[0] = 0x11;
    original.reserved6[1] = 0x22;
    original.category.set(kCategoryMisc);
    original.savedDate.set(TLV_DateIn(2019, 3, 4));
    original.headerLetterName.set("Old name");
    original.criteria.letterName.set("Old name");
    original.criteria.templateName.set("old.dot");
    original.criteria.reserved0[0] = 0x33;
    std::memset(original.criteria.reserved576, 0x5A, sizeof original.criteria.reserved576);
    std::memset(original.criteria.reserved950, 0x66, sizeof original.criteria.reserved950);
    std::memset(original.criteria.reserved1149, 0x77, sizeof original.criteria.reserved1149);
    {
        // The inner scope ends the second session before the definition is read and saved on the
        // shared one.
        OtherStation station;
        ASSERT_TRUE(station.add(original));
    }
    // Adding wrote the new identifier into original, which is why the comparison of the whole
    // record below can hold.
    const int32_t id = original.letterId.get();
    ASSERT_EQ(ReadLetterDefinition(nullptr, id), 0);
    ASSERT_EQ(std::memcmp(&workingCopy.definition, &original, sizeof original), 0) << "read back whole";

    // The editor's changes arrive in the criteria block it passes.
    LetterCriteria edited = workingCopy.currentCriteria;
    edited.letterName.set("New name");
    edited.dataFileName.set(" my letter.txt");
    edited.balanceRange.from.set(10000);
    // The name passed for the header has two leading blanks and the one in the criteria has one.
    // The header loses its blanks and becomes "My Letter.txt", while the criteria keep " my
    // letter.txt" as it is.
    ASSERT_EQ(SaveLetterDefinition(nullptr, kCategoryMisc, "New name", "  my letter.txt", edited), 1);

    // Built from the original with only the intended changes, so a difference in any other byte
    // fails the comparison.
    LetterDefinition expected = original;
    expected.reserved6[0] = expected.reserved6[1] = 0;
    expected.savedDate.set(Today());
    expected.headerDataFileName.set("My Letter.txt");
    expected.headerLetterName.set("New name");
    expected.criteria = edited;
    const LetterDefinition record = stored(id);
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_EQ(record.reserved0[0], 0xAA);
    EXPECT_EQ(record.criteria.reserved576[13], 0x5A);
    EXPECT_EQ(workingCopy.lastAddedLetterId, 0) << "a rewrite adds nothing";
}

TEST(HeaderDataFileName, LeadingBlanksGoAndANameWithoutCapitalsIsCapitalised) {
    // One capital anywhere switches the capitalising off: "my list.txt" becomes "My List.txt", but
    // "my List.txt" stays as typed.
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"bday.txt", "Bday.txt"},
        {"Bday.TXT", "Bday.TXT"},
        {"   bday.txt", "Bday.txt"},
        {"my list.txt", "My List.txt"},
        {"my List.txt", "my List.txt"},
        {"", ""},
    };
    for (const auto &c : cases) {
        FixedText<80> header;
        // Old text fills the field beforehand, so a short or empty name passes only if the
        // function itself ends or clears what was there.
        std::memset(header.bytes, 'x', sizeof header.bytes);
        NormaliseHeaderDataFileName(c.typed, header);
        EXPECT_EQ(header.str(), c.stored) << '"' << c.typed << '"';
    }
}

TEST_F(Definitions, AFailedReadLeavesTheWorkingCopyAsItWas) {
    // Loads a known definition first, so that a failed read which cleared or half filled the
    // working copy would be noticed.
    ASSERT_EQ(ReadLetterDefinition(nullptr, 12), 0);
    EXPECT_EQ(ReadLetterDefinition(nullptr, 999), TDB_ERR_NOT_FOUND);
    EXPECT_EQ(workingCopy.definition.letterId.get(), 12);
    EXPECT_EQ(workingCopy.definition.headerLetterName.str(), "Alpha");
    EXPECT_TRUE(practice.messages.empty()) << "not found is never shown";
}

// ---- Listing -------------------------------------------------------------------------------------

TEST_F(Definitions, TheListIsInCaseInsensitiveOrderOfTheNames) {
    int32_t listed = 0;
    const LetterList lines = list(kCategoryMisc, LetterListFormat::CategoryScreen, 0, &listed);
    EXPECT_EQ(listed, 4);
    // The names mix capitals and small letters on purpose: by plain character codes "Gamma" would
    // come before "beta". Identifier order differs as well, since 11 is "zeta reminder" and comes
    // last.
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Alpha\talpha.dot", "beta\tbeta.dot", "Gamma\tgamma.dot",
                                                      "zeta reminder\tzeta.dot"}));
    EXPECT_EQ(Ids(lines), (std::vector<int32_t>{12, 13, 14, 11}));
}

TEST_F(Definitions, QuickLetterLinesCarryThePrivacyModeAndTheIdentifier) {
    const LetterList lines = list(kCategoryQuickLetter, LetterListFormat::QuickLetters);
    // The columns are name, template, privacy mode and identifier, parted by tabs. The identifier
    // is in the text as well as in the line's own letterId.
    EXPECT_EQ(Texts(lines), std::vector<std::string>{"Recall card\trecall.dot\t2\t16"});
    EXPECT_EQ(Ids(lines), std::vector<int32_t>{16});
}

TEST_F(Definitions, TheGivenPositionIsSelectedOrTheLastLineWhenThereAreFewer) {
    const struct {
        int32_t position, selected;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {40, 3}, {-1, -1}};
    // Category 7 has four lines, so 3 is the last index: positions 4 and 40 both come down to 3,
    // while -1 stays -1 and selects nothing.
    for (const auto &c : cases)
        EXPECT_EQ(list(kCategoryMisc, LetterListFormat::CategoryScreen, c.position).selection, c.selected)
            << "position " << c.position;
}

TEST_F(Definitions, AnEmptyCategoryListsNothingAndShowsNoMessage) {
    // Starts at -1 so that the 0 expected below must have come from the listing.
    int32_t listed = -1;
    const LetterList lines = list(kCategoryCollection, LetterListFormat::CategoryScreen, 0, &listed);
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(lines.lines.empty());
    EXPECT_EQ(lines.selection, -1);
    EXPECT_TRUE(practice.messages.empty());
}

TEST(ListOrder, LikeASortedListBox) {
    EXPECT_TRUE(LetterListLineBefore("alpha", "Beta"));
    EXPECT_TRUE(LetterListLineBefore("Alpha", "beta"));
    // Names that differ only in case come before each other in neither direction. Sorting needs
    // this: if both answers were true the order would contradict itself.
    EXPECT_FALSE(LetterListLineBefore("ALPHA", "alpha"));
    EXPECT_FALSE(LetterListLineBefore("alpha", "ALPHA"));
    EXPECT_TRUE(LetterListLineBefore("Recall\tb.dot", "Recall card\ta.dot")) << "the tab sorts before text";
    // The underscore is 0x5F, below "z" (0x7A) but above "Z" (0x5A), so this holds only when
    // letters are compared in lower case.
    EXPECT_TRUE(LetterListLineBefore("A_b", "Az")) << "punctuation before letters, as _stricmp orders";
}

// A damaged stored record stops the listing with a message naming the error and the file; the
// lines read before it stay.
class DamagedDefinitions : public Definitions {
protected:
    // Cuts the stored record of a definition short, the way a failed disk leaves one.
    void damage(int32_t letterId) {
        // Goes to the database file directly through SQLite, because the short record has to get
        // in without passing through the access layer.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open((practice.folder() + "/practice.tdb").c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE f77 SET rec = zeroblob(10) WHERE k78 = x'" + KeyHex(letterId) + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Exactly one row must change. With none, the key form would be wrong and the tests below
        // would list an undamaged set.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }

private:
    // The stored form of an int32 key: big-endian with the sign bit flipped.
    static std::string KeyHex(int32_t value) {
        char hex[9];
        // For 13 this gives 8000000D, and for -1 it gives 7FFFFFFF. With the sign bit flipped,
        // negative keys sort before positive ones when compared byte by byte.
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value) ^ 0x80000000u);
        return hex;
    }
};

TEST_F(DamagedDefinitions, AFailureReadingOnShows3035AndKeepsTheLinesRead) {
    damage(13);  // the third of category 7 in index order (11, 12, 13, 14)
    int32_t listed = -1;
    const LetterList lines = list(kCategoryMisc, LetterListFormat::CategoryScreen, 0, &listed);
    // A failed listing counts 0 although two lines remain, so a caller cannot take the count for
    // the number of lines.
    EXPECT_EQ(listed, 0);
    // Records 11 and 12 were read before the damaged one and still appear sorted by name, so 12
    // comes first. Record 14, which lies beyond the damage, is absent.
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Alpha\talpha.dot", "zeta reminder\tzeta.dot"}));
    ASSERT_EQ(practice.numbers(), std::vector<int16_t>{kMsgLetterSetReadFailed});
    const DbStatus status = DBL_GetLastStatus();
    char expected[512];
    // Formatting the expected text with the same function makes this a check of the values put
    // into the message, the error and the file number, and not of its wording.
    TLV_FormatMessage(6, kMsgLetterSetReadFailed, TDB_ERR_DAMAGED, status.fileNumber, expected, sizeof expected);
    EXPECT_EQ(practice.messages[0].text, expected);
    EXPECT_NE(practice.messages[0].text.find("error 37"), std::string::npos) << practice.messages[0].text;
}

TEST_F(DamagedDefinitions, AFailureStartingTheSetShows3027) {
    damage(15);  // the only definition of category 8
    int32_t listed = -1;
    const LetterList lines = list(kCategoryBirthday, LetterListFormat::CategoryScreen, 0, &listed);
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(lines.lines.empty());
    // Here the very first record fails, which gives a different message from a failure further
    // into the set.
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{kMsgLetterSetNotStarted});
    ASSERT_FALSE(practice.messages.empty());
    EXPECT_NE(practice.messages[0].text.find("error 37"), std::string::npos) << practice.messages[0].text;
}

// ---- Deleting ------------------------------------------------------------------------------------

TEST_F(Definitions, DeletingTheOnlyDefinitionOfACategoryLeavesAnEmptyList) {
    ASSERT_EQ(list(kCategoryInactivePatient).lines.size(), 1u);
    // Deleting and reading return 0 for success and an error number otherwise, the reverse of
    // saving, which returns 1 for success and 0 for failure.
    EXPECT_EQ(DeleteLetterDefinition(nullptr, 17), 0);
    int32_t listed = -1;
    EXPECT_TRUE(list(kCategoryInactivePatient, LetterListFormat::CategoryScreen, 0, &listed).lines.empty());
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(DeleteLetterDefinition(nullptr, 17), TDB_ERR_NOT_FOUND);
    EXPECT_TRUE(practice.messages.empty());
    EXPECT_EQ(list(kCategoryMisc).lines.size(), 4u) << "other categories keep theirs";
}

// ---- Records held by another station -------------------------------------------------------------

TEST_F(Definitions, ASaveMeetingAHeldRecordRetriesThenAsksAndARetryAfterReleaseSaves) {
    ASSERT_EQ(ReadLetterDefinition(nullptr, 14), 0);
    OtherStation station;
    // That this hold succeeds also shows that the plain read before it left no lock behind.
    ASSERT_TRUE(station.hold(14));
    int16_t attemptsBeforeAsking = 0;
    // The record is released inside the answer, before Retry is returned, so the next round of
    // attempts finds it free. The attempt count is taken here too, while it still belongs to the
    // round that failed.
    practice.answer = [&](const CapturedMessage &message) -> int16_t {
        // Any other message gets a plain OK and still shows up in the list of numbers checked
        // below.
        if (message.number != TLV_MSG_RETRY_LOCKED) return TLV_ANSWER_OK;
        attemptsBeforeAsking = DBL_GetLastAttempts();
        station.release();
        return TLV_ANSWER_RETRY;
    };
    LetterCriteria edited = workingCopy.currentCriteria;
    edited.letterName.set("Gamma two");
    EXPECT_EQ(SaveLetterDefinition(nullptr, kCategoryMisc, "Gamma two", "gamma.txt", edited), 1);
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{TLV_MSG_RETRY_LOCKED});
    EXPECT_EQ(attemptsBeforeAsking, PracticeSession::kRetryAttempts);
    EXPECT_EQ(stored(14).headerLetterName.str(), "Gamma two");
}

TEST_F(Definitions, ASaveGivenUpOnAHeldRecordStoresNothing) {
    ASSERT_EQ(ReadLetterDefinition(nullptr, 14), 0);
    OtherStation station;
    ASSERT_TRUE(station.hold(14));
    // Nothing releases the record this time, so Cancel is what ends the attempts.
    practice.answer = [](const CapturedMessage &) -> int16_t { return TLV_ANSWER_CANCEL; };
    EXPECT_EQ(SaveLetterDefinition(nullptr, kCategoryMisc, "Gamma two", "gamma.txt", workingCopy.currentCriteria), 0);
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{TLV_MSG_RETRY_LOCKED});
    station.release();
    EXPECT_EQ(stored(14).headerLetterName.str(), "Gamma");
}

TEST_F(Definitions, ASavedQuickLetterIsNotLeftHeldAgainstOtherStations) {
    BeginNewDefinition();
    LetterCriteria criteria{};
    criteria.letterName.set("Thank you");
    criteria.templateName.set("thanks.dot");
    ASSERT_EQ(SaveLetterDefinition(nullptr, kCategoryQuickLetter, "Thank you", "tvqlet01.out", criteria), 1);
    const int32_t added = workingCopy.lastAddedLetterId;
    OtherStation station;
    // The hold would fail with a lock error if the save had kept the new record locked.
    EXPECT_TRUE(station.hold(added)) << "error " << station.lastError();
    // Needed before the second half, in which the shared session saves this same record again.
    station.release();

    // Reading the record back turns the next save into a rewrite, so both ways of saving are
    // checked for a lock left behind.
    ASSERT_EQ(ReadLetterDefinition(nullptr, added), 0);
    ASSERT_EQ(SaveLetterDefinition(nullptr, kCategoryQuickLetter, "Thanks", "tvqlet01.out", criteria), 1);
    EXPECT_TRUE(station.hold(added)) << "error " << station.lastError();
    // The criteria still say "Thank you", so the header name comes from the name argument and not
    // from the block.
    EXPECT_EQ(stored(added).headerLetterName.str(), "Thanks");
}

// ---- The editing session -------------------------------------------------------------------------

TEST_F(Definitions, TheEditedDefinitionStaysLockedWhileTheEditorRuns) {
    OtherStation station;
    bool editorRan = false;
    // The lambda stands in for the editor, and the checks inside it run while the session is open.
    // The editorRan flag is what proves they ran at all.
    const int16_t result = RunEditingSession(nullptr, 12, kCategoryMisc, [&](int16_t category) -> int16_t {
        editorRan = true;
        EXPECT_EQ(category, kCategoryMisc);
        // The suspended mode does not let go of the record: the other station's hold a few lines
        // below is still refused.
        EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_SUSPEND);
        EXPECT_EQ(workingCopy.definition.letterId.get(), 12);
        EXPECT_FALSE(workingCopy.isNewDefinition);
        EXPECT_FALSE(station.hold(12)) << "held by the editing station";
        EXPECT_EQ(station.lastError(), TDB_ERR_LOCKED);
        station.release();
        return 1;
    });
    EXPECT_TRUE(editorRan);
    // The editor's own answer is passed back as the result of the session.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE);
    EXPECT_TRUE(station.hold(12)) << "released when the editor closed";
}

TEST_F(Definitions, ANewLetterIsEditedOnAClearedWorkingCopy) {
    // Fills the working copy first, so that the zeroed definition seen by the editor must be the
    // work of the session.
    ASSERT_EQ(ReadLetterDefinition(nullptr, 12), 0);
    // Identifier 0 asks for a new letter, so no record is read or needs to exist.
    const int16_t result = RunEditingSession(nullptr, 0, kCategoryWelcome, [&](int16_t) -> int16_t {
        const LetterDefinition zero{};
        EXPECT_EQ(std::memcmp(&workingCopy.definition, &zero, sizeof zero), 0);
        EXPECT_TRUE(workingCopy.isNewDefinition);
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE);
}

TEST_F(Definitions, AFailedReadRunsNoEditorAndLeavesNoLock) {
    bool editorRan = false;
    // The editor would answer 1, so the expected 0 can only come from the failed read. The same 0
    // is returned when an editor answers 0, so the result alone does not tell the two apart.
    EXPECT_EQ(RunEditingSession(nullptr, 999, kCategoryMisc, [&](int16_t) -> int16_t {
                  editorRan = true;
                  return 1;
              }),
              0);
    EXPECT_FALSE(editorRan);
    EXPECT_EQ(DBL_GetLockMode(), TDB_LOCK_FREE);
}

// ---- New-definition defaults ---------------------------------------------------------------------

TEST(NewDefinitionDefaults, EveryPatientTheAddressFieldsAndThePrivacyRequests) {
    LetterCriteria criteria{};
    // Set to values other than the defaults beforehand, so the test shows that old limits are
    // removed and not merely that a blank block stays blank.
    criteria.nameFrom.set("Smith");
    criteria.nameRangeFlags = 1;
    criteria.providerCount = 2;
    criteria.agingFlags = 0x21;
    ApplyNewDefinitionDefaults(criteria);

    EXPECT_TRUE(criteria.nameFrom.empty());
    EXPECT_TRUE(criteria.nameTo.empty());
    EXPECT_EQ(criteria.nameRangeFlags, 0);
    EXPECT_EQ(criteria.providerCount, 0);
    EXPECT_EQ(criteria.billingTypeCount, 0);
    // These are bit masks: 7, 3 and 15 have their lowest three, two and four bits set.
    EXPECT_EQ(criteria.statusFlags, 7);
    EXPECT_EQ(criteria.genderFlags, 3);
    EXPECT_EQ(criteria.positionFlags, 15);
    EXPECT_EQ(criteria.agingFlags, 0);
    EXPECT_EQ(criteria.privacyMode, 2);

    const std::vector<int> expectedFields = {0, 1, 2, 3, 20, 21, 30, 31, 32, 33, 34, 70, 71};
    std::vector<int> selected;
    // Walks every field number up to and including the highest, so a field selected by mistake
    // fails the comparison just as a missing one does.
    for (int field = 0; field <= kMaxMergeField; ++field)
        if (IsFieldSelected(criteria, field)) selected.push_back(field);
    EXPECT_EQ(selected, expectedFields);
}

}  // namespace
