/*
 * The PostgreSQL engine: one libpq connection per session, every statement prepared once per
 * connection and run with binary parameters and results (the key and record bytes travel as they
 * are), and the connection's advisory locks as the session's record locks.
 *
 * Round trips are what costs here, not the server's work, so a walk reads its ordering in blocks:
 * the first step after a seek asks for one row (a keyed find needs no more), and every block after
 * that for more, from the last row's (key, position) on, up to kMaxBlock rows at a time. A walk
 * therefore sees other stations' changes block by block, as a walk on SQLite sees them read period
 * by read period (the session ends both every 100 ms).
 *
 * Reads run outside any transaction: PostgreSQL's readers never hold back a writer, and every
 * block is read in one snapshot. Writes run in a transaction of their own or of the batch; a row
 * another station's open write holds makes a write wait up to the busy wait (lock_timeout) and
 * then answer 42.
 */
#include "engine.h"

#include "library.h"

#include <libpq-fe.h>
#include <tlvdb32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace tdb {
namespace {

constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kFirstBlock = 1;
constexpr int kMaxBlock = 512;

/* A result that is cleared on every exit path. */
class Result {
public:
    explicit Result(PGresult *result = nullptr) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    void Reset(PGresult *result = nullptr) {
        PQclear(result_);
        result_ = result;
    }
    PGresult *get() const { return result_; }

private:
    PGresult *result_;
};

/* Error number of a failed statement, by its SQLSTATE. */
int16_t ErrorOfState(const char *state) {
    if (!state) return TDB_ERR_IO;  /* no answer from the server: the connection is gone */
    const std::string code(state);
    if (code == "23505") return TDB_ERR_DUPLICATE;
    /* lock_not_available (lock_timeout), deadlock, serialization failure, statement timeout */
    if (code == "55P03" || code == "40P01" || code == "40001" || code == "57014") return TDB_ERR_LOCKED;
    if (code == "53200") return TDB_ERR_NO_MEMORY;
    if (code == "25006" || code == "42501") return TDB_ERR_READ_ONLY;
    return TDB_ERR_IO;
}

int16_t ErrorOf(const PGresult *result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return TDB_OK;
    if (!result || status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR)
        return ErrorOfState(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    return TDB_ERR_IO;
}

void PutInt64(char *at, int64_t value) {
    const uint64_t v = uint64_t(value);
    for (int i = 0; i < 8; ++i) at[i] = char(v >> (56 - 8 * i));
}

int64_t GetInt64(const char *at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | uint8_t(at[i]);
    return int64_t(v);
}

/* An int8 parameter in its binary form. */
struct Int8 {
    char bytes[8];
    explicit Int8(int64_t value) { PutInt64(bytes, value); }
};

const char kNoBytes[1] = {0};

std::string Table(const FileDef &file) { return "f" + std::to_string(file.number); }
std::string Column(const IndexDef &index) { return "k" + std::to_string(index.number); }

/* Every text is made from the file and index numbers of the schema table, never from a caller's
 * bytes; keys and records are always parameters. */
std::string ReadSql(QueryKind kind, const FileDef &file, const IndexDef *index) {
    const std::string t = Table(file);
    switch (kind) {
    case QueryKind::Forward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) > ($1, $2) AND " +
               k + " < $3 ORDER BY " + k + ", pos LIMIT $4";
    }
    case QueryKind::Backward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) < ($1, $2) AND " +
               k + " >= $3 ORDER BY " + k + " DESC, pos DESC LIMIT $4";
    }
    case QueryKind::AtPosition:
        return "SELECT pos, NULL::bytea, rec FROM " + t + " WHERE pos = $1";
    case QueryKind::ByPosition:
        return "SELECT pos, NULL::bytea, rec FROM " + t + " WHERE pos > $1 ORDER BY pos LIMIT $2";
    }
    return std::string();
}

enum class WriteKind : uint8_t { Insert, Update, Delete, Counter, Lock, LockShared, Unlock, UnlockShared, InsertAt };

