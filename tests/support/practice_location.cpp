/*
 * Gives each test practice a place to live: a scratch folder, or a PostgreSQL database of its own
 * when the environment names a server. The server's connection text is a template whose database
 * name is filled in, first with the maintenance database to create or drop the practice's one,
 * then with the practice's own name. The destructor drops what the constructor created.
 */
#include "test_support/practice_location.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#if defined(LETTERS_HAVE_LIBPQ)
#include <libpq-fe.h>
#endif

#if defined(_WIN32)
#include <process.h>
#define CURRENT_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define CURRENT_PROCESS_ID getpid()
#endif

namespace testsupport {
namespace {

// The server's connection text with "{database}" for the database's name; "" without a server.
std::string ServerTemplate() {
    const char *folder = std::getenv("TOLVANE_TEST_POSTGRESQL");
    if (!folder || !*folder) return std::string();
    // Wine's programs reach the server by TCP, the native ones by its Unix socket.
#if defined(_WIN32)
    const char *name = "location-tcp";
#else
    const char *name = "location";
#endif
    std::ifstream in(PathIn(folder, name));
    std::string line;
    // WithDatabase relies on this check: it replaces the placeholder without looking whether it
    // was found.
    if (!std::getline(in, line) || line.find("{database}") == std::string::npos)
        throw std::runtime_error(std::string("TOLVANE_TEST_POSTGRESQL: no server location in ") + folder);
    return line;
}

std::string WithDatabase(std::string text, const std::string &database) {
    // 10 is the length of "{database}".
    return text.replace(text.find("{database}"), 10, database);
}

#if defined(LETTERS_HAVE_LIBPQ)
// Returns "" on success, else the error text. Rows of a query are accepted and dropped.
std::string Run(const std::string &location, const std::string &sql) {
    PGconn *conn = PQconnectdb(location.c_str());
    std::string problem;
    if (PQstatus(conn) != CONNECTION_OK) {
        problem = PQerrorMessage(conn);
    } else {
        PGresult *result = PQexec(conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) problem = PQresultErrorMessage(result);
        PQclear(result);
    }
    // libpq wants PQfinish after a failed connection too, or its object leaks.
    PQfinish(conn);
    return problem;
}
#else
std::string Run(const std::string &, const std::string &) {
    return "this build has no libpq";
}
#endif

}  // namespace

// Looks at the variable only, so it can be true before the location file has been read.
bool OnPostgresql() {
    const char *folder = std::getenv("TOLVANE_TEST_POSTGRESQL");
    return folder && *folder;
}

PracticeLocation::PracticeLocation(const char *prefix) : folder_(prefix) {
    const std::string server = ServerTemplate();
    if (server.empty()) {
        location_ = folder_.path();
        return;
    }
    static std::atomic<unsigned> made{0};
    // The process number and a counter keep parallel and successive practices apart, as in
    // "t4711_0". Such a name needs no quotes in SQL.
    database_ = "t" + std::to_string(CURRENT_PROCESS_ID) + "_" + std::to_string(made++);
    const std::string maintenance = WithDatabase(server, "postgres");
    // Process numbers come round again, so a killed run may have left this name behind. The result
    // is not looked at, since a name still taken makes CREATE DATABASE fail below.
    Run(maintenance, "DROP DATABASE IF EXISTS " + database_);
    const std::string problem = Run(maintenance, "CREATE DATABASE " + database_);
    if (!problem.empty()) throw std::runtime_error("test database not created: " + problem);
    location_ = WithDatabase(server, database_);
}

PracticeLocation::~PracticeLocation() {
    // No database name means the practice lived in the scratch folder, which removes itself.
    if (database_.empty()) return;
    // A session a test left open would keep the database in use.
    Run(WithDatabase(ServerTemplate(), "postgres"), "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
}

std::string RunSqlOnPractice(const std::string &location, const std::string &sql) { return Run(location, sql); }

}  // namespace testsupport
