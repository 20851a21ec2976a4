// Small helpers of the filter tests: dates, criteria and records built in place.
#ifndef TESTS_FILTERS_FILTERS_TEST_SUPPORT_H
#define TESTS_FILTERS_FILTERS_TEST_SUPPORT_H

#include <cstdint>

#include <gtest/gtest.h>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "tlv32.h"

namespace filters_test {

inline int32_t D(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

// "Today" of every test that stands on a PracticeSession.
inline int32_t Today() { return D(2026, 5, 15); }

inline void SetRange(Range<LeInt32> &range, int32_t from, int32_t to) {
    range.from.set(from);
    range.to.set(to);
}

// A patient of the practice by identifier (index 19).
inline PatientRecord ReadPatient(int32_t patientId) {
    PatientRecord patient{};
    const RecordKey key = IdKey(patientId);
    EXPECT_EQ(DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, 19, key.data(), key.length, patient, nullptr), 0)
        << "patient " << patientId;
    return patient;
}

}  // namespace filters_test

#endif
