/*
 * The shape of the practice database: every data file with its record length, and every numbered
 * index with the segments its key is built from. schema.cpp holds the one table of both; everything
 * else (table creation, key columns, TDB_BuildKey, TDB_GetKeyLength) is derived from it.
 */
#ifndef TLVDB32_SCHEMA_H
#define TLVDB32_SCHEMA_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tdb {

/* How a segment's record bytes become key bytes. The caller's keys use the record's own byte
 * layout (little-endian integers, zero-terminated texts); the stored key is made so that SQLite's
 * memcmp order of BLOBs is the ordering the index promises. */
enum class Transform : uint8_t {
    Bytes,      /* copied as they are (kind bytes, unterminated identifiers, hours) */
    Text,       /* a zero-terminated text: the bytes after the terminator count as zero */
    TextUpper,  /* as Text, with a to z upper-cased, for the name orderings */
    Int         /* a signed little-endian integer (2 or 4 bytes), ordered by value */
};

struct Segment {
    uint16_t offset;  /* in the record */
    uint16_t length;
    Transform transform;
};

constexpr int kMaxSegments = 4;
/* No key is longer (checked against the table at compile time). */
constexpr int32_t kMaxKeyLength = 255;

struct IndexDef {
    int16_t number;
    int16_t file;
    bool unique;              /* a second record with the same key answers TDB_ERR_DUPLICATE */
    const char *meaning;
    int segmentCount;
    Segment segments[kMaxSegments];
    /* The SQLite index carries the record too, so that walking the whole ordering reads one b-tree
     * in order instead of seeking every record in its table: for the orderings a query run walks
     * from first to last (patients by name, appointments by date). Files this program only reads;
     * their writes cost twice. */
    bool covering = false;
};

struct FileDef {
    int16_t number;
    const char *name;
    int32_t recordLength;     /* for variable-length files the fixed part */
    bool variable;            /* records of any length from recordLength on */
    bool numbered;            /* TDB_AddRec gives the record an identifier at offset 2 */
};

constexpr int32_t kIdentifierOffset = 2;
constexpr int32_t kMaxVariableRecord = 4 * 1024 * 1024;

int32_t KeyLength(const IndexDef &index);
const FileDef *FindFile(int16_t number);
const IndexDef *FindIndex(int16_t number);
const std::vector<const IndexDef *> &IndexesOf(int16_t file);
const std::vector<const FileDef *> &AllFiles();

/* The record bytes an index reads: the highest segment end. */
int32_t KeySpan(const IndexDef &index);

/* Key of a record under an index, in the caller's layout, texts normalised (TDB_BuildKey). */
void CallerKeyOfRecord(const IndexDef &index, const uint8_t *record, uint8_t *key);
/* Stored form of a record's key: what the index's column holds. */
void StoredKeyOfRecord(const IndexDef &index, const uint8_t *record, uint8_t *key);
/* Stored form of a caller's key of keyLength bytes (the rest taken as zero bytes). */
void StoredKeyOfCallerKey(const IndexDef &index, const uint8_t *callerKey, int32_t keyLength,
                          uint8_t *key);
/* True when the first n key bytes end between segments or inside a text or bytes segment, so that
 * a set on them means the same in the caller's layout and in the stored one. */
bool PrefixKeepsMeaning(const IndexDef &index, int32_t n);

}  // namespace tdb

#endif
