#include "db/cc_type_reader.h"

#include <cstring>

#include "db/access_layer.h"
#include "db/messages.h"
#include "db/records.h"

namespace {

constexpr int16_t kTypeKeyLength = 6;

/* Byte layout of a continuing-care type record. */
constexpr int kTypeNumberOffset = 2;
constexpr int kOverrideFlagsOffset = 52;

struct Span {
    int offset;
    int width;
};

/* Taken from the practice's record whatever the patient's record says. */
constexpr Span kPracticeSettings[] = {
    {8, 13},   /* type name */
    {21, 31},  /* type description */
    {54, 4},
    {76, 4},
};

/* Taken from the practice's record unless the patient's record marks them as its own. */
struct Overridable {
    uint16_t bit;
    Span span;
};
constexpr Overridable kOverridableSettings[] = {
    {0x10, {58, 2}},
    {0x20, {60, 4}},
    {0x20, {64, 2}},
    {0x40, {66, 8}},
    {0x80, {74, 2}},
};

void MakeKey(int32_t patientId, int16_t typeNumber, uint8_t (&key)[kTypeKeyLength]) {
    for (int i = 0; i < 4; ++i) key[i] = static_cast<uint8_t>(static_cast<uint32_t>(patientId) >> (8 * i));
    key[4] = static_cast<uint8_t>(static_cast<uint16_t>(typeNumber));
    key[5] = static_cast<uint8_t>(static_cast<uint16_t>(typeNumber) >> 8);
}

int16_t ReadInt16(const uint8_t *bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

int16_t ReadType(TLV_WINDOW window, int32_t patientId, int16_t typeNumber,
                 uint8_t (&record)[kContinuingCareTypeLength]) {
    uint8_t key[kTypeKeyLength];
    MakeKey(patientId, typeNumber, key);
    return DB_ReadByKey(window, kContinuingCareTypeDescriptor, kCareTypeIndex, key, kTypeKeyLength, record);
}

/* The type file, open for the run from its first read; 0 or the error of the failed open. */
int16_t EnsureOpen(RunContext &run) {
    if (run.KeepOpen(kContinuingCareTypeDescriptor, true)) return 0;
    const DbStatus status = DBL_GetLastStatus();
    return status.error ? status.error : status.result;
}

}  // namespace

void MergePracticeContinuingCareType(const uint8_t (&practice)[kContinuingCareTypeLength],
                                     uint8_t (&record)[kContinuingCareTypeLength]) {
    const uint16_t ownSettings = static_cast<uint16_t>(ReadInt16(record + kOverrideFlagsOffset));
    for (const Span &span : kPracticeSettings)
        std::memcpy(record + span.offset, practice + span.offset, span.width);
    for (const Overridable &setting : kOverridableSettings) {
        if (!(ownSettings & setting.bit))
            std::memcpy(record + setting.span.offset, practice + setting.span.offset, setting.span.width);
    }
}

int16_t ReadContinuingCareType(RunContext &run, TLV_WINDOW window, int32_t patientId, int16_t typeNumber,
                               uint8_t (&record)[kContinuingCareTypeLength]) {
    if (const int16_t error = EnsureOpen(run)) return error;

    int16_t result = ReadType(window, patientId, typeNumber, record);
    bool practiceRecordRead = patientId == 0;
    if (result == TDB_ERR_NOT_FOUND && patientId != 0) {
        result = ReadType(window, 0, typeNumber, record);
        practiceRecordRead = true;
    }
    if (result != 0) return result;
    /* A practice record read as the answer is its own practice record: nothing to merge. */
    if (practiceRecordRead && ReadInt16(record + kTypeNumberOffset) == typeNumber) return 0;

    uint8_t practice[kContinuingCareTypeLength] = {};
    result = ReadType(window, 0, ReadInt16(record + kTypeNumberOffset), practice);
    if (result != 0) return result;
    MergePracticeContinuingCareType(practice, record);
    return 0;
}

bool ReadPracticeCareType(RunContext &run, TLV_WINDOW window, int16_t typeNumber, ContinuingCareTypeRecord &type) {
    static_assert(sizeof(ContinuingCareTypeRecord) == kContinuingCareTypeLength, "continuing-care type length");
    return run.practiceCareTypes.Get(uint16_t(typeNumber), type, [&](ContinuingCareTypeRecord &into) {
        uint8_t bytes[kContinuingCareTypeLength] = {};
        const int16_t result = ReadContinuingCareType(run, window, 0, typeNumber, bytes);
        std::memcpy(&into, bytes, sizeof into);
        if (result == TDB_ERR_LOCKED) return -1;  // held by another station: asked again next time
        return result == 0 ? 1 : 0;
    });
}