std::string WriteSql(WriteKind kind, const FileDef *file) {
    switch (kind) {
    case WriteKind::Insert: {
        std::string columns = "rec", values = "$1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file->number)) {
            columns += ", " + Column(*i);
            values += ", $" + std::to_string(++n);
        }
        return "INSERT INTO " + Table(*file) + "(" + columns + ") VALUES(" + values + ") RETURNING pos";
    }
    case WriteKind::InsertAt: {
        std::string columns = "rec", values = "$1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file->number)) {
            columns += ", " + Column(*i);
            values += ", $" + std::to_string(++n);
        }
        return "INSERT INTO " + Table(*file) + "(" + columns + ", pos) VALUES(" + values + ", $" +
               std::to_string(n + 1) + ")";
    }
    case WriteKind::Update: {
        std::string sets = "rec = $1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file->number))
            sets += ", " + Column(*i) + " = $" + std::to_string(++n);
        return "UPDATE " + Table(*file) + " SET " + sets + " WHERE pos = $" + std::to_string(n + 1);
    }
    case WriteKind::Delete:
        return "DELETE FROM " + Table(*file) + " WHERE pos = $1";
    case WriteKind::Counter:
        return "UPDATE counters SET last = last + 1 WHERE file = " + std::to_string(file->number) +
               " RETURNING last";
    case WriteKind::Lock: return "SELECT pg_try_advisory_lock($1)";
    case WriteKind::LockShared: return "SELECT pg_try_advisory_lock_shared($1)";
    case WriteKind::Unlock: return "SELECT pg_advisory_unlock($1)";
    case WriteKind::UnlockShared: return "SELECT pg_advisory_unlock_shared($1)";
    }
    return std::string();
}

/* Parameters of one statement run: binary, each with its type fixed when it was prepared. */
struct Parameters {
    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    void Bytes(const void *at, int32_t length) { Add(kByteaOid, at, length); }
    void Int64(const Int8 &value) { Add(kInt8Oid, value.bytes, 8); }

private:
    void Add(Oid type, const void *at, int32_t length) {
        types.push_back(type);
        values.push_back(length ? static_cast<const char *>(at) : kNoBytes);
        lengths.push_back(length);
        formats.push_back(1);
    }
};

class PgEngine;

class PgQuery : public Query {
public:
    PgQuery(PgEngine &engine, std::string name, QueryKind kind)
        : engine_(engine), name_(std::move(name)), kind_(kind) {}

    void Start(const uint8_t *key, int32_t keyLength, int64_t position, const uint8_t *bound,
               int32_t boundLength, bool) override {
        Reset();
        key_.assign(key, key + keyLength);
        position_ = position;
        bound_.assign(bound, bound + boundLength);
        started_ = true;
    }

    void StartAt(int64_t position) override {
        Reset();
        position_ = position;
        started_ = true;
    }

    int16_t Step(Row *row) override;

    void Reset() override {
        block_.Reset();
        next_ = 0;
        limit_ = 0;
        started_ = false;
        exhausted_ = false;
    }

private:
    int16_t FetchBlock();

    PgEngine &engine_;
    std::string name_;
    QueryKind kind_;
    std::vector<uint8_t> key_, bound_;
    int64_t position_ = 0;
    Result block_;
    int next_ = 0;
    int limit_ = 0;
    bool started_ = false;
    bool exhausted_ = false;
};

class PgEngine : public Engine, public LockKeeper {
public:
    ~PgEngine() override {
        if (conn_) PQfinish(conn_);
    }

