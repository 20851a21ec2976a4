/*
 * tlvdb32 — the practice database library.
 *
 * Numbered record files with numbered indexes, sessions, sets and record locks. Every handle is an
 * opaque 32-bit value; 0 means failure or "nothing". A session handle counts in its low 16 bits.
 *
 * Results: the reading and writing calls return non-zero when they did their work. The status of
 * the last call of a session is kept and read with TDB_GetLastResultNum (0 success), _ErrorNum and
 * _FileNum. Error numbers callers rely on:
 *   42  record held by another station (the caller retries)
 *   101 no such record / end of the ordering or set (never an error to show)
 *   46, 14, 15 on opening (see TDB_ERR_*)
 * Every other number is an error to report; TDB_ErrorText gives its words. A call whose handle
 * names no live session (a made-up or long-stale handle) leaves its status where the TDB_GetLast*
 * calls read it for session 0.
 *
 * Keys are passed in the record's own layout (integers little-endian, texts zero-terminated).
 * Name orderings compare texts upper-cased, so a search key may be in any case; integers order by
 * value. A set's leading key bytes must not end inside an integer field (TDB_ERR_KEY).
 *
 * Buffers: the plain calls trust the caller's key and record buffers to be as long as the index's
 * key and the file's record (TDB_GetRecLength, TDB_GetKeyLength). The "Ex" twins take the lengths
 * and answer TDB_ERR_BUFFER / TDB_ERR_KEY instead of reading or writing past them; the program's
 * own C++ wrappers use those.
 *
 * The calling convention is the C default (cdecl); names are exported undecorated.
 */
#ifndef TLVDB32_H
#define TLVDB32_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(TLVDB32_BUILD)
#    define TDB_API __declspec(dllexport)
#  else
#    define TDB_API __declspec(dllimport)
#  endif
#else
#  define TDB_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TDB_HANDLE;

/* Error numbers given by the library. */
enum {
    TDB_OK = 0,
    TDB_ERR_LOCKED = 42,         /* record held by another station */
    TDB_ERR_NOT_FOUND = 101,     /* no such key, or the end of the ordering or set */
    TDB_ERR_BUSY_OPEN = 46,      /* file already open elsewhere in a way that limits this open */
    TDB_ERR_OPEN_14 = 14,        /* file opened with a warning (usable) */
    TDB_ERR_OPEN_15 = 15,        /* file opened with a warning (usable) */
    TDB_ERR_NO_SESSION = 12,
    TDB_ERR_NOT_OPEN = 26,       /* handle not open, or closed */
    TDB_ERR_BAD_FILE = 22,       /* unknown file or index number for this file */
    TDB_ERR_KEY = 150,           /* key longer than its index, or a key length of 0 */
    TDB_ERR_BUFFER = 153,        /* record buffer shorter than the record */
    TDB_ERR_DUPLICATE = 2,       /* a unique key would be duplicated */
    TDB_ERR_NO_CURRENT = 100,    /* no current record for this call */
    TDB_ERR_IO = 36,             /* the database file could not be read or written */
    TDB_ERR_DAMAGED = 37,        /* a stored record does not have its file's length or format */
    TDB_ERR_NO_DATABASE = 48,    /* TDB_InitDataBase has not been called or failed */
    TDB_ERR_BAD_ARGUMENT = 155,  /* a null pointer, a bad lock mode or position */
    TDB_ERR_NO_MEMORY = 156,
    TDB_ERR_IDS_USED_UP = 157,   /* the file has given out its last record identifier */
    TDB_ERR_READ_ONLY = 158      /* the database can be read here but not written */
};

/* TDB_InitDataBase results. */
enum { TDB_INIT_READY = 1, TDB_INIT_FAILED = 2 };

/* Lock modes of TDB_LKISAM. Record locks hold between sessions and processes and end with the
 * session or process. In modes 2, 3, 4 and 11 every record a read returns is locked for the
 * session, and a read of a record another session holds answers 42 without the record; modes 0
 * and 5 never lock and are never refused. A rewrite or delete of a record another session holds
 * answers 42 in every mode. TDB_GetLockMode answers 2, 3, 4 or 11 after the resume modes. */
enum {
    TDB_LOCK_FREE = 0,      /* release every record lock of the session; reads do not lock */
    TDB_LOCK_READ = 2,      /* every record read is locked for this session */
    TDB_LOCK_MODE3 = 3,     /* treated as 2 */
    TDB_LOCK_MODE4 = 4,     /* treated as 2 */
    TDB_LOCK_SUSPEND = 5,   /* keep held locks, take no new ones */
    TDB_LOCK_RESUME2 = 6,
    TDB_LOCK_RESUME4 = 7,
    TDB_LOCK_RESUME3 = 8,
    TDB_LOCK_MODE11 = 11,   /* treated as 2 */
    TDB_LOCK_RESUME11 = 14
};

