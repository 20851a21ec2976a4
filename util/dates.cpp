// Calendar arithmetic, the two-digit-year rule and the date entry rules.
#include "util/dates.h"

#include <cstring>

#include "tlv32.h"
#include "text_helpers.h"

namespace {

// Month lengths of common and leap years; entry 0 stays 0 so a month of 0 has no days.
const int16_t kMonthDays[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

int32_t MonthLength(int32_t year, int32_t month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month];
}

struct Ymd {
    int32_t year, month, day;
};

void AddDays(Ymd &d, int32_t count) {
    d.day += count;
    for (int32_t length = MonthLength(d.year, d.month); d.day > length; length = MonthLength(d.year, d.month)) {
        d.day -= length;
        if (++d.month > 12) { d.month = 1; ++d.year; }
    }
}

void SubtractDays(Ymd &d, int32_t count) {
    d.day -= count;
    while (d.day < 1) {
        if (--d.month < 1) { d.month = 12; --d.year; }
        d.day += MonthLength(d.year, d.month);
    }
}

// After a month step the day may not exist in the new month: the surplus runs into the next one
// (31 January plus one month is 3 March in a common year).
void CarryDayOverflow(Ymd &d) {
    const int32_t length = MonthLength(d.year, d.month);
    if (d.day > length) {
        d.day -= length;
        if (++d.month > 12) { d.month = 1; ++d.year; }
    }
}

void AddMonths(Ymd &d, int32_t count) {
    const int32_t m = d.month - 1 + count;
    d.year += m / 12;
    d.month = m % 12 + 1;
    CarryDayOverflow(d);
}

void SubtractMonths(Ymd &d, int32_t count) {
    d.month -= count;
    if (d.month <= 0) {
        const int32_t back = -d.month;  // count - original month
        d.month = 12 - back % 12;
        d.year -= back / 12 + 1;
    }
    CarryDayOverflow(d);
}

// A 29 February stepped forwards by years that do not land on a leap-year cycle becomes 1 March;
// stepped backwards it stays 29 February and the packing falls back to the 28th.
void AddYears(Ymd &d, int32_t count) {
    d.year += count;
    if (d.month == 2 && d.day == 29 && count % 4 != 0) { d.month = 3; d.day = 1; }
}

// Packs a stepped date; a 29 February that does not exist in its year becomes the 28th.
int32_t PackStepped(int16_t year, int16_t month, int16_t day) {
    const int32_t packed = TLV_DateIn(year, month, day);
    if (packed == 0 && month == 2 && day == 29) return TLV_DateIn(year, 2, 28);
    return packed;
}

bool IsSlashedShortDate(const std::string &text) {
    return text.size() == 8 && text[2] == '/' && text[5] == '/';
}

bool CarriesTwoDigitYear(const std::string &text) {
    return text.size() == 6 || IsSlashedShortDate(text);
}

}  // namespace

bool IsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int16_t DaysInMonth(int16_t year, int16_t month) {
    return static_cast<int16_t>(MonthLength(year, month));
}

int16_t StepDate(int16_t year, int16_t month, int16_t day, int16_t *outYear, int16_t *outMonth,
                 int16_t *outDay, int16_t addFlag, int32_t count, int16_t unit) {
    Ymd d{year, month, day};
    bool forwards = addFlag != 0;
    // A negative count steps the other way rather than leaving a day outside its month.
    if (count < 0) {
        forwards = !forwards;
        count = -count;
    }
    if (unit == kUnitWeeks) {
        count *= 7;
        unit = kUnitDays;
    }
    switch (unit) {
    case kUnitDays: forwards ? AddDays(d, count) : SubtractDays(d, count); break;
    case kUnitMonths: forwards ? AddMonths(d, count) : SubtractMonths(d, count); break;
    case kUnitYears:
        if (forwards) AddYears(d, count);
        else d.year -= count;
        break;
    default: break;
    }
    *outYear = static_cast<int16_t>(d.year);
    *outMonth = static_cast<int16_t>(d.month);
    *outDay = static_cast<int16_t>(d.day);
    return 1;
}

// Stepping 29 February by years: forwards by a count not divisible by 4 the result is 1 March
// of the new year (29 February 2000 plus one year is 1 March 2001), by a multiple of 4 it stays
// 29 February, or 28 February where that year has no 29th (2100); backwards it is 28 February
// of a common year. The day is never forced to 28 once the step has moved it into March, which
// would turn the 1st into the 28th of March.
int32_t RelativeDate(int32_t date, int16_t addFlag, int16_t kind, int32_t count) {
    if (date == 0) return 0;
    int16_t y = 0, m = 0, d = 0;
    TLV_DateOut(date, &y, &m, &d);
    int16_t ry = y, rm = m, rd = d;
    switch (kind) {
    case 0: case 1: case 2: case 3:
        StepDate(y, m, d, &ry, &rm, &rd, addFlag, count, kind);
        return PackStepped(ry, rm, rd);
    case 4: return TLV_DateIn(y, 1, 1);
    case 5: case 8: return TLV_DateIn(y, m, 1);
    case 6:
        StepDate(y, m, d, &ry, &rm, &rd, 0, TLV_week_day(y, m, d) - 1, kUnitDays);
        return PackStepped(ry, rm, rd);
    case 7: return TLV_DateIn(y, m, DaysInMonth(y, m));
    default: return 0;
    }
}

