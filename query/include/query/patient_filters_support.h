/*
 * What the patient filters share among their source files: range and text-bound tests. Not for
 * use outside the filters.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_PATIENT_FILTERS_SUPPORT_H
#define QUERY_PATIENT_FILTERS_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/access_layer.h"
#include "db/records.h"
#include "db/records_layout.h"
#include "db/run_context.h"
#include "letters/letter_definition_record.h"
#include "letters/relative_dates.h"

namespace filters {

/* A value within the bounds a range's flags byte gives (kRangeFromGiven, kRangeToGiven; both
 * inclusive); no bit passes everything. */
template <typename T>
bool WithinBounds(T value, T lower, T upper, uint8_t flags) {
    if ((flags & kRangeFromGiven) && value < lower) return false;
    if ((flags & kRangeToGiven) && value > upper) return false;
    return true;
}

/* A date within a stored date range, its relative bounds resolved against the run's today first. */
bool WithinDateRange(RunContext &run, int32_t date, const Range<LeInt32> &range, uint8_t flags, uint8_t relativeFlags);

/* Case-insensitive comparison of the first length characters of bound and value, a text that ends
 * early comparing as its terminating zero: below 0, 0 or above 0 as bound sorts before, with or
 * after the value. */
int CompareOver(std::string_view bound, std::string_view value, size_t length);

/* Text bounds compared over the bound's length: the lower bound fails when it sorts after the
 * value, the upper bound passes when it sorts at or after it. An empty bound passes. */
inline bool PassesLowerText(std::string_view bound, std::string_view value) {
    return CompareOver(bound, value, bound.size()) <= 0;
}
inline bool PassesUpperText(std::string_view bound, std::string_view value) {
    return CompareOver(bound, value, bound.size()) >= 0;
}

}  // namespace filters

#endif /* QUERY_PATIENT_FILTERS_SUPPORT_H */
