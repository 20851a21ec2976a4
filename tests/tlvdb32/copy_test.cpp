// Moving a practice: TDB_CopyDataBase copies every record with its position and every file's
// counters, through a practice on SQLite and back to the engine under test, all or nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support.h"

namespace tdbtest {
namespace {

struct Stored {
    int32_t position;
    Bytes bytes;
    bool operator==(const Stored &other) const { return position == other.position && bytes == other.bytes; }
};

// Every record of a file in the order of an index, with its position, in the database found last.
std::vector<Stored> Records(int16_t fileNumber, int16_t index, size_t length) {
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
    std::vector<Stored> records;
    Bytes record(length);
    for (int16_t ok = TDB_FirstRecEx(file, index, record.data(), int32_t(length)); ok;
         ok = TDB_NextRecEx(file, index, record.data(), int32_t(length))) {
        Bytes whole(size_t(TDB_GetVarRecLength(file)));
        TDB_ReadEntireVarRecEx(file, whole.data(), int32_t(whole.size()));
        records.push_back({TDB_GetFilePos(file), whole});
    }
    TDB_EndSession(session);
    return records;
}

// What the database found last gives the next journal entry and patient: identifier and position.
std::pair<int32_t, int32_t> NextGiven() {
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE journal = TDB_OpenFile(session, 149), patients = TDB_OpenFile(session, 18);
    Bytes entry = Journal(7, 7, 7), patient = Patient(99, "Young", "Y");
    EXPECT_NE(TDB_AddRec(journal, entry.data()), 0);
    EXPECT_NE(TDB_AddRec(patients, patient.data()), 0);
    const std::pair<int32_t, int32_t> given{GetInt32(entry, 2), TDB_GetFilePos(patients)};
    TDB_EndSession(session);
    return given;
}

void DeleteLast(TDB_HANDLE session, int16_t fileNumber, int16_t index, size_t length) {
    const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
    Bytes record(length);
    ASSERT_NE(TDB_LastRecEx(file, index, record.data(), int32_t(length)), 0);
    ASSERT_NE(TDB_DeleteCurRec(file), 0);
    TDB_CloseFile(file);
}

class Copy : public ::testing::Test {
protected:
    void SetUp() override {
        practice.Load(18, {Patient(1, "Adams", "A"), Patient(2, "Brown", "B"), Patient(3, "Clark", "C")});
        practice.Load(149, {Journal(1, 10, 1), Journal(2, 10, 2), Journal(3, 10, 3)});
        practice.Load(44, {Note(49, 1, 0, "short note", 40), Note(49, 2, 0, std::string(3000, 'n'), 5000)});
        // The last patient and entry go: the copy must not give their position and identifier again.
        DeleteLast(practice.session(), 18, 19, 558);
        DeleteLast(practice.session(), 149, 150, 163);
        ASSERT_EQ(TDB_CreateDataBase(between.path().c_str()), 1) << TDB_InitFailureText();
        ASSERT_EQ(TDB_CreateDataBase(back.location().c_str()), 1) << TDB_InitFailureText();
    }

    Practice practice;
    ScratchFolder between{"copy-sqlite"};
    PracticeLocation back{"copy-back"};
};

TEST_F(Copy, APracticeComesBackUnchangedThroughTheOtherEngine) {
    const auto patients = Records(18, 20, 558), entries = Records(149, 150, 163), notes = Records(44, 45, 36);
    ASSERT_EQ(patients.size(), 2u);
    ASSERT_EQ(notes.size(), 2u);

    ASSERT_EQ(TDB_CopyDataBase(practice.location().c_str(), between.path().c_str(), nullptr, nullptr), 1)
        << TDB_InitFailureText();
    int32_t total = -1;
    ASSERT_EQ(TDB_CopyDataBase(between.path().c_str(), back.location().c_str(),
                               [](void *context, int16_t file, int32_t copied) {
                                   if (file == 0) *static_cast<int32_t *>(context) = copied;
                               },
                               &total),
              1)
        << TDB_InitFailureText();
    EXPECT_EQ(total, 6) << "the last progress call gives the total";

    ASSERT_EQ(TDB_InitDataBase(back.location().c_str()), TDB_INIT_READY);
    EXPECT_EQ(Records(18, 20, 558), patients);
    EXPECT_EQ(Records(149, 150, 163), entries);
    EXPECT_EQ(Records(44, 45, 36), notes);
    const auto givenThere = NextGiven();
    ASSERT_EQ(TDB_InitDataBase(practice.location().c_str()), TDB_INIT_READY);
    const auto givenHere = NextGiven();
    EXPECT_EQ(givenThere, givenHere) << "both go on from the same identifier and position";
    EXPECT_EQ(givenHere.first, 4) << "the deleted entry's identifier is not given again";
}

TEST_F(Copy, IsRefusedIntoAPracticeWithRecordsAndTakesNothingOfADamagedOne) {
    ASSERT_EQ(TDB_CopyDataBase(practice.location().c_str(), between.path().c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(TDB_CopyDataBase(practice.location().c_str(), between.path().c_str(), nullptr, nullptr), 0);
    EXPECT_NE(std::string(TDB_InitFailureText()).find("already holds records"), std::string::npos);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(between.file("practice.tdb").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE f149 SET rec = x'0102'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(TDB_CopyDataBase(between.path().c_str(), back.location().c_str(), nullptr, nullptr), 0);
    const std::string text = TDB_InitFailureText();
    EXPECT_NE(text.find("damaged"), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was copied"), std::string::npos) << text;
    ASSERT_EQ(TDB_InitDataBase(back.location().c_str()), TDB_INIT_READY);
    EXPECT_TRUE(Records(18, 20, 558).empty()) << "the patients copied before the damaged entry went back";
}

}  // namespace
}  // namespace tdbtest
