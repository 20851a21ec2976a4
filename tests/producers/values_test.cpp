// The value forms of the merge fields, on their own: names, initials, times, rates, money sums and
// city lines.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "mergefile/field_producers_values.h"
#include "mergefile/merge_line.h"
#include "util/formats.h"

namespace {

// Holds literal inputs against the exact text the value functions give. The name functions return
// a string, while the Append functions add one field to the end of the caller's line: the value in
// quotes, then a tab. A value that cannot be shown still yields an empty pair of quotes and its
// tab, so the columns after it keep their places.
TEST(FieldValues, Names) {
    struct Case {
        const char *first, *initial, *last, *person;
    };
    // The person form keeps its blank after an empty first name, as an empty record composes.
    const Case persons[] = {
        {"Claire", "A", "Moreau", "Claire A. Moreau"},
        {"Ben", "", "Okafor", "Ben Okafor"},
        {"", "", "Okafor", " Okafor"},
        {"", "", "", " "},
    };
    for (const Case &c : persons) EXPECT_EQ(PersonName(c.first, c.initial, c.last), c.person);

    // A packed name is the last name, a comma, then the rest. A single letter at the end counts as
    // the initial and gets a period, but the longer "Marie" stays with the first name. Without a
    // comma the text is shown unchanged.
    struct Unpacked {
        const char *packed, *shown;
    };
    const Unpacked unpacked[] = {
        {"Smith, Anna Q", "Anna Q. Smith"},
        {"Smith, Anna", "Anna Smith"},
        {"Smith", "Smith"},
        {"Novak, Eva Marie", "Eva Marie Novak"},
        {"", ""},
    };
    for (const Unpacked &c : unpacked) EXPECT_EQ(UnpackedName(c.packed), c.shown) << c.packed;

    EXPECT_EQ(InitialWithPeriod("J"), "J.");
    EXPECT_EQ(InitialWithPeriod(""), "");
}

TEST(FieldValues, TimesRatesAndMoney) {
    // Hours run from 0 to 23: 0 shows as 12am and 12 as 12pm. Hour 24 and minute 60 are out of
    // range and leave the field empty.
    struct Time {
        uint8_t hour, minute;
        const char *field;
    };
    const Time times[] = {
        {9, 5, "\"9:05am\"\t"},  {14, 30, "\"2:30pm\"\t"}, {0, 0, "\"12:00am\"\t"},
        {12, 0, "\"12:00pm\"\t"}, {23, 59, "\"11:59pm\"\t"}, {24, 0, "\"\"\t"}, {10, 60, "\"\"\t"},
    };
    for (const Time &t : times) {
        std::string line;
        AppendTimeField(line, t.hour, t.minute);
        EXPECT_EQ(line, t.field) << int(t.hour) << ":" << int(t.minute);
    }

    // Halves round away from zero: 18125 is 18.125% and shows as 18.13, 18124 shows as 18.12, and
    // -2505 shows as -2.51.
    struct Rate {
        int32_t thousandths;
        const char *field;
    };
    // The agreement counts thousandths of a percent (18000 is 18%); the last one is rounded.
    const Rate rates[] = {
        {18000, "\"18.00%\"\t"}, {1500, "\"1.50%\"\t"}, {18125, "\"18.13%\"\t"}, {18124, "\"18.12%\"\t"},
        {0, "\"0.00%\"\t"},       {-2505, "\"-2.51%\"\t"},
    };
    for (const Rate &r : rates) {
        std::string line;
        AppendRateField(line, r.thousandths);
        EXPECT_EQ(line, r.field) << r.thousandths;
    }

    std::string line;
    AppendMoneyField(line, 103250);
    AppendMoneyField(line, -5);
    // The product is 8589934588 cents, so the cast must come before the multiplication. The field
    // shows 2147483647 cents, the largest 32-bit value, as a cap.
    AppendMoneyField(line, int64_t(std::numeric_limits<int32_t>::max()) * 4);  // four full buckets
    AppendDateField(line, 0);
    AppendNumberField(line, -1);
    EXPECT_EQ(line, "\"$1,032.50\"\t\"-$0.05\"\t\"$21,474,836.47\"\t\"\"\t\"-1\"\t");
}

TEST(FieldValues, CityLines) {
    struct Case {
        std::string city, state, zip, field;
    };
    // These fill the line to its limit: 50 + 2 + 20 + 1 is 73 characters before the zip code, so
    // seven digits make 80 and still fit. A longer line is not cut; its field is left empty.
    const std::string city50(50, 'c'), state20(20, 's');
    const Case cases[] = {
        {"Springfield", "IL", "62704", "\"Springfield, IL 62704\"\t"},
        {"Springfield", "IL", "627040001", "\"Springfield, IL 62704-0001\"\t"},
        {"", "", "", "\",  \"\t"},
        {city50, state20, "1234567", "\"" + city50 + ", " + state20 + " 1234567\"\t"},
        {city50, state20, "12345678", "\"\"\t"},  // 81 characters
    };
    for (const Case &c : cases) {
        std::string line;
        AppendCityLineField(line, c.city, c.state, c.zip, kZipCodes);
        EXPECT_EQ(line, c.field) << c.city << "|" << c.state << "|" << c.zip;
    }
}

}  // namespace
