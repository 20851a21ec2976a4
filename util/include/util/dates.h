// Dates and date ranges: the program's own calendar arithmetic over the host library's packed
// dates (a day number, 0 = no date), the two-digit-year rule of date and year entries, and the
// partial date-range match of birthday criteria.
//
// "Today" always comes from the host (TLV_SysDate), so a fixed TOLVANE_TODAY gives repeatable
// results; where a caller already knows the year it can pass it in.
#ifndef UTIL_DATES_H
#define UTIL_DATES_H

#include <cstdint>
#include <string>

// Standard date text as the host writes it (four-digit year, at most 10 characters): every date
// text output of this file needs a buffer of at least this many bytes.
constexpr std::size_t kDateTextSize = 11;

// Host message numbers of date entries.
constexpr int16_t kMsgDateRequired = 9046;
constexpr int16_t kMsgDateInvalid = 9047;

// Units of StepDate and the step kinds 0..3 of RelativeDate.
enum DateUnit : int16_t { kUnitDays = 0, kUnitWeeks = 1, kUnitMonths = 2, kUnitYears = 3 };

bool IsLeapYear(int32_t year);
// Days of the month (1..12) in that year; 0 for a month outside 1..12.
int16_t DaysInMonth(int16_t year, int16_t month);

// Steps a date by count days, weeks, months or years, forwards when addFlag is non-zero.
// The result may be a 29 February of a common year (years stepped back); packing it is the
// caller's business. Returns 1.
int16_t StepDate(int16_t year, int16_t month, int16_t day, int16_t *outYear, int16_t *outMonth,
                 int16_t *outDay, int16_t addFlag, int32_t count, int16_t unit);

// A date relative to a packed base date (0 gives 0). Kinds: 0..3 step by count days, weeks,
// months or years (forwards when addFlag is non-zero); 4 first of the year; 5 and 8 first of the
// month; 6 first day of the week; 7 last of the month. An unknown kind gives 0.
int32_t RelativeDate(int32_t date, int16_t addFlag, int16_t kind, int32_t count);

// 1 when the packed date lies in the range from..to of partial dates (YYYYMMDD, each part 0 =
// open). wholeDate non-zero compares whole dates. thisYear closes an open ending year; the
// overload without it takes the year of today.
int16_t DateInPartialRange(int32_t date, int32_t from, int32_t to, int16_t wholeDate, int16_t thisYear);
int16_t DateInPartialRange(int32_t date, int32_t from, int32_t to, int16_t wholeDate);

// The year of today (TLV_SysDate).
int16_t CurrentYear();
// The two-digit-year rule: with c = thisYear mod 100 the pivot is (c + 20) mod 100; below the
// pivot a year yy is 20yy, from it on 19yy.
int16_t ExpandTwoDigitYear(int16_t twoDigitYear, int16_t thisYear);

// Packed date of a typed date with a two-digit year (19yy above 16, else 20yy), or 0.
int32_t ParseShortDate(const char *text);
// Packed date of a typed date with a four-digit year, or 0.
int32_t ParseDate(const char *text);

// Rewrites a typed date as the standard text (out: kDateTextSize bytes). A two-digit year
// (six characters, or "mm/dd/yy") is expanded by the pivot rule. Returns non-zero when out holds
// the rewritten text; out is left alone otherwise.
int16_t NormalizeDateText(const char *typed, char *out);

// ---- Decisions behind the date and year edits (the Win32 wrappers only read and write the edit).

// What a year edit shows after losing the focus: the text trimmed of blanks on both sides, and a
// one- or two-digit year expanded to four digits by the pivot rule.
std::string ExpandYearText(const char *typed);

enum class DateEntryOutcome : uint8_t {
    Accepted,          // date holds the value (0 for an empty or blank optional entry)
    TwoDigitYearLeft,  // "mm/dd/yy" that could not be expanded: message 9047, date left alone
    Missing,           // required and empty: message 9046, date set to 0
    Unreadable,        // message 9047, date set to 0
};

struct DateEntry {
    DateEntryOutcome outcome = DateEntryOutcome::Accepted;
    int32_t date = 0;
    int16_t message = 0;         // host message to show, 0 when accepted
    bool rewritten = false;      // the edit is to show `shown` (the normalised text)
    char shown[kDateTextSize] = {};
};

// Reads the whole text of a date edit as the date edits of every dialog do.
DateEntry ReadDateText(const char *typed, bool required);

#endif
