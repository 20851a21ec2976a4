/*
 * A session: its own connection to the practice database (engine.h), its prepared statements, its
 * transactions, its record locks and the status of its last call.
 *
 * Transactions. Reads run inside a read period that the first read opens (on SQLite a read
 * transaction; PostgreSQL's readers hold back no writer and need none); it ends on a write,
 * when the session's last file is closed, when the session ends, or when it has been open for more
 * than 100 ms at the next read, or, when the program makes no further call, by the library's
 * idle-reader watchdog about 100 ms later, so that other stations' writes never wait long. Under Wine each
 * transaction start costs file-lock round trips, which is why reads do not each have their own.
 * Every add, rewrite and delete is its own write transaction, except between
 * TDB_StartLocking and TDB_StopLocking, which bracket one transaction: the batch is written whole
 * or not at all, and a process that dies inside it leaves nothing. When a write of the batch fails,
 * the batch is taken back at once and its later writes are refused, so that a caller who goes on
 * never gets the rest of it written without the failed record.
 *
 * Joined sessions. A session started on the thread of an open batch (a library the batch's writer
 * calls in the middle of it, such as the note writer of the journal) joins that batch: it works on
 * the batch session's connection instead of one of its own, so it sees the batch's records, its
 * writes become part of the batch and a failed write takes the whole batch back. Without that it
 * could not write at all while the batch holds the database, and whatever it wrote after the batch
 * could be lost to a crash in between. A joined session keeps its own files, cursors, status and
 * record locks; the host's end gives each joined session still open a connection of its own.
 * A joined session opens its lock keeper only when it first takes a record lock, and its open
 * claims are counted with its host's on the host's handle: the note writer of the journal starts
 * a session and opens and closes its file for every note, and each lock call and file open is a
 * round trip to the wine server under Wine, which kept the batch (and the database) for seconds.
 * For the same reason a claim let go while a batch is open is kept until the batch ends.
 *
 * Busy waits. A read or write that meets the database file locked by another station's write waits
 * up to the session's busy wait for it (2000 ms unless TDB_SetBusyWait says otherwise) and then
 * answers 42. A caller that retries 42 itself sets a shorter wait so that its attempts together
 * keep to its budget. Before it waits, the other sessions of the process end their read
 * transactions (the engine's beforeWait): a commit of another station that waits for them would
 * otherwise wait for this one's wait to end, and this one for the commit.
 *
 * Record locks (lock modes of TDB_LKISAM):
 *   0            releases every lock of the session; reads neither lock nor are refused.
 *   2, 3, 4, 11  (all alike) every record a read returns is locked for the session; a read of a
 *                record locked by another session answers 42 and returns nothing.
 *   5            suspends: held locks stay, reads take no new ones and are never refused.
 *   6, 8, 7, 14  resume modes 2, 3, 4 and 11.
 * In every mode a rewrite or delete of a record locked by another session answers 42, and an added
 * record is locked when the mode locks reads. A lock is one place, (file number << 32) | file
 * position, held by the session's own lock keeper: on SQLite a byte of the companion file
 * "practice.tdb.locks" that the system drops when the process ends, on PostgreSQL an advisory lock
 * of the session's connection that the server drops when the connection ends. Either way a crash
 * leaves no stale lock.
 */
#ifndef TLVDB32_SESSION_H
#define TLVDB32_SESSION_H

#include "engine.h"
#include "platform.h"
#include "schema.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tdb {

struct Status {
    int16_t result = 0;
    int16_t error = 0;
    int16_t file = 0;
};

/* A place in an ordering: the key (stored form) under one index and the file position. Every move
 * that is not a step of the statement that serves the cursor gives it a new stamp, which tells that
 * statement to seek again instead of stepping. */
struct Cursor {
    uint64_t id = 0;
    uint64_t stamp = 0;
    bool placed = false;
    int16_t keyIndex = 0;        /* the index `key` belongs to; 0 = none, build it from the record */
    std::vector<uint8_t> key;
    int64_t position = 0;
};

/* One prepared read of the session and the cursor whose walk it is stepping. */
struct Statement {
    std::unique_ptr<Query> query;
    bool active = false;         /* stepped since its last reset: holds a read position */
    uint64_t servingCursor = 0;
    uint64_t servingStamp = 0;
};

enum class Direction { Forward, Backward };

class Session;

/* An open file handle: its current record and its place in the orderings. */
struct OpenFile {
    uint32_t handle = 0;
    Session *session = nullptr;
    const FileDef *def = nullptr;
    bool exclusive = false;
    Cursor cursor;
    bool current = false;        /* a current record exists (not deleted since it was read) */
    bool usable = false;         /* `record` holds the current record's bytes (not damaged) */
    uint64_t recordView = 0;     /* the session's view in which `record` was read */
    std::vector<uint8_t> record;
    std::vector<uint32_t> sets;
};

/* A set: the records whose first key bytes equal a prefix, walked with a cursor of its own. */
struct OpenSet {
    uint32_t handle = 0;
    OpenFile *file = nullptr;
    const IndexDef *index = nullptr;
    std::vector<uint8_t> low;    /* the prefix: the least key of the set */
    std::vector<uint8_t> high;   /* the least key after the set; empty = none */
    Cursor cursor;
};

