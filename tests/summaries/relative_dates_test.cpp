// Relative bounds made absolute against today: day offsets, month starts and month ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "letters/relative_dates.h"
#include "tlv32.h"

namespace {

// Checks how a stored pair of bounds, its flag bits and a given today become an absolute date
// range. Today is passed in as 15 May 2026, so the results do not depend on the clock. One test
// walks a table of flag combinations, the other pushes day offsets to the limits of int32_t.
int32_t Date(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

// A bound without a relative bit passes through unchanged, 0 included. Month counts are signed and
// cross years: from May 2026, -13 gives 1 April 2025 and 21 gives 29 February 2028, a leap year.
TEST(RelativeDateRange, EachBitResolvesItsBoundFromTheStoredValue) {
    const int32_t today = Date(2026, 5, 15);
    const int32_t someDate = Date(2020, 1, 2);
    const struct {
        uint8_t flags;
        int32_t storedFrom, storedTo;
        int32_t from, to;
    } cases[] = {
        {0, someDate, 0, someDate, 0},
        {kRelativeFromDays, -30, someDate, Date(2026, 4, 15), someDate},
        {kRelativeToDays, someDate, 10, someDate, Date(2026, 5, 25)},
        {kRelativeFromDays | kRelativeToDays, 0, 0, today, today},
        {kRelativeFromMonthStart, 0, 0, Date(2026, 5, 1), 0},
        {kRelativeFromMonthStart, -13, 0, Date(2025, 4, 1), 0},
        {kRelativeFromMonthStart, 0xFFFF, 0, Date(2026, 4, 1), 0},  // the low 16 bits are the count
        {kRelativeToMonthEnd, 0, 9, 0, Date(2027, 2, 28)},
        {kRelativeToMonthEnd, 0, 21, 0, Date(2028, 2, 29)},
        {kRelativeToMonthEnd, 0, -5, 0, Date(2025, 12, 31)},
        {kRelativeFromDays | kRelativeFromMonthStart, 2, 0, Date(2026, 7, 1), 0},  // the month rule wins
    };
    for (const auto &c : cases) {
        const ResolvedDateRange range = ResolveRelativeDateRange(c.storedFrom, c.storedTo, c.flags, today);
        EXPECT_EQ(range.from, c.from) << "flags " << int(c.flags) << " from " << c.storedFrom;
        EXPECT_EQ(range.to, c.to) << "flags " << int(c.flags) << " to " << c.storedTo;
    }
}

TEST(RelativeDateRange, AnOffsetBeyondThePackedRangeStopsAtItsEdge) {
    const int32_t today = Date(2026, 5, 15);
    const ResolvedDateRange range = ResolveRelativeDateRange(std::numeric_limits<int32_t>::max(),
                                                             std::numeric_limits<int32_t>::min(),
                                                             kRelativeFromDays | kRelativeToDays, today);
    // Adding today to the largest int32_t would overflow, so the bound is held at the maximum.
    EXPECT_EQ(range.from, std::numeric_limits<int32_t>::max());
    // With today above zero this sum stays in range, so the plain result is expected.
    EXPECT_EQ(range.to, std::numeric_limits<int32_t>::min() + today);
}

}  // namespace
