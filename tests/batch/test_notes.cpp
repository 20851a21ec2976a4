// A stand-in for the document-utilities library that misbehaves on purpose, loaded by name like
// the real one: it writes each note as the real library does, except that the call numbered by
// TEST_NOTES_FAIL_AT answers 0 and stores nothing, and the call numbered by TEST_NOTES_EXIT_AT
// ends the process right after storing its note (as a crash or a kill would at that moment).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tlvdb32.h"

#if defined(_WIN32)
#define TEST_NOTES_API extern "C" __declspec(dllexport)
#else
#define TEST_NOTES_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

int calls = 0;

bool IsCall(const char *variable) {
    const char *value = std::getenv(variable);
    return value && std::atoi(value) == calls;
}

bool StoreNote(int16_t kind, int32_t ownerId, const char *text) {
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE notes = session ? TDB_OpenFile(session, 44) : 0;
    const size_t length = std::strlen(text);
    std::vector<uint8_t> record(length + 11 > 36 ? length + 11 : 36, 0);
    record[0] = uint8_t(kind);
    std::memcpy(record.data() + 1, &ownerId, 4);
    std::memcpy(record.data() + 10, text, length);
    const bool stored = notes && TDB_AddRecEx(notes, record.data(), int32_t(record.size()));
    if (session) TDB_EndSession(session);
    return stored;
}

}  // namespace

TEST_NOTES_API int16_t DOCUTILS_WriteEntireNoteSTD(int16_t kind, int32_t ownerId, const char *text) {
    ++calls;
    if (IsCall("TEST_NOTES_FAIL_AT")) return 0;
    const bool stored = StoreNote(kind, ownerId, text);
    if (IsCall("TEST_NOTES_EXIT_AT")) std::_Exit(3);
    return stored ? 1 : 0;
}
