/*
 * The database access layer: one shared session of the practice database, files addressed by
 * their database numbers instead of handles, retries of records held by another station, and the
 * keyed read / rewrite / add / delete operations that report their own failures with the suite's
 * numbered messages.
 *
 * Low-level operations (DBL_) return the library's result code and leave result, error and file
 * number in the last status. The layer's own codes: 12 no session, 26 file not open, 184 and 185
 * set bookkeeping. The operations with messages (DB_) show every failure themselves except 101
 * (not found), so that callers only act on the result.
 *
 * Engine code: no windows.h; windows are the host library's opaque TLV_WINDOW.
 */
#ifndef DB_ACCESS_LAYER_H
#define DB_ACCESS_LAYER_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tlv32.h"
#include "tlvdb32.h"

/* A data file group as the layer knows it: the slot of its handle, the data file number and how
 * it is opened (bit 0 set: shared with TDB_OpenFile, clear: TDB_OpenFileExclusive). */
struct FileDescriptor {
    int16_t slot;
    int16_t dataFile;
    int16_t openMode;
};

/* One descriptor per data file group. The variable-length files 44 and 92 open with mode 5. */
inline constexpr FileDescriptor kProcedureCodeDescriptor{2, 1, 1};
inline constexpr FileDescriptor kProviderDescriptor{3, 6, 1};
inline constexpr FileDescriptor kPatientDescriptor{4, 18, 1};
inline constexpr FileDescriptor kInsuranceCoverageDescriptor{5, 52, 1};
inline constexpr FileDescriptor kFile36Descriptor{6, 36, 1};
inline constexpr FileDescriptor kEmployerDescriptor{7, 38, 1};
inline constexpr FileDescriptor kInsurancePlanDescriptor{8, 268, 1};
inline constexpr FileDescriptor kReferralSourceDescriptor{9, 207, 1};
inline constexpr FileDescriptor kAddressDescriptor{10, 49, 1};
inline constexpr FileDescriptor kNoteDescriptor{11, 44, 5};
inline constexpr FileDescriptor kPracticeDefinitionDescriptor{12, 47, 1};
inline constexpr FileDescriptor kFile108Descriptor{13, 108, 1};
inline constexpr FileDescriptor kAppointmentDescriptor{14, 9, 1};
inline constexpr FileDescriptor kLedgerDescriptor{15, 55, 1};
inline constexpr FileDescriptor kFile92Descriptor{16, 92, 5};
inline constexpr FileDescriptor kFile16Descriptor{17, 16, 1};
inline constexpr FileDescriptor kFile66Descriptor{18, 66, 1};
inline constexpr FileDescriptor kFile69Descriptor{19, 69, 1};
inline constexpr FileDescriptor kAccountDescriptor{20, 75, 1};
inline constexpr FileDescriptor kLetterDefinitionDescriptor{21, 77, 1};
inline constexpr FileDescriptor kFile282Descriptor{22, 282, 1};
inline constexpr FileDescriptor kFile87Descriptor{23, 87, 1};
inline constexpr FileDescriptor kPaymentPlanDescriptor{24, 71, 1};
inline constexpr FileDescriptor kContinuingCareTypeDescriptor{25, 97, 1};
inline constexpr FileDescriptor kContinuingCareDescriptor{26, 100, 1};
inline constexpr FileDescriptor kFile106Descriptor{27, 106, 1};
inline constexpr FileDescriptor kFile90Descriptor{28, 90, 1};
inline constexpr FileDescriptor kFile94Descriptor{29, 94, 1};
inline constexpr FileDescriptor kFile116Descriptor{30, 116, 1};
inline constexpr FileDescriptor kZipCodeDescriptor{31, 110, 1};
inline constexpr FileDescriptor kFile113Descriptor{32, 113, 1};
inline constexpr FileDescriptor kFile120Descriptor{33, 120, 1};

/* The descriptor of the group a file or index number belongs to; nullptr for any other number. */
const FileDescriptor *DBL_FindDescriptor(int16_t number);

