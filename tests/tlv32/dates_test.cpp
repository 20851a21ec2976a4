// Packed dates, today, the standard date text and the typed date forms.
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using tlv32test::ScopedEnvironment;

namespace {

// Checks the tlv32 date functions around one representation: a day count in which 1 January 1800
// is 1 and 0 means no date. TLV_DateIn is compared with known counts first, and later tests use it
// to build their expected values. The text functions write into a buffer of the caller and report
// success in the returned number. The test of today's date sets an environment variable within a
// block, so the override ends there.
TEST(PackedDates, CountDaysFromTheFirstOfJanuary1800) {
    EXPECT_EQ(TLV_DateIn(1800, 1, 1), 1);
    EXPECT_EQ(TLV_DateIn(1800, 3, 1), 60);       // 1800 is not a leap year
    EXPECT_EQ(TLV_DateIn(1900, 1, 1), 36525);    // 24 leap days in the 1800s
    // 36525 for 1900, plus 100 * 365 days, plus the 24 leap days from 1904 to 1996.
    EXPECT_EQ(TLV_DateIn(2000, 1, 1), 73049);
    EXPECT_EQ(TLV_DateIn(2000, 3, 1) - TLV_DateIn(2000, 2, 28), 2);  // 2000 is
    EXPECT_EQ(TLV_DateIn(2024, 3, 1) - TLV_DateIn(2024, 2, 28), 2);
    EXPECT_EQ(TLV_DateIn(1900, 3, 1) - TLV_DateIn(1900, 2, 28), 1);
}

TEST(PackedDates, DaysThatDoNotExistAreNoDate) {
    // 1900 divides by 100 but not by 400, so it has no 29 February. Both sides of the calendar's
    // range are tried too, with 1799-12-31 and 10000-01-01.
    const int16_t cases[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 10},
                                {2024, 1, 0},  {2024, 1, 32}, {1799, 12, 31}, {10000, 1, 1}, {0, 0, 0}};
    for (const auto &c : cases) EXPECT_EQ(TLV_DateIn(c[0], c[1], c[2]), 0) << c[0] << "-" << c[1] << "-" << c[2];
    EXPECT_NE(TLV_DateIn(2024, 2, 29), 0);
    EXPECT_NE(TLV_DateIn(9999, 12, 31), 0);
}

TEST(PackedDates, EveryDayUnpacksToTheDayAfterItsPredecessor) {
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(1, &year, &month, &day);
    ASSERT_EQ(year * 10000 + month * 100 + day, 18000101);
    // The walk to 2200 passes the ordinary century years 1900, 2100 and 2200 as well as the leap
    // year 2000. The ASSERTs stop at the first wrong day, since one slip would make the days after
    // it fail too.
    for (int32_t date = 2; date <= TLV_DateIn(2200, 12, 31); ++date) {
        int16_t y, m, d;
        TLV_DateOut(date, &y, &m, &d);
        // Tests just the step from one day to the next; the TLV_DateIn check below ties the
        // unpacked day to its number.
        bool nextDay = (y == year && m == month && d == day + 1) || (y == year && m == month + 1 && d == 1) ||
                       (y == year + 1 && m == 1 && d == 1 && month == 12);
        ASSERT_TRUE(nextDay) << date << ": " << y << "-" << m << "-" << d;
        ASSERT_EQ(TLV_DateIn(y, m, d), date);
        year = y, month = m, day = d;
    }
}

TEST(PackedDates, NoDateAndNumbersBeyondTheCalendarUnpackToZeros) {
    for (int32_t date : {0, -5, TLV_DateIn(9999, 12, 31) + 1}) {
        int16_t y = 1, m = 1, d = 1;
        TLV_DateOut(date, &y, &m, &d);
        EXPECT_EQ(y + m + d, 0) << date;
    }
    TLV_DateOut(100, nullptr, nullptr, nullptr);  // outputs are optional
}

TEST(PackedDates, WeekDaysCountFromSunday) {
    // Sunday is 1 and Saturday is 7, which leaves 0 free for a day that does not exist.
    struct Case {
        int16_t y, m, d, weekDay;
        const char *name;
    } cases[] = {{1800, 1, 1, 4, "Wednesday"}, {2000, 1, 1, 7, "Saturday"}, {2024, 3, 17, 1, "Sunday"},
                 {2024, 3, 15, 6, "Friday"},   {2026, 1, 1, 5, "Thursday"}, {1969, 7, 21, 2, "Monday"},
                 {2024, 2, 27, 3, "Tuesday"}};
    for (const Case &c : cases) {
        int16_t weekDay = TLV_week_day(c.y, c.m, c.d);
        EXPECT_EQ(weekDay, c.weekDay) << c.y << "-" << c.m << "-" << c.d;
        char name[11];
        EXPECT_STREQ(TLV_getday_name(weekDay, name), c.name);
    }
    EXPECT_EQ(TLV_week_day(2023, 2, 29), 0);
    char name[11] = "x";
    EXPECT_STREQ(TLV_getday_name(8, name), "");
}

TEST(Today, TheEnvironmentFixesTodayAndAnUnreadableValueIsIgnored) {
    {
        ScopedEnvironment today("TOLVANE_TODAY", "2026-03-15");
        EXPECT_EQ(TLV_SysDate(0, nullptr), TLV_DateIn(2026, 3, 15));
    }
    int32_t real = TLV_SysDate(0, nullptr);
    EXPECT_GT(real, TLV_DateIn(2024, 1, 1));
    for (const char *bad : {"2026-02-30", "15.03.2026", "2026-3-15"}) {
        ScopedEnvironment today("TOLVANE_TODAY", bad);
        int32_t shown = TLV_SysDate(0, nullptr);
        EXPECT_LE(shown - real, 1) << bad;  // the computer's date (it may just have turned midnight)
        EXPECT_GE(shown, real) << bad;
    }
}

