/*
 * Relative bounds of a stored date range. A definition whose relative-flags byte is set keeps
 * offsets instead of dates; they are made absolute against today every time they are used,
 * always from the stored values, so that the stored range never changes. The summaries show the
 * resolved range and the query tests against it.
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_RELATIVE_DATES_H
#define LETTERS_RELATIVE_DATES_H

#include <cstdint>

/* Bits of a relative-flags byte. */
enum : uint8_t {
    kRelativeFromDays = 1,         /* beginning = stored beginning + today (days) */
    kRelativeFromMonthStart = 4,   /* beginning = first day of the month (int16 stored beginning) months from today's */
    kRelativeToDays = 8,           /* ending = stored ending + today (days) */
    kRelativeToMonthEnd = 32       /* ending = last day of the month (int16 stored ending) months from today's */
};

struct ResolvedDateRange {
    int32_t from;
    int32_t to;
};

/* The absolute range of a stored pair under relativeFlags, against today (a packed date). A bound
 * whose bits are clear is the stored value. When both bits of a bound are set, the month rule
 * wins. A bound that leaves the range of packed dates is the nearest packed value. */
ResolvedDateRange ResolveRelativeDateRange(int32_t storedFrom, int32_t storedTo, uint8_t relativeFlags,
                                           int32_t today);

#endif /* LETTERS_RELATIVE_DATES_H */
