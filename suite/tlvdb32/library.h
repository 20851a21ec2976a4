/*
 * The library's process-wide state: the database found by TDB_InitDataBase, the handle tables,
 * which session of this process holds which record lock, and the work counters. Every exported
 * call holds the mutex for its whole run.
 */
#ifndef TLVDB32_LIBRARY_H
#define TLVDB32_LIBRARY_H

#include "handles.h"
#include "session.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace tdb {

constexpr const char *kDatabaseFileName = "practice.tdb";
constexpr const char *kLockFileName = "practice.tdb.locks";

struct Stats {
    int32_t recordsRead[1000] = {};
    int32_t allRecordsRead = 0;
    int32_t statementsPrepared = 0;
    void CountRead(int16_t file) {
        ++allRecordsRead;
        if (file > 0 && file < 1000) ++recordsRead[file];
    }
};

struct Library {
    std::mutex mutex;
    DatabaseAddress address;           /* kind None until TDB_InitDataBase found a database */
    std::string failureText;
    HandleTable<Session> sessions{kSessionKind};
    HandleTable<OpenFile> files{kFileKind};
    HandleTable<OpenSet> sets{kSetKind};
    std::unordered_map<uint64_t, uint32_t> lockOwners;  /* record lock byte -> session handle */
    Status processStatus;              /* calls whose session is unknown */
    Stats stats;
    uint64_t lastStamp = 0;
    uint64_t NewStamp() { return ++lastStamp; }
};

/* The one instance. It is never destroyed: at process exit the system releases the connections
 * and locks, and an unfinished batch is rolled back by the next opener. */
Library &Lib();

/* Ends the read transactions of every other connection of this process, so that a write never
 * waits for a reader of its own process (the program is single-threaded: that reader would never
 * go). Sessions that joined the writer's batch share its transaction and are left alone. */
void EndOtherReads(const Session &writer);
/* Starts, once per process, the thread that ends read transactions left open by a program that
 * went idle (a screen waiting for the user with a file still open): without it such a station
 * would hold back every other station's writes until its next call. */
void StartIdleReaderWatchdog();
/* True when another session of this process has the file open. */
bool OpenElsewhereInProcess(const Session &session, int16_t file);

}  // namespace tdb

#endif