/* Result codes the layer sets itself. */
enum : int16_t {
    DBL_NO_SESSION = 12,
    DBL_NOT_OPEN = 26,
    DBL_ALTERNATE_SET_IN_USE = 184,
    DBL_SET_NUMBER_TOO_HIGH = 185
};

/* Highest set number of DBL_ChangeSet. */
inline constexpr int16_t kMaxSetNumber = 220;

/* ---- Last status: set by every layer operation. ---- */
struct DbStatus {
    int16_t result;      /* 0 success */
    int16_t error;
    int16_t fileNumber;  /* the file or index concerned */
};
DbStatus DBL_GetLastStatus();

/* ---- The shared session. ---- */
int16_t DBL_StartSession();                 /* 0, or 12 when no session could be started */
int16_t DBL_UseSession(TDB_HANDLE session); /* adopts a session opened elsewhere */
TDB_HANDLE DBL_GetSession();                /* 0 = none */
int16_t DBL_EndSession();                   /* 12 when there is none */

/* Retry settings read at the last session start or adoption. */
struct RetrySettings {
    int16_t attempts;  /* at least 1 */
    int16_t pauseMs;   /* 0 to 200 */
};
RetrySettings DBL_GetRetrySettings();
/* The rule that turns the profile's "RETRY" and "PAUSE" into the settings. */
RetrySettings DBL_MakeRetrySettings(int32_t retry, int32_t pause);
/* The database library's wait for another station's write in each attempt, so that the attempts
 * and the pauses between them keep to the 2000 ms budget in all: 2000 / attempts - pause, at
 * least 0. The shared session's reads wait this long per attempt; its writes, which are not
 * repeated, wait the whole budget once. */
int32_t DBL_WaitPerAttempt(const RetrySettings &settings);
/* The configured pause between two attempts (for callers that repeat a whole batch). */
void DBL_PauseBetweenAttempts();
/* How many times the last read was tried (1 unless it met records held by another station). */
int16_t DBL_GetLastAttempts();

/* ---- Low level: files by descriptor, everything else by file or index number. ---- */
int16_t DBL_OpenFile(const FileDescriptor &descriptor);
int16_t DBL_CloseFile(const FileDescriptor &descriptor);

/* The plain forms trust key and record buffers to be as long as the index's key and the file's
 * record; the Ex forms and the templates below take the lengths and never pass them. */
int16_t DBL_FindRec(int16_t index, const void *key, void *buffer);
int16_t DBL_GreaterOrEqualRec(int16_t index, const void *key, void *buffer);
int16_t DBL_LessOrEqualRec(int16_t index, const void *key, void *buffer);
int16_t DBL_FirstRec(int16_t index, void *buffer);
int16_t DBL_NextRec(int16_t index, void *buffer);
int16_t DBL_PrevRec(int16_t index, void *buffer);
int16_t DBL_FirstInSet(int16_t index, const void *key, void *buffer, int16_t keyBytes);
int16_t DBL_LastInSet(int16_t index, const void *key, void *buffer, int16_t keyBytes);
int16_t DBL_NextInSet(int16_t index, void *buffer);
int16_t DBL_PrevInSet(int16_t index, void *buffer);
int16_t DBL_ReadRec(int16_t file, int32_t position, void *buffer);
int32_t DBL_GetFilePos(int16_t file);
int16_t DBL_SetCurrent(int16_t file, int32_t position, void *buffer);
int32_t DBL_GetVarRecLength(int16_t file);
int16_t DBL_ReadVarRec(int16_t file, void *buffer);
int16_t DBL_AddRec(int16_t file, void *record);
int16_t DBL_WriteRec(int16_t file, const void *record);
int16_t DBL_DeleteCurRec(int16_t file);

