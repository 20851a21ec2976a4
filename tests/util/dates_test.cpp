// Calendar arithmetic, relative dates, partial ranges, two-digit years and date entries.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "fixed_today.h"
#include "tlv32.h"
#include "util/dates.h"

namespace {

// Checks the date helpers mostly through tables of literal cases: a loop calls the helper on each
// row and streams the row's inputs, so a failure names its case. Dates travel as packed integers,
// which D builds from year, month and day and Ymd turns back into text, so expected values can be
// written as readable dates. Calendar tests pass in every date they need. The tests on the
// DateEntries fixture read typed text or today's year, so they run with today fixed at 15 May
// 2026.
int32_t D(int16_t y, int16_t m, int16_t d) { return TLV_DateIn(y, m, d); }

// The parts start at zero so that they are defined whatever TLV_DateOut writes. Three int16_t
// values take at most six characters each, so with two dashes and the terminator the text needs no
// more than 21 of the 24 bytes.
std::string Ymd(int32_t packed) {
    int16_t y = 0, m = 0, d = 0;
    TLV_DateOut(packed, &y, &m, &d);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_FALSE(IsLeapYear(2100));

    struct Case { int16_t year, month, days; };
    // 1900 and 2000 cover both sides of the century rule: each divides by 100, but only 2000
    // divides by 400. A month outside 1 to 12 has 0 days rather than being wrapped into a
    // neighbouring year.
    const Case cases[] = {
        {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2024, 1, 31},
        {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0}, {2024, -1, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.days, DaysInMonth(c.year, c.month)) << c.year << "-" << c.month;
}

TEST(Calendar, StepDate) {
    // A row steps y-m-d by count units, forwards when add is 1 and backwards when it is 0; ey, em
    // and ed are the expected parts.
    struct Case {
        int16_t y, m, d, add;
        int32_t count;
        int16_t unit, ey, em, ed;
    };
    // 31 January 2023 plus a month would be 31 February; that month has 28 days, so the surplus of
    // 3 gives 3 March, and in 2024 it gives 2 March. A negative count turns the direction round.
    // Stepping back a year from 29 February 2024 yields 29 February 2023, a day that does not
    // exist, so a caller has to settle the day itself, as the RelativeDate cases expect.
    const Case cases[] = {
        // months: the surplus of a day the new month lacks runs into the next month
        {2023, 1, 31, 1, 1, kUnitMonths, 2023, 3, 3},
        {2024, 1, 31, 1, 1, kUnitMonths, 2024, 3, 2},
        {2023, 1, 28, 1, 1, kUnitMonths, 2023, 2, 28},
        {2024, 4, 30, 1, 1, kUnitMonths, 2024, 5, 30},
        {2024, 11, 15, 1, 3, kUnitMonths, 2025, 2, 15},
        {2024, 12, 15, 1, 25, kUnitMonths, 2027, 1, 15},
        {2024, 3, 15, 0, 3, kUnitMonths, 2023, 12, 15},
        {2024, 3, 15, 0, 14, kUnitMonths, 2023, 1, 15},
        {2024, 3, 15, 0, 15, kUnitMonths, 2022, 12, 15},
        {2024, 3, 15, 0, 2, kUnitMonths, 2024, 1, 15},
        {2024, 3, 31, 0, 1, kUnitMonths, 2024, 3, 2},
        // days and weeks
        {2024, 12, 31, 1, 1, kUnitDays, 2025, 1, 1},
        {2024, 2, 28, 1, 1, kUnitDays, 2024, 2, 29},
        {2023, 2, 28, 1, 1, kUnitDays, 2023, 3, 1},
        {2024, 1, 1, 1, 366, kUnitDays, 2025, 1, 1},
        {2024, 1, 1, 0, 1, kUnitDays, 2023, 12, 31},
        {2024, 3, 1, 0, 1, kUnitDays, 2024, 2, 29},
        {2024, 3, 1, 0, 366, kUnitDays, 2023, 3, 1},
        {2024, 1, 1, 1, 2, kUnitWeeks, 2024, 1, 15},
        {2024, 1, 10, 0, 2, kUnitWeeks, 2023, 12, 27},
        {2024, 1, 1, 1, -1, kUnitDays, 2023, 12, 31},
        // years: 29 February forwards by a count off the leap cycle is 1 March
        {2024, 2, 29, 1, 1, kUnitYears, 2025, 3, 1},
        {2024, 2, 29, 1, 4, kUnitYears, 2028, 2, 29},
        {2024, 2, 29, 0, 1, kUnitYears, 2023, 2, 29},
        {2024, 6, 15, 0, 2, kUnitYears, 2022, 6, 15},
        {2024, 6, 15, 1, 0, kUnitYears, 2024, 6, 15},
    };
    for (const Case &c : cases) {
        int16_t y = 0, m = 0, d = 0;
        // The result is 1 even for the row that ends on 29 February 2023, so a return of 1 does
        // not prove that the date exists.
        EXPECT_EQ(1, StepDate(c.y, c.m, c.d, &y, &m, &d, c.add, c.count, c.unit));
        // Folding the parts into one number, such as 20230303 for 3 March 2023, compares all three
        // at once. Month and day stay below 100, so two different dates cannot give the same
        // number.
        EXPECT_EQ(c.ey * 10000 + c.em * 100 + c.ed, y * 10000 + m * 100 + d)
            << c.y << "-" << c.m << "-" << c.d << (c.add ? " + " : " - ") << c.count << " unit " << c.unit;
    }
}

TEST(Calendar, RelativeDateKinds) {
    struct Case {
        int32_t base;
        int16_t add, kind;
        int32_t count;
        const char *expected;
    };
    const int32_t may15 = D(2024, 5, 15);
    // Kinds 0 to 3 step by days, weeks, months and years in the direction of add. Kinds 4, 5, 7
    // and 8 move to a fixed point around the base date and are given a count of 0: from 15 May, 4
    // gives 1 January, 5 and 8 give 1 May, and 7 gives 31 May.
    const Case cases[] = {
        {may15, 1, 0, 10, "2024-05-25"},
        {may15, 0, 0, 15, "2024-04-30"},
        {may15, 1, 1, 3, "2024-06-05"},
        {may15, 0, 1, 3, "2024-04-24"},
        {D(2024, 1, 31), 1, 2, 1, "2024-03-02"},
        {may15, 0, 2, 6, "2023-11-15"},
        {may15, 1, 3, 2, "2026-05-15"},
        {D(2024, 2, 29), 0, 3, 1, "2023-02-28"},  // no 29th in 2023
        {D(2024, 2, 29), 0, 3, 4, "2020-02-29"},
        {may15, 1, 4, 0, "2024-01-01"},
        {may15, 1, 5, 0, "2024-05-01"},
        {may15, 1, 8, 0, "2024-05-01"},
        {may15, 1, 7, 0, "2024-05-31"},
        {D(2024, 2, 10), 1, 7, 0, "2024-02-29"},
        {D(2023, 2, 10), 1, 7, 0, "2023-02-28"},
        {D(2024, 12, 31), 1, 0, 1, "2025-01-01"},
    };
    for (const Case &c : cases) {
        // One side is a std::string, so the comparison is by content and not by pointer.
        EXPECT_EQ(c.expected, Ymd(RelativeDate(c.base, c.add, c.kind, c.count)))
            << Ymd(c.base) << " kind " << c.kind << " count " << c.count;
    }
    // No base date, or a kind that is none of the known ones, gives no date.
    for (int16_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(0, RelativeDate(0, 1, kind, 1)) << kind;
    // The base date is good here, so the 0 can only come from the kind: 9 is the first number past
    // the known ones.
    EXPECT_EQ(0, RelativeDate(may15, 1, 9, 1));
}

// Kind 6 goes back to the first day of the base date's week, whatever day the week starts on.
TEST(Calendar, RelativeDateFirstDayOfWeek) {
    // Adding 1 to a packed date gives the next day. The loop covers 14 days, 25 December to 7
    // January, so each weekday serves as base twice and the week that crosses the year end is
    // included.
    for (int32_t base = D(2024, 12, 25); base < D(2025, 1, 8); ++base) {
        const int32_t first = RelativeDate(base, 1, 6, 0);
        int16_t y = 0, m = 0, d = 0;
        TLV_DateOut(first, &y, &m, &d);
        // This check and the two below pin down a single date: it falls on weekday 1, is not after
        // the base and lies at most 6 days before it.
        EXPECT_EQ(1, TLV_week_day(y, m, d)) << Ymd(base);
        EXPECT_LE(first, base);
        EXPECT_LE(base - first, 6) << Ymd(base);
    }
}

// This system's rule for 29 February stepped forwards by years: the step's own rule holds (1 March
// off the leap cycle) and the day is never forced to the 28th after it moved into March.
TEST(Calendar, TwentyNinthOfFebruaryByYears) {
    const int32_t leapDay = D(2000, 2, 29);
    EXPECT_EQ("2001-03-01", Ymd(RelativeDate(leapDay, 1, 3, 1)));
    EXPECT_EQ("2003-03-01", Ymd(RelativeDate(leapDay, 1, 3, 3)));
    EXPECT_EQ("2004-02-29", Ymd(RelativeDate(leapDay, 1, 3, 4)));
    // 100 is a multiple of four, so the day stays in February and becomes the 28th, unlike the
    // steps of 1 and 3 years, which end in March.
    EXPECT_EQ("2100-02-28", Ymd(RelativeDate(leapDay, 1, 3, 100)));  // 2100 is no leap year
    // Backwards the rule differs: one year before the leap day is 28 February, not 1 March.
    EXPECT_EQ("1999-02-28", Ymd(RelativeDate(leapDay, 0, 3, 1)));
    EXPECT_EQ("1996-02-29", Ymd(RelativeDate(leapDay, 0, 3, 4)));
}

TEST(PartialRange, PartsOfDates) {
    // The bounds are written as yyyymmdd with zeros for open parts: 1215 is 15 December of any
    // year, 300 is March with the day open, 10 is the 10th of any month.
    struct Case {
        int32_t from, to;
        int16_t whole;
        int16_t y, m, d;
        bool inside;
    };
    // A beginning later than its ending wraps over the year end, so 1215 to 115 takes in 20
    // December and 10 January but not 1 July. Year and month are tested separately: 1 August 1985
    // lies between June 1980 and July 1990, yet it is refused because August is outside June to
    // July. With whole set to 1 the bounds are plain dates and the span is continuous.
    const Case cases[] = {
        // birthday range over the year end, years open
        {1215, 115, 0, 1990, 1, 10, true},
        {1215, 115, 0, 1990, 12, 20, true},
        {1215, 115, 0, 1990, 12, 15, true},
        {1215, 115, 0, 1990, 1, 15, true},
        {1215, 115, 0, 1990, 1, 16, false},
        {1215, 115, 0, 1990, 12, 14, false},
        {1215, 115, 0, 1990, 7, 1, false},
        // months and days within one year
        {310, 520, 0, 2001, 3, 9, false},
        {310, 520, 0, 2001, 3, 10, true},
        {310, 520, 0, 2001, 4, 1, true},
        {310, 520, 0, 2001, 5, 20, true},
        {310, 520, 0, 2001, 5, 21, false},
        // months only (days open), also over the year end
        {300, 500, 0, 2001, 5, 31, true},
        {300, 500, 0, 2001, 6, 1, false},
        {1100, 200, 0, 2001, 1, 31, true},
        {1100, 200, 0, 2001, 3, 1, false},
        {1100, 0, 0, 2001, 12, 31, true},  // open ending month is December
        // days only: the day of any month
        {10, 20, 0, 2001, 7, 15, true},
        {10, 20, 0, 2001, 7, 21, false},
        {10, 0, 0, 2001, 7, 31, true},
        // years only; an open beginning is 1850, an open ending this year (2026)
        {19500000, 19600000, 0, 1955, 8, 8, true},
        {19500000, 19600000, 0, 1961, 1, 1, false},
        {20000000, 0, 0, 2026, 12, 31, true},
        {20000000, 0, 0, 2027, 1, 1, false},
        {0, 19000000, 0, 1850, 1, 1, true},
        {0, 19000000, 0, 1849, 12, 31, false},
        // years and months together
        {19800600, 19900700, 0, 1985, 6, 30, true},
        {19800600, 19900700, 0, 1985, 8, 1, false},
        // nothing given: every date
        {0, 0, 0, 1900, 1, 1, true},
        // whole dates
        {20240101, 20241231, 1, 2024, 6, 1, true},
        {20240101, 20241231, 1, 2025, 1, 1, false},
        {20240301, 20240315, 1, 2024, 2, 29, false},
    };
    for (const Case &c : cases) {
        // The last argument supplies the year for an open ending, so these rows do not depend on
        // today's date.
        EXPECT_EQ(c.inside ? 1 : 0, DateInPartialRange(D(c.y, c.m, c.d), c.from, c.to, c.whole, 2026))
            << c.from << ".." << c.to << " whole " << c.whole << " date " << c.y << "-" << c.m << "-" << c.d;
    }
}

// Groups the tests that run under a fixed today; the base fixture sets it before each test and
// restores it afterwards.
class DateEntries : public FixedToday {};

TEST_F(DateEntries, OpenEndingYearIsTodaysYear) {
    EXPECT_EQ(2026, CurrentYear());
    // The year argument is left out here, so the open ending has to come from CurrentYear.
    EXPECT_EQ(1, DateInPartialRange(D(2026, 3, 1), 20000000, 0, 0));
    EXPECT_EQ(0, DateInPartialRange(D(2027, 3, 1), 20000000, 0, 0));
}

TEST(TwoDigitYears, PivotTwentyYearsAhead) {
    struct Case { int16_t typed, thisYear, year; };
    // The pivot is the last two digits of this year plus 20: a typed year below it belongs to the
    // 2000s, the others to the 1900s. In 2026 the pivot is 46, so 45 gives 2045 and 46 gives 1946.
    // In 2089 the sum is 2109 and the pivot 9, so 8 gives 2008 and not 2108.
    const Case cases[] = {
        {45, 2026, 2045}, {46, 2026, 1946}, {0, 2026, 2000}, {99, 2026, 1999},
        {9, 2089, 1909}, {8, 2089, 2008}, {19, 2099, 1919}, {18, 2099, 2018}, {0, 2080, 1900},
    };
    for (const Case &c : cases) EXPECT_EQ(c.year, ExpandTwoDigitYear(c.typed, c.thisYear)) << c.typed << " in " << c.thisYear;
}

TEST_F(DateEntries, ParseShortAndLongDates) {
    // ParseShortDate has its own century split, between 16 and 17, which is not the 20-year pivot
    // of ExpandTwoDigitYear.
    EXPECT_EQ(D(1917, 1, 15), ParseShortDate("01/15/17"));
    EXPECT_EQ(D(2016, 1, 15), ParseShortDate("01/15/16"));
    // 0 stands for no date, whether the month or day is out of range or the text is not a date at
    // all.
    EXPECT_EQ(0, ParseShortDate("13/15/16"));
    EXPECT_EQ(D(2024, 1, 15), ParseDate("01/15/2024"));
    EXPECT_EQ(D(2024, 2, 29), ParseDate("02/29/2024"));
    EXPECT_EQ(0, ParseDate("02/29/2023"));
    EXPECT_EQ(0, ParseDate("soon"));
}

TEST_F(DateEntries, NormalizeDateText) {
    struct Case { const char *typed; const char *shown; };  // shown nullptr: not rewritten
    // Surrounding blanks are dropped and six digits without slashes are accepted. A date that is
    // already long still counts as rewritten.
    const Case cases[] = {
        {"01/15/45", "01/15/2045"},
        {"01/15/46", "01/15/1946"},
        {" 01/15/17 ", "01/15/2017"},  // ParseShortDate reads 1917; the pivot decides the century
        {"02/29/00", "02/29/2000"},
        {"011545", "01/15/2045"},
        {"01/15/2024", "01/15/2024"},
        {"  01/15/2024  ", "01/15/2024"},
        {"13/45/99", nullptr},
        {"hello!", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case &c : cases) {
        // The marker shows that a refused entry leaves the caller's buffer as it was.
        char out[kDateTextSize] = "untouched";
        const int16_t rewritten = NormalizeDateText(c.typed, out);
        EXPECT_EQ(c.shown != nullptr, rewritten != 0) << '"' << c.typed << '"';
        EXPECT_STREQ(c.shown != nullptr ? c.shown : "untouched", out) << '"' << c.typed << '"';
    }
}

TEST_F(DateEntries, ExpandYearText) {
    struct Case { const char *typed, *shown; };
    // Only one or two digits are expanded; other text comes back with its outer blanks removed. So
    // 7 becomes 2007, while 123 stays 123.
    const Case cases[] = {
        {"45", "2045"}, {" 46 ", "1946"}, {"7", "2007"}, {" 1999  ", "1999"},
        {"ab", "ab"}, {"", ""}, {"   ", ""}, {"123", "123"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.shown, ExpandYearText(c.typed)) << '"' << c.typed << '"';
}

TEST_F(DateEntries, ReadDateText) {
    struct Case {
        const char *typed;
        bool required;
        DateEntryOutcome outcome;
        int32_t date;
        int16_t message;
        const char *shown;  // nullptr: the edit keeps its text
    };
    // An empty entry and a single blank differ only when a date is required: the first is Missing,
    // the second Unreadable, each with its own message. 13/45/99 shares its message with the
    // unreadable dates but has its own outcome, which lets a caller treat it differently.
    const Case cases[] = {
        {"", false, DateEntryOutcome::Accepted, 0, 0, nullptr},
        {" ", false, DateEntryOutcome::Accepted, 0, 0, nullptr},
        {"", true, DateEntryOutcome::Missing, 0, kMsgDateRequired, nullptr},
        {" ", true, DateEntryOutcome::Unreadable, 0, kMsgDateInvalid, nullptr},
        {"01/15/2024", true, DateEntryOutcome::Accepted, D(2024, 1, 15), 0, "01/15/2024"},
        {"01/15/24", false, DateEntryOutcome::Accepted, D(2024, 1, 15), 0, "01/15/2024"},
        {"07/04/76", false, DateEntryOutcome::Accepted, D(1976, 7, 4), 0, "07/04/1976"},
        {"13/45/99", false, DateEntryOutcome::TwoDigitYearLeft, 0, kMsgDateInvalid, nullptr},
        {"02/30/2024", false, DateEntryOutcome::Unreadable, 0, kMsgDateInvalid, nullptr},
        {"next week", true, DateEntryOutcome::Unreadable, 0, kMsgDateInvalid, nullptr},
    };
    for (const Case &c : cases) {
        const DateEntry entry = ReadDateText(c.typed, c.required);
        EXPECT_EQ(c.outcome, entry.outcome) << '"' << c.typed << '"';
        // A date of 0 comes with accepted empty entries as well as refused ones, so callers have
        // to look at the outcome and not at the date alone.
        EXPECT_EQ(c.date, entry.date) << '"' << c.typed << '"';
        EXPECT_EQ(c.message, entry.message) << '"' << c.typed << '"';
        EXPECT_EQ(c.shown != nullptr, entry.rewritten) << '"' << c.typed << '"';
        // The text in shown is compared only when the entry was rewritten; otherwise the edit
        // keeps what was typed.
        if (c.shown != nullptr) {
            EXPECT_STREQ(c.shown, entry.shown);
        }
    }
}

}  // namespace
