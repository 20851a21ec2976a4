/*
 * The SQLite engine: one connection to "practice.tdb" in the practice's folder, and the companion
 * lock file for record locks.
 */
#include "engine.h"

#include "library.h"
#include "platform.h"

#include <sqlite3.h>
#include <tlvdb32.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tdb {
namespace {

/* Page cache of each connection. A letter run reads each record once in one pass, and the
 * system's file cache keeps the pages it has read anyway, so a large cache of its own buys the
 * run nothing but the time to fill and free it, and every session of the process has its own.
 * A station that serves many screens at once over a slow share may want more: the environment
 * variable TOLVANE_DB_CACHE_MB gives it (1 to 1024 megabytes). */
constexpr int kDefaultCacheKiB = 4 * 1024;
constexpr int kMaxCacheMiB = 1024;
// Start value of appliedWaitMs_; it holds until SetBusyWait gives another.
constexpr int kBusyTimeoutMs = 2000;

int CacheKiB() {
    // The setting is read once, on the first call, so a later change of the environment has no
    // effect in a running process. atoi gives 0 for text that is no number, which falls to the
    // default as out-of-range values do: "64" gives 65536 KiB, "2000" gives 4096.
    static const int kib = [] {
        const char *setting = std::getenv("TOLVANE_DB_CACHE_MB");
        const int mib = setting ? std::atoi(setting) : 0;
        return (mib >= 1 && mib <= kMaxCacheMiB) ? mib * 1024 : kDefaultCacheKiB;
    }();
    return kib;
}

/* Error number of an SQLite result code (0 for OK, ROW and DONE). */
int16_t FromSqlite(int rc) {
    // Extended result codes keep their primary code in the low byte, so the mask lets one case
    // cover a whole family: SQLITE_CONSTRAINT_UNIQUE is 2067 (0x813), and 0x13 is
    // SQLITE_CONSTRAINT.
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return TDB_OK;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TDB_ERR_LOCKED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return TDB_ERR_DAMAGED;
    case SQLITE_NOMEM:
        return TDB_ERR_NO_MEMORY;
    case SQLITE_CONSTRAINT:
        return TDB_ERR_DUPLICATE;
    case SQLITE_READONLY:
        return TDB_ERR_READ_ONLY;
    default:
        return TDB_ERR_IO;
    }
}

/* Error number of an SQLite result code that means a failure here, never 0. */
int16_t FailureOf(int rc) {
    // ROW and DONE count as success in FromSqlite, yet a caller may get one where it needed the
    // other, such as a counter update that returns no row. That case becomes TDB_ERR_IO here, so
    // it can't pass for success.
    const int16_t error = FromSqlite(rc);
    return error != TDB_OK ? error : int16_t(TDB_ERR_IO);
}

// The same name is the key of the file's row in sqlite_sequence, so LastGiven and SetLastGiven
// depend on this spelling too.
std::string Table(const FileDef &file) { return "f" + std::to_string(file.number); }
std::string Column(const IndexDef &index) { return "k" + std::to_string(index.number); }

// sqlite3_bind_blob binds NULL when its pointer is null, and a comparison with NULL matches no
// row. An empty key or bound therefore borrows this address with length 0 and is bound as an empty
// blob.
const uint8_t kNoBytes[1] = {0};

/* Every text is made from the file and index numbers of the schema table, never from a caller's
 * bytes; keys and records are always bound. */
