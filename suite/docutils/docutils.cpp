/* The document-utilities library (tlvdocutils.h). */
#include "tlvdocutils.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tlvdb32.h"

namespace {

// Stores one text note per kind and owner: the record is built first, its leading bytes serve as
// the search key, and the outcome decides between overwriting and adding.
constexpr int16_t kNoteFile = 44;
constexpr int16_t kNoteIndex = 45;
// Covers the kind byte, four owner bytes and four bytes that NoteRecord leaves zero.
constexpr int32_t kNoteKeyLength = 9;
constexpr size_t kTextOffset = 10;
constexpr size_t kFixedPart = 36;

/* The session and the notes file, closed on every way out. */
struct NoteFile {
    TDB_HANDLE session = TDB_StartSession(1);
    // Initialised from session, so it must stay declared after it.
    TDB_HANDLE file = session ? TDB_OpenFile(session, kNoteFile) : 0;
    ~NoteFile() {
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
    }
};

std::vector<uint8_t> NoteRecord(uint8_t kind, int32_t ownerId, const char *text) {
    size_t length = std::strlen(text);
    if (length > DOCUTILS_MAX_NOTE_TEXT) length = DOCUTILS_MAX_NOTE_TEXT;
    // The extra byte keeps the text terminated; 5 characters need 16 bytes but get the minimum 36,
    // while 40 get 51.
    std::vector<uint8_t> record(std::max(kFixedPart, kTextOffset + length + 1), 0);
    record[0] = kind;
    const uint32_t owner = uint32_t(ownerId);
    // Low byte first: owner 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) record[1 + i] = uint8_t(owner >> (8 * i));
    std::memcpy(record.data() + kTextOffset, text, length);
    return record;
}

}  // namespace

extern "C" {

DOCUTILS_API int16_t DOCUTILS_WriteEntireNoteSTD(int16_t kind, int32_t ownerId, const char *text) {
    if (kind < 1 || kind > 255 || ownerId == 0 || text == nullptr) return 0;
    NoteFile notes;
    if (!notes.file) return 0;
    std::vector<uint8_t> record = NoteRecord(uint8_t(kind), ownerId, text);

    // A note already there is replaced whole, so that an owner never has two.
    uint8_t existing[kFixedPart] = {};
    // The write is given no key, so this find must come directly before it.
    if (TDB_FindRecEx(notes.file, kNoteIndex, record.data(), kNoteKeyLength, existing, sizeof existing))
        return TDB_WriteRecEx(notes.file, record.data(), int32_t(record.size())) ? 1 : 0;
    return TDB_AddRecEx(notes.file, record.data(), int32_t(record.size())) ? 1 : 0;
}

}  // extern "C"
