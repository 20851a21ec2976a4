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

uint64_t StatementKey(QueryKind kind, int16_t file, int16_t index) {
    return (uint64_t(kind) << 32) | (uint64_t(uint16_t(file)) << 16) | uint16_t(index);
}

}  // namespace

Session::Session(int16_t accessMode)
    : accessMode_(accessMode), readWaitMs_(kBusyTimeoutMs), writeWaitMs_(kBusyTimeoutMs) {}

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
        guest->OpenConnection(Lib().address);
    }
    if (engine_) {
        ResetActive();
        if (writeOpen_) engine_->Rollback();
        else if (readOpen_) engine_->Commit();
    }
    if (locks_) {
        ReleaseAllLocks();
        for (auto &claim : claims_)
            if (claim.second.state) locks_->Unlock(LockOffset(claim.first, 0));
    }
    /* Only now: the host's keeper no longer holds the places its guests claim on their own. */
    for (Session *guest : guests_) guest->TakeOverClaims();
    statements_.clear();
}

/* Without a lock keeper the session still reads in modes 0 and 5; taking a lock answers 36. On
 * PostgreSQL the session's connection keeps its locks. */
int16_t Session::Open(const DatabaseAddress &address) {
    if (int16_t error = OpenConnection(address)) return error;
    locks_ = LocksOfEngine(*engine_);
    if (!locks_) {
        lockAddress_ = address;
        LocksReady();
    }
    return TDB_OK;
}

void Session::JoinBatchOf(Session &host, const DatabaseAddress &address) {
    host_ = &host;
    host.guests_.push_back(this);
    lockAddress_ = address;  /* opened when the session first locks a record */
}

bool Session::LocksReady() {
    if (!locks_ && lockAddress_.kind != EngineKind::None) {
        ownLocks_ = OpenLockKeeper(lockAddress_);
        locks_ = ownLocks_.get();
        lockAddress_ = DatabaseAddress();
    }
    return locks_ && locks_->IsOpen();
}

bool Session::HostsBatchOfThisThread() const {
    return !host_ && batch_ && batchThread_ == std::this_thread::get_id();
}

void Session::SetBusyWaits(int readMs, int writeMs) {
    if (host_) return host_->SetBusyWaits(readMs, writeMs);
    readWaitMs_ = std::max(readMs, 0);
    writeWaitMs_ = std::max(writeMs, 0);
}

int16_t Session::OpenConnection(const DatabaseAddress &address) {
    int16_t error = TDB_OK;
    engine_ = Connect(address, &error);
    if (!engine_) return error;
    /* Before waiting for another station, the other sessions of this process end their read
     * transactions: a station whose commit waits for their shared locks holds off every new reader
     * meanwhile, this one too, and while this call waits the process makes no other call that
     * could end them, nor can the idle-reader watchdog, which needs the library's mutex. */
    engine_->beforeWait = [this] { EndOtherReads(*this); };
    return TDB_OK;
}

int16_t Session::Get(QueryKind kind, const FileDef &file, const IndexDef *index,
                     Statement **out) {
    if (host_) return host_->Get(kind, file, index, out);
    const uint64_t key = StatementKey(kind, file.number, index ? index->number : 0);
    auto found = statements_.find(key);
    if (found != statements_.end()) {
        *out = found->second.get();
        return TDB_OK;
    }
    std::unique_ptr<Statement> statement(new Statement);
    if (int16_t error = engine_->Prepare(kind, file, index, &statement->query)) return error;
    *out = statement.get();
    statements_.emplace(key, std::move(statement));
    return TDB_OK;
}

void Session::Rewind(Statement &statement) {
    statement.query->Reset();
    statement.active = false;
    statement.servingStamp = 0;
}

void Session::ResetActive() {
    for (auto &entry : statements_)
        if (entry.second->active) Rewind(*entry.second);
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
    engine_->SetBusyWait(readWaitMs_);
    if (int16_t error = engine_->BeginRead()) return error;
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
    if (engine_->Commit() != TDB_OK) engine_->Rollback();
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
    engine_->SetBusyWait(writeWaitMs_);
    if (int16_t error = engine_->BeginWrite()) return error;
    writeOpen_ = true;
    return TDB_OK;
}

int16_t Session::FinishWrite(bool commit) {
    if (!writeOpen_) return TDB_OK;
    ResetActive();
    int16_t error = TDB_OK;
    if (commit) {
        EndOtherReads(*this);
        error = engine_->Commit();
    }
    if (!commit || error) engine_->Rollback();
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
    if (!LocksReady()) return TDB_ERR_IO;
    if (!locks_->TryLock(offset, true)) return TDB_ERR_LOCKED;
    held_.insert(offset);
    owners[offset] = handle_;
    return TDB_OK;
}

void Session::ReleaseLock(uint64_t offset) {
    if (!held_.erase(offset)) return;
    locks_->Unlock(offset);
    Lib().lockOwners.erase(offset);
}

void Session::ReleaseAllLocks() {
    auto &owners = Lib().lockOwners;
    for (uint64_t offset : held_) {
        locks_->Unlock(offset);
        owners.erase(offset);
    }
    held_.clear();
}

int16_t Session::LockForRead(int16_t file, int64_t position, bool *taken) {
    if (taken) *taken = false;
    if (!LocksReads()) return TDB_OK;
    const uint64_t offset = LockOffset(file, position);
    const bool had = held_.count(offset) != 0;
    const int16_t error = TakeLock(offset);
    if (taken) *taken = !error && !had;
    return error;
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
        if (claim.state) locks_->Unlock(offset);
        claim.state = 0;
        const bool ready = wanted > 0 && LocksReady();
        if (ready && wanted == 2 && locks_->TryLock(offset, true)) claim.state = 2;
        else if (ready && wanted >= 1 && locks_->TryLock(offset, false)) claim.state = 1;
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
