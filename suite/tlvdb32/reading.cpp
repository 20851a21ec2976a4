/*
 * Reading: keyed reads, walks, sets and reads by file position.
 *
 * Each (index, direction) has one statement per session that walks the index from a (key,
 * position) on. A walk keeps its statement stepping; only when something else moved the cursor
 * (another read on the handle, a write, the end of the read transaction) does the next step seek
 * again from the cursor's key and position. Under Wine a fresh query per record costs a
 * transaction start each, which is what this saves.
 */
#include "library.h"
#include "operations.h"

#include <tlvdb32.h>

#include <cstring>
#include <limits>

namespace tdb {
namespace {

/* A key greater than every key of an index: one byte longer than any, all 0xFF. */
const uint8_t *AfterEveryKey() {
    static const std::vector<uint8_t> bytes(kMaxKeyLength + 1, 0xFF);
    return bytes.data();
}
const uint8_t kNoBytes[1] = {0};

struct Seek {
    const uint8_t *key;
    int32_t length;
    int64_t position;
};

/* A key that a found record must have exactly (a keyed find). */
struct Exact {
    const uint8_t *key;
    int32_t length;
};

/* The stored key of the cursor under `index`; null when it cannot be known (a damaged record). */
const std::vector<uint8_t> *CursorKey(const OpenFile &file, const Cursor &cursor,
                                      const IndexDef &index, std::vector<uint8_t> &scratch) {
    if (cursor.keyIndex == index.number) return &cursor.key;
    if (&cursor != &file.cursor || !file.usable) return nullptr;
    scratch.resize(size_t(KeyLength(index)));
    StoredKeyOfRecord(index, file.record.data(), scratch.data());
    return &scratch;
}

void Place(Cursor &cursor, const IndexDef *index, const uint8_t *key, int keyLength,
           int64_t position) {
    cursor.placed = true;
    cursor.keyIndex = index ? index->number : 0;
    cursor.key.assign(key, key + keyLength);
    cursor.position = position;
    cursor.stamp = Lib().NewStamp();
}

/* The seek key is copied; a bound is copied unless it is one of the library's constant keys. */
void Bind(Statement &statement, const Seek &seek, const uint8_t *bound, int32_t boundLength,
          bool boundIsConstant) {
    statement.query->Start(seek.key, seek.length, seek.position, bound, boundLength, boundIsConstant);
}

/* Locks a record just read, when the mode locks reads. Where readers do not hold back writers
 * (PostgreSQL), another station that held the lock may have rewritten or deleted the record
 * between the read and the lock: a lock taken just now reads the record again under it, and a
 * record that went, or changed its key under `index`, answers 42 so that the caller tries again
 * (and meets it where it is now). `bytes` holds the record read, and then the one to use. */
int16_t LockRead(OpenFile &file, int64_t position, const IndexDef *index, const uint8_t *key,
                 std::vector<uint8_t> &bytes) {
    Session &session = *file.session;
    bool taken = false;
    if (int16_t error = session.LockForRead(file.def->number, position, &taken)) return error;
    if (!taken || session.engine().ReadsHoldBackWriters()) return TDB_OK;
    Statement *statement = nullptr;
    if (int16_t error = session.Get(QueryKind::AtPosition, *file.def, nullptr, &statement)) return error;
    session.Rewind(*statement);
    statement->query->StartAt(position);
    Row row;
    int16_t error = statement->query->Step(&row);
    if (error == TDB_OK && !(row.record && RecordLengthFits(*file.def, row.recordLength))) error = TDB_ERR_DAMAGED;
    if (error == TDB_OK) bytes.assign(row.record, row.record + row.recordLength);
    session.Rewind(*statement);
    if (error == TDB_ERR_NOT_FOUND) return TDB_ERR_LOCKED;
    if (error || !index) return error;
    std::vector<uint8_t> now(size_t(KeyLength(*index)));
    StoredKeyOfRecord(*index, bytes.data(), now.data());
    return std::memcmp(now.data(), key, now.size()) == 0 ? int16_t(TDB_OK) : int16_t(TDB_ERR_LOCKED);
}

/* The row the statement stands on becomes the current record of the file and the cursor's place. */
int16_t TakeRow(OpenFile &file, Cursor &cursor, const IndexDef &index, Statement &statement,
                const Row &row, const Exact *mustEqual) {
    const int64_t position = row.position;
    const uint8_t *key = row.key;
    const int keyLength = row.keyLength;
    const uint8_t *record = row.record;
    const int recordLength = row.recordLength;
    Lib().stats.CountRead(file.def->number);
    if (mustEqual && (keyLength != mustEqual->length ||
                      std::memcmp(key, mustEqual->key, size_t(keyLength)) != 0))
        return TDB_ERR_NOT_FOUND;
    if (keyLength != KeyLength(index)) return TDB_ERR_DAMAGED;
    const bool intact = record && RecordLengthFits(*file.def, recordLength);
    std::vector<uint8_t> bytes;
    if (intact) {
        bytes.assign(record, record + recordLength);
        if (int16_t error = LockRead(file, position, &index, key, bytes)) return error;
    }

    Place(cursor, &index, key, keyLength, position);
    statement.servingCursor = cursor.id;
    statement.servingStamp = cursor.stamp;
    if (&cursor != &file.cursor) Place(file.cursor, &index, key, keyLength, position);
    file.current = true;
    file.usable = intact;
    file.recordView = file.session->view();
    file.record.swap(bytes);
    return intact ? int16_t(TDB_OK) : int16_t(TDB_ERR_DAMAGED);
}

/* One step of `cursor` along `index`: from `from` when given, else on from the cursor's place.
 * `bound` limits the walk (the first key after a set going forward, its prefix going backward).
 * `mustEqual`: the record must have exactly this key (a keyed find). On any failure the cursor
 * keeps its place, so that a retried call after 42 meets the same record again. */
int16_t Fetch(OpenFile &file, Cursor &cursor, const IndexDef &index, Direction direction,
              const Seek *from, const std::vector<uint8_t> *bound,
              const Exact *mustEqual = nullptr) {
    Session &session = *file.session;
    if (int16_t error = session.BeginRead()) return error;
    Statement *statement = nullptr;
    const QueryKind kind = direction == Direction::Forward ? QueryKind::Forward : QueryKind::Backward;
    if (int16_t error = session.Get(kind, *file.def, &index, &statement)) return error;

    const bool stepping = !from && statement->active && statement->servingCursor == cursor.id &&
                          statement->servingStamp == cursor.stamp;
    if (!stepping) {
        Seek seek;
        std::vector<uint8_t> scratch;
        if (from) {
            seek = *from;
        } else {
            if (!cursor.placed) return TDB_ERR_NO_CURRENT;
            const std::vector<uint8_t> *key = CursorKey(file, cursor, index, scratch);
            if (!key) return TDB_ERR_DAMAGED;
            seek = {key->data(), int32_t(key->size()), cursor.position};
        }
        session.Rewind(*statement);
        if (bound)
            Bind(*statement, seek, bound->data(), int32_t(bound->size()), false);
        else if (direction == Direction::Forward)
            Bind(*statement, seek, AfterEveryKey(), KeyLength(index) + 1, true);
        else
            Bind(*statement, seek, kNoBytes, 0, true);
        session.MarkActive(*statement);
    }
    Row row;
    const int16_t stepped = statement->query->Step(&row);
    statement->servingStamp = 0;
    if (stepped == TDB_OK) return TakeRow(file, cursor, index, *statement, row, mustEqual);
    session.Rewind(*statement);
    return stepped;
}

/* The least key after every key that begins with `prefix`; empty when there is none. */
std::vector<uint8_t> AfterPrefix(std::vector<uint8_t> prefix) {
    while (!prefix.empty() && prefix.back() == 0xFF) prefix.pop_back();
    if (!prefix.empty()) ++prefix.back();
    return prefix;
}

}  // namespace

bool RecordLengthFits(const FileDef &file, int length) {
    if (file.variable) return length >= file.recordLength && length <= kMaxVariableRecord;
    return length == file.recordLength;
}

void NewCursor(Cursor &cursor) {
    cursor = Cursor();
    cursor.id = Lib().NewStamp();
}

int16_t ReadByKey(OpenFile &file, const IndexDef &index, const uint8_t *key, int32_t keyLength,
                  KeyMatch match) {
    uint8_t stored[kMaxKeyLength];
    StoredKeyOfCallerKey(index, key, keyLength, stored);
    const int32_t length = KeyLength(index);
    switch (match) {
    case KeyMatch::Exact: {
        const Seek seek{stored, length, 0};
        const Exact exact{stored, length};
        return Fetch(file, file.cursor, index, Direction::Forward, &seek, nullptr, &exact);
    }
    case KeyMatch::AtOrAfter: {
        const Seek seek{stored, length, 0};
        return Fetch(file, file.cursor, index, Direction::Forward, &seek, nullptr);
    }
    case KeyMatch::AtOrBefore: {
        const Seek seek{stored, length, std::numeric_limits<int64_t>::max()};
        return Fetch(file, file.cursor, index, Direction::Backward, &seek, nullptr);
    }
    }
    return TDB_ERR_BAD_ARGUMENT;
}

int16_t ReadEnd(OpenFile &file, const IndexDef &index, bool last) {
    if (last) {
        const Seek seek{AfterEveryKey(), KeyLength(index) + 1, 0};
        return Fetch(file, file.cursor, index, Direction::Backward, &seek, nullptr);
    }
    const Seek seek{kNoBytes, 0, 0};
    return Fetch(file, file.cursor, index, Direction::Forward, &seek, nullptr);
}

int16_t ReadStep(OpenFile &file, const IndexDef &index, Direction direction) {
    return Fetch(file, file.cursor, index, direction, nullptr, nullptr);
}

int16_t ReadSetStart(OpenSet &set, const uint8_t *key, int32_t keyLength, int32_t keyBytes,
                     bool fromLast) {
    uint8_t stored[kMaxKeyLength];
    StoredKeyOfCallerKey(*set.index, key, keyLength, stored);
    set.low.assign(stored, stored + keyBytes);
    set.high = AfterPrefix(set.low);
    NewCursor(set.cursor);
    const std::vector<uint8_t> *high = set.high.empty() ? nullptr : &set.high;
    if (!fromLast) {
        const Seek seek{set.low.data(), int32_t(set.low.size()), 0};
        return Fetch(*set.file, set.cursor, *set.index, Direction::Forward, &seek, high);
    }
    const Seek seek = high ? Seek{high->data(), int32_t(high->size()), 0}
                           : Seek{AfterEveryKey(), KeyLength(*set.index) + 1, 0};
    return Fetch(*set.file, set.cursor, *set.index, Direction::Backward, &seek, &set.low);
}

int16_t ReadSetStep(OpenSet &set, Direction direction) {
    const std::vector<uint8_t> *bound =
        direction == Direction::Forward ? (set.high.empty() ? nullptr : &set.high) : &set.low;
    return Fetch(*set.file, set.cursor, *set.index, direction, nullptr, bound);
}

/* The record at a position becomes current; a walk on any index then goes on from its key. When it
 * is the record the handle already holds, seen in the same view, nothing is read again and a walk's
 * statement keeps stepping: the query run comes back to its patient this way after every candidate. */
int16_t ReadAtPosition(OpenFile &file, int64_t position) {
    Session &session = *file.session;
    if (file.current && file.usable && file.cursor.position == position &&
        file.recordView == session.view()) {
        std::vector<uint8_t> bytes(file.record);
        const int16_t error = LockRead(file, position, nullptr, nullptr, bytes);
        if (!error) file.record.swap(bytes);
        return error;
    }

    if (int16_t error = session.BeginRead()) return error;
    Statement *statement = nullptr;
    if (int16_t error = session.Get(QueryKind::AtPosition, *file.def, nullptr, &statement))
        return error;
    session.Rewind(*statement);
    statement->query->StartAt(position);
    Row row;
    if (int16_t error = statement->query->Step(&row)) {
        session.Rewind(*statement);
        return error;
    }
    const uint8_t *record = row.record;
    const int length = row.recordLength;
    Lib().stats.CountRead(file.def->number);
    const bool intact = record && RecordLengthFits(*file.def, length);
    std::vector<uint8_t> bytes;
    if (intact) bytes.assign(record, record + length);
    session.Rewind(*statement);
    const int16_t error = intact ? LockRead(file, position, nullptr, nullptr, bytes) : int16_t(TDB_ERR_DAMAGED);
    if (error != TDB_ERR_LOCKED) {
        Place(file.cursor, nullptr, nullptr, 0, position);
        file.current = true;
        file.usable = intact;
        file.recordView = session.view();
        file.record.swap(bytes);
    }
    return error;
}

}  // namespace tdb
