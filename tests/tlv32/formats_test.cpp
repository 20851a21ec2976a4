// Names, money and the other display forms, and the country modes.
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using tlv32test::ConfigFolder;

namespace {

// Checks the functions that turn stored values into display text in a buffer of the caller: names,
// money, percentages, identity numbers, phones and times. Pack calls TLV_PackName on a buffer
// filled with '#', so characters left unwritten before the terminator show up in the returned
// string. Names are tested in both directions, packed and split again. Labels and identity number
// grouping depend on the country, so the tests that rely on it create a ConfigFolder before their
// first call.
std::string Pack(const char *last, const char *first, const char *middle, int16_t maxLength = 40) {
    char out[64];
    std::memset(out, '#', sizeof out);
    TLV_PackName(out, last, first, middle, maxLength);
    return out;
}

TEST(Names, PackAsLastFirstAndInitialLeavingOutEmptyParts) {
    EXPECT_EQ(Pack("Smith", "John", "Q"), "Smith, John Q");
    EXPECT_EQ(Pack("Smith", "John", "Q."), "Smith, John Q");  // the initial is shown without its period
    EXPECT_EQ(Pack("Smith", "John", ""), "Smith, John");
    EXPECT_EQ(Pack("Smith", "", ""), "Smith");
    // With no first name the initial moves up behind the comma; with no last name, as in the next
    // row, the comma goes too.
    EXPECT_EQ(Pack("Smith", "", "Q"), "Smith, Q");
    EXPECT_EQ(Pack("", "John", "Q"), "John Q");
    EXPECT_EQ(Pack(" Smith ", " John", nullptr), "Smith, John");
    EXPECT_EQ(Pack("", "", ""), "");
}

TEST(Names, PackingIsCutToTheMaximumLessOne) {
    // The maximum counts the terminator: 8 leaves seven characters, "Smith, " with its trailing
    // space, and 1 leaves an empty text.
    EXPECT_EQ(Pack("Smith", "John", "Q", 8), "Smith, ");
    EXPECT_EQ(Pack("Smith", "John", "Q", 1), "");
    char out[4] = "abc";
    TLV_PackName(out, "Smith", "John", "Q", 0);  // no room at all: nothing written
    EXPECT_STREQ(out, "abc");
}

TEST(Names, ThePreferredNameStandsForTheFirstNameWhenGiven) {
    char out[200];
    EXPECT_STREQ(TLV_PackPrefName(out, "Smith", "Robert", "J", "Bob", 199), "Smith, Bob J");
    EXPECT_STREQ(TLV_PackPrefName(out, "Smith", "Robert", "J", "  ", 199), "Smith, Robert J");
    EXPECT_STREQ(TLV_PackPrefName(out, "Smith", "Robert", "J", nullptr, 199), "Smith, Robert J");
}

TEST(Names, UnpackSplitsThePackedFormWithinTheFieldSizes) {
    // A last word of one letter, with or without a period, becomes the middle initial; longer
    // words stay in the first name, so Mary Ann is kept together.
    struct Case {
        const char *packed, *last, *first, *middle;
    } cases[] = {
        {"Smith, John Q", "Smith", "John", "Q"},
        {"Smith, John Q.", "Smith", "John", "Q"},
        {"Smith,John", "Smith", "John", ""},
        {"Smith, Mary Ann", "Smith", "Mary Ann", ""},
        {"Smith, Mary Ann J", "Smith", "Mary Ann", "J"},
        {"Smith", "Smith", "", ""},
        {"  Smith ,  John   Q ", "Smith", "John", "Q"},
        {"Abcdefghijklmnopqrstuvwxyz, Bartholomew-Alexander Z", "Abcdefghijklmnopqrst", "Bartholomew-Ale", "Z"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        // TLV_UnpackName is given no lengths, so the buffers must have the sizes it expects: 20,
        // 15 and 1 characters plus a terminator. The longest row is cut to them.
        char last[21], first[16], middle[2];
        TLV_UnpackName(c.packed, last, first, middle);
        EXPECT_STREQ(last, c.last) << c.packed;
        EXPECT_STREQ(first, c.first) << c.packed;
        EXPECT_STREQ(middle, c.middle) << c.packed;
    }
}

TEST(Names, UnpackingUndoesPacking) {
    // The trip back works because these parts fit the field sizes and no first name ends in a
    // one-letter word, which would be taken for the initial.
    const char *names[][3] = {{"O'Brien", "Sean", "P"}, {"Van Dyke", "Dick", ""}, {"Lee", "Ann Marie", "K"}};
    for (const auto &name : names) {
        char last[21], first[16], middle[2];
        TLV_UnpackName(Pack(name[0], name[1], name[2]).c_str(), last, first, middle);
        EXPECT_STREQ(last, name[0]);
        EXPECT_STREQ(first, name[1]);
        EXPECT_STREQ(middle, name[2]);
    }
}

TEST(Formats, MoneyHasDollarsThousandsAndCents) {
    // The sign stands before the dollar: -123456 gives -$1,234.56. The lowest int32 has no
    // positive counterpart of the same type, so it cannot simply be negated before formatting.
    struct Case {
        int32_t hundredths;
        const char *shown;
    } cases[] = {{0, "$0.00"},          {5, "$0.05"},           {123456, "$1,234.56"},
                 {-123456, "-$1,234.56"}, {100000000, "$1,000,000.00"}, {-99, "-$0.99"},
                 {INT32_MAX, "$21,474,836.47"}, {INT32_MIN, "-$21,474,836.48"}};
    for (const Case &c : cases) {
        char out[32];
        EXPECT_STREQ(TLV_FormatMoney(out, c.hundredths), c.shown) << c.hundredths;
    }
}

TEST(Formats, PercentFromHundredths) {
    char out[32];
    EXPECT_STREQ(TLV_FormatPercent(out, 1250), "12.50%");
    EXPECT_STREQ(TLV_FormatPercent(out, 5), "0.05%");
    EXPECT_STREQ(TLV_FormatPercent(out, -10000), "-100.00%");
}

TEST(Formats, SocialSecurityNumbersOfNineDigitsAreGrouped) {
    ConfigFolder config;  // the default country
    char out[32];
    EXPECT_STREQ(TLV_FormatSS(out, "123456789"), "123-45-6789");
    EXPECT_STREQ(TLV_FormatSS(out, "123-45-6789"), "123-45-6789");
    EXPECT_STREQ(TLV_FormatSS(out, "12345"), "12345");
    EXPECT_STREQ(TLV_FormatSS(out, ""), "");
    // Longer text is cut to 31 characters, which with the terminator fill the 32 bytes.
    EXPECT_STREQ(TLV_FormatSS(out, "A very long stored number of forty characters"), "A very long stored number of fo");
}

TEST(Formats, SocialSecurityNumbersForAGivenCountry) {
    ConfigFolder config;  // the profile's country (1) is not the one asked for
    // Country 2 groups nine digits by threes, 1 and 61 as 3-2-4. The profile's country would give
    // 3-2-4, so the first row shows that the argument wins.
    struct Case {
        int32_t country;
        const char *stored, *shown;
    } cases[] = {
        {2, "123456789", "123-456-789"},
        {2, "12345", "12345"},
        {1, "123456789", "123-45-6789"},
        {61, " 123456789 ", "123-45-6789"},
    };
    for (const Case &c : cases) {
        char out[32];
        EXPECT_STREQ(TLV_FormatSSFor(out, c.stored, c.country), c.shown) << c.country << " " << c.stored;
    }
}

TEST(Formats, PhonesOfSevenAndTenDigitsAreGroupedOthersStayAsStored) {
    char out[32];
    EXPECT_STREQ(TLV_FormatPhone(out, "5551234567"), "(555) 123-4567");
    EXPECT_STREQ(TLV_FormatPhone(out, "1234567"), "123-4567");
    EXPECT_STREQ(TLV_FormatPhone(out, "555-1234"), "555-1234");
    EXPECT_STREQ(TLV_FormatPhone(out, "55512345678"), "55512345678");
    EXPECT_STREQ(TLV_FormatPhone(out, "1234567890123456789"), "123456789012345");  // at most 15 are read
    EXPECT_STREQ(TLV_FormatPhone(out, ""), "");
}

TEST(Formats, TimesAreTwelveHourTextWithTheirHalfOfTheDay) {
    // The text does not say which half of the day it means, so callers need the result: 1 before
    // noon, 2 from noon on, 0 for an invalid time. Hour 0 and hour 12 both read 12:00 and differ
    // in the result alone.
    struct Case {
        uint8_t hour, minute;
        int16_t result;
        const char *shown;
    } cases[] = {{0, 0, 1, "12:00"}, {9, 5, 1, "9:05"}, {11, 59, 1, "11:59"}, {12, 0, 2, "12:00"},
                 {13, 30, 2, "1:30"}, {23, 59, 2, "11:59"}, {24, 0, 0, ""}, {10, 60, 0, ""}, {255, 255, 0, ""}};
    for (const Case &c : cases) {
        char out[32] = "x";
        uint8_t stored[2] = {c.hour, c.minute};
        EXPECT_EQ(TLV_FormatPackTime(out, stored, 1), c.result) << int(c.hour) << ":" << int(c.minute);
        EXPECT_STREQ(out, c.shown) << int(c.hour) << ":" << int(c.minute);
    }
    char out[32];
    EXPECT_LE(TLV_FormatPackTime(out, nullptr, 1), 0);
}

TEST(Formats, OnlyTheNoPhoneCallsRequestWithholdsPhones) {
    char out[32] = "";
    EXPECT_EQ(TLV_CheckForPrivatePhone(0x02, out), 0);  // "No correspondence" alone
    EXPECT_STREQ(out, "");
    // Bit 0x04 decides; 0xFF below shows that other bits set beside it do not cancel it.
    EXPECT_NE(TLV_CheckForPrivatePhone(0x04, out), 0);
    EXPECT_STREQ(out, "Private");
    EXPECT_NE(TLV_CheckForPrivatePhone(0xFF, out), 0);
}

TEST(Country, TheDefaultIsTheUnitedStates) {
    ConfigFolder config;
    EXPECT_EQ(TLV_GetCountryCode(), 1);
    EXPECT_EQ(TLV_GetCountryMode(0), 0);
    EXPECT_STREQ(TLV_GetString(0), "SS #");
    EXPECT_STREQ(TLV_GetString(1), "State");
    EXPECT_STREQ(TLV_GetString(2), "Zip Code");
    EXPECT_STREQ(TLV_GetString(10), "&SS #");
    EXPECT_STREQ(TLV_GetString(3), "");
}

#if !defined(_WIN32)
// The Windows build reads the country from the Windows profile; natively it is TOLVANE.INI's.
TEST(Country, CodesChooseTheModeTheLabelsAndTheNumberForm) {
    // The mode alone does not fix the labels: 61, 64 and 44 share mode 2, yet 44 keeps the default
    // labels. In this table only country 2 groups the number by threes.
    struct Case {
        int code;
        int16_t mode;
        const char *identifier, *state, *zip, *button, *socialNumber;
    } cases[] = {
        {1, 0, "SS #", "State", "Zip Code", "&SS #", "123-45-6789"},
        {2, 1, "SIN", "Province", "Postal Code", "&SIN", "123-456-789"},
        {61, 2, "Medicare #", "State", "Postcode", "Me&dicare #", "123-45-6789"},
        {64, 2, "Medicare #", "State", "Postcode", "Me&dicare #", "123-45-6789"},
        {44, 2, "SS #", "State", "Zip Code", "&SS #", "123-45-6789"},
    };
    ConfigFolder config;
    for (const Case &c : cases) {
        // The file is rewritten for each row within one process, so the country has to be read
        // again on later calls; a value kept from the first row would fail the second.
        config.WriteFile("TOLVANE.INI", "[Intl]\niCountry=" + std::to_string(c.code) + "\n");
        EXPECT_EQ(TLV_GetCountryCode(), c.code);
        EXPECT_EQ(TLV_GetCountryMode(0), c.mode) << c.code;
        EXPECT_STREQ(TLV_GetString(0), c.identifier) << c.code;
        EXPECT_STREQ(TLV_GetString(1), c.state) << c.code;
        EXPECT_STREQ(TLV_GetString(2), c.zip) << c.code;
        EXPECT_STREQ(TLV_GetString(10), c.button) << c.code;
        char out[32];
        EXPECT_STREQ(TLV_FormatSS(out, "123456789"), c.socialNumber) << c.code;
    }
}
#endif

}  // namespace