/* Database and sessions. */
TDB_API int16_t TDB_InitDataBase(const char *location);
TDB_API TDB_HANDLE TDB_StartSession(int16_t mode);
TDB_API int16_t TDB_EndSession(TDB_HANDLE session);
TDB_API int16_t TDB_GetAccessMode(TDB_HANDLE session);

/* Files. TDB_OpenFileExclusive of a file another session has open answers 46 and gives a usable
 * handle, opened shared; TDB_OpenFile does not warn. */
TDB_API TDB_HANDLE TDB_OpenFile(TDB_HANDLE session, int16_t fileNumber);
TDB_API TDB_HANDLE TDB_OpenFileExclusive(TDB_HANDLE session, int16_t fileNumber);
TDB_API int16_t TDB_CloseFile(TDB_HANDLE file);

/* Keyed reads. index is the number of an index of the file. */
TDB_API int16_t TDB_FindRec(TDB_HANDLE file, int16_t index, const void *key, void *record);
TDB_API int16_t TDB_GreaterThanOrEqualRec(TDB_HANDLE file, int16_t index, const void *key, void *record);
TDB_API int16_t TDB_LessThanOrEqualRec(TDB_HANDLE file, int16_t index, const void *key, void *record);
TDB_API int16_t TDB_FirstRec(TDB_HANDLE file, int16_t index, void *record);
TDB_API int16_t TDB_LastRec(TDB_HANDLE file, int16_t index, void *record);
TDB_API int16_t TDB_NextRec(TDB_HANDLE file, int16_t index, void *record);
TDB_API int16_t TDB_PrevRec(TDB_HANDLE file, int16_t index, void *record);

/* Sets: the records whose first keyBytes key bytes equal those of key. fromLast 0 starts at the
 * first record of the set, 1 at the last. Returns the set, 0 when the set is empty (101) or on error. */
TDB_API TDB_HANDLE TDB_StartSet(TDB_HANDLE file, int16_t index, int16_t fromLast, const void *key,
                                void *record, int16_t keyBytes);
TDB_API int16_t TDB_NextRecInSet(TDB_HANDLE set, void *record);
TDB_API int16_t TDB_PrevRecInSet(TDB_HANDLE set, void *record);
TDB_API int16_t TDB_EndSet(TDB_HANDLE set);

/* File positions: the position of the current record, the record at a position, and making the
 * record at a position current so that the next walk on any index continues from it. */
TDB_API int32_t TDB_GetFilePos(TDB_HANDLE file);
TDB_API int16_t TDB_ReadRec(TDB_HANDLE file, int32_t position, void *record);
TDB_API int16_t TDB_SETCURI(TDB_HANDLE file, int16_t number, int32_t position, void *record, int16_t zero);

/* Variable-length records (file 44): length of the current record, and the whole record. */
TDB_API int32_t TDB_GetVarRecLength(TDB_HANDLE file);
TDB_API int16_t TDB_ReadEntireVarRec(TDB_HANDLE file, void *record);

/* Writing. TDB_AddRec gives files that number their records (77, 149, ...) a new identifier at
 * offset 2 of the record, written back into the caller's buffer. The added record becomes current. */
TDB_API int16_t TDB_AddRec(TDB_HANDLE file, void *record);
TDB_API int16_t TDB_WriteRec(TDB_HANDLE file, const void *record);
TDB_API int16_t TDB_DeleteCurRec(TDB_HANDLE file);

/* Record locks and batches. TDB_StartLocking and TDB_StopLocking bracket one transaction: the
 * batch is written whole or not at all. When a write of the batch fails, the batch is taken back
 * at once; its later writes and TDB_StopLocking answer that write's error. A session started on
 * the batch's thread while the batch is open (by a library the batch's writer calls) joins the
 * batch: it reads what the batch wrote, its writes are part of the batch, a failed write of it
 * takes the batch back, and its own TDB_StartLocking / TDB_StopLocking change nothing. A batch
 * that meets another station's write answers 42 (TDB_ERR_LOCKED) and may be tried again whole. */
TDB_API int16_t TDB_LKISAM(TDB_HANDLE session, int16_t mode);
TDB_API int16_t TDB_GetLockMode(TDB_HANDLE session);
TDB_API int16_t TDB_StartLocking(TDB_HANDLE session);
TDB_API int16_t TDB_StopLocking(TDB_HANDLE session);

/* Status of the session's last call. */
TDB_API int16_t TDB_GetLastResultNum(TDB_HANDLE session);
TDB_API int16_t TDB_GetLastErrorNum(TDB_HANDLE session);
TDB_API int16_t TDB_GetLastFileNum(TDB_HANDLE session);

/* ---- Additions of this library (not used by the older suite programs). ---- */

/* How long the session's reads and writes wait for another station's write to the database file
 * before they answer 42; 2000 ms each unless set. A caller that repeats 42 itself gives each
 * attempt its share of its budget. 1 done, 0 no such session. */
TDB_API int16_t TDB_SetBusyWait(TDB_HANDLE session, int32_t readWaitMs, int32_t writeWaitMs);

