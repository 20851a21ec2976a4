/*
 * Finding and creating the practice database. The location names the engine (engine.h): a folder
 * holding the SQLite file "practice.tdb", or a PostgreSQL database (database_pg.cpp). Either way a
 * meta table marks it as a practice database and carries the schema version. TDB_InitDataBase
 * only ever opens an existing database; creating one is tdbtool's job.
 */
#include "engine.h"
#include "library.h"
#include "operations.h"

#include <sqlite3.h>
#include <tlvdb32.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tdb {
namespace {

int16_t Fail(const std::string &text) {
    Lib().failureText = text;
    return TDB_INIT_FAILED;
}

/* As long as a session waits: another station may be writing while this one starts. */
constexpr int kBusyTimeoutMs = 2000;

std::string Quoted(const std::string &path) { return "\"" + path + "\""; }

struct Connection {
    sqlite3 *db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
};

struct Query {
    sqlite3_stmt *stmt = nullptr;
    ~Query() { sqlite3_finalize(stmt); }
};

std::string Table(const FileDef &file);

/* A check bounded by the shape of the database, not its size, so that a large practice on a
 * shared folder opens at once: the file must be as long as its header says, and every ordering
 * must lead to its first and its last entry (a torn or truncated file, the usual damage, breaks
 * those paths). A damaged page elsewhere is met when it is read, and that read answers 37. */
std::string Damage(sqlite3 *db) {
    std::vector<std::string> probes = {"PRAGMA page_count"};
    for (const FileDef *file : AllFiles()) {
        const std::string table = Table(*file);
        /* One end per statement: SQLite answers a lone min() or max() from one end of the
         * ordering, but a pair in one statement by scanning the whole of it. */
        std::vector<std::string> columns = {"pos"};
        for (const IndexDef *index : IndexesOf(file->number))
            columns.push_back("k" + std::to_string(index->number));
        for (const std::string &column : columns)
            for (const char *end : {"min", "max"})
                probes.push_back(std::string("SELECT ") + end + "(" + column + ") FROM " + table);
    }
    for (const std::string &sql : probes) {
        Query probe;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &probe.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(probe.stmt);
        if (rc != SQLITE_ROW) return sqlite3_errstr(rc);
    }
    Query size;
    if (sqlite3_prepare_v2(db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size",
                           -1, &size.stmt, nullptr) != SQLITE_OK || sqlite3_step(size.stmt) != SQLITE_ROW)
        return "its size cannot be read";
    const sqlite3_int64 expected = sqlite3_column_int64(size.stmt, 0);
    sqlite3_file *handle = nullptr;
    sqlite3_int64 actual = -1;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK && handle &&
        handle->pMethods)
        handle->pMethods->xFileSize(handle, &actual);
    if (actual >= 0 && actual < expected) return "the file is shorter than its header says";
    return std::string();
}

/* What is wrong with the database file at path, in plain words; empty when it is usable. The
 * connection is read-write so that a batch left unfinished by a dead process is rolled back. */
std::string Problem(const std::string &path) {
    Connection connection;
    int rc = sqlite3_open_v2(PathForSqlite(path).c_str(), &connection.db, SQLITE_OPEN_READWRITE,
                             nullptr);
    if (rc != SQLITE_OK)
        return "The practice database " + Quoted(path) + " could not be opened (" +
               sqlite3_errstr(rc) + ").";
    sqlite3_busy_timeout(connection.db, kBusyTimeoutMs);
    Query version;
    rc = sqlite3_prepare_v2(connection.db, "SELECT value FROM meta WHERE name = 'schema'", -1,
                            &version.stmt, nullptr);
    if (rc == SQLITE_NOTADB)
        return "The file " + Quoted(path) + " is not a practice database: it is not an SQLite database.";
    if (rc == SQLITE_CORRUPT)
        return "The practice database " + Quoted(path) + " is damaged (its schema cannot be read).";
    if (rc == SQLITE_ERROR && std::string(sqlite3_errmsg(connection.db)).find("no such table") == 0)
        return "The file " + Quoted(path) + " is not a practice database: it has no meta table.";
    if (rc != SQLITE_OK)
        return "The practice database " + Quoted(path) + " could not be read (" + sqlite3_errstr(rc) + ").";
    rc = sqlite3_step(version.stmt);
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
        return "The practice database " + Quoted(path) + " is damaged (its meta table cannot be read).";
    if (rc != SQLITE_ROW)
        return "The file " + Quoted(path) + " is not a practice database: its meta table has no schema version.";
    const int found = sqlite3_column_int(version.stmt, 0);
    if (found != kSchemaVersion)
        return "The practice database " + Quoted(path) + " has schema version " +
               std::to_string(found) + "; this library reads version " +
               std::to_string(kSchemaVersion) + ".";
    if (const std::string damage = Damage(connection.db); !damage.empty())
        return "The practice database " + Quoted(path) + " is damaged (" + damage + ").";
    return std::string();
}

