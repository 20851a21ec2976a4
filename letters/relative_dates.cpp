/*
 * Turns stored offsets into packed dates, one bound at a time. Each bound starts as its stored
 * value, a day offset replaces it, and a month offset, tested last, replaces that. Today comes
 * from the caller, so both bounds use the same day.
 */
#include "letters/relative_dates.h"

#include <algorithm>
#include <limits>

#include "tlv32.h"
#include "util/dates.h"

namespace {

int32_t AddDays(int32_t today, int32_t days) {
    const int64_t sum = int64_t(today) + days;
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct Month {
    int16_t year;
    int16_t month;
};

/* The month that lies `months` months after today's (before it when negative). */
Month MonthFromToday(int32_t today, int16_t months) {
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(today, &year, &month, &day);
    // Months are counted from year 0, so year ends need no special case. March 2024 with -5 gives
    // 24288 + 2 - 5 = 24285, hence year 2023 and month 10. The negative branch rounds down,
    // keeping the month within 1 to 12.
    const int32_t total = int32_t(year) * 12 + (month - 1) + months;
    const int32_t resultYear = total >= 0 ? total / 12 : -((-total + 11) / 12);
    return {int16_t(resultYear), int16_t(total - resultYear * 12 + 1)};
}

}  // namespace

ResolvedDateRange ResolveRelativeDateRange(int32_t storedFrom, int32_t storedTo, uint8_t relativeFlags,
                                           int32_t today) {
    ResolvedDateRange range{storedFrom, storedTo};
    if (relativeFlags & kRelativeFromDays) range.from = AddDays(today, storedFrom);
    if (relativeFlags & kRelativeFromMonthStart) {
        const Month month = MonthFromToday(today, int16_t(storedFrom));
        range.from = TLV_DateIn(month.year, month.month, 1);
    }
    if (relativeFlags & kRelativeToDays) range.to = AddDays(today, storedTo);
    if (relativeFlags & kRelativeToMonthEnd) {
        const Month month = MonthFromToday(today, int16_t(storedTo));
        range.to = TLV_DateIn(month.year, month.month, DaysInMonth(month.year, month.month));
    }
    return range;
}