/* Bounded twins of the calls above. keyLength may be shorter than the index's key (the rest is
 * taken as zero bytes); recordSize must be at least the file's record length. For the
 * variable-length files (44, 92) reads copy the fixed part, TDB_ReadEntireVarRecEx needs the
 * length of the variable record, and TDB_AddRecEx / TDB_WriteRecEx store recordSize bytes. */
TDB_API int16_t TDB_FindRecEx(TDB_HANDLE file, int16_t index, const void *key, int32_t keyLength,
                              void *record, int32_t recordSize);
TDB_API int16_t TDB_GreaterThanOrEqualRecEx(TDB_HANDLE file, int16_t index, const void *key,
                                            int32_t keyLength, void *record, int32_t recordSize);
TDB_API int16_t TDB_LessThanOrEqualRecEx(TDB_HANDLE file, int16_t index, const void *key,
                                         int32_t keyLength, void *record, int32_t recordSize);
TDB_API int16_t TDB_FirstRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize);
TDB_API int16_t TDB_LastRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize);
TDB_API int16_t TDB_NextRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize);
TDB_API int16_t TDB_PrevRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize);
TDB_API TDB_HANDLE TDB_StartSetEx(TDB_HANDLE file, int16_t index, int16_t fromLast, const void *key,
                                  int32_t keyLength, void *record, int32_t recordSize, int16_t keyBytes);
TDB_API int16_t TDB_NextRecInSetEx(TDB_HANDLE set, void *record, int32_t recordSize);
TDB_API int16_t TDB_PrevRecInSetEx(TDB_HANDLE set, void *record, int32_t recordSize);
TDB_API int16_t TDB_ReadRecEx(TDB_HANDLE file, int32_t position, void *record, int32_t recordSize);
TDB_API int16_t TDB_ReadEntireVarRecEx(TDB_HANDLE file, void *record, int32_t recordSize);
TDB_API int16_t TDB_AddRecEx(TDB_HANDLE file, void *record, int32_t recordSize);
TDB_API int16_t TDB_WriteRecEx(TDB_HANDLE file, const void *record, int32_t recordSize);

/* The shape of the database: record length of a file (for file 44 its fixed part), key length of
 * an index, the file an index belongs to. 0 for unknown numbers. */
TDB_API int32_t TDB_GetRecLength(int16_t fileNumber);
TDB_API int32_t TDB_GetKeyLength(int16_t index);
TDB_API int16_t TDB_GetIndexFile(int16_t index);

/* The key bytes of a record under an index (what the index orders by), in the layout the keyed
 * reads take: texts upper-cased for the name orderings and cleared after their terminator.
 * Returns the key length, 0 for an unknown index or a short buffer. */
TDB_API int32_t TDB_BuildKey(int16_t index, const void *record, int32_t recordLength, void *key,
                             int32_t keySize);

/* Database locations. A folder holds a practice database on SQLite; a PostgreSQL connection URI
 * ("postgresql://host:port/dbname?...", also "postgres://") or a libpq service name
 * ("service=letters ...") names one on a PostgreSQL server. A location never carries a password:
 * one that does is refused, and libpq finds it in its password file or service file.
 * TDB_LocationIsServer answers 1 for a server location, 0 for a folder. */
TDB_API int16_t TDB_LocationIsServer(const char *location);

/* Creates an empty practice database at location (a folder that must exist, or a PostgreSQL
 * database that must exist and hold no practice database yet). 1 on success; 0
 * with the reason in TDB_InitFailureText (it never overwrites a database).
 * Never called by the letters program: creating a database is tdbtool's job. */
TDB_API int16_t TDB_CreateDataBase(const char *location);

/* Copies every record of the practice database at `from` into the empty practice database at `to`
 * (each a folder or a server location), keeping every record's bytes and file position and every
 * file's last given position and identifier, so that the practice reads the same on either. The
 * target is written in one transaction: all or nothing. progress, when given, is called every
 * thousand records with the file being copied and the records copied so far, and once at the end
 * with file 0 and the total. 1 done; 0 with the reason in TDB_InitFailureText. The database that
 * TDB_InitDataBase found is not changed. Never called by the letters program (tdbtool copy). */
typedef void (*TDB_COPY_PROGRESS)(void *context, int16_t fileNumber, int32_t recordsCopied);
TDB_API int16_t TDB_CopyDataBase(const char *from, const char *to, TDB_COPY_PROGRESS progress, void *context);

/* Words for an error number, and for the reason the last TDB_InitDataBase failed. */
TDB_API const char *TDB_ErrorText(int16_t error);
TDB_API const char *TDB_InitFailureText(void);

/* Counters of the library's work for tests and benchmarks: records read from a file since the
 * last reset (all files when fileNumber is 0), statements prepared. */
TDB_API int32_t TDB_StatRecordsRead(int16_t fileNumber);
TDB_API int32_t TDB_StatStatementsPrepared(void);
TDB_API void TDB_StatReset(void);

#ifdef __cplusplus
}
#endif

#endif /* TLVDB32_H */