std::string Table(const FileDef &file) { return "f" + std::to_string(file.number); }

/* The whole schema: the meta table, the identifier counters, one table per data file with a key
 * column per index, and one SQLite index per numbered index. The texts come from the schema table
 * only. */
std::string SchemaSql() {
    std::string sql =
        "CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
        "INSERT INTO meta VALUES('kind', 'practice database'), ('schema', " +
        std::to_string(kSchemaVersion) + ");"
        "CREATE TABLE counters(file INTEGER PRIMARY KEY, last INTEGER NOT NULL);";
    for (const FileDef *file : AllFiles()) {
        const std::string table = Table(*file);
        sql += "CREATE TABLE " + table + "(pos INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB NOT NULL";
        for (const IndexDef *index : IndexesOf(file->number))
            sql += ", k" + std::to_string(index->number) + " BLOB NOT NULL";
        sql += ");";
        for (const IndexDef *index : IndexesOf(file->number)) {
            const std::string column = "k" + std::to_string(index->number);
            const std::string columns = index->covering ? column + ", pos, rec" : column;
            sql += std::string("CREATE ") + (index->unique ? "UNIQUE " : "") + "INDEX " + table +
                   "_" + column + " ON " + table + "(" + columns + ");";
        }
        if (file->numbered)
            sql += "INSERT INTO counters VALUES(" + std::to_string(file->number) + ", 0);";
    }
    return sql;
}

}  // namespace

std::string OpenSqliteDatabase(const std::string &folder, DatabaseAddress *address) {
    if (!FolderExists(folder)) return "The database folder " + Quoted(folder) + " does not exist.";
    const std::string path = JoinPath(folder, kDatabaseFileName);
    if (!FileExists(path))
        return "The database folder " + Quoted(folder) + " holds no practice database (no file " +
               kDatabaseFileName + ").";
    const std::string problem = Problem(path);
    if (!problem.empty()) return problem;
    address->kind = EngineKind::Sqlite;
    address->path = path;
    address->lockPath = JoinPath(folder, kLockFileName);
    return std::string();
}

std::string CreateSqliteDatabase(const std::string &folder) {
    if (!FolderExists(folder)) return "The database folder " + Quoted(folder) + " does not exist.";
    const std::string path = JoinPath(folder, kDatabaseFileName);
    if (FileExists(path))
        return "The folder " + Quoted(folder) + " already holds a practice database; it is left as it is.";
    std::string error;
    {
        Connection connection;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(PathForSqlite(path).c_str(), &connection.db, flags, nullptr);
        if (rc == SQLITE_OK) {
            const std::string sql = "PRAGMA secure_delete = ON; BEGIN;" + SchemaSql() + "COMMIT;";
            rc = sqlite3_exec(connection.db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) error = sqlite3_errstr(rc);
    }
    if (!error.empty()) {
        std::remove(path.c_str());
        return "The practice database " + Quoted(path) + " could not be created (" + error + ").";
    }
    return std::string();
}

int16_t InitDatabase(const char *location) {
    Library &lib = Lib();
    lib.address = DatabaseAddress();
    if (!location || !*location) return Fail("No database folder was given.");
    const std::string place = location;
    DatabaseAddress address;
    const std::string problem = EngineOfLocation(place) == EngineKind::Postgresql
                                    ? OpenPostgresqlDatabase(place, &address)
                                    : OpenSqliteDatabase(place, &address);
    if (!problem.empty()) return Fail(problem);
    lib.address = address;
    lib.failureText.clear();
    return TDB_INIT_READY;
}

int16_t CreateDatabase(const char *location) {
    if (!location || !*location) return Fail("No database folder was given.");
    const std::string place = location;
    const std::string problem = EngineOfLocation(place) == EngineKind::Postgresql
                                    ? CreatePostgresqlDatabase(place)
                                    : CreateSqliteDatabase(place);
    if (!problem.empty()) return Fail(problem);
    Lib().failureText.clear();
    return 1;
}

}  // namespace tdb