std::string ReadSql(QueryKind kind, const FileDef &file, const IndexDef *index) {
    const std::string t = Table(file);
    switch (kind) {
    // The pair (key, pos) orders records with equal keys and lets a read go on after the last row
    // seen. With rows (A,1), (A,4), (B,2), a start at (A,1) and bound C give (A,4), then (B,2).
    // The start pair and the bound are both left out.
    case QueryKind::Forward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) > (?1, ?2) AND " +
               k + " < ?3 ORDER BY " + k + ", pos";
    }
    // Mirror of Forward, except that the bound is included: the rows lie strictly before the start
    // pair and their key is at least ?3. Both columns must be DESC to walk equal keys backward as
    // well.
    case QueryKind::Backward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) < (?1, ?2) AND " +
               k + " >= ?3 ORDER BY " + k + " DESC, pos DESC";
    }
    // The NULL stands in for the key column, so Step finds the record at column 2 for every kind
    // of query; the row's key is then a null pointer of length 0. The position is ?1, where
    // StartAt binds it.
    case QueryKind::AtPosition:
        return "SELECT pos, NULL, rec FROM " + t + " WHERE pos = ?1";
    // The position is ?2 because Start binds it there; the key and bound that Start also binds
    // play no part in this text.
    case QueryKind::ByPosition:
        return "SELECT pos, NULL, rec FROM " + t + " WHERE pos > ?2 ORDER BY pos";
    }
    return std::string();
}

enum class WriteKind : uint8_t { Insert, Update, Delete, Counter, InsertAt };

std::string WriteSql(WriteKind kind, const FileDef &file) {
    const std::string t = Table(file);
    switch (kind) {
    // For a file 3 with indexes 1 and 2 this gives INSERT INTO f3(rec, k1, k2) VALUES(?1, ?2, ?3).
    // The parameters follow the order of IndexesOf, which BindRecordAndKeys walks too; the two
    // must stay in step.
    case WriteKind::Insert: {
        std::string columns = "rec", values = "?1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file.number)) {
            columns += ", " + Column(*i);
            values += ", ?" + std::to_string(++n);
        }
        return "INSERT INTO " + t + "(" + columns + ") VALUES(" + values + ")";
    }
    // The position comes after the last key, at n + 1, which is the number BindRecordAndKeys
    // returns: with two indexes the keys are ?2 and ?3 and the position is ?4.
    case WriteKind::Update: {
        std::string sets = "rec = ?1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file.number))
            sets += ", " + Column(*i) + " = ?" + std::to_string(++n);
        return "UPDATE " + t + " SET " + sets + " WHERE pos = ?" + std::to_string(n + 1);
    }
    case WriteKind::InsertAt: {
        std::string columns = "rec", values = "?1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file.number)) {
            columns += ", " + Column(*i);
            values += ", ?" + std::to_string(++n);
        }
        return "INSERT INTO " + t + "(" + columns + ", pos) VALUES(" + values + ", ?" +
               std::to_string(n + 1) + ")";
    }
    case WriteKind::Delete:
        return "DELETE FROM " + t + " WHERE pos = ?1";
    // RETURNING hands back the raised value from the same statement, so no other writer can come
    // between the increment and the read.
    case WriteKind::Counter:
        return "UPDATE counters SET last = last + 1 WHERE file = " + std::to_string(file.number) +
               " RETURNING last";
    }
    return std::string();
}

int16_t Prepared(sqlite3 *db, const std::string &sql, sqlite3_stmt **out) {
    // The persistent flag tells SQLite that the statement will be kept and reused for long. On
    // failure SQLite sets *out to null, so there is nothing to finalize.
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      out, nullptr);
    if (rc != SQLITE_OK) return FailureOf(rc);
    ++Lib().stats.statementsPrepared;
    return TDB_OK;
}

class SqliteQuery : public Query {
public:
    explicit SqliteQuery(sqlite3_stmt *stmt) : stmt_(stmt) {}
    ~SqliteQuery() override { sqlite3_finalize(stmt_); }

    void Start(const uint8_t *key, int32_t keyLength, int64_t position, const uint8_t *bound,
               int32_t boundLength, bool boundIsConstant) override {
        // The reset must come first: SQLite refuses to bind to a statement that has been stepped
        // and not reset.
        sqlite3_reset(stmt_);
        sqlite3_bind_blob(stmt_, 1, keyLength ? key : kNoBytes, keyLength, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt_, 2, position);
        /* SQLite goes on reading a static bound for as long as the statement steps. */
        sqlite3_bind_blob(stmt_, 3, boundLength ? bound : kNoBytes, boundLength,
                          boundIsConstant ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }

    void StartAt(int64_t position) override {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, position);
    }

