// The range dialogs' decisions over typed texts and values, as tables of the cases that matter.
#include <gtest/gtest.h>

#include <cstring>

#include "criteria/range_checks.h"
#include "util/formats.h"

namespace {

// Trailing blanks go and leading ones stay, but a text of blanks alone keeps one: two blanks
// become one, not an empty text. Only a text of a single letter is upper-cased, so "s" becomes "S"
// while "ab" is left as it is.
TEST(NameRanges, NormaliseTrimAndFoldAsTheEditsAreRead) {
    struct Case {
        const char *typed;
        const char *read;
    } const cases[] = {
        {"s", "S"}, {"Smith  ", "Smith"}, {"  ", " "}, {" ", " "}, {"", ""}, {" Jones ", " Jones"}, {"ab", "ab"},
    };
    for (const Case &c : cases) EXPECT_EQ(NormalizeRangeName(c.typed), c.read) << '"' << c.typed << '"';
}

TEST(NameRanges, OpenBoundsOrderingAndCutting) {
    struct Case {
        const char *name;
        const char *from;
        const char *to;
        // Decides what "<ALL>" turns into. With Empty an open beginning becomes an empty text and
        // is not compared. With AllText the characters themselves are compared: '<' (0x3C) comes
        // after '1' (0x31) and the blank (0x20) but before 'B' (0x42), which is why "<ALL>" to
        // "1st Dental" is refused and "<ALL>" to "Brown" is not.
        OpenBound open;
        // Counts the closing zero, so a width of 10 keeps nine characters: "D0120-EXTRA" becomes
        // "D0120-EXT". The cut comes before the comparison, so "ABCDEFGHIZ" and "ABCDEFGHIA" end
        // up equal and are accepted, although uncut they would be reversed.
        size_t width;
        bool accepted;
        const char *storedFrom;
        const char *storedTo;
    } const cases[] = {
        {"open bounds stored empty", "<ALL>", "<ALL>", OpenBound::Empty, 32, true, "", ""},
        {"open bounds stored as <ALL>", "<ALL>", "<ALL>", OpenBound::AllText, 38, true, "<ALL>", "<ALL>"},
        {"one letter upper-cased, blanks trimmed", "a", "Smith   ", OpenBound::Empty, 32, true, "A", "Smith"},
        {"order ignores letter case", "smith", "SMITH", OpenBound::Empty, 32, true, "smith", "SMITH"},
        {"reversed names refused", "Young", "Adams", OpenBound::Empty, 32, false, "", ""},
        {"an open ending takes any beginning", "Zeta", "<ALL>", OpenBound::Empty, 32, true, "Zeta", ""},
        {"referred-by: <ALL> sorts after digits", "<ALL>", "1st Dental", OpenBound::AllText, 38, false, "", ""},
        {"referred-by: and after a blank", "<ALL>", " Brown", OpenBound::AllText, 38, false, "", ""},
        {"referred-by: but before letters", "<ALL>", "Brown", OpenBound::AllText, 38, true, "<ALL>", "Brown"},
        {"other ranges: an open beginning is empty, no test", "<ALL>", "1st Dental", OpenBound::Empty, 32, true, "",
         "1st Dental"},
        {"codes cut to the field", "D0120-EXTRA", "D9999-EXTRA", OpenBound::Empty, 10, true, "D0120-EXT",
         "D9999-EXT"},
        {"the cut texts are what is ordered", "ABCDEFGHIZ", "ABCDEFGHIA", OpenBound::Empty, 10, true, "ABCDEFGHI",
         "ABCDEFGHI"},
        {"an emptied ending is a bound below any name", "Smith", "", OpenBound::Empty, 32, false, "", ""},
        {"'_' sorts after the letters as the keys do", "_x", "zz", OpenBound::Empty, 32, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NameRangeCheck check = CheckNameRangeTexts(c.from, c.to, c.open, c.width);
        EXPECT_EQ(check.accepted, c.accepted);
        // For refused ranges the stored texts in the table are only fillers and are not compared.
        if (!c.accepted) continue;
        EXPECT_EQ(check.from, c.storedFrom);
        EXPECT_EQ(check.to, c.storedTo);
    }
}

// Only an ending of exactly 0 is open: 100 to 0 passes, but 500 to -1 is refused as reversed.
// Negative amounts are ordered as numbers, so -500 to -400 is in order and -400 to -500 is not.
TEST(DateAndAmountRanges, AnEndingOfZeroIsOpenAndEqualBoundsAreInOrder) {
    struct Case {
        int32_t from, to;
        bool inOrder;
    } const cases[] = {
        {100, 100, true}, {100, 99, false}, {100, 0, true}, {0, 0, true}, {0, 5, true}, {-500, -400, true},
        {-400, -500, false}, {500, -1, false},
    };
    for (const Case &c : cases) EXPECT_EQ(BoundsInOrder(c.from, c.to), c.inOrder) << c.from << ".." << c.to;
}

// Zero shows as an empty edit, not as "0.00". Amounts between -1.00 and 0 need their sign written
// separately, because -5 / 100 is 0 in integers and would lose it. The smallest int32_t is
// included because its positive counterpart does not fit the type.
TEST(DateAndAmountRanges, AmountsShowAsTheirEditTakesThem) {
    struct Case {
        int32_t hundredths;
        const char *shown;
    } const cases[] = {
        {0, ""}, {123450, "1234.50"}, {7, "0.07"}, {-5, "-0.05"}, {-399, "-3.99"}, {2147483647, "21474836.47"},
        {int32_t(-2147483647 - 1), "-21474836.48"},
    };
    for (const Case &c : cases) EXPECT_EQ(AmountEditText(c.hundredths), c.shown) << c.hundredths;
}

// Record order: from month, to month, from day, to day, from year, to year.
using Typed = std::array<uint32_t, 6>;

// The checks run in a fixed order: both months, both days, then the years. {12, 14, 32, 1, 0, 0}
// has a bad month and a bad day, and the month is the one reported. Years below 100 get 1900 added
// before they are compared, so 2000 to 99 becomes 2000 to 1999 and is refused.
TEST(BirthdayRanges, WhatIsStoredAndWhatIsRefused) {
    struct Case {
        const char *name;
        Typed typed;
        // When set, the six values must form two complete dates in order. An ending year of 0,
        // accepted otherwise as open, is then refused, and reversed years get
        // kMsgBirthdayAsDateRange with the focus on the ending day instead of the year order
        // message.
        bool asDateRange;
        int16_t message;  // 0: accepted
        // Compared only when the values are refused; the zeros in accepted cases are fillers.
        int focus;
        // Compared only when the values are accepted, so refused cases leave it empty.
        BirthdayValues stored;
    } const cases[] = {
        {"all empty: no filter", {0, 0, 0, 0, 0, 0}, false, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"months and days only keep both years 0", {12, 1, 15, 15, 0, 0}, false, 0, 0, {12, 1, 15, 15, 0, 0}},
        {"a year of 5 is 1905", {1, 2, 1, 1, 5, 2020}, false, 0, 0, {1, 2, 1, 1, 1905, 2020}},
        {"two-digit years both get 1900", {1, 2, 1, 1, 45, 99}, false, 0, 0, {1, 2, 1, 1, 1945, 1999}},
        {"an open ending year", {1, 2, 1, 1, 1990, 0}, false, 0, 0, {1, 2, 1, 1, 1990, 0}},
        {"month 13", {13, 1, 1, 1, 0, 0}, false, kMsgBirthdayMonth, kBirthdayFromMonth, {}},
        {"ending month checked after the beginning", {12, 14, 32, 1, 0, 0}, false, kMsgBirthdayMonth,
         kBirthdayToMonth, {}},
        {"months before days", {1, 1, 1, 32, 0, 0}, false, kMsgBirthdayDay, kBirthdayToDay, {}},
        {"ending year before beginning", {1, 1, 1, 1, 2000, 1999}, false, kMsgBirthdayYearOrder, kBirthdayFromYear,
         {}},
        {"after expansion: 99 is 1999, before 2000", {1, 1, 1, 1, 2000, 99}, false, kMsgBirthdayYearOrder,
         kBirthdayFromYear, {}},
        {"as date range: an empty value", {1, 12, 1, 31, 1990, 0}, true, kMsgBirthdayAsDateRange, kBirthdayToDay, {}},
        {"as date range: reversed years", {1, 12, 1, 31, 2000, 1990}, true, kMsgBirthdayAsDateRange, kBirthdayToDay,
         {}},
        {"as date range: same month and year, reversed days", {5, 5, 20, 10, 1990, 1990}, true,
         kMsgBirthdayAsDateRange, kBirthdayToDay, {}},
        {"as date range: same year, reversed months", {6, 5, 1, 30, 1990, 1990}, true, kMsgBirthdayAsDateRange,
         kBirthdayToDay, {}},
        {"as date range: month and day checks come first", {13, 5, 1, 30, 0, 0}, true, kMsgBirthdayMonth,
         kBirthdayFromMonth, {}},
        {"as date range: a whole range", {6, 5, 1, 30, 1990, 1991}, true, 0, 0, {6, 5, 1, 30, 1990, 1991}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BirthdayCheck check = CheckBirthdayValues(c.typed, c.asDateRange);
        EXPECT_EQ(check.accepted, c.message == 0);
        EXPECT_EQ(check.message, c.message);
        if (c.message != 0) {
            EXPECT_EQ(check.focus, c.focus);
        } else {
            EXPECT_EQ(check.stored, c.stored);
        }
    }
}

// Text that is not a plain number reads as 0, the same as an empty edit, so "1a" and "-3" count as
// nothing typed. Blanks around the digits are ignored, and a number too large becomes 65535
// instead of wrapping round. "0012" is decimal 12, not octal 10.
TEST(BirthdayRanges, TypedNumbers) {
    struct Case {
        const char *text;
        uint32_t value;
    } const cases[] = {{"", 0}, {"7", 7}, {" 12 ", 12}, {"1a", 0}, {"-3", 0}, {"99999999", 65535}, {"0012", 12}};
    for (const Case &c : cases) EXPECT_EQ(ReadBirthdayNumber(c.text), c.value) << '"' << c.text << '"';
}

// The two orders treat "<ALL>" in opposite ways: the city range takes it as open at the end, the
// zip range at the beginning, and on the other side each compares it as text. So "Boston" to
// "<ALL>" fails as a zip range because 'B' (0x42) comes after '<' (0x3C). An empty ending is open
// for both.
TEST(PlaceRanges, CityAndZipOrders) {
    struct Case {
        const char *from;
        const char *to;
        bool city, zip;
    } const cases[] = {
        {"Boston", "<ALL>", true, false},  // any city to an open ending; a zip ending of "<ALL>" is compared
        {"<ALL>", "02134", false, true},   // "<" comes after digits: only the zip range lets it through
        {"k1a0b1", "<ALL>", true, false},  // a postal code beginning with a letter sorts after "<ALL>"
        {"Boston", "", true, true},
        {"boston", "Boston", false, false},  // letter case counts
        {"Austin", "Boston", true, true},
        {"02134", "02134", true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CityRangeInOrder(c.from, c.to), c.city) << c.from << ".." << c.to;
        EXPECT_EQ(ZipRangeInOrder(c.from, c.to), c.zip) << c.from << ".." << c.to;
    }
}

// The length is judged after the separators are gone: "12345-6789" has ten characters but fits as
// nine digits, while ten digits are refused. Free text keeps its blank, as "SW1A 1AA" shows, and
// "<ALL>" goes through unchanged.
TEST(PlaceRanges, ZipBoundsAreStoredWithoutSeparatorsOrRefused) {
    struct Case {
        const char *shown;
        int16_t mode;
        bool fits;
        const char *stored;
    } const cases[] = {
        {"12345-6789", kZipCodes, true, "123456789"}, {"12345", kZipCodes, true, "12345"},
        {"<ALL>", kZipCodes, true, "<ALL>"},          {"", kZipCodes, true, ""},
        {"a1b-2c3", kPostalCodes, true, "a1b2c3"},    {"1234567890", kZipCodes, false, ""},
        {"SW1A 1AA", kFreeTextCodes, true, "SW1A 1AA"}, {"LONG FREE TEXT", kFreeTextCodes, false, ""},
    };
    for (const Case &c : cases) {
        // Set beforehand so that the empty bound has to be written as empty; a function that left
        // the string alone would fail here.
        std::string stored = "untouched";
        EXPECT_EQ(StoredZipBound(c.shown, c.mode, stored), c.fits) << c.shown;
        if (c.fits) {
            EXPECT_EQ(stored, c.stored) << c.shown;
        }
    }
}

// The block as bytes: 0 unused, 1-24 text 1, 25 operator, 26-49 text 2, 50 operator, 51-74 text 3.
struct NoteBlock {
    // Each term takes 25 bytes, its operator first and then 24 bytes of text, so the terms begin
    // at bytes 0, 25 and 50.
    NoteSearchTerm terms[3];
    NoteBlock() { std::memset(terms, 0x5A, sizeof terms); }  // every byte set: what is cleared shows
    const uint8_t *bytes() const { return reinterpret_cast<const uint8_t *>(terms); }
    // Checks from the given byte to the end of the block. The tests pass 0, 25 or 50, the start of
    // a term, to show that this term and those after it are cleared.
    bool zeroFrom(size_t first) const {
        for (size_t i = first; i < sizeof terms; ++i)
            if (bytes()[i] != 0) return false;
        return true;
    }
};

// Terms depend on the ones before them: once a term is dropped, the later ones go too, however
// complete they are. The entry's first operator joins texts 1 and 2 and is stored in front of text
// 2, at byte 25; the second is stored at byte 50 in front of text 3.
TEST(NoteSearch, TermsNeedTwoCharactersAndTheirOperator) {
    {
        NoteBlock block;
        StoreNoteSearch(NoteSearchEntry{{"x", "second", "third"}, kNoteOperatorAnd, kNoteOperatorOr}, block.terms);
        EXPECT_TRUE(block.zeroFrom(0)) << "a one-character text 1 clears the whole block, byte 0 too";
    }
    {
        NoteBlock block;
        StoreNoteSearch(NoteSearchEntry{{"crown  ", "bridge", "implant"}, kNoteOperatorNone, kNoteOperatorOr},
                        block.terms);
        // Still the 0x5A from the constructor. Only when text 1 itself is too short is this byte
        // cleared with the rest.
        EXPECT_EQ(block.bytes()[0], 0x5A) << "byte 0 is not the dialog's";
        EXPECT_EQ(block.terms[0].text.str(), "crown");
        EXPECT_TRUE(block.zeroFrom(25)) << "text 2 without AND or OR is dropped, and text 3 with it";
    }
    {
        NoteBlock block;
        StoreNoteSearch(NoteSearchEntry{{"crown", "b", "implant"}, kNoteOperatorOr, kNoteOperatorAnd}, block.terms);
        EXPECT_TRUE(block.zeroFrom(25)) << "a one-character text 2 drops terms 2 and 3";
    }
    {
        NoteBlock block;
        // Text 3 is long enough, but its operator is missing, so it alone is dropped and terms 1
        // and 2 stay.
        StoreNoteSearch(NoteSearchEntry{{"crown", "bridge ", "implant"}, kNoteOperatorOr, kNoteOperatorNone},
                        block.terms);
        EXPECT_EQ(block.terms[1].logicOperator, kNoteOperatorOr);
        EXPECT_EQ(block.terms[1].text.str(), "bridge");
        EXPECT_TRUE(block.zeroFrom(50));
    }
    {
        NoteBlock block;
        StoreNoteSearch(NoteSearchEntry{{"crown", "bridge", "implant  "}, kNoteOperatorAnd, kNoteOperatorOr},
                        block.terms);
        EXPECT_EQ(block.bytes()[25], kNoteOperatorAnd);
        EXPECT_EQ(block.bytes()[50], kNoteOperatorOr);
        EXPECT_EQ(block.terms[2].text.str(), "implant");
        // What follows each text must be zero up to the end of its field: after "crown" that is
        // everything from byte 5 on. Any 0x5A left there would mean that only the characters were
        // copied and the old contents stayed behind them.
        for (int term = 0; term < 3; ++term) {
            const size_t used = block.terms[term].text.length();
            for (size_t i = used; i < sizeof block.terms[term].text.bytes; ++i)
                EXPECT_EQ(block.terms[term].text.bytes[i], 0) << "term " << term << " byte " << i;
        }
    }
}

}  // namespace
