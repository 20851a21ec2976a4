/*
 * Writing: add, rewrite and delete. Each is its own write transaction, or part of the
 * session's batch (TDB_StartLocking). The keys of every index are built here from the record, by
 * the one table of index definitions, so that a stored key always agrees with its record.
 */
#include "library.h"
#include "operations.h"

#include <tlvdb32.h>

#include <cstring>
#include <limits>

namespace tdb {
namespace {

int16_t NextIdentifier(Session &session, const FileDef &file, int32_t *identifier) {
    int64_t last = 0;
    if (int16_t error = session.engine().NextIdentifier(file, &last)) return error;
    if (last > std::numeric_limits<int32_t>::max()) return TDB_ERR_IDS_USED_UP;
    if (last <= 0) return TDB_ERR_IO;
    *identifier = int32_t(last);
    return TDB_OK;
}

int16_t Insert(Session &session, const FileDef &file, const std::vector<uint8_t> &record,
               int64_t *position) {
    if (int16_t error = session.engine().Insert(file, record, KeysOf(file, record), position))
        return error;
    return *position <= std::numeric_limits<int32_t>::max() ? int16_t(TDB_OK) : int16_t(TDB_ERR_IO);
}

int16_t Update(Session &session, const FileDef &file, const std::vector<uint8_t> &record,
               int64_t position) {
    return session.engine().Update(file, record, KeysOf(file, record), position);
}

int16_t Delete(Session &session, const FileDef &file, int64_t position) {
    return session.engine().Delete(file, position);
}

/* The written record becomes the handle's current record; a walk goes on from its (new) key. */
void TakeWritten(OpenFile &file, std::vector<uint8_t> &record, int64_t position) {
    file.record.swap(record);
    file.current = true;
    file.usable = true;
    file.recordView = file.session->view();
    Cursor &cursor = file.cursor;
    cursor.placed = true;
    cursor.keyIndex = 0;
    cursor.key.clear();
    cursor.position = position;
    cursor.stamp = Lib().NewStamp();
}

void PutInt32(uint8_t *at, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

}  // namespace

/* The stored key of every index of the file, one after the other. */
std::vector<uint8_t> KeysOf(const FileDef &file, const std::vector<uint8_t> &record) {
    const auto &indexes = IndexesOf(file.number);
    size_t total = 0;
    for (const IndexDef *index : indexes) total += size_t(KeyLength(*index));
    std::vector<uint8_t> keys(total);
    uint8_t *at = keys.data();
    for (const IndexDef *index : indexes) {
        StoredKeyOfRecord(*index, record.data(), at);
        at += KeyLength(*index);
    }
    return keys;
}

int16_t AddRecord(OpenFile &file, uint8_t *record, int32_t length) {
    Session &session = *file.session;
    std::vector<uint8_t> bytes(record, record + length);
    int16_t error = session.BeginWrite();
    if (error) return error;
    int32_t identifier = 0;
    if (file.def->numbered) {
        error = NextIdentifier(session, *file.def, &identifier);
        if (!error) PutInt32(bytes.data() + kIdentifierOffset, identifier);
    }
    int64_t position = 0;
    if (!error) error = Insert(session, *file.def, bytes, &position);
    error = session.EndWrite(error);
    if (error) return error;
    if (file.def->numbered) PutInt32(record + kIdentifierOffset, identifier);
    TakeWritten(file, bytes, position);
    session.LockAdded(file.def->number, position);
    return TDB_OK;
}

int16_t RewriteRecord(OpenFile &file, const uint8_t *record, int32_t length) {
    if (!file.current) return TDB_ERR_NO_CURRENT;
    Session &session = *file.session;
    const int64_t position = file.cursor.position;
    bool taken = false;
    if (int16_t error = session.HoldForWrite(file.def->number, position, &taken)) return error;
    std::vector<uint8_t> bytes(record, record + length);
    int16_t error = session.BeginWrite();
    if (!error) error = Update(session, *file.def, bytes, position);
    error = session.EndWrite(error);
    session.ReleaseAfterWrite(file.def->number, position, taken);
    if (error) return error;
    TakeWritten(file, bytes, position);
    return TDB_OK;
}

/* The deleted record stops being current, but the handle keeps its place: the next step of a walk
 * goes on from where the record stood. */
int16_t DeleteCurrentRecord(OpenFile &file) {
    if (!file.current) return TDB_ERR_NO_CURRENT;
    Session &session = *file.session;
    const int64_t position = file.cursor.position;
    bool taken = false;
    if (int16_t error = session.HoldForWrite(file.def->number, position, &taken)) return error;
    int16_t error = session.BeginWrite();
    if (!error) error = Delete(session, *file.def, position);
    error = session.EndWrite(error);
    session.ReleaseAfterWrite(file.def->number, position, taken);
    if (error) return error;
    file.current = false;
    file.cursor.stamp = Lib().NewStamp();
    return TDB_OK;
}

}  // namespace tdb