int16_t DBL_FindRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer, int32_t bufferSize);
int16_t DBL_GreaterOrEqualRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                                int32_t bufferSize);
int16_t DBL_LessOrEqualRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                             int32_t bufferSize);
int16_t DBL_FirstRecEx(int16_t index, void *buffer, int32_t bufferSize);
int16_t DBL_NextRecEx(int16_t index, void *buffer, int32_t bufferSize);
int16_t DBL_PrevRecEx(int16_t index, void *buffer, int32_t bufferSize);
int16_t DBL_FirstInSetEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                         int32_t bufferSize, int16_t keyBytes);
int16_t DBL_LastInSetEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                        int32_t bufferSize, int16_t keyBytes);
int16_t DBL_NextInSetEx(int16_t index, void *buffer, int32_t bufferSize);
int16_t DBL_PrevInSetEx(int16_t index, void *buffer, int32_t bufferSize);
int16_t DBL_ReadRecEx(int16_t file, int32_t position, void *buffer, int32_t bufferSize);
int16_t DBL_SetCurrentEx(int16_t file, int32_t position, void *buffer, int32_t bufferSize);
int16_t DBL_ReadVarRecEx(int16_t file, void *buffer, int32_t bufferSize);
int16_t DBL_AddRecEx(int16_t file, void *record, int32_t recordSize);
int16_t DBL_WriteRecEx(int16_t file, const void *record, int32_t recordSize);

/* Record locks of the shared session. */
int16_t DBL_SetLockMode(int16_t mode);
int16_t DBL_GetLockMode();

/* Sets: a second set on a file already walked (DBL_CheckSets, DBL_ChangeSet(0), walk, DBL_ResetSet). */
int16_t DBL_CheckSets(int16_t count);  /* 12 no session, 184 alternate set chosen, 185 count above 220 */
int16_t DBL_ChangeSet(int16_t setNumber);
int16_t DBL_ResetSet();

/* ---- With messages. window: the owner of the messages (may be null). ---- */
int16_t DB_OpenFile(const FileDescriptor &descriptor);   /* non-zero: the file may be used */
int16_t DB_CloseFile(const FileDescriptor &descriptor);  /* always non-zero */

/* 0 found; 101 not found (no message); 42 held and the user cancelled; else the error shown. The
 * file must be open. */
int16_t DB_ReadByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, const void *key,
                     int16_t keyLength, void *buffer);
int16_t DB_ReadByKeyEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, const void *key,
                       int16_t keyLength, void *buffer, int32_t bufferSize);
/* Opens and closes the file around the read; lockFlag non-zero reads under lock mode 2. */
int16_t DB_ReadByKeyOpened(TLV_WINDOW window, int16_t lockFlag, const FileDescriptor &descriptor,
                           int16_t index, const void *key, int16_t keyLength, void *buffer,
                           int16_t *outFileNumber);
int16_t DB_ReadByKeyOpenedEx(TLV_WINDOW window, int16_t lockFlag, const FileDescriptor &descriptor,
                             int16_t index, const void *key, int16_t keyLength, void *buffer,
                             int32_t bufferSize, int16_t *outFileNumber);

/* The file must be open. */
int16_t DB_RewriteRec(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, const void *record);
int16_t DB_AddRec(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, void *record);
int16_t DB_RewriteRecEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file,
                        const void *record, int32_t recordSize);
int16_t DB_AddRecEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, void *record,
                    int32_t recordSize);

/* Opens the file, finds the record under lock mode 2, deletes it, frees the locks and closes. 0
 * deleted; 101 not found (no message). buffer receives the record found. */
int16_t DB_DeleteByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, int16_t file,
                       const void *key, int16_t keyLength, void *buffer, int16_t *outFileNumber);
int16_t DB_DeleteByKeyEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, int16_t file,
                         const void *key, int16_t keyLength, void *buffer, int32_t bufferSize,
                         int16_t *outFileNumber);

/* The whole variable-length record (note file 44, index 45) whose key is keyByte, keyValue1,
 * keyValue2. 1 with *outBlock = length + 1 zeroed bytes holding it (free it with DB_FreeVarRecord;
 * *outLength, when given, receives the length); 0 otherwise (nothing found, keyValue1 or keyByte
 * 0, or a failure already shown). */
int16_t DB_ReadVarRecord(uint8_t keyByte, const FileDescriptor &descriptor, int32_t keyValue1,
                         int32_t keyValue2, void **outBlock, int32_t *outLength = nullptr);
void DB_FreeVarRecord(void *block);

