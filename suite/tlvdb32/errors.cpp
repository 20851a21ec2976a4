/* Plain words for every error number the library gives. */
#include <tlvdb32.h>

// Maps an error number to a fixed English sentence, using no library state, so it needs neither a
// session nor the mutex. Each path returns a string literal: the result is never null, outlives
// the call and must not be freed or changed.
const char *TDB_ErrorText(int16_t error) {
    switch (error) {
    case TDB_OK: return "No error.";
    case TDB_ERR_DUPLICATE: return "A record with the same key already exists in this file.";
    case TDB_ERR_NO_SESSION: return "The database session is not open.";
    case TDB_ERR_OPEN_14: return "The file was opened with a warning; it can be used.";
    case TDB_ERR_OPEN_15: return "The file was opened with a warning; it can be used.";
    case TDB_ERR_BAD_FILE: return "There is no such data file or index in the practice database.";
    case TDB_ERR_NOT_OPEN: return "The file or set is not open (it was closed, or never opened).";
    case TDB_ERR_IO: return "The practice database could not be read or written.";
    // A walk that meets a record of the wrong length still moves its cursor there, so the next
    // step along that index goes past it.
    case TDB_ERR_DAMAGED:
        return "A stored record does not have its file's length or format: the practice database is damaged.";
    // Also given when a record vanished or changed its key between being read and being locked;
    // the cursor keeps its place, so the call can be repeated.
    case TDB_ERR_LOCKED: return "The record is in use at another station.";
    case TDB_ERR_BUSY_OPEN:
        return "The file is open at another station or in another session, so it was opened shared.";
    case TDB_ERR_NO_DATABASE: return "The practice database has not been found (or not looked for yet).";
    case TDB_ERR_NO_CURRENT: return "There is no current record for this operation.";
    // An exact find also ends here when the first key at or after the wanted one differs from it.
    case TDB_ERR_NOT_FOUND: return "No such record, or the end of the ordering or set.";
    case TDB_ERR_KEY: return "The key is empty, longer than its index's key, or splits a number.";
    case TDB_ERR_BUFFER: return "The record buffer is shorter than the record.";
    case TDB_ERR_BAD_ARGUMENT: return "A required pointer is missing, or a lock mode or position is not valid.";
    case TDB_ERR_NO_MEMORY: return "There is not enough memory for the database operation.";
    case TDB_ERR_IDS_USED_UP:
        return "The file has given out its last record number: no record can be added to it.";
    case TDB_ERR_READ_ONLY: return "The practice database can be read here but not written.";
    default: return "Unknown database error.";
    }
}
