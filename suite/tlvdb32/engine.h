/*
 * The engine under the library: what a session needs from the database that holds the practice.
 * Two engines speak it: SQLite (a folder holding "practice.tdb") and PostgreSQL (a connection URI
 * or a libpq service name). Everything above it (cursors, sets, batches, lock modes, statuses)
 * is the same code for both, so the two mean the same.
 *
 * Both store one table per data file: the record bytes under a position that is never given out
 * twice, and one key column per index whose bytes compare like memcmp (SQLite BLOBs, PostgreSQL
 * bytea), ties ordered by position.
 */
#ifndef TLVDB32_ENGINE_H
#define TLVDB32_ENGINE_H

#include "schema.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tdb {

/* A row a query stands on; its bytes stay valid until the query's next Step or Reset. */
struct Row {
    int64_t position = 0;
    const uint8_t *key = nullptr;  /* null for reads by position */
    int32_t keyLength = 0;
    const uint8_t *record = nullptr;
    int32_t recordLength = 0;
};

/* ByPosition walks a whole file in position order from the position given on (moving a practice). */
enum class QueryKind : uint8_t { Forward, Backward, AtPosition, ByPosition };

/* One prepared read of a session: a walk along one index in one direction, or the read of the
 * record at a position. */
class Query {
public:
    virtual ~Query() = default;
    /* A walk from (key, position) on, exclusive: forward up to (not including) keys at or after
     * `bound`, backward down to keys at or after `bound`. A constant bound outlives the walk; any
     * other is copied. */
    virtual void Start(const uint8_t *key, int32_t keyLength, int64_t position, const uint8_t *bound,
                       int32_t boundLength, bool boundIsConstant) = 0;
    virtual void StartAt(int64_t position) = 0;
    /* TDB_OK with the row, TDB_ERR_NOT_FOUND past the last one, or an error number. */
    virtual int16_t Step(Row *row) = 0;
    /* Gives up the walk and whatever it holds of the database. */
    virtual void Reset() = 0;
};

/* Record locks that end with their holder: with the process for the lock file, with the
 * connection for PostgreSQL's advisory locks. Each lock is one 64-bit place; locks of different
 * keepers conflict, even inside one process. */
class LockKeeper {
public:
    virtual ~LockKeeper() = default;
    virtual bool IsOpen() const = 0;
    /* False when another holder has a conflicting lock (or the keeper is not open). */
    virtual bool TryLock(uint64_t place, bool exclusive) = 0;
    virtual void Unlock(uint64_t place) = 0;
};

/* One connection to the practice database. */
class Engine {
public:
    virtual ~Engine() = default;
    virtual int16_t Prepare(QueryKind kind, const FileDef &file, const IndexDef *index,
                            std::unique_ptr<Query> *out) = 0;
    /* How long a read and a write wait for another station before answering 42. */
    virtual void SetBusyWait(int ms) = 0;
    /* True when an open read transaction holds back other stations' commits (SQLite): a record
     * read in it is still the stored one when its lock is taken after the read. */
    virtual bool ReadsHoldBackWriters() const = 0;

    /* A read transaction (one snapshot for the reads in it), where the engine has one worth
     * opening; a write transaction, which the writes below need. */
    virtual int16_t BeginRead() = 0;
    virtual int16_t BeginWrite() = 0;
    virtual int16_t Commit() = 0;
    virtual void Rollback() = 0;

    /* Writes, inside BeginWrite. `keys` holds the stored key of every index of the file, one after
     * the other in the order of IndexesOf. */
    virtual int16_t NextIdentifier(const FileDef &file, int64_t *identifier) = 0;
    virtual int16_t Insert(const FileDef &file, const std::vector<uint8_t> &record,
                           const std::vector<uint8_t> &keys, int64_t *position) = 0;
    /* TDB_ERR_NOT_FOUND when no record is at the position. */
    virtual int16_t Update(const FileDef &file, const std::vector<uint8_t> &record,
                           const std::vector<uint8_t> &keys, int64_t position) = 0;
    virtual int16_t Delete(const FileDef &file, int64_t position) = 0;

    /* Called once before the engine waits for another station's lock (set by the session). */
    std::function<void()> beforeWait;

    /* Moving a practice (TDB_CopyDataBase). A read transaction that sees one state of the whole
     * database; a record stored at a given position; and the last position and identifier a file
     * has given out, so that the copy never gives one out again either. */
    virtual int16_t BeginSnapshot() = 0;
    virtual int16_t InsertAt(const FileDef &file, const std::vector<uint8_t> &record,
                             const std::vector<uint8_t> &keys, int64_t position) = 0;
    virtual int16_t LastGiven(const FileDef &file, int64_t *position, int64_t *identifier) = 0;
    virtual int16_t SetLastGiven(const FileDef &file, int64_t position, int64_t identifier) = 0;
};

enum class EngineKind : uint8_t { None, Sqlite, Postgresql };

/* The engine a database location names: a PostgreSQL connection URI ("postgresql://..." or
 * "postgres://...") or a libpq service name ("service=...") is PostgreSQL, anything else a folder
 * of SQLite. */
EngineKind EngineOfLocation(const std::string &location);

/* Where a session connects: the SQLite file and its lock file, or PostgreSQL's connection text. */
struct DatabaseAddress {
    EngineKind kind = EngineKind::None;
    std::string path;      /* SQLite: the database file; PostgreSQL: the connection text */
    std::string lockPath;  /* SQLite only */
};

/* A new connection, or null with the error number in *error. */
std::unique_ptr<Engine> ConnectSqlite(const std::string &databasePath, int16_t *error);
std::unique_ptr<Engine> ConnectPostgresql(const std::string &conninfo, int16_t *error);
std::unique_ptr<Engine> Connect(const DatabaseAddress &address, int16_t *error);

/* A session's own record-lock keeper: the lock file of SQLite, or a PostgreSQL connection of its
 * own. Null when none can be had (the session then reads in modes 0 and 5; a lock answers 36). */
std::unique_ptr<LockKeeper> OpenLockKeeper(const DatabaseAddress &address);
/* For PostgreSQL a connection keeps its own locks; for SQLite null. */
LockKeeper *LocksOfEngine(Engine &engine);

/* Finding and creating a database of each engine (database.cpp, database_pg.cpp): "" when done,
 * else the reason in plain words. */
std::string OpenSqliteDatabase(const std::string &folder, DatabaseAddress *address);
std::string CreateSqliteDatabase(const std::string &folder);
std::string OpenPostgresqlDatabase(const std::string &conninfo, DatabaseAddress *address);
std::string CreatePostgresqlDatabase(const std::string &conninfo);

/* The schema version both engines' meta tables carry. */
constexpr int kSchemaVersion = 1;

}  // namespace tdb

#endif
