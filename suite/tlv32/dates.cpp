// Packed dates: the day number counted from 1 January 1800 (day 1); 0 is "no date". Day numbers
// order like the days and step by adding, which is all the program relies on.
#include "platform.h"
#include "text_util.h"
#include "tlv32.h"

#include <cstdio>
#include <string>

namespace tlv32 {
namespace {

constexpr int kFirstYear = 1800;
constexpr int kLastYear = 9999;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month];
}

bool IsRealDate(int year, int month, int day) {
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar (the civil-date algorithm
// that counts years from March so that the leap day comes last).
int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

void CivilFromDays(int64_t days, int &year, int &month, int &day) {
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

const int64_t kDayZero = DaysFromCivil(kFirstYear, 1, 1) - 1;
const int32_t kLastDate = static_cast<int32_t>(DaysFromCivil(kLastYear, 12, 31) - kDayZero);

int32_t Pack(int year, int month, int day) {
    if (!IsRealDate(year, month, day)) return 0;
    return static_cast<int32_t>(DaysFromCivil(year, month, day) - kDayZero);
}

bool Unpack(int32_t date, int &year, int &month, int &day) {
    if (date < 1 || date > kLastDate) return false;
    CivilFromDays(kDayZero + date, year, month, day);
    return true;
}

// "YYYY-MM-DD" of TOLVANE_TODAY, which fixes today for tests and demonstrations.
int32_t FixedToday() {
    auto fixed = platform::Environment("TOLVANE_TODAY");
    if (!fixed) return 0;
    std::string text(Trim(*fixed));
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    if (!IsDigits(text.substr(0, 4)) || !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2))) return 0;
    return Pack(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)));
}

struct TypedDate {
    int month = 0;
    int day = 0;
    int year = 0;  // as typed: four digits or two
};

// Reads "m/d/y", "mm/dd/y" (separator "/", "-" or ".", the same twice) or the digits alone
// ("mmddy"), where y has exactly yearDigits digits.
bool ReadTypedDate(std::string_view typed, int yearDigits, TypedDate &date) {
    std::string_view text = Trim(typed);
    if (text.empty()) return false;
    std::string_view monthText, dayText, yearText;
    size_t separator = text.find_first_of("/-.");
    if (separator == std::string_view::npos) {
        if (text.size() != static_cast<size_t>(4 + yearDigits)) return false;
        monthText = text.substr(0, 2);
        dayText = text.substr(2, 2);
        yearText = text.substr(4);
    } else {
        char mark = text[separator];
        size_t second = text.find(mark, separator + 1);
        if (second == std::string_view::npos) return false;
        monthText = text.substr(0, separator);
        dayText = text.substr(separator + 1, second - separator - 1);
        yearText = text.substr(second + 1);
        if (monthText.size() > 2 || dayText.size() > 2) return false;
    }
    if (!IsDigits(monthText) || !IsDigits(dayText) || !IsDigits(yearText)) return false;
    if (yearText.size() != static_cast<size_t>(yearDigits)) return false;
    date.month = std::stoi(std::string(monthText));
    date.day = std::stoi(std::string(dayText));
    date.year = std::stoi(std::string(yearText));
    return true;
}

void SetIfGiven(int16_t *out, int value) {
    if (out != nullptr) *out = static_cast<int16_t>(value);
}

}  // namespace
}  // namespace tlv32

using namespace tlv32;

extern "C" {

TLV_API int32_t TLV_DateIn(int16_t year, int16_t month, int16_t day) { return Pack(year, month, day); }

TLV_API void TLV_DateOut(int32_t date, int16_t *year, int16_t *month, int16_t *day) {
    int y = 0, m = 0, d = 0;
    if (!Unpack(date, y, m, d)) y = m = d = 0;
    SetIfGiven(year, y);
    SetIfGiven(month, m);
    SetIfGiven(day, d);
}

TLV_API int32_t TLV_SysDate(int16_t, void *) {
    int32_t fixed = FixedToday();
    if (fixed != 0) return fixed;
    int year = 0, month = 0, day = 0;
    platform::LocalToday(year, month, day);
    return Pack(year, month, day);
}

TLV_API int16_t TLV_FormatNDate2000(char *out, int32_t date) {
    if (out == nullptr) return 0;
    int year = 0, month = 0, day = 0;
    if (!Unpack(date, year, month, day)) {
        out[0] = '\0';
        return 0;
    }
    std::snprintf(out, 11, "%02d/%02d/%04d", month, day, year);
    return 1;
}

TLV_API int16_t TLV_fmtDateString2000(char *out, const char *typed, int16_t, int16_t *day, int16_t *month,
                                      int16_t *year) {
    TypedDate date;
    bool valid = ReadTypedDate(ViewOf(typed), 4, date) && IsRealDate(date.year, date.month, date.day);
    if (!valid) date = TypedDate();
    SetIfGiven(day, date.day);
    SetIfGiven(month, date.month);
    SetIfGiven(year, date.year);
    if (!valid) return 0;  // the caller's text stays as typed
    if (out != nullptr) std::snprintf(out, 11, "%02d/%02d/%04d", date.month, date.day, date.year);
    return 1;
}

TLV_API int16_t TLV_fmtDateString1900(char *out, const char *typed, int16_t, int16_t *day, int16_t *month,
                                      int16_t *year2) {
    TypedDate date;
    // The century is not known here: 29 February is accepted for every year divisible by 4
    // (00 as 2000); packing the date with its century refuses it where it does not exist.
    bool valid = ReadTypedDate(ViewOf(typed), 2, date) && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                 date.day <= DaysInMonth(2000 + date.year, date.month);
    if (!valid) date = TypedDate();
    SetIfGiven(day, date.day);
    SetIfGiven(month, date.month);
    SetIfGiven(year2, date.year);
    if (!valid) return 0;
    if (out != nullptr) std::snprintf(out, 9, "%02d/%02d/%02d", date.month, date.day, date.year);
    return 1;
}

TLV_API int16_t TLV_week_day(int16_t year, int16_t month, int16_t day) {
    int32_t date = Pack(year, month, day);
    if (date == 0) return 0;
    // 1 January 1800 was a Wednesday (day 4 counting Sunday as 1).
    return static_cast<int16_t>((date - 1 + 3) % 7 + 1);
}

TLV_API char *TLV_getday_name(int16_t dayNumber, char *out) {
    static const char *const kNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (out == nullptr) return nullptr;
    CopyText(out, 11, (dayNumber >= 1 && dayNumber <= 7) ? kNames[dayNumber - 1] : "");
    return out;
}

}  // extern "C"
