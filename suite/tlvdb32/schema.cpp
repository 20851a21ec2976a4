/*
 * The files and indexes of the practice database, in one place.
 *
 * Keys: a key is the concatenation of its segments, in the record's own layout (integers
 * little-endian, texts zero-terminated). The stored key orders integers by value and texts by
 * their bytes (upper-cased for the name orderings), so that SQLite's BLOB comparison gives the
 * orderings below; records with equal keys follow each other by file position.
 *
 * The orderings marked `true` after their segments are covering: their SQLite index carries the
 * record (see IndexDef::covering).
 *
 * Where the record layouts leave a field's place or a record's length open, the choice made here
 * is noted beside the file or index ("chosen"). The convention for such places: a kind byte at
 * offset 0 and the record's own identifier (int32) at offset 2, as the known layouts have them.
 */
#include "schema.h"

#include <array>

namespace tdb {
namespace {

using T = Transform;

constexpr Segment Int32(uint16_t offset) { return {offset, 4, T::Int}; }
constexpr Segment Int16(uint16_t offset) { return {offset, 2, T::Int}; }
constexpr Segment Byte(uint16_t offset) { return {offset, 1, T::Bytes}; }
constexpr Segment Raw(uint16_t offset, uint16_t length) { return {offset, length, T::Bytes}; }
constexpr Segment Text(uint16_t offset, uint16_t length) { return {offset, length, T::Text}; }
constexpr Segment Upper(uint16_t offset, uint16_t length) { return {offset, length, T::TextUpper}; }

constexpr FileDef kFiles[] = {
    {1, "procedure code", 316, false, false},
    {6, "provider", 664, false, false},
    {9, "appointment", 286, false, false},
    {18, "patient", 558, false, false},
    {38, "employer", 210, false, false},
    {44, "note", 36, true, false},                   /* fixed part; the text from byte 10 */
    {47, "practice definition", 64, false, false},   /* chosen: holds a description at 13..38 */
    {49, "address", 178, false, false},
    {52, "insurance coverage", 89, false, false},
    {55, "ledger", 128, false, false},               /* chosen: holds the byte at 123 */
    {71, "payment plan", 62, false, false},
    {75, "account", 144, false, false},
    {77, "letter definition", 1330, false, true},
    {92, "variable-length records", 36, true, false}, /* chosen: laid out like file 44 */
    {97, "continuing-care type", 92, false, false},
    {100, "continuing-care record", 60, false, false},
    {107, "fee schedule", 32, false, false},         /* chosen: holds the name at 8..15 */
    {110, "zip code", 88, false, false},
    {126, "payment agreement", 107, false, false},
    {133, "prescription given", 32, false, false},   /* chosen: holds the date at 14..17 */
    {139, "prescription", 175, false, false},
    {149, "journal entry", 163, false, true},
    {207, "referral source", 373, false, false},
    {211, "referral link", 32, false, false},        /* chosen: holds the date at 15..18 */
    {268, "insurance plan", 468, false, false},
    {900, "user rights", 128, false, true},
};

constexpr IndexDef kIndexes[] = {
    /* procedure code */
    {2, 1, false, "procedure number", 1, {Int32(50)}},
    {3, 1, false, "category, then procedure code (chosen)", 2, {Int16(54), Upper(0, 10)}},
    {4, 1, false, "procedure code (chosen: the by-code ordering)", 1, {Upper(0, 10)}},
    /* provider: kind byte, then the identifier padded with blanks */
    {7, 6, false, "kind, provider identifier", 2, {Byte(0), Raw(1, 4)}},
    /* appointment */
    {10, 9, false, "date, start hour, start minute, appointment identifier (chosen)", 4,
     {Int32(6), Byte(153), Byte(154), Int32(2)}, true},
    {13, 9, false, "appointment identifier", 1, {Int32(2)}},
    {14, 9, false, "patient identifier, then date, hour and minute (chosen)", 4,
     {Int32(54), Int32(6), Byte(153), Byte(154)}},
    /* patient: name segments have the widths of the patient record */
    {19, 18, false, "patient identifier", 1, {Int32(2)}},
    {20, 18, false, "last name, first name, middle initial", 3,
     {Upper(10, 21), Upper(31, 16), Upper(47, 2)}, true},
    {21, 18, false, "guarantor identifier, then patient identifier (chosen)", 2,
     {Int32(6), Int32(2)}},
    {22, 18, false, "first name, middle initial, last name", 3,
     {Upper(31, 16), Upper(47, 2), Upper(10, 21)}},
    {23, 18, false, "chart number (chosen: 20 bytes at 113)", 1, {Upper(113, 20)}},
    {24, 18, false, "social security number (chosen: 10 bytes at 133)", 1, {Text(133, 10)}},
    {26, 18, false, "address identifier, then patient identifier (chosen)", 2,
     {Int32(160), Int32(2)}},
    {27, 18, false, "preferred name, then last and first name (chosen)", 3,
     {Upper(49, 16), Upper(10, 21), Upper(31, 16)}},
    /* employer: key {0, employer identifier}; chosen: the byte at 0, the identifier at 2 */
    {39, 38, false, "byte 0, employer identifier", 2, {Byte(0), Int32(2)}},
    {40, 38, false, "employer name", 1, {Upper(6, 32)}},
    /* notes: kind byte, owner identifier, second identifier */
    {45, 44, true, "kind, owner identifier, second identifier", 3, {Byte(0), Int32(1), Int32(5)}},
    /* practice definitions */
    {48, 47, false, "definition type, definition number", 2, {Byte(0), Byte(1)}},
    /* address */
    {50, 49, false, "address identifier", 1, {Int32(2)}},
    {51, 49, false, "home phone digits", 1, {Text(130, 16)}},
    /* insurance coverage: chosen, the coverage identifier at 2 */
    {53, 52, false, "coverage identifier", 1, {Int32(2)}},
    /* ledger: chosen, the kind byte at 0 and the owner identifier at 2; entries by date */
    {56, 55, false, "owner identifier, kind byte, then date (chosen)", 3,
     {Int32(2), Byte(0), Int32(16)}},
    /* payment plan: chosen, the patient identifier at 2 */
    {72, 71, false, "patient identifier", 1, {Int32(2)}},
    /* account: chosen, the account identifier at 2 */
    {76, 75, false, "account identifier", 1, {Int32(2)}},
    /* letter definitions: a set on the first 2 key bytes of index 80 gives one category */
    {78, 77, true, "letter identifier", 1, {Int32(2)}},
    {80, 77, false, "category, then letter identifier", 2, {Int16(8), Int32(2)}},
    {93, 92, true, "kind, owner identifier, second identifier", 3, {Byte(0), Int32(1), Int32(5)}},
    /* continuing-care types: chosen, the patient identifier at 4 */
    {98, 97, false, "patient identifier (0 = the practice's), type number", 2,
     {Int32(4), Int16(2)}},
    {101, 100, false, "patient identifier, type number", 2, {Int32(4), Int16(2)}},
    /* fee schedules: the set of 4 on an int32 0; chosen, that int32 at 2 */
    {107, 107, false, "int32 at 2 (0), fee schedule number", 2, {Int32(2), Int16(6)}},
    /* zip codes: prefix searches by zip and by city */
    {111, 110, false, "zip code, then city (chosen)", 2, {Upper(2, 15), Upper(17, 26)}},
    {112, 110, false, "city, then zip code (chosen)", 2, {Upper(17, 26), Upper(2, 15)}},
    /* payment agreement: key {1, account identifier}; chosen, the byte at 0, the account at 2 */
    {126, 126, false, "byte 1, account identifier", 2, {Byte(0), Int32(2)}},
    /* prescriptions given: chosen, the patient identifier at 2 */
    {135, 133, false, "patient identifier, then date given (chosen)", 2, {Int32(2), Int32(14)}},
    {140, 139, false, "drug name, then prescription identifier (chosen)", 2,
     {Upper(12, 50), Int32(2)}},
    /* journal entries */
    {150, 149, true, "entry identifier", 1, {Int32(2)}},
    {151, 149, false, "patient identifier, date, time of day", 3,
     {Int32(18), Int32(10), Int32(14)}},
    /* referral sources */
    {208, 207, false, "source identifier", 1, {Int32(2)}},
    {209, 207, false, "kind, last name, first name, middle initial", 4,
     {Byte(0), Upper(6, 32), Upper(38, 16), Upper(54, 2)}},
    /* referral links */
    {213, 211, false, "source identifier, patient identifier", 2, {Int32(6), Int32(10)}},
    {214, 211, false, "patient identifier, direction, then referral date (chosen)", 3,
     {Int32(10), Byte(14), Int32(15)}},
    /* insurance plans */
    {269, 268, false, "plan identifier", 1, {Int32(2)}},
    {271, 268, false, "plan name", 1, {Upper(10, 32)}},
    /* user rights: 2 user identifier, 6 name (32), 38 salt (16), 54 PBKDF2-SHA256 hash (32),
     * 86 rights bitmap (32: right n is bit n % 8 of byte n / 8), 118 iteration count (int32) */
    {901, 900, true, "user name", 1, {Upper(6, 32)}},
};

constexpr int32_t SpanOf(const IndexDef &index) {
    int32_t span = 0;
    for (int i = 0; i < index.segmentCount; ++i) {
        const int32_t end = index.segments[i].offset + index.segments[i].length;
        if (end > span) span = end;
    }
    return span;
}

constexpr const FileDef *FileOf(const IndexDef &index) {
    for (const FileDef &file : kFiles)
        if (file.number == index.file) return &file;
    return nullptr;
}

/* Every index belongs to a defined file, reads only bytes of the record (of the fixed part of a
 * variable-length record), has integer segments of 2 or 4 bytes and a key of at most
 * kMaxKeyLength bytes, and no number is used twice. */
constexpr bool TablesAreConsistent() {
    for (const IndexDef &index : kIndexes) {
        const FileDef *file = FileOf(index);
        if (!file || index.segmentCount < 1 || index.segmentCount > kMaxSegments) return false;
        if (SpanOf(index) > file->recordLength) return false;
        int32_t keyLength = 0;
        for (int i = 0; i < index.segmentCount; ++i) keyLength += index.segments[i].length;
        if (keyLength > kMaxKeyLength) return false;
        for (int i = 0; i < index.segmentCount; ++i) {
            const Segment &s = index.segments[i];
            if (s.length == 0 || s.length > 255) return false;
            if (s.transform == T::Int && s.length != 2 && s.length != 4) return false;
        }
        for (const IndexDef &other : kIndexes)
            if (&other != &index && other.number == index.number) return false;
    }
    for (const FileDef &file : kFiles) {
        if (file.numbered && file.recordLength < kIdentifierOffset + 4) return false;
        for (const FileDef &other : kFiles)
            if (&other != &file && other.number == file.number) return false;
    }
    return true;
}
static_assert(TablesAreConsistent(), "file and index tables disagree");

constexpr int kMaxNumber = 1000;

struct Lookup {
    std::array<const FileDef *, kMaxNumber> files{};
    std::array<const IndexDef *, kMaxNumber> indexes{};
    std::array<std::vector<const IndexDef *>, kMaxNumber> indexesOfFile;
    std::vector<const FileDef *> all;
    Lookup() {
        for (const FileDef &file : kFiles) {
            files[file.number] = &file;
            all.push_back(&file);
        }
        for (const IndexDef &index : kIndexes) {
            indexes[index.number] = &index;
            indexesOfFile[index.file].push_back(&index);
        }
    }
};

const Lookup &Tables() {
    static const Lookup lookup;
    return lookup;
}

uint8_t Upcase(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }

/* One segment from the caller's layout (in) to the caller's layout with texts normalised, or to
 * the stored layout (forStorage) where integers become big-endian with the sign bit flipped. */
void EncodeSegment(const Segment &segment, const uint8_t *in, uint8_t *out, bool forStorage) {
    const int n = segment.length;
    switch (segment.transform) {
    case T::Bytes:
        for (int i = 0; i < n; ++i) out[i] = in[i];
        break;
    case T::Text:
    case T::TextUpper: {
        bool ended = false;
        for (int i = 0; i < n; ++i) {
            ended = ended || in[i] == 0;
            out[i] = ended ? 0 : (segment.transform == T::TextUpper ? Upcase(in[i]) : in[i]);
        }
        break;
    }
    case T::Int:
        if (!forStorage) {
            for (int i = 0; i < n; ++i) out[i] = in[i];
            break;
        }
        for (int i = 0; i < n; ++i) out[i] = in[n - 1 - i];
        out[0] ^= 0x80;
        break;
    }
}

void EncodeRecordKey(const IndexDef &index, const uint8_t *record, uint8_t *key, bool forStorage) {
    for (int i = 0; i < index.segmentCount; ++i) {
        const Segment &segment = index.segments[i];
        EncodeSegment(segment, record + segment.offset, key, forStorage);
        key += segment.length;
    }
}

}  // namespace

int32_t KeyLength(const IndexDef &index) {
    int32_t length = 0;
    for (int i = 0; i < index.segmentCount; ++i) length += index.segments[i].length;
    return length;
}

int32_t KeySpan(const IndexDef &index) { return SpanOf(index); }

const FileDef *FindFile(int16_t number) {
    return (number > 0 && number < kMaxNumber) ? Tables().files[number] : nullptr;
}

const IndexDef *FindIndex(int16_t number) {
    return (number > 0 && number < kMaxNumber) ? Tables().indexes[number] : nullptr;
}

const std::vector<const IndexDef *> &IndexesOf(int16_t file) {
    static const std::vector<const IndexDef *> none;
    return (file > 0 && file < kMaxNumber) ? Tables().indexesOfFile[file] : none;
}

const std::vector<const FileDef *> &AllFiles() { return Tables().all; }

void CallerKeyOfRecord(const IndexDef &index, const uint8_t *record, uint8_t *key) {
    EncodeRecordKey(index, record, key, false);
}

void StoredKeyOfRecord(const IndexDef &index, const uint8_t *record, uint8_t *key) {
    EncodeRecordKey(index, record, key, true);
}

void StoredKeyOfCallerKey(const IndexDef &index, const uint8_t *callerKey, int32_t keyLength,
                          uint8_t *key) {
    uint8_t segmentBytes[kMaxKeyLength];
    int32_t at = 0;
    for (int i = 0; i < index.segmentCount; ++i) {
        const Segment &segment = index.segments[i];
        for (int b = 0; b < segment.length; ++b, ++at)
            segmentBytes[b] = at < keyLength ? callerKey[at] : 0;
        EncodeSegment(segment, segmentBytes, key + at - segment.length, true);
    }
}

bool PrefixKeepsMeaning(const IndexDef &index, int32_t n) {
    int32_t start = 0;
    for (int i = 0; i < index.segmentCount; ++i) {
        const Segment &segment = index.segments[i];
        const int32_t end = start + segment.length;
        if (n > start && n < end && segment.transform == T::Int) return false;
        start = end;
    }
    return true;
}

}  // namespace tdb