    // The key and record pointers belong to the statement and hold until its next step, reset or
    // finalize; a caller that needs the bytes longer must copy them. The end of the rows is
    // reported as TDB_ERR_NOT_FOUND.
    int16_t Step(Row *row) override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) return TDB_ERR_NOT_FOUND;
        if (rc != SQLITE_ROW) return FailureOf(rc);
        row->position = sqlite3_column_int64(stmt_, 0);
        row->key = static_cast<const uint8_t *>(sqlite3_column_blob(stmt_, 1));
        row->keyLength = sqlite3_column_bytes(stmt_, 1);
        row->record = static_cast<const uint8_t *>(sqlite3_column_blob(stmt_, 2));
        row->recordLength = sqlite3_column_bytes(stmt_, 2);
        return TDB_OK;
    }

    void Reset() override { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt *stmt_;
};

/* Binds the record at 1 and the key of each index of the file after it; gives the next parameter. */
int BindRecordAndKeys(sqlite3_stmt *q, const FileDef &file, const std::vector<uint8_t> &record,
                      const std::vector<uint8_t> &keys) {
    // SQLITE_STATIC makes no copy, so record and keys must stay unchanged until the statement has
    // been stepped. StepWrite then clears the bindings, and the cached statement keeps no pointer
    // to them.
    sqlite3_bind_blob(q, 1, record.data(), int(record.size()), SQLITE_STATIC);
    int parameter = 2;
    // The keys lie end to end with no separators, in IndexesOf order, each of its index's fixed
    // length. With lengths 8 and 4 the second starts at byte 8, and the vector must hold at least
    // 12 bytes.
    const uint8_t *at = keys.data();
    for (const IndexDef *index : IndexesOf(file.number)) {
        sqlite3_bind_blob(q, parameter++, at, KeyLength(*index), SQLITE_STATIC);
        at += KeyLength(*index);
    }
    return parameter;
}

class SqliteEngine : public Engine {
public:
    ~SqliteEngine() override {
        for (auto &entry : writes_) sqlite3_finalize(entry.second);
        for (sqlite3_stmt *s : {begin_, beginImmediate_, commit_, rollback_}) sqlite3_finalize(s);
        // sqlite3_close_v2 puts off the real close until the last statement is finalized, so a
        // SqliteQuery that outlives the engine can still finalize its own.
        if (db_) sqlite3_close_v2(db_);
    }

