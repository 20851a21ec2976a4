/*
 * Passes the stored dates through when no flag is set, otherwise resolves them against today.
 */
#include "query/patient_filters.h"

ResolvedDateRange ResolveRelativeDates(RunContext &run, int32_t storedFrom, int32_t storedTo, uint8_t relativeFlags) {
    if (relativeFlags == 0) return ResolvedDateRange{storedFrom, storedTo};
    return ResolveRelativeDateRange(storedFrom, storedTo, relativeFlags, run.Today());
}
