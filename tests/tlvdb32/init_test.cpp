// Finding the practice database: TDB_InitDataBase answers 1 only for a folder that holds a
// practice database, and otherwise 2 with words that name the reason and the path.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "support.h"

namespace tdbtest {
namespace {

struct InitCase {
    const char *name;
    std::function<std::string(const ScratchFolder &)> prepare;  // gives the location to open
    int16_t expected;
    const char *reason;                                      // words the failure text holds
};

std::string CreatedDatabase(const ScratchFolder &folder) {
    EXPECT_EQ(TDB_CreateDataBase(folder.path().c_str()), 1) << TDB_InitFailureText();
    return folder.path();
}

// A practice database whose record pages are overwritten with garbage, as a disk fault would.
std::string DamagedDatabase(const ScratchFolder &folder) {
    CreatedDatabase(folder);
    EXPECT_EQ(TDB_InitDataBase(folder.path().c_str()), TDB_INIT_READY);
    {
        const TDB_HANDLE session = TDB_StartSession(1);
        const TDB_HANDLE file = TDB_OpenFile(session, 18);
        TDB_StartLocking(session);
        for (int i = 1; i <= 400; ++i) {
            Bytes record = Patient(i, "Name" + std::to_string(i), "First");
            TDB_AddRec(file, record.data());
        }
        TDB_StopLocking(session);
        TDB_EndSession(session);
    }
    const std::string path = folder.file("practice.tdb");
    Bytes bytes = ReadFile(path);
    const size_t from = (bytes.size() / 2) & ~size_t(4095);
    for (size_t i = from; i < bytes.size(); ++i) bytes[i] = 0x5A;
    WriteFile(path, bytes);
    return folder.path();
}

const InitCase kInitCases[] = {
    {"ready", CreatedDatabase, TDB_INIT_READY, ""},
    {"missing folder", [](const ScratchFolder &f) { return f.file("nowhere"); }, TDB_INIT_FAILED,
     "does not exist"},
    {"no database file", [](const ScratchFolder &f) { return f.path(); }, TDB_INIT_FAILED,
     "holds no practice database"},
    {"not SQLite",
     [](const ScratchFolder &f) {
         WriteFile(f.file("practice.tdb"), Bytes(4096, 'x'));
         return f.path();
     },
     TDB_INIT_FAILED, "not an SQLite database"},
    {"SQLite without meta table",
     [](const ScratchFolder &f) {
         sqlite3 *db = nullptr;
         sqlite3_open(f.file("practice.tdb").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE patients(id INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return f.path();
     },
     TDB_INIT_FAILED, "no meta table"},
    {"damaged", DamagedDatabase, TDB_INIT_FAILED, "damaged"},
};

class InitDataBase : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitDataBase, AnswersReadyOnlyForAPracticeDatabase) {
    const InitCase &c = GetParam();
    ScratchFolder folder;
    const std::string location = c.prepare(folder);
    const bool hadFile = std::filesystem::exists(folder.file("practice.tdb"));

    EXPECT_EQ(TDB_InitDataBase(location.c_str()), c.expected);

    const std::string text = TDB_InitFailureText();
    if (c.expected == TDB_INIT_READY) {
        EXPECT_EQ(text, "");
        const TDB_HANDLE session = TDB_StartSession(1);
        EXPECT_NE(session, 0u);
        TDB_EndSession(session);
        return;
    }
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_NE(text.find(location), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::exists(folder.file("practice.tdb")), hadFile) << "never creates a database";
    EXPECT_EQ(TDB_StartSession(1), 0u) << "no session without a database";
    EXPECT_EQ(TDB_GetLastErrorNum(0), TDB_ERR_NO_DATABASE);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitDataBase, ::testing::ValuesIn(kInitCases),
                         [](const ::testing::TestParamInfo<InitCase> &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(CreateDataBase, RefusesAFolderThatHoldsADatabaseAndAMissingFolder) {
    ScratchFolder folder;
    ASSERT_EQ(TDB_CreateDataBase(folder.path().c_str()), 1);
    const Bytes before = ReadFile(folder.file("practice.tdb"));

    EXPECT_EQ(TDB_CreateDataBase(folder.path().c_str()), 0);
    EXPECT_NE(std::string(TDB_InitFailureText()).find("already holds"), std::string::npos);
    EXPECT_EQ(ReadFile(folder.file("practice.tdb")), before);

    EXPECT_EQ(TDB_CreateDataBase(folder.file("missing").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

}  // namespace
}  // namespace tdbtest

namespace tdbtest {
namespace {

// On the PostgreSQL test server: a location names a database there; what is wrong is told in
// words, and a password is never taken from the data path (nor shown back).
TEST(InitDataBaseOnPostgresql, AnswersReadyOnlyForAPracticeDatabaseAndTakesNoPassword) {
    if (!OnPostgresql()) GTEST_SKIP() << "needs the PostgreSQL test server";
    PracticeLocation empty("init-pg");
    const std::string &location = empty.location();

    EXPECT_EQ(TDB_InitDataBase(location.c_str()), TDB_INIT_FAILED);
    EXPECT_NE(std::string(TDB_InitFailureText()).find("no meta table"), std::string::npos) << TDB_InitFailureText();

    ASSERT_EQ(TDB_CreateDataBase(location.c_str()), 1) << TDB_InitFailureText();
    EXPECT_EQ(TDB_CreateDataBase(location.c_str()), 0);
    EXPECT_NE(std::string(TDB_InitFailureText()).find("already holds"), std::string::npos);
    EXPECT_EQ(TDB_InitDataBase(location.c_str()), TDB_INIT_READY) << TDB_InitFailureText();

    const std::string missing = location.substr(0, location.rfind('/')) + "/no_such_database";
    EXPECT_EQ(TDB_InitDataBase(missing.c_str()), TDB_INIT_FAILED);
    EXPECT_NE(std::string(TDB_InitFailureText()).find("could not be reached"), std::string::npos)
        << TDB_InitFailureText();

    const std::string withPassword[] = {
        location + "?password=Secret42",
        "postgresql://letters:Secret42@127.0.0.1:1/practice",
        "service=letters password=Secret42",
    };
    for (const std::string &given : withPassword) {
        EXPECT_EQ(TDB_InitDataBase(given.c_str()), TDB_INIT_FAILED) << given;
        const std::string text = TDB_InitFailureText();
        EXPECT_NE(text.find("carries a password"), std::string::npos) << text;
        EXPECT_EQ(text.find("Secret42"), std::string::npos) << text;
        EXPECT_EQ(TDB_CreateDataBase(given.c_str()), 0);
    }
    EXPECT_EQ(TDB_InitDataBase("postgresql://host:notaport:x"), TDB_INIT_FAILED);
    EXPECT_EQ(TDB_StartSession(1), 0u) << "no session without a database";
}

}  // namespace
}  // namespace tdbtest