int16_t DateInPartialRange(int32_t date, int32_t from, int32_t to, int16_t wholeDate, int16_t thisYear) {
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(date, &year, &month, &day);
    int32_t fy = from / 10000, fm = from / 100 % 100, fd = from % 100;
    int32_t ty = to / 10000, tm = to / 100 % 100, td = to % 100;

    if (wholeDate != 0) {
        const int32_t first = TLV_DateIn(static_cast<int16_t>(fy), static_cast<int16_t>(fm), static_cast<int16_t>(fd));
        const int32_t last = TLV_DateIn(static_cast<int16_t>(ty), static_cast<int16_t>(tm), static_cast<int16_t>(td));
        return first <= date && date <= last ? 1 : 0;
    }

    const bool years = fy != 0 || ty != 0;
    const bool months = fm != 0 || tm != 0;
    const bool days = fd != 0 || td != 0;
    if (years) {
        if (fy == 0) fy = 1850;
        if (ty == 0) ty = thisYear;
        if (year < fy || year > ty) return 0;
    }
    if (months) {
        if (fm == 0) fm = 1;
        if (tm == 0) tm = 12;
    }
    if (days) {
        if (fd == 0) fd = 1;
        if (td == 0) td = 31;
    }
    // A month range like December to January runs over the year end.
    const bool wraps = months && tm < fm;
    if (months) {
        const bool inMonths = wraps ? (month >= fm || month <= tm) : (month >= fm && month <= tm);
        if (!inMonths) return 0;
    } else if (days && (day < fd || day > td)) {
        return 0;
    }

    int32_t t = (months ? month * 100 : 0) + (days ? day : 0);
    const int32_t v = (months ? fm * 100 : 0) + (days ? fd : 0);
    int32_t u = (months ? tm * 100 : 0) + (days ? td : 0);
    if (wraps) {
        u += 1200;
        if (month < fm) t += 1200;
    }
    return v <= t && t <= u ? 1 : 0;
}

int16_t DateInPartialRange(int32_t date, int32_t from, int32_t to, int16_t wholeDate) {
    return DateInPartialRange(date, from, to, wholeDate, CurrentYear());
}

int16_t CurrentYear() {
    int16_t y = 0, m = 0, d = 0;
    TLV_DateOut(TLV_SysDate(0, nullptr), &y, &m, &d);
    return y;
}

int16_t ExpandTwoDigitYear(int16_t twoDigitYear, int16_t thisYear) {
    const int32_t pivot = (thisYear % 100 + 20) % 100;
    return static_cast<int16_t>(twoDigitYear < pivot ? 2000 + twoDigitYear : 1900 + twoDigitYear);
}

int32_t ParseShortDate(const char *text) {
    char shown[kDateTextSize] = {};
    int16_t day = 0, month = 0, year2 = 0;
    if (TLV_fmtDateString1900(shown, text, 0, &day, &month, &year2) == 0) return 0;
    const int16_t year = static_cast<int16_t>(year2 > 16 ? 1900 + year2 : 2000 + year2);
    return TLV_DateIn(year, month, day);
}

int32_t ParseDate(const char *text) {
    char shown[kDateTextSize] = {};
    int16_t day = 0, month = 0, year = 0;
    if (TLV_fmtDateString2000(shown, text, 0, &day, &month, &year) == 0) return 0;
    return TLV_DateIn(year, month, day);
}

int16_t NormalizeDateText(const char *typed, char *out) {
    const std::string text = TrimmedBothSides(typed);
    char shown[kDateTextSize] = {};
    if (CarriesTwoDigitYear(text)) {
        const int32_t shortDate = ParseShortDate(text.c_str());
        if (shortDate == 0) return 0;
        int16_t y = 0, m = 0, d = 0;
        TLV_DateOut(shortDate, &y, &m, &d);
        const int32_t date = TLV_DateIn(ExpandTwoDigitYear(static_cast<int16_t>(y % 100), CurrentYear()), m, d);
        if (date == 0 || TLV_FormatNDate2000(shown, date) == 0) return 0;
    } else {
        int16_t d = 0, m = 0, y = 0;
        if (TLV_fmtDateString2000(shown, text.c_str(), 0, &d, &m, &y) == 0) return 0;
    }
    shown[kDateTextSize - 1] = '\0';
    std::memcpy(out, shown, kDateTextSize);
    return 1;
}

std::string ExpandYearText(const char *typed) {
    std::string text = TrimmedBothSides(typed);
    // Only a typed number is a year; two letters stay as typed for the dialog's own check.
    const bool shortYear = (text.size() == 1 || text.size() == 2) && IsAsciiDigit(text[0]) &&
                           IsAsciiDigit(text.back());
    if (shortYear) text = std::to_string(ExpandTwoDigitYear(static_cast<int16_t>(std::stoi(text)), CurrentYear()));
    return text;
}

DateEntry ReadDateText(const char *typed, bool required) {
    DateEntry entry;
    entry.rewritten = NormalizeDateText(typed, entry.shown) != 0;
    const std::string text = entry.rewritten ? entry.shown : typed;
    if (IsSlashedShortDate(text)) {
        entry.outcome = DateEntryOutcome::TwoDigitYearLeft;
        entry.message = kMsgDateInvalid;
    } else if (text.empty() && required) {
        entry.outcome = DateEntryOutcome::Missing;
        entry.message = kMsgDateRequired;
    } else if (text.empty() || (text == " " && !required)) {
        entry.outcome = DateEntryOutcome::Accepted;
    } else if ((entry.date = ParseDate(text.c_str())) == 0) {
        entry.outcome = DateEntryOutcome::Unreadable;
        entry.message = kMsgDateInvalid;
    }
    return entry;
}