TEST(StandardDateText, IsMonthDayAndFourDigitYear) {
    char text[11];
    ASSERT_EQ(TLV_FormatNDate2000(text, TLV_DateIn(2024, 3, 5)), 1);
    EXPECT_STREQ(text, "03/05/2024");
    ASSERT_EQ(TLV_FormatNDate2000(text, 1), 1);
    EXPECT_STREQ(text, "01/01/1800");
    // 0 is no date: the call returns 0 and also empties the buffer, which still held 01/01/1800.
    EXPECT_EQ(TLV_FormatNDate2000(text, 0), 0);
    EXPECT_STREQ(text, "");
}

// One row for either typed-date table. The year is the number as typed, so 24 in the two-digit
// forms; standard is null when the text is refused.
struct TypedCase {
    const char *typed;
    int16_t month, day, year;  // 0s: refused
    const char *standard;
};

TEST(TypedDates, FourDigitYearForms) {
    // Separators may be slashes, hyphens or periods, but both must be the same, so 3/15-2024
    // fails. Without separators eight digits are accepted and six refused. Surrounding spaces are
    // skipped.
    const TypedCase cases[] = {
        {"3/15/2024", 3, 15, 2024, "03/15/2024"}, {"03/15/2024", 3, 15, 2024, "03/15/2024"},
        {"03152024", 3, 15, 2024, "03/15/2024"},  {"3-5-2024", 3, 5, 2024, "03/05/2024"},
        {"12.31.1999", 12, 31, 1999, "12/31/1999"}, {" 02/29/2024 ", 2, 29, 2024, "02/29/2024"},
        {"02/29/2023", 0, 0, 0, nullptr},          {"3/15/24", 0, 0, 0, nullptr},
        {"031524", 0, 0, 0, nullptr},              {"13/01/2024", 0, 0, 0, nullptr},
        {"00/10/2024", 0, 0, 0, nullptr},          {"3/15", 0, 0, 0, nullptr},
        {"3/15/2024x", 0, 0, 0, nullptr},          {"3/15-2024", 0, 0, 0, nullptr},
        {"2024-03-15", 0, 0, 0, nullptr},          {"1/1/1799", 0, 0, 0, nullptr},
        {"", 0, 0, 0, nullptr},                    {"+3/15/2024", 0, 0, 0, nullptr},
    };
    for (const TypedCase &c : cases) {
        // On refusal the text keeps its old content while the three numbers are set to 0; these
        // start values make both effects visible.
        char out[11] = "untouched";
        int16_t day = -1, month = -1, year = -1;
        int16_t valid = TLV_fmtDateString2000(out, c.typed, 0, &day, &month, &year);
        EXPECT_EQ(valid != 0, c.standard != nullptr) << c.typed;
        EXPECT_EQ(month, c.month) << c.typed;
        EXPECT_EQ(day, c.day) << c.typed;
        EXPECT_EQ(year, c.year) << c.typed;
        EXPECT_STREQ(out, c.standard ? c.standard : "untouched") << c.typed;
    }
    EXPECT_EQ(TLV_fmtDateString2000(nullptr, "3/15/2024", 0, nullptr, nullptr, nullptr), 1);  // text only checked
}

TEST(TypedDates, TwoDigitYearForms) {
    // Year 00 is taken as 2000 for the leap day: 02/29/00 passes, although 1900 had no such day.
    const TypedCase cases[] = {
        {"3/15/24", 3, 15, 24, "03/15/24"}, {"03/15/24", 3, 15, 24, "03/15/24"}, {"031524", 3, 15, 24, "03/15/24"},
        {"12-31-99", 12, 31, 99, "12/31/99"}, {"02/29/00", 2, 29, 0, "02/29/00"},  // 2000 had one
        {"02/29/23", 0, 0, 0, nullptr},     {"3/15/2024", 0, 0, 0, nullptr},     {"03152024", 0, 0, 0, nullptr},
        {"13/15/24", 0, 0, 0, nullptr},     {"1/32/24", 0, 0, 0, nullptr},       {"1/1/2", 0, 0, 0, nullptr},
    };
    for (const TypedCase &c : cases) {
        char out[11] = "untouched";
        int16_t day = -1, month = -1, year = -1;
        int16_t valid = TLV_fmtDateString1900(out, c.typed, 0, &day, &month, &year);
        EXPECT_EQ(valid != 0, c.standard != nullptr) << c.typed;
        EXPECT_EQ(month, c.month) << c.typed;
        EXPECT_EQ(day, c.day) << c.typed;
        EXPECT_EQ(year, c.year) << c.typed;
        EXPECT_STREQ(out, c.standard ? c.standard : "untouched") << c.typed;
    }
}

TEST(TypedDates, TheOutputMayBeTheTypedTextItself) {
    // The result grows from 8 to 10 characters, so the typed text has to be read before it is
    // written over. The 11 bytes hold the longer form and its terminator.
    char text[11] = "3/5/2024";
    int16_t d, m, y;
    ASSERT_EQ(TLV_fmtDateString2000(text, text, 0, &d, &m, &y), 1);
    EXPECT_STREQ(text, "03/05/2024");
}

}  // namespace
