/*
 * The work behind the exported calls, on handles already checked: each answers 0 or an error
 * number and leaves the status to the caller (api.cpp).
 */
#ifndef TLVDB32_OPERATIONS_H
#define TLVDB32_OPERATIONS_H

#include "session.h"

namespace tdb {

/* Database (database.cpp). */
int16_t InitDatabase(const char *location);
int16_t CreateDatabase(const char *location);

/* Reading (reading.cpp). After a successful read the file's current record is in OpenFile::record. */
enum class KeyMatch { Exact, AtOrAfter, AtOrBefore };
int16_t ReadByKey(OpenFile &file, const IndexDef &index, const uint8_t *key, int32_t keyLength,
                  KeyMatch match);
int16_t ReadEnd(OpenFile &file, const IndexDef &index, bool last);
int16_t ReadStep(OpenFile &file, const IndexDef &index, Direction direction);
int16_t ReadAtPosition(OpenFile &file, int64_t position);
/* Reads the set's first (last) record; the set is filled in and not yet registered. */
int16_t ReadSetStart(OpenSet &set, const uint8_t *key, int32_t keyLength, int32_t keyBytes,
                     bool fromLast);
int16_t ReadSetStep(OpenSet &set, Direction direction);
void NewCursor(Cursor &cursor);
/* True when a stored record has its file's length (for a variable-length file, one it may have). */
bool RecordLengthFits(const FileDef &file, int length);

/* Writing (writing.cpp). `length` is the length of the record to store. */
int16_t AddRecord(OpenFile &file, uint8_t *record, int32_t length);
int16_t RewriteRecord(OpenFile &file, const uint8_t *record, int32_t length);
int16_t DeleteCurrentRecord(OpenFile &file);
/* The stored key of every index of the file for a record, one after the other (engine.h). */
std::vector<uint8_t> KeysOf(const FileDef &file, const std::vector<uint8_t> &record);

/* Moving a practice (copy.cpp): 0, or TDB_INIT_FAILED with the reason in the failure text. */
int16_t CopyDatabase(const char *from, const char *to, void (*progress)(void *, int16_t, int32_t),
                     void *context);

}  // namespace tdb

#endif