    int16_t Open(const std::string &conninfo) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (!conn_) return TDB_ERR_NO_MEMORY;
        if (PQstatus(conn_) != CONNECTION_OK) return TDB_ERR_IO;
        return ApplyLockTimeout(kBusyTimeoutMs);
    }

    /* Runs a prepared statement (preparing it on first use, with the types of these parameters)
     * with binary results. */
    int16_t Run(const std::string &name, const std::string &sql, const Parameters &parameters,
                Result &result) {
        if (!prepared_.count(name)) {
            Result made(PQprepare(conn_, name.c_str(), sql.c_str(), int(parameters.types.size()),
                                  parameters.types.data()));
            if (int16_t error = ErrorOf(made.get())) return error;
            prepared_.insert(name);
            ++Lib().stats.statementsPrepared;
        }
        result.Reset(PQexecPrepared(conn_, name.c_str(), int(parameters.values.size()),
                                    parameters.values.data(), parameters.lengths.data(),
                                    parameters.formats.data(), 1));
        return ErrorOf(result.get());
    }

    int16_t Prepare(QueryKind kind, const FileDef &file, const IndexDef *index,
                    std::unique_ptr<Query> *out) override {
        const std::string name = "r" + std::to_string(int(kind)) + "_" + std::to_string(file.number) +
                                 "_" + std::to_string(index ? index->number : 0);
        sql_[name] = ReadSql(kind, file, index);
        out->reset(new PgQuery(*this, name, kind));
        return TDB_OK;
    }

    const std::string &SqlOf(const std::string &name) { return sql_[name]; }

    void SetBusyWait(int ms) override { wantedWaitMs_ = ms; }
    bool ReadsHoldBackWriters() const override { return false; }

    int16_t BeginRead() override { return TDB_OK; }

    int16_t BeginWrite() override {
        if (wantedWaitMs_ != appliedWaitMs_)
            if (int16_t error = ApplyLockTimeout(wantedWaitMs_)) return error;
        if (int16_t error = Simple("BEGIN")) return error;
        inTransaction_ = true;
        return TDB_OK;
    }

    int16_t Commit() override {
        if (!inTransaction_) return TDB_OK;
        inTransaction_ = false;
        Result result(PQexec(conn_, "COMMIT"));
        if (int16_t error = ErrorOf(result.get())) return error;
        /* A transaction a failed statement spoiled answers COMMIT with ROLLBACK. */
        return std::strcmp(PQcmdStatus(result.get()), "COMMIT") == 0 ? int16_t(TDB_OK)
                                                                     : int16_t(TDB_ERR_IO);
    }

    void Rollback() override {
        if (!inTransaction_) return;
        inTransaction_ = false;
        Simple("ROLLBACK");
    }

    int16_t NextIdentifier(const FileDef &file, int64_t *identifier) override {
        Result result;
        if (int16_t error = RunWrite(WriteKind::Counter, &file, Parameters(), result)) return error;
        if (PQntuples(result.get()) != 1 || PQgetlength(result.get(), 0, 0) != 8) return TDB_ERR_IO;
        *identifier = GetInt64(PQgetvalue(result.get(), 0, 0));
        return TDB_OK;
    }

    int16_t Insert(const FileDef &file, const std::vector<uint8_t> &record,
                   const std::vector<uint8_t> &keys, int64_t *position) override {
        Parameters parameters = RecordAndKeys(file, record, keys);
        Result result;
        if (int16_t error = RunWrite(WriteKind::Insert, &file, parameters, result))
            return error;
        if (PQntuples(result.get()) != 1 || PQgetlength(result.get(), 0, 0) != 8) return TDB_ERR_IO;
        *position = GetInt64(PQgetvalue(result.get(), 0, 0));
        return TDB_OK;
    }

    int16_t Update(const FileDef &file, const std::vector<uint8_t> &record,
                   const std::vector<uint8_t> &keys, int64_t position) override {
        Parameters parameters = RecordAndKeys(file, record, keys);
        const Int8 at(position);
        parameters.Int64(at);
        Result result;
        if (int16_t error = RunWrite(WriteKind::Update, &file, parameters, result))
            return error;
        return Changed(result);
    }

    int16_t Delete(const FileDef &file, int64_t position) override {
        Parameters parameters;
        const Int8 at(position);
        parameters.Int64(at);
        Result result;
        if (int16_t error = RunWrite(WriteKind::Delete, &file, parameters, result)) return error;
        return Changed(result);
    }

    /* A read-only transaction of one snapshot, for a copy of the whole practice. */
    int16_t BeginSnapshot() override {
        if (int16_t error = Simple("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) return error;
        inTransaction_ = true;
        return TDB_OK;
    }

    int16_t InsertAt(const FileDef &file, const std::vector<uint8_t> &record,
                     const std::vector<uint8_t> &keys, int64_t position) override {
        Parameters parameters = RecordAndKeys(file, record, keys);
        const Int8 at(position);
        parameters.Int64(at);
        Result result;
        return RunWrite(WriteKind::InsertAt, &file, parameters, result);
    }

    /* The last position is the identity's sequence's (none until the first add). The texts are made
     * of the library's own file numbers. */
    int16_t LastGiven(const FileDef &file, int64_t *position, int64_t *identifier) override {
        *position = 0;
        *identifier = 0;
        const std::string table = Table(file);
        if (int16_t error = One("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + table +
                                    "_pos_seq",
                                position))
            return error;
        return One("SELECT last FROM counters WHERE file = " + std::to_string(file.number), identifier);
    }

    /* setval is not taken back by a rollback: a copy that fails leaves the next position further
     * on, which gives no position out twice either. */
    int16_t SetLastGiven(const FileDef &file, int64_t position, int64_t identifier) override {
        const std::string sequence = "'" + Table(file) + "_pos_seq'";
        std::string sql = position > 0 ? "SELECT setval(" + sequence + ", " + std::to_string(position) + ", true);"
                                       : "SELECT setval(" + sequence + ", 1, false);";
        if (file.numbered)
            sql += "UPDATE counters SET last = " + std::to_string(identifier) + " WHERE file = " +
                   std::to_string(file.number) + ";";
        return Simple(sql.c_str());
    }

    /* ---- LockKeeper: session-level advisory locks, which no rollback gives back ---- */

    bool IsOpen() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

    bool TryLock(uint64_t place, bool exclusive) override {
        if (!LockCall(exclusive ? WriteKind::Lock : WriteKind::LockShared, place)) return false;
        heldExclusive_[place] = exclusive;
        return true;
    }

    void Unlock(uint64_t place) override {
        auto held = heldExclusive_.find(place);
        if (held == heldExclusive_.end()) return;
        LockCall(held->second ? WriteKind::Unlock : WriteKind::UnlockShared, place);
        heldExclusive_.erase(held);
    }

private:
    int16_t RunWrite(WriteKind kind, const FileDef *file, const Parameters &parameters,
                     Result &result) {
        const std::string name = "w" + std::to_string(int(kind)) + "_" +
                                 std::to_string(file ? file->number : 0);
        if (!prepared_.count(name)) sql_[name] = WriteSql(kind, file);
        return Run(name, sql_[name], parameters, result);
    }

    bool LockCall(WriteKind kind, uint64_t place) {
        Parameters parameters;
        const Int8 value{int64_t(place)};
        parameters.Int64(value);
        Result result;
        if (RunWrite(kind, nullptr, parameters, result) != TDB_OK) return false;
        return PQntuples(result.get()) == 1 && PQgetlength(result.get(), 0, 0) == 1 &&
               PQgetvalue(result.get(), 0, 0)[0] != 0;
    }

    static Parameters RecordAndKeys(const FileDef &file, const std::vector<uint8_t> &record,
                                    const std::vector<uint8_t> &keys) {
        Parameters parameters;
        parameters.Bytes(record.data(), int32_t(record.size()));
        const uint8_t *at = keys.data();
        for (const IndexDef *index : IndexesOf(file.number)) {
            parameters.Bytes(at, KeyLength(*index));
            at += KeyLength(*index);
        }
        return parameters;
    }

    static int16_t Changed(const Result &result) {
        const char *rows = PQcmdTuples(result.get());
        return (rows && std::strcmp(rows, "0") != 0) ? int16_t(TDB_OK) : int16_t(TDB_ERR_NOT_FOUND);
    }

    int16_t One(const std::string &sql, int64_t *value) {
        Result result(PQexec(conn_, sql.c_str()));
        if (int16_t error = ErrorOf(result.get())) return error;
        if (PQntuples(result.get()) == 1 && !PQgetisnull(result.get(), 0, 0))
            *value = std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10);
        return TDB_OK;
    }

    int16_t Simple(const char *sql) {
        Result result(PQexec(conn_, sql));
        return ErrorOf(result.get());
    }

    int16_t ApplyLockTimeout(int ms) {
        const std::string sql = "SET lock_timeout = " + std::to_string(ms > 0 ? ms : 1);
        if (int16_t error = Simple(sql.c_str())) return error;
        appliedWaitMs_ = ms;
        return TDB_OK;
    }

    PGconn *conn_ = nullptr;
    std::unordered_map<std::string, std::string> sql_;
    std::set<std::string> prepared_;
    std::map<uint64_t, bool> heldExclusive_;
    bool inTransaction_ = false;
    int wantedWaitMs_ = kBusyTimeoutMs;
    int appliedWaitMs_ = -1;

    friend class PgQuery;
};

