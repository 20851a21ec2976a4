/* Sessions: connection, statements, transactions and record locks (see session.h). */
#include "session.h"

#include "library.h"

#include <tlvdb32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tdb {
namespace {

/* Long enough for a writer to outwait other stations' read transactions (at most ~100 ms each) and
 * another station's write; short enough that a station that keeps the database busy is reported
 * (42) instead of freezing this one. A caller that retries 42 sets shorter waits. */
constexpr int kBusyTimeoutMs = 2000;
constexpr uint64_t kReadTransactionMs = 100;
/* Page cache of each connection. A letter run reads each record once in one pass, and the
 * system's file cache keeps the pages it has read anyway, so a large cache of its own buys the
 * run nothing but the time to fill and free it, and every session of the process has its own.
 * A station that serves many screens at once over a slow share may want more: the environment
 * variable TOLVANE_DB_CACHE_MB gives it (1 to 1024 megabytes). */
constexpr int kDefaultCacheKiB = 4 * 1024;
constexpr int kMaxCacheMiB = 1024;

int CacheKiB() {
    static const int kib = [] {
        const char *setting = std::getenv("TOLVANE_DB_CACHE_MB");
        const int mib = setting ? std::atoi(setting) : 0;
        return (mib >= 1 && mib <= kMaxCacheMiB) ? mib * 1024 : kDefaultCacheKiB;
    }();
    return kib;
}

uint64_t StatementKey(StatementKind kind, int16_t file, int16_t index) {
    return (uint64_t(kind) << 32) | (uint64_t(uint16_t(file)) << 16) | uint16_t(index);
}

std::string Table(const FileDef &file) { return "f" + std::to_string(file.number); }
std::string Column(const IndexDef &index) { return "k" + std::to_string(index.number); }

/* Every text is made from the file and index numbers of the schema table, never from a caller's
 * bytes; keys and records are always bound. */
std::string SqlFor(StatementKind kind, const FileDef &file, const IndexDef *index) {
    const std::string t = Table(file);
    switch (kind) {
    case StatementKind::Forward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) > (?1, ?2) AND " +
               k + " < ?3 ORDER BY " + k + ", pos";
    }
    case StatementKind::Backward: {
        const std::string k = Column(*index);
        return "SELECT pos, " + k + ", rec FROM " + t + " WHERE (" + k + ", pos) < (?1, ?2) AND " +
               k + " >= ?3 ORDER BY " + k + " DESC, pos DESC";
    }
    case StatementKind::AtPosition:
        return "SELECT rec FROM " + t + " WHERE pos = ?1";
    case StatementKind::Insert: {
        std::string columns = "rec", values = "?1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file.number)) {
            columns += ", " + Column(*i);
            values += ", ?" + std::to_string(++n);
        }
        return "INSERT INTO " + t + "(" + columns + ") VALUES(" + values + ")";
    }
    case StatementKind::Update: {
        std::string sets = "rec = ?1";
        int n = 1;
        for (const IndexDef *i : IndexesOf(file.number))
            sets += ", " + Column(*i) + " = ?" + std::to_string(++n);
        return "UPDATE " + t + " SET " + sets + " WHERE pos = ?" + std::to_string(n + 1);
    }
    case StatementKind::Delete:
        return "DELETE FROM " + t + " WHERE pos = ?1";
    case StatementKind::Counter:
        return "UPDATE counters SET last = last + 1 WHERE file = " + std::to_string(file.number) +
               " RETURNING last";
    }
    return std::string();
}

}  // namespace