    int16_t Open(const std::string &databasePath) {
        // Without the CREATE flag a missing file is an error and no empty database appears.
        // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
        // engine at the same time. A handle left by a failed open is closed by the destructor.
        const int rc = sqlite3_open_v2(PathForSqlite(databasePath).c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return rc == SQLITE_NOMEM ? int16_t(TDB_ERR_NO_MEMORY) : int16_t(TDB_ERR_IO);
        sqlite3_busy_handler(db_, &SqliteEngine::OnBusy, this);
        // A negative cache_size is in KiB; a positive one would count pages.
        const std::string cache = "PRAGMA cache_size = -" + std::to_string(CacheKiB());
        sqlite3_exec(db_, cache.c_str(), nullptr, nullptr, nullptr);
        /* Deleted and rewritten records leave no old bytes behind in the file, whatever options the
         * platform's SQLite was compiled with; so both builds also write the same file bytes. */
        sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
        return TDB_OK;
    }

    int16_t Prepare(QueryKind kind, const FileDef &file, const IndexDef *index,
                    std::unique_ptr<Query> *out) override {
        // Each call makes a new statement that the caller's Query owns, unlike the writes, which
        // are cached. The index may be null for the two position kinds only, as ReadSql
        // dereferences it for the others.
        sqlite3_stmt *stmt = nullptr;
        if (int16_t error = Prepared(db_, ReadSql(kind, file, index), &stmt)) return error;
        out->reset(new SqliteQuery(stmt));
        return TDB_OK;
    }

    void SetBusyWait(int ms) override { appliedWaitMs_ = ms; }
    bool ReadsHoldBackWriters() const override { return true; }

    // A plain BEGIN takes no lock until the first statement that reads.
    int16_t BeginRead() override { return Exec(begin_, "BEGIN"); }
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not
    // halfway through the changes.
    int16_t BeginWrite() override { return Exec(beginImmediate_, "BEGIN IMMEDIATE"); }
    int16_t Commit() override { return Exec(commit_, "COMMIT"); }
    // The result is dropped: after some errors, such as a full disk, SQLite may have rolled back
    // by itself, and ROLLBACK then fails with nothing left to undo.
    void Rollback() override { Exec(rollback_, "ROLLBACK"); }

    int16_t NextIdentifier(const FileDef &file, int64_t *identifier) override {
        sqlite3_stmt *q = nullptr;
        if (int16_t error = Write(WriteKind::Counter, file, &q)) return error;
        // StepWrite doesn't fit here, since success is a row and not DONE. SQLite makes the whole
        // change in the first step, so one step is enough, but the column has to be read before
        // the reset.
        const int rc = sqlite3_step(q);
        *identifier = rc == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
        sqlite3_reset(q);
        return rc == SQLITE_ROW ? int16_t(TDB_OK) : FailureOf(rc);
    }

    int16_t Insert(const FileDef &file, const std::vector<uint8_t> &record,
                   const std::vector<uint8_t> &keys, int64_t *position) override {
        sqlite3_stmt *q = nullptr;
        if (int16_t error = Write(WriteKind::Insert, file, &q)) return error;
        BindRecordAndKeys(q, file, record, keys);
        // A failed insert leaves last_insert_rowid at an earlier row's number, so the position is
        // taken after success only.
        if (int16_t error = StepWrite(q)) return error;
        *position = sqlite3_last_insert_rowid(db_);
        return TDB_OK;
    }

    int16_t Update(const FileDef &file, const std::vector<uint8_t> &record,
                   const std::vector<uint8_t> &keys, int64_t position) override {
        sqlite3_stmt *q = nullptr;
        if (int16_t error = Write(WriteKind::Update, file, &q)) return error;
        const int last = BindRecordAndKeys(q, file, record, keys);
        sqlite3_bind_int64(q, last, position);
        if (int16_t error = StepWrite(q)) return error;
        // An UPDATE that matches no row is no error to SQLite; the count of changed rows tells
        // that the position doesn't exist.
        return sqlite3_changes(db_) ? int16_t(TDB_OK) : int16_t(TDB_ERR_NOT_FOUND);
    }

    int16_t Delete(const FileDef &file, int64_t position) override {
        sqlite3_stmt *q = nullptr;
        if (int16_t error = Write(WriteKind::Delete, file, &q)) return error;
        sqlite3_bind_int64(q, 1, position);
        if (int16_t error = StepWrite(q)) return error;
        return sqlite3_changes(db_) ? int16_t(TDB_OK) : int16_t(TDB_ERR_NOT_FOUND);
    }

    int16_t BeginSnapshot() override { return BeginRead(); }

    int16_t InsertAt(const FileDef &file, const std::vector<uint8_t> &record,
                     const std::vector<uint8_t> &keys, int64_t position) override {
        sqlite3_stmt *q = nullptr;
        if (int16_t error = Write(WriteKind::InsertAt, file, &q)) return error;
        const int last = BindRecordAndKeys(q, file, record, keys);
        sqlite3_bind_int64(q, last, position);
        // A position already in use breaks the primary key and comes back as TDB_ERR_DUPLICATE.
        return StepWrite(q);
    }

    /* The last position is AUTOINCREMENT's, in sqlite_sequence (no row until the first add). */
    int16_t LastGiven(const FileDef &file, int64_t *position, int64_t *identifier) override {
        *position = 0;
        *identifier = 0;
        if (int16_t error = One("SELECT seq FROM sqlite_sequence WHERE name = '" + Table(file) + "'", position))
            return error;
        return One("SELECT last FROM counters WHERE file = " + std::to_string(file.number), identifier);
    }

    int16_t SetLastGiven(const FileDef &file, int64_t position, int64_t identifier) override {
        // sqlite_sequence has no unique constraint on name, so the old row is deleted before the
        // new one goes in. Position 0 leaves no row, which LastGiven reads back as 0. After
        // position 41 the next plain insert gets 42 or higher. These are separate statements, so
        // they take effect as one only inside the caller's transaction.
        const std::string name = "'" + Table(file) + "'";
        const std::string sql =
            "DELETE FROM sqlite_sequence WHERE name = " + name + ";" +
            (position > 0 ? "INSERT INTO sqlite_sequence(name, seq) VALUES(" + name + ", " +
                                std::to_string(position) + ");"
                          : std::string()) +
            (file.numbered ? "UPDATE counters SET last = " + std::to_string(identifier) +
                                 " WHERE file = " + std::to_string(file.number) + ";"
                           : std::string());
        return FromSqlite(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
    }

private:
    /* SQLite's own waits between tries of a lock (its busy timeout's), up to the session's wait;
     * before the first, the session's beforeWait. */
    static int OnBusy(void *owner, int tries) {
        SqliteEngine &engine = *static_cast<SqliteEngine *>(owner);
        // SQLite counts tries from 0 for each lock it waits on, so the callback runs once per
        // wait, even when the allowed wait is 0.
        if (tries == 0 && engine.beforeWait) engine.beforeWait();
        static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        constexpr int kSteps = int(sizeof kDelaysMs / sizeof kDelaysMs[0]);
        // The time waited is worked out from the number of tries, not from a clock. The twelve
        // delays add up to 328 ms, and each later one is 100. With a wait of 2000, try 28 has
        // waited 1928 and sleeps the remaining 72; try 29 finds 2028 and gives up.
        int waited = 0;
        for (int i = 0; i < tries && i < kSteps; ++i) waited += kDelaysMs[i];
        if (tries > kSteps) waited += (tries - kSteps) * kDelaysMs[kSteps - 1];
        const int delay = std::min(kDelaysMs[std::min(tries, kSteps - 1)], engine.appliedWaitMs_ - waited);
        // Returning 0 ends the retries, and the statement fails with SQLITE_BUSY, which FromSqlite
        // turns into TDB_ERR_LOCKED.
        if (delay <= 0) return 0;
        sqlite3_sleep(delay);
        return 1;
    }

    /* The one integer a query answers; *value is left as it is when there is no row. The texts are
     * made of the library's own file numbers. */
    int16_t One(const std::string &sql, int64_t *value) {
        sqlite3_stmt *q = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(q);
            if (rc == SQLITE_ROW) *value = sqlite3_column_int64(q, 0);
        }
        sqlite3_finalize(q);
        return (rc == SQLITE_ROW || rc == SQLITE_DONE) ? int16_t(TDB_OK) : FailureOf(rc);
    }

    int16_t Exec(sqlite3_stmt *&statement, const char *sql) {
        // The reference is to the engine's own member, so the first use fills it and later calls
        // reuse the statement.
        if (!statement)
            if (int16_t error = Prepared(db_, sql, &statement)) return error;
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE ? int16_t(TDB_OK) : FailureOf(rc);
    }

    int16_t Write(WriteKind kind, const FileDef &file, sqlite3_stmt **out) {
        // The kind sits above the low 16 bits and the file number in them: Delete (2) on file 5 is
        // 0x20005. The cast to uint16_t keeps a negative number's sign bits out of the kind.
        const uint32_t key = (uint32_t(kind) << 16) | uint16_t(file.number);
        auto found = writes_.find(key);
        if (found == writes_.end()) {
            sqlite3_stmt *stmt = nullptr;
            if (int16_t error = Prepared(db_, WriteSql(kind, file), &stmt)) return error;
            found = writes_.emplace(key, stmt).first;
        }
        *out = found->second;
        return TDB_OK;
    }

    int16_t StepWrite(sqlite3_stmt *q) {
        // The step's result is kept before the reset, which readies the cached statement for its
        // next use.
        const int rc = sqlite3_step(q);
        sqlite3_reset(q);
        sqlite3_clear_bindings(q);
        return rc == SQLITE_DONE ? int16_t(TDB_OK) : FailureOf(rc);
    }

    sqlite3 *db_ = nullptr;
    // Filled by Write on first use and owned here; the destructor finalizes them before it closes
    // the connection.
    std::unordered_map<uint32_t, sqlite3_stmt *> writes_;
    sqlite3_stmt *begin_ = nullptr, *beginImmediate_ = nullptr, *commit_ = nullptr,
                 *rollback_ = nullptr;
    int appliedWaitMs_ = kBusyTimeoutMs;
};

class FileLocks : public LockKeeper {
public:
    // The constructor reports no failure; IsOpen tells whether the lock file could be opened.
    explicit FileLocks(const std::string &path) { file_.Open(path); }
    bool IsOpen() const override { return file_.IsOpen(); }
    bool TryLock(uint64_t place, bool exclusive) override { return file_.TryLock(place, exclusive); }
    void Unlock(uint64_t place) override { file_.Unlock(place); }

private:
    LockFile file_;
};

}  // namespace