int16_t PgQuery::FetchBlock() {
    Parameters parameters;
    const Int8 position(position_);
    if (kind_ != QueryKind::AtPosition)
        limit_ = limit_ == 0 ? kFirstBlock : std::min(limit_ * 32, kMaxBlock);
    const Int8 limit(limit_);
    if (kind_ == QueryKind::AtPosition) {
        parameters.Int64(position);
    } else if (kind_ == QueryKind::ByPosition) {
        parameters.Int64(position);
        parameters.Int64(limit);
    } else {
        parameters.Bytes(key_.data(), int32_t(key_.size()));
        parameters.Int64(position);
        parameters.Bytes(bound_.data(), int32_t(bound_.size()));
        parameters.Int64(limit);
    }
    if (int16_t error = engine_.Run(name_, engine_.SqlOf(name_), parameters, block_)) {
        block_.Reset();
        return error;
    }
    next_ = 0;
    const int rows = PQntuples(block_.get());
    /* A short block is the end of the ordering; a read by position is one row at most. */
    exhausted_ = kind_ == QueryKind::AtPosition || rows < limit_;
    return TDB_OK;
}

int16_t PgQuery::Step(Row *row) {
    if (!started_) return TDB_ERR_NOT_FOUND;
    PGresult *block = block_.get();
    if (!block || next_ >= PQntuples(block)) {
        if (block) {
            if (exhausted_) return TDB_ERR_NOT_FOUND;
            /* The next block goes on after the last row of this one. */
            const int last = PQntuples(block) - 1;
            position_ = GetInt64(PQgetvalue(block, last, 0));
            const uint8_t *key = reinterpret_cast<const uint8_t *>(PQgetvalue(block, last, 1));
            key_.assign(key, key + PQgetlength(block, last, 1));
        }
        if (int16_t error = FetchBlock()) return error;
        block = block_.get();
        if (PQntuples(block) == 0) return TDB_ERR_NOT_FOUND;
    }
    const int r = next_++;
    if (PQgetlength(block, r, 0) != 8) return TDB_ERR_DAMAGED;
    row->position = GetInt64(PQgetvalue(block, r, 0));
    row->key = PQgetisnull(block, r, 1) ? nullptr : reinterpret_cast<const uint8_t *>(PQgetvalue(block, r, 1));
    row->keyLength = row->key ? PQgetlength(block, r, 1) : 0;
    row->record = reinterpret_cast<const uint8_t *>(PQgetvalue(block, r, 2));
    row->recordLength = PQgetlength(block, r, 2);
    return TDB_OK;
}

}  // namespace

std::unique_ptr<Engine> ConnectPostgresql(const std::string &conninfo, int16_t *error) {
    std::unique_ptr<PgEngine> engine(new PgEngine);
    *error = engine->Open(conninfo);
    if (*error) return nullptr;
    return engine;
}

LockKeeper *LocksOfEngine(Engine &engine) { return dynamic_cast<PgEngine *>(&engine); }

}  // namespace tdb