int16_t FromSqlite(int rc) {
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

int16_t FailureOf(int rc) {
    const int16_t error = FromSqlite(rc);
    return error != TDB_OK ? error : int16_t(TDB_ERR_IO);
}

Session::Session(int16_t accessMode)
    : accessMode_(accessMode), readWaitMs_(kBusyTimeoutMs), writeWaitMs_(kBusyTimeoutMs),
      appliedWaitMs_(kBusyTimeoutMs) {}

Session::~Session() {
    if (host_) {
        /* A joined session that started the batch itself takes it back, as its owner's end would. */
        if (host_->batch_ && host_->batchOwner_ == this) host_->EndBatch();
        auto &guests = host_->guests_;
        guests.erase(std::remove(guests.begin(), guests.end(), this), guests.end());
    }
    for (Session *guest : guests_) {
        /* Outliving the host's batch, a joined session goes on with a connection of its own; its
         * view moves on so that no record read in the host's view is taken as current. */
        guest->host_ = nullptr;
        guest->view_ = view_ + 1;
        guest->OpenConnection(Lib().databasePath);
    }
    if (db_) {
        ResetActive();
        if (writeOpen_) Exec(rollback_, "ROLLBACK");
        else if (readOpen_) Exec(commit_, "COMMIT");
    }
    ReleaseAllLocks();
    for (auto &claim : claims_)
        if (claim.second.state) lockFile_.Unlock(LockOffset(claim.first, 0));
    /* Only now: the host's handle no longer holds the bytes its guests claim on their own. */
    for (Session *guest : guests_) guest->TakeOverClaims();
    for (auto &entry : statements_) sqlite3_finalize(entry.second->stmt);
    for (Statement *s : {&begin_, &beginImmediate_, &commit_, &rollback_}) sqlite3_finalize(s->stmt);
    if (db_) sqlite3_close_v2(db_);
}

int16_t Session::Open(const std::string &databasePath, const std::string &lockPath) {
    if (int16_t error = OpenConnection(databasePath)) return error;
    /* Without the lock file the session still reads in modes 0 and 5; taking a lock answers 36. */
    lockPath_ = lockPath;
    LockFileReady();
    return TDB_OK;
}

void Session::JoinBatchOf(Session &host, const std::string &lockPath) {
    host_ = &host;
    host.guests_.push_back(this);
    lockPath_ = lockPath;  /* opened when the session first locks a record */
}

bool Session::LockFileReady() {
    if (!lockFile_.IsOpen() && !lockPath_.empty()) {
        lockFile_.Open(lockPath_);
        lockPath_.clear();
    }
    return lockFile_.IsOpen();
}

bool Session::HostsBatchOfThisThread() const {
    return !host_ && batch_ && batchThread_ == std::this_thread::get_id();
}

void Session::SetBusyWaits(int readMs, int writeMs) {
    if (host_) return host_->SetBusyWaits(readMs, writeMs);
    readWaitMs_ = std::max(readMs, 0);
    writeWaitMs_ = std::max(writeMs, 0);
}

void Session::ApplyBusyWait(int ms) { appliedWaitMs_ = ms; }

/* SQLite's own waits between tries of a lock (its busy timeout's), up to the session's wait. */
int Session::OnBusy(void *owner, int tries) {
    Session &session = *static_cast<Session *>(owner);
    /* Before waiting, the other sessions of this process end their read transactions: a station
     * whose commit waits for their shared locks holds off every new reader meanwhile, this one
     * too, and while this call waits the process makes no other call that could end them, nor
     * can the idle-reader watchdog, which needs the library's mutex. Without this the commit and
     * this read waited for each other until one of them gave up. */
    if (tries == 0) EndOtherReads(session);
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = int(sizeof kDelaysMs / sizeof kDelaysMs[0]);
    int waited = 0;
    for (int i = 0; i < tries && i < kSteps; ++i) waited += kDelaysMs[i];
    if (tries > kSteps) waited += (tries - kSteps) * kDelaysMs[kSteps - 1];
    const int delay = std::min(kDelaysMs[std::min(tries, kSteps - 1)], session.appliedWaitMs_ - waited);
    if (delay <= 0) return 0;
    sqlite3_sleep(delay);
    return 1;
}

int16_t Session::OpenConnection(const std::string &databasePath) {
    const int rc = sqlite3_open_v2(PathForSqlite(databasePath).c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc == SQLITE_NOMEM ? int16_t(TDB_ERR_NO_MEMORY) : int16_t(TDB_ERR_IO);
    sqlite3_busy_handler(db_, &Session::OnBusy, this);
    const std::string cache = "PRAGMA cache_size = -" + std::to_string(CacheKiB());
    sqlite3_exec(db_, cache.c_str(), nullptr, nullptr, nullptr);
    /* Deleted and rewritten records leave no old bytes behind in the file, whatever options the
     * platform's SQLite was compiled with; so both builds also write the same file bytes. */
    sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
    return TDB_OK;
}

int16_t Session::Prepare(const std::string &sql, Statement &statement) {
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement.stmt, nullptr);
    if (rc != SQLITE_OK) return FailureOf(rc);
    ++Lib().stats.statementsPrepared;
    return TDB_OK;
}

int16_t Session::Get(StatementKind kind, const FileDef &file, const IndexDef *index,
                     Statement **out) {
    if (host_) return host_->Get(kind, file, index, out);
    const uint64_t key = StatementKey(kind, file.number, index ? index->number : 0);
    auto found = statements_.find(key);
    if (found != statements_.end()) {
        *out = found->second.get();
        return TDB_OK;
    }
    std::unique_ptr<Statement> statement(new Statement);
    if (int16_t error = Prepare(SqlFor(kind, file, index), *statement)) return error;
    *out = statement.get();
    statements_.emplace(key, std::move(statement));
    return TDB_OK;
}

void Session::Rewind(Statement &statement) {
    sqlite3_reset(statement.stmt);
    statement.active = false;
    statement.servingStamp = 0;
}

void Session::ResetActive() {
    for (auto &entry : statements_)
        if (entry.second->active) Rewind(*entry.second);
}

int16_t Session::Exec(Statement &statement, const char *sql) {
    if (!statement.stmt)
        if (int16_t error = Prepare(sql, statement)) return error;
    const int rc = sqlite3_step(statement.stmt);
    sqlite3_reset(statement.stmt);
    return rc == SQLITE_DONE ? int16_t(TDB_OK) : FailureOf(rc);
}

/* ---- Transactions ---- */

int16_t Session::BeginRead() {
    if (host_) return host_->BeginRead();
    if (writeOpen_) return TDB_OK;
    const uint64_t now = MonotonicMillis();
    if (readOpen_) {
        if (now - readStart_ <= kReadTransactionMs) return TDB_OK;
        EndRead();
        /* The process's other read transactions end with this one. Each lasts at most the read
         * period, but begun at other moments they overlap, and the process then never lets go
         * of the database: another station's commit waits for a moment without readers (within
         * one process SQLite on Linux shares one shared lock among the connections). */
        EndOtherReads(*this);
    }
    ApplyBusyWait(readWaitMs_);
    if (int16_t error = Exec(begin_, "BEGIN")) return error;
    readOpen_ = true;
    readStart_ = now;
    StartIdleReaderWatchdog();
    return TDB_OK;
}

void Session::EndReadIfStale(uint64_t now) {
    if (host_) return;  /* the host's own round ends it */
    if (readOpen_ && !writeOpen_ && now - readStart_ > kReadTransactionMs) EndRead();
}

void Session::EndRead() {
    if (host_) return host_->EndRead();
    ResetActive();
    if (!readOpen_) return;
    if (Exec(commit_, "COMMIT") != TDB_OK) Exec(rollback_, "ROLLBACK");
    readOpen_ = false;
    ++view_;
}

int16_t Session::BeginWrite() {
    if (host_) return host_->BeginWrite();
    if (batch_ && batchError_) return batchError_;
    EndOtherReads(*this);
    ++view_;
    if (writeOpen_) {
        ResetActive();
        return TDB_OK;
    }
    EndRead();
    ApplyBusyWait(writeWaitMs_);
    if (int16_t error = Exec(beginImmediate_, "BEGIN IMMEDIATE")) return error;
    writeOpen_ = true;
    return TDB_OK;
}

int16_t Session::FinishWrite(bool commit) {
    if (!writeOpen_) return TDB_OK;
    ResetActive();
    int16_t error = TDB_OK;
    if (commit) {
        EndOtherReads(*this);
        error = Exec(commit_, "COMMIT");
    }
    if (!commit || error) Exec(rollback_, "ROLLBACK");
    writeOpen_ = false;
    ++view_;
    return error;
}

int16_t Session::EndWrite(int16_t outcome) {
    if (host_) return host_->EndWrite(outcome);
    if (batch_) return outcome;
    const int16_t error = FinishWrite(outcome == TDB_OK);
    return outcome ? outcome : error;
}

void Session::StartBatch() {
    if (host_) return host_->StartBatch();
    if (batch_) return;
    batch_ = true;
    batchError_ = 0;
    batchOwner_ = this;
    batchThread_ = std::this_thread::get_id();
}

void Session::FailBatch(int16_t error) {
    if (host_) return host_->FailBatch(error);
    if (!batch_ || batchError_ || error == TDB_OK) return;
    batchError_ = error;
    FinishWrite(false);
}

void Session::EndBatch() {
    batch_ = false;
    batchError_ = 0;
    batchOwner_ = nullptr;
    FinishWrite(false);
    SyncKeptClaims();
}

int16_t Session::StopBatch() {
    Session &base = host_ ? *host_ : *this;
    if (base.batch_ && base.batchOwner_ != this) return base.batchError_;
    base.batch_ = false;
    base.batchOwner_ = nullptr;
    const int16_t failed = base.batchError_;
    base.batchError_ = 0;
    const int16_t error = failed ? failed : base.FinishWrite(true);
    base.SyncKeptClaims();
    return error;
}

/* ---- Record locks ---- */

bool Session::LocksReads() const {
    return lockMode_ == 2 || lockMode_ == 3 || lockMode_ == 4 || lockMode_ == 11;
}

int16_t Session::SetLockMode(int16_t mode) {
    switch (mode) {
    case 0:
        ReleaseAllLocks();
        lockMode_ = 0;
        return TDB_OK;
    case 2: case 3: case 4: case 5: case 11:
        lockMode_ = mode;
        return TDB_OK;
    case 6: lockMode_ = 2; return TDB_OK;
    case 8: lockMode_ = 3; return TDB_OK;
    case 7: lockMode_ = 4; return TDB_OK;
    case 14: lockMode_ = 11; return TDB_OK;
    default:
        return TDB_ERR_BAD_ARGUMENT;
    }
}

int16_t Session::TakeLock(uint64_t offset) {
    if (held_.count(offset)) return TDB_OK;
    auto &owners = Lib().lockOwners;
    auto owner = owners.find(offset);
    if (owner != owners.end() && owner->second != handle_) return TDB_ERR_LOCKED;
    if (!LockFileReady()) return TDB_ERR_IO;
    if (!lockFile_.TryLock(offset, true)) return TDB_ERR_LOCKED;
    held_.insert(offset);
    owners[offset] = handle_;
    return TDB_OK;
}

void Session::ReleaseLock(uint64_t offset) {
    if (!held_.erase(offset)) return;
    lockFile_.Unlock(offset);
    Lib().lockOwners.erase(offset);
}

void Session::ReleaseAllLocks() {
    auto &owners = Lib().lockOwners;
    for (uint64_t offset : held_) {
        lockFile_.Unlock(offset);
        owners.erase(offset);
    }
    held_.clear();
}

int16_t Session::LockForRead(int16_t file, int64_t position) {
    return LocksReads() ? TakeLock(LockOffset(file, position)) : int16_t(TDB_OK);
}

int16_t Session::HoldForWrite(int16_t file, int64_t position, bool *taken) {
    const uint64_t offset = LockOffset(file, position);
    *taken = false;
    if (held_.count(offset)) return TDB_OK;
    if (int16_t error = TakeLock(offset)) return error;
    *taken = true;
    return TDB_OK;
}

void Session::ReleaseAfterWrite(int16_t file, int64_t position, bool taken) {
    if (taken && !LocksReads()) ReleaseLock(LockOffset(file, position));
}

void Session::LockAdded(int16_t file, int64_t position) {
    if (LocksReads()) TakeLock(LockOffset(file, position));
}

/* ---- Open claims ----
 * Each session holds one byte per data file it has open (at file position 0, which no record
 * has): shared for TDB_OpenFile, exclusive for TDB_OpenFileExclusive. A joined session's claims
 * are counted and held by its host (ClaimKeeper). */

void Session::SyncClaim(int16_t file) {
    Claim &claim = claims_[file];
    const int wanted = claim.exclusive ? 2 : (claim.shared ? 1 : 0);
    /* Kept until the batch ends: the file is most likely opened again for the next record. */
    if (batch_ && wanted < claim.state) return;
    if (wanted != claim.state) {
        const uint64_t offset = LockOffset(file, 0);
        if (claim.state) lockFile_.Unlock(offset);
        claim.state = 0;
        if (wanted > 0) LockFileReady();
        if (wanted == 2 && lockFile_.TryLock(offset, true)) claim.state = 2;
        else if (wanted >= 1 && lockFile_.TryLock(offset, false)) claim.state = 1;
    }
    if (!claim.shared && !claim.exclusive && !claim.state) claims_.erase(file);
}

void Session::SyncKeptClaims() {
    std::vector<int16_t> files;
    for (const auto &claim : claims_) files.push_back(claim.first);
    for (int16_t file : files) SyncClaim(file);
}

void Session::TakeOverClaims() {
    Lib().files.ForEach([&](const OpenFile &open) {
        if (open.session != this) return;
        Claim &claim = claims_[open.def->number];
        ++(open.exclusive ? claim.exclusive : claim.shared);
    });
    SyncKeptClaims();
}

bool Session::ClaimFile(int16_t file, bool exclusive) {
    Session &keeper = ClaimKeeper();
    Claim &claim = keeper.claims_[file];
    if (!exclusive) {
        ++claim.shared;
        keeper.SyncClaim(file);
        return true;
    }
    if (!OpenElsewhereInProcess(*this, file)) {
        ++claim.exclusive;
        keeper.SyncClaim(file);
        if (keeper.claims_[file].state == 2) return true;
        --keeper.claims_[file].exclusive;
    }
    ++keeper.claims_[file].shared;
    keeper.SyncClaim(file);
    return false;
}

void Session::UnclaimFile(int16_t file, bool exclusive) {
    Session &keeper = ClaimKeeper();
    Claim &claim = keeper.claims_[file];
    int &count = exclusive ? claim.exclusive : claim.shared;
    if (count > 0) --count;
    keeper.SyncClaim(file);
}

}  // namespace tdb
