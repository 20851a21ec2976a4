/*
 * The numbered messages the access layer shows for database failures. Each operation has a base
 * number; the data file adds its position in the suite's message catalog. Data file 0 (the
 * database itself) has numbers of its own.
 */
#ifndef DB_MESSAGES_H
#define DB_MESSAGES_H

#include <cstdint>

#include "tlv32.h"

enum class DbOperation { Open, Close, Read, Delete, Rewrite, Add };

/* Messages that are not per operation. */
enum : int16_t {
    kMsgOutOfMemory = 3040,        /* shown system-modal */
    kMsgOpenBusy = 9048,           /* the file is open elsewhere; this station goes on with it */
    kMsgOpenWithWarning = 9049,    /* opened with warning 14 or 15; usable */
    kMsgNoteFileDuplicate = 3283   /* a rewrite or add on the note file met error 2 */
};

/* Position of a data file in the catalog's per-operation runs (22 for files without their own). */
int16_t DbMessagePosition(int16_t dataFile);

/* The message number for a failed operation on a data file; 0 when the failure is not shown by
 * number (opening data file 0, which TLV_DBFindErr explains). */
int16_t DbMessageNumber(DbOperation operation, int16_t dataFile);

/* The window messages belong to: the active window of this thread (null in the native build). */
TLV_WINDOW DbActiveWindow();

/* Shows the failure of an operation: TLV_MessageBox(active window, 6, number, error, file number,
 * 0), or TLV_DBFindErr for opening data file 0. */
void ShowDbOperationError(DbOperation operation, int16_t dataFile, int16_t error, int16_t fileNumber);

/* Message 3040, system-modal: a work buffer could not be allocated. */
void ShowOutOfMemory();

/* A message whose one insert is the data file number (9048, 9049). */
void ShowDataFileMessage(int16_t number, int16_t dataFile);

#endif /* DB_MESSAGES_H */
