// Minimal practice records for the access layer's tests, built at their stored offsets.
#ifndef TESTS_ACCESS_LAYER_RECORDS_FIXTURE_H
#define TESTS_ACCESS_LAYER_RECORDS_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/records.h"

namespace access_test {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kPatientLength = 558;
constexpr int32_t kCareTypeLength = 92;

inline void PutInt32(Bytes &record, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) record[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}
inline void PutInt16(Bytes &record, size_t offset, int16_t value) {
    record[offset] = uint8_t(uint16_t(value));
    record[offset + 1] = uint8_t(uint16_t(value) >> 8);
}
inline int32_t GetInt32(const uint8_t *bytes) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[i]) << (8 * i);
    return int32_t(v);
}
inline void PutText(Bytes &record, size_t offset, const std::string &text) {
    std::memcpy(record.data() + offset, text.c_str(), text.size() + 1);
}

// Patient: identifier at 2, family guarantor at 6, last name at 10, first name at 31.
inline Bytes Patient(int32_t id, int32_t guarantor, const std::string &last, const std::string &first) {
    Bytes record(kPatientLength, 0);
    PutInt32(record, 2, id);
    PutInt32(record, 6, guarantor);
    PutText(record, 10, last);
    PutText(record, 31, first);
    return record;
}

inline Bytes Int32Key(int32_t value) {
    Bytes key(4, 0);
    PutInt32(key, 0, value);
    return key;
}

// Continuing-care type key of index 98: patient identifier, then type number.
inline Bytes CareTypeKey(int32_t patientId, int16_t type) {
    Bytes key(6, 0);
    PutInt32(key, 0, patientId);
    PutInt16(key, 4, type);
    return key;
}

}  // namespace access_test

#endif
