// Where a test's practice database lives. The database library's and the access layer's tests run
// twice: on SQLite, where a practice is a scratch folder, and on PostgreSQL, when the environment
// variable TOLVANE_TEST_POSTGRESQL names the folder of the private test server (scripts/pg-server.sh,
// started by CTest), where a practice is a fresh database of its own on that server, dropped at
// the end of the scope. Either way the scratch folder is there for configuration and exports.
#ifndef TEST_SUPPORT_PRACTICE_LOCATION_H
#define TEST_SUPPORT_PRACTICE_LOCATION_H

#include <string>

#include "test_support/scratch_folder.h"

namespace testsupport {

// True when this test program runs against the PostgreSQL test server.
bool OnPostgresql();

class PracticeLocation {
public:
    explicit PracticeLocation(const char *prefix = "practice");
    ~PracticeLocation();
    PracticeLocation(const PracticeLocation &) = delete;
    PracticeLocation &operator=(const PracticeLocation &) = delete;

    // What TDB_CreateDataBase and TDB_InitDataBase take: the folder, or the database's URI.
    const std::string &location() const { return location_; }
    const ScratchFolder &folder() const { return folder_; }

private:
    ScratchFolder folder_;
    std::string database_;  // on PostgreSQL, the database's name
    std::string location_;
};

// Runs SQL on the PostgreSQL practice at location (a test's way to damage or inspect what the
// library cannot); "" when done, else the server's words.
std::string RunSqlOnPractice(const std::string &location, const std::string &sql);

}  // namespace testsupport

#endif