class Session {
public:
    explicit Session(int16_t accessMode);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /* Opens the connection and the lock keeper; 0 or an error number. */
    int16_t Open(const DatabaseAddress &address);
    /* Joins the open batch of `host` (see Joined sessions) instead of opening a connection; the
     * lock file is this session's own. */
    void JoinBatchOf(Session &host, const DatabaseAddress &address);
    /* True for the session whose connection holds a batch opened on the calling thread. */
    bool HostsBatchOfThisThread() const;
    /* How long a read and a write wait for another station's write before answering 42. */
    void SetBusyWaits(int readMs, int writeMs);

    void SetHandle(uint32_t handle) { handle_ = handle; }
    uint32_t handle() const { return handle_; }
    int16_t accessMode() const { return accessMode_; }
    Engine &engine() const { return host_ ? host_->engine() : *engine_; }
    Status status;
    std::vector<uint32_t> files;

    /* Statements, prepared once per session on first use: 0 or an error number. */
    int16_t Get(QueryKind kind, const FileDef &file, const IndexDef *index, Statement **out);
    void Rewind(Statement &statement);
    void MarkActive(Statement &statement) { statement.active = true; }

    /* Transactions. */
    int16_t BeginRead();
    void EndRead();
    /* Ends the read transaction when it has been open longer than the read period (the library's
     * idle-reader watchdog calls this between calls of the program). */
    void EndReadIfStale(uint64_t now);
    int16_t BeginWrite();
    int16_t EndWrite(int16_t outcome);
    /* In a batch the session joined, starting a batch changes nothing: the batch goes on as one. */
    void StartBatch();
    /* A write of the batch failed with `error`: the batch is taken back; its later writes and
     * StopBatch answer that error. Outside a batch nothing happens. */
    void FailBatch(int16_t error);
    /* Writes the batch when this session started it; a joined session's stop only answers the
     * batch's error, if any. */
    int16_t StopBatch();
    bool InBatch() const { return host_ ? host_->InBatch() : batch_; }
    /* Changes whenever what the session sees may have changed (a transaction ended, a write). */
    uint64_t view() const { return host_ ? host_->view() : view_; }
    /* True when both sessions work on one connection (one joined the other's batch). */
    bool SharesConnectionWith(const Session &other) const {
        return (host_ ? host_ : this) == (other.host_ ? other.host_ : &other);
    }

    /* Record locks. */
    int16_t SetLockMode(int16_t mode);
    int16_t lockMode() const { return lockMode_; }
    bool LocksReads() const;
    /* 0 when the session may have the record (locking it when the mode locks reads), else 42;
     * *taken tells whether the lock was taken just now. */
    int16_t LockForRead(int16_t file, int64_t position, bool *taken = nullptr);
    /* 0 when no other session holds the record; the record is then held until ReleaseAfterWrite. */
    int16_t HoldForWrite(int16_t file, int64_t position, bool *taken);
    void ReleaseAfterWrite(int16_t file, int64_t position, bool taken);
    /* An added record: locked when the mode locks reads. */
    void LockAdded(int16_t file, int64_t position);

    /* Open claims on a data file (TDB_OpenFileExclusive): false when another session has the file
     * open in a way that conflicts. A joined session's claims are its host's (see Joined sessions). */
    bool ClaimFile(int16_t file, bool exclusive);
    void UnclaimFile(int16_t file, bool exclusive);

private:
    int16_t OpenConnection(const DatabaseAddress &address);
    void EndBatch();
    int16_t FinishWrite(bool commit);
    int16_t TakeLock(uint64_t offset);
    void ReleaseLock(uint64_t offset);
    void ReleaseAllLocks();
    void ResetActive();
    void SyncClaim(int16_t file);
    /* Lets go of the claims kept while the batch was open (SyncClaim). */
    void SyncKeptClaims();
    /* A joined session whose host ended claims its open files on its own handle. */
    void TakeOverClaims();
    Session &ClaimKeeper() { return host_ ? *host_ : *this; }
    /* Opens the lock keeper on first need: false when it cannot be opened. */
    bool LocksReady();

    uint32_t handle_ = 0;
    int16_t accessMode_;
    std::unique_ptr<Engine> engine_;
    std::unordered_map<uint64_t, std::unique_ptr<Statement>> statements_;
    bool readOpen_ = false;
    uint64_t readStart_ = 0;
    bool writeOpen_ = false;
    bool batch_ = false;
    int16_t batchError_ = 0;     /* the error that took the batch back; 0 while it is whole */
    const Session *batchOwner_ = nullptr;  /* the session that started the batch */
    std::thread::id batchThread_;
    Session *host_ = nullptr;    /* the session whose batch this one joined */
    std::vector<Session *> guests_;  /* the sessions that joined this one's batch */
    int readWaitMs_;
    int writeWaitMs_;
    uint64_t view_ = 1;
    int16_t lockMode_ = 0;
    std::unique_ptr<LockKeeper> ownLocks_;  /* a keeper of its own, when the connection is none */
    LockKeeper *locks_ = nullptr;
    DatabaseAddress lockAddress_;  /* the keeper not opened yet; kind None once it was tried */
    std::unordered_set<uint64_t> held_;
    struct Claim {
        int shared = 0;
        int exclusive = 0;
        int state = 0;           /* the lock held on the claim byte: 0 none, 1 shared, 2 exclusive */
    };
    std::map<int16_t, Claim> claims_;
};

/* The lock byte of a record (position > 0) or of a file's open claim (position 0). */
inline uint64_t LockOffset(int16_t file, int64_t position) {
    return (uint64_t(uint16_t(file)) << 32) | uint64_t(position & 0xFFFFFFFF);
}

}  // namespace tdb

#endif