std::unique_ptr<Engine> ConnectSqlite(const std::string &databasePath, int16_t *error) {
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine);
    *error = engine->Open(databasePath);
    if (*error) return nullptr;
    return engine;
}

std::unique_ptr<Engine> Connect(const DatabaseAddress &address, int16_t *error) {
    switch (address.kind) {
    case EngineKind::Sqlite: return ConnectSqlite(address.path, error);
    case EngineKind::Postgresql: return ConnectPostgresql(address.path, error);
    case EngineKind::None: break;
    }
    *error = TDB_ERR_NO_DATABASE;
    return nullptr;
}

std::unique_ptr<LockKeeper> OpenLockKeeper(const DatabaseAddress &address) {
    // This keeper is returned even if its file didn't open, so callers need to check IsOpen as
    // well as null.
    if (address.kind == EngineKind::Sqlite) return std::unique_ptr<LockKeeper>(new FileLocks(address.lockPath));
    int16_t error = 0;
    // A connection of its own, apart from any session's. Its error number is dropped, and the
    // caller sees just a null keeper.
    std::unique_ptr<Engine> connection = Connect(address, &error);
    if (!connection || !LocksOfEngine(*connection)) return nullptr;
    /* The connection is the keeper: its locks end with it. */
    struct OwnConnection : LockKeeper {
        std::unique_ptr<Engine> engine;
        LockKeeper *locks;
        bool IsOpen() const override { return locks->IsOpen(); }
        bool TryLock(uint64_t place, bool exclusive) override { return locks->TryLock(place, exclusive); }
        void Unlock(uint64_t place) override { locks->Unlock(place); }
    };
    std::unique_ptr<OwnConnection> keeper(new OwnConnection);
    // Must come before the move, which leaves connection null. The engine itself stays at its
    // address, so the pointer remains good.
    keeper->locks = LocksOfEngine(*connection);
    keeper->engine = std::move(connection);
    return keeper;
}

EngineKind EngineOfLocation(const std::string &location) {
    // rfind with start 0 can match only at the beginning, so a prefix found later in a path
    // doesn't count. Case matters, and whatever matches no prefix, the empty string included, is
    // taken as an SQLite location.
    auto startsWith = [&](const char *prefix) { return location.rfind(prefix, 0) == 0; };
    if (startsWith("postgresql://") || startsWith("postgres://") || startsWith("service="))
        return EngineKind::Postgresql;
    return EngineKind::Sqlite;
}

}  // namespace tdb
