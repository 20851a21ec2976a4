#include "query/patient_filters.h"

ResolvedDateRange ResolveRelativeDates(int32_t storedFrom, int32_t storedTo, uint8_t relativeFlags) {
    if (relativeFlags == 0) return ResolvedDateRange{storedFrom, storedTo};
    return ResolveRelativeDateRange(storedFrom, storedTo, relativeFlags, TLV_SysDate(0, nullptr));
}