/* Lock modes 2, 3, 4 and 11 are suspended (mode 5); the old mode is returned for DB_RestoreLock. */
int16_t DB_SuspendLock();
void DB_RestoreLock(int16_t previousMode);

/* ---- Bounded conveniences: the record structure's size is the buffer length. ---- */
namespace dbl_detail {
template <typename Record>
using IfRecord = std::enable_if_t<!std::is_pointer<Record>::value && !std::is_const<Record>::value &&
                                      std::is_trivially_copyable<Record>::value,
                                  int16_t>;
template <typename Record>
using IfConstRecord = std::enable_if_t<!std::is_pointer<Record>::value &&
                                           std::is_trivially_copyable<Record>::value,
                                       int16_t>;
}  // namespace dbl_detail

template <typename Record>
dbl_detail::IfRecord<Record> DBL_FindRec(int16_t index, const void *key, int32_t keyLength, Record &record) {
    return DBL_FindRecEx(index, key, keyLength, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_GreaterOrEqualRec(int16_t index, const void *key, int32_t keyLength,
                                                   Record &record) {
    return DBL_GreaterOrEqualRecEx(index, key, keyLength, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_LessOrEqualRec(int16_t index, const void *key, int32_t keyLength,
                                                Record &record) {
    return DBL_LessOrEqualRecEx(index, key, keyLength, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_FirstRec(int16_t index, Record &record) {
    return DBL_FirstRecEx(index, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_NextRec(int16_t index, Record &record) {
    return DBL_NextRecEx(index, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_PrevRec(int16_t index, Record &record) {
    return DBL_PrevRecEx(index, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_FirstInSet(int16_t index, const void *key, int32_t keyLength, Record &record,
                                            int16_t keyBytes) {
    return DBL_FirstInSetEx(index, key, keyLength, &record, sizeof(Record), keyBytes);
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_LastInSet(int16_t index, const void *key, int32_t keyLength, Record &record,
                                           int16_t keyBytes) {
    return DBL_LastInSetEx(index, key, keyLength, &record, sizeof(Record), keyBytes);
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_NextInSet(int16_t index, Record &record) {
    return DBL_NextInSetEx(index, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_PrevInSet(int16_t index, Record &record) {
    return DBL_PrevInSetEx(index, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_ReadRec(int16_t file, int32_t position, Record &record) {
    return DBL_ReadRecEx(file, position, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_SetCurrent(int16_t file, int32_t position, Record &record) {
    return DBL_SetCurrentEx(file, position, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DBL_AddRec(int16_t file, Record &record) {
    return DBL_AddRecEx(file, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfConstRecord<Record> DBL_WriteRec(int16_t file, const Record &record) {
    return DBL_WriteRecEx(file, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DB_ReadByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index,
                                          const void *key, int16_t keyLength, Record &record) {
    return DB_ReadByKeyEx(window, descriptor, index, key, keyLength, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DB_ReadByKeyOpened(TLV_WINDOW window, int16_t lockFlag,
                                                const FileDescriptor &descriptor, int16_t index,
                                                const void *key, int16_t keyLength, Record &record,
                                                int16_t *outFileNumber) {
    return DB_ReadByKeyOpenedEx(window, lockFlag, descriptor, index, key, keyLength, &record, sizeof(Record),
                                outFileNumber);
}
template <typename Record>
dbl_detail::IfConstRecord<Record> DB_RewriteRec(TLV_WINDOW window, const FileDescriptor &descriptor,
                                                int16_t file, const Record &record) {
    return DB_RewriteRecEx(window, descriptor, file, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DB_AddRec(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file,
                                       Record &record) {
    return DB_AddRecEx(window, descriptor, file, &record, sizeof(Record));
}
template <typename Record>
dbl_detail::IfRecord<Record> DB_DeleteByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index,
                                            int16_t file, const void *key, int16_t keyLength, Record &record,
                                            int16_t *outFileNumber) {
    return DB_DeleteByKeyEx(window, descriptor, index, file, key, keyLength, &record, sizeof(Record),
                            outFileNumber);
}

#endif /* DB_ACCESS_LAYER_H */
