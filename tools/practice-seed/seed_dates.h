/* Calendar steps of the demo practice, on the host library's packed dates. */
#ifndef TOOLS_PRACTICE_SEED_SEED_DATES_H
#define TOOLS_PRACTICE_SEED_SEED_DATES_H

#include <cstdint>

#include "tlv32.h"

namespace seed {

struct Ymd {
    int y, m, d;
};

inline Ymd Split(int32_t date) {
    int16_t y = 0, m = 0, d = 0;
    TLV_DateOut(date, &y, &m, &d);
    return {y, m, d};
}

inline int DaysInMonth(int y, int m) {
    const int32_t first = TLV_DateIn(int16_t(y), int16_t(m), 1);
    const int32_t next = m == 12 ? TLV_DateIn(int16_t(y + 1), 1, 1) : TLV_DateIn(int16_t(y), int16_t(m + 1), 1);
    return int(next - first);
}

/* The day, moved back to the month's last day when the month is shorter. */
inline int32_t Day(int y, int m, int d) {
    const int last = DaysInMonth(y, m);
    return TLV_DateIn(int16_t(y), int16_t(m), int16_t(d > last ? last : d));
}

inline int32_t AddMonths(int32_t date, int months) {
    const Ymd p = Split(date);
    const int index = p.y * 12 + (p.m - 1) + months;
    return Day(index / 12, index % 12 + 1, p.d);
}

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_DATES_H */
