// Names, money, zip and state codes, and the text rules of the dialogs.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "util/formats.h"

namespace {

// Checks the helpers that turn typed names, money, zip and state codes, words and file names into
// stored or shown text. Most tests walk a table in which a nullptr marks input to be refused.
// Output buffers usually start with a marker text, so an expected empty string proves that the
// helper cleared the buffer itself. The money tests build on one another: normalised text first,
// then the amount in hundredths, then the outcome and message for an entry.
TEST(Names, LastNameAloneWhenNoFirstName) {
    char out[8];
    // Without a first name the middle initial is dropped too, and no comma is written.
    EXPECT_STREQ("Smith", PackNameOrLast(out, "Smith", "", "Q", sizeof out));
    // Eight bytes leave room for seven characters and the terminator, so a long last name is cut
    // and not refused.
    EXPECT_STREQ("Abernat", PackNameOrLast(out, "Abernathy-Jones", "", "", sizeof out));
    char wide[40];
    EXPECT_STREQ("Smith, John Q", PackNameOrLast(wide, "Smith", "John", "Q", sizeof wide));
}

TEST(Money, NormalizeMoneyText) {
    struct Case { const char *typed, *normalized; };  // normalized nullptr: refused
    // Dollar sign, commas and outer blanks are dropped and two decimals are always written.
    // Surplus decimals are cut, not rounded: -3.999 becomes -3.99. Two limits apply, 19 characters
    // as typed and 11 once normalised.
    const Case cases[] = {
        {"$1,234.5", "1234.50"},
        {"7", "7.00"},
        {"-3.999", "-3.99"},
        {"", ""},
        {".5", ".50"},
        {"5.", "5.00"},
        {"12,345,678.90", "12345678.90"},  // 11 characters: the longest kept
        {"99999999.99", "99999999.99"},
        {"999999999.99", nullptr},          // 12 characters
        {"1234567890", nullptr},            // 1234567890.00 is 13
        {"   $   1,234.56    ", "1234.56"}, // 19 characters typed
        {"               12345", nullptr},  // 20 characters typed
        {"(5.00)", nullptr},
        {"1.2.3", nullptr},
        {"1..5", nullptr},
        {"--5", nullptr},
        {"5-", nullptr},
        {"12a", nullptr},
        {"1e5", nullptr},
    };
    for (const Case &c : cases) {
        char out[kMoneyTextSize] = "untouched";
        EXPECT_EQ(c.normalized != nullptr ? 1 : 0, NormalizeMoneyText(out, c.typed)) << '"' << c.typed << '"';
        // A refusal empties the buffer, unlike NormalizeDateText, which leaves it alone.
        EXPECT_STREQ(c.normalized != nullptr ? c.normalized : "", out) << '"' << c.typed << '"';
    }
}

TEST(Money, ParseMoney) {
    struct Case { const char *typed; int32_t hundredths; };
    // Amounts are in hundredths and must fit an int32_t: 21474836.47 becomes 2147483647, the
    // largest value, and one hundredth more is refused. Text that NormalizeMoneyText accepts can
    // therefore still fail here, as 99999999.99 does.
    const Case cases[] = {
        {"12,345,678.90", 1234567890},
        {"21474836.47", 2147483647},
        {"21474836.48", kMoneyRefused},
        {"99999999.99", kMoneyRefused},
        {"-9999999.99", -999999999},
        {"$1,234.5", 123450},
        {"-3.999", -399},
        {"0.01", 1},
        {"-.5", -50},
        {"", 0},
        {"1234567890", kMoneyRefused},
        {"(5.00)", kMoneyRefused},
        {"1.2.3", kMoneyRefused},
        {"1..5", kMoneyRefused},
    };
    for (const Case &c : cases) EXPECT_EQ(c.hundredths, ParseMoney(c.typed)) << '"' << c.typed << '"';
}

// -200000.00 is an amount even though ParseMoney's refusal value has the same number.
TEST(Money, TryParseMoneyTellsRefusalFromAmount) {
    int32_t amount = 1;
    // The return value carries the refusal, so every int32_t remains usable as an amount.
    EXPECT_EQ(1, TryParseMoney("-200,000.00", &amount));
    EXPECT_EQ(-20000000, amount);
    EXPECT_EQ(0, TryParseMoney("1.2.3", &amount));
}

TEST(Money, ReadMoneyText) {
    struct Case {
        const char *typed;
        bool required;
        MoneyEntryOutcome outcome;
        int32_t amount;
        int16_t message;
    };
    // An empty entry is an amount of 0 unless one is required; then it is Missing, with a message
    // different from that for unreadable text.
    const Case cases[] = {
        {"", false, MoneyEntryOutcome::Accepted, 0, 0},
        {"", true, MoneyEntryOutcome::Missing, 0, kMsgMoneyRequired},
        {"$12.5", true, MoneyEntryOutcome::Accepted, 1250, 0},
        {"-200000.00", false, MoneyEntryOutcome::Accepted, -20000000, 0},
        {"abc", false, MoneyEntryOutcome::Refused, 0, kMsgMoneyInvalid},
        {"1.2.3", false, MoneyEntryOutcome::Refused, 0, kMsgMoneyInvalid},
        // a whole entry longer than 19 characters, never its first 19 ("1234")
        {"               12345", false, MoneyEntryOutcome::Refused, 0, kMsgMoneyInvalid},
    };
    for (const Case &c : cases) {
        const MoneyEntry entry = ReadMoneyText(c.typed, c.required);
        EXPECT_EQ(c.outcome, entry.outcome) << '"' << c.typed << '"';
        // Missing, refused and empty accepted entries all carry an amount of 0, so only the
        // outcome tells them apart.
        EXPECT_EQ(c.amount, entry.amount) << '"' << c.typed << '"';
        EXPECT_EQ(c.message, entry.message) << '"' << c.typed << '"';
    }
}

TEST(Zip, StoredAndShownByCountryMode) {
    struct Case {
        int16_t mode;
        const char *typed, *stored, *shown;  // stored nullptr: refused
    };
    // Zip mode strips blanks and dashes, and shows a dash only when nine characters are stored:
    // 123456789 becomes 12345-6789, while 1234567 stays whole. Postal mode splits six characters
    // after the third and keeps their case. Both limit the typed length as well as the stored one,
    // so 12345 - 6789 is refused although nine digits remain. Free text is kept as typed.
    const Case cases[] = {
        {kZipCodes, "12345 6789", "123456789", "12345-6789"},
        {kZipCodes, "12345-6789", "123456789", "12345-6789"},
        {kZipCodes, "12345", "12345", "12345"},
        {kZipCodes, "1234567", "1234567", "1234567"},
        {kZipCodes, "abcde", "abcde", "abcde"},
        {kZipCodes, "", "", ""},
        {kZipCodes, "1234567890", nullptr, ""},    // 10 digits
        {kZipCodes, "12345 - 6789", nullptr, ""},  // 12 characters typed
        {kPostalCodes, "a1b 2c3", "a1b2c3", "a1b-2c3"},
        {kPostalCodes, "A1B-2C3", "A1B2C3", "A1B-2C3"},
        {kPostalCodes, "a1b2c3d", nullptr, ""},    // 7 left
        {kPostalCodes, "a1b 2c3 x", nullptr, ""},  // 9 typed
        {kFreeTextCodes, "SW1A 1AA", "SW1A 1AA", "SW1A 1AA"},
        {kFreeTextCodes, "12345 6789", "12345 6789", "12345 6789"},
    };
    for (const Case &c : cases) {
        char stored[16] = "untouched";
        EXPECT_EQ(c.stored != nullptr ? 1 : 0, ParseZip(stored, sizeof stored, c.typed, c.mode))
            << c.mode << " \"" << c.typed << '"';
        EXPECT_STREQ(c.stored != nullptr ? c.stored : "", stored) << c.mode << " \"" << c.typed << '"';
        char shown[16] = "untouched";
        // FormatZip is given the typed text, not the stored one, so it has to cope with separators
        // itself and give an empty string for what ParseZip refuses.
        FormatZip(shown, sizeof shown, c.typed, c.mode);
        EXPECT_STREQ(c.shown, shown) << c.mode << " \"" << c.typed << '"';
    }
}

TEST(Zip, NeverWritesPastTheField) {
    // Six bytes hold five characters and the terminator. ParseZip refuses a code that does not fit
    // instead of storing part of it, while FormatZip cuts it to 12345.
    char field[6];
    EXPECT_EQ(0, ParseZip(field, sizeof field, "123456789", kZipCodes));
    EXPECT_STREQ("", field);
    EXPECT_EQ(0, ParseZip(field, sizeof field, "a free text code", kFreeTextCodes));
    EXPECT_STREQ("", field);
    FormatZip(field, sizeof field, "123456789", kZipCodes);
    EXPECT_STREQ("12345", field);
}

TEST(StateCodes, LettersInCapitals) {
    struct Case {
        int32_t country;
        const char *typed;
        int16_t valid;
        const char *code;
    };
    // Country 61 takes two or three letters; 1 and 64 refuse three. An empty code is valid, but a
    // single letter, a digit or a dot is not.
    const Case cases[] = {
        {1, "ca", 1, "CA"}, {1, "Ny", 1, "NY"}, {1, "", 1, ""}, {1, "c", 0, ""}, {1, "nsw", 0, ""},
        {1, "c1", 0, ""},   {1, "c.", 0, ""},   {2, "on", 1, "ON"},
        {61, "nsw", 1, "NSW"}, {61, "wa", 1, "WA"}, {61, "abcd", 0, ""}, {61, "n5w", 0, ""},
        {64, "nsw", 0, ""},
    };
    for (const Case &c : cases) {
        char code[4] = "xx";
        EXPECT_EQ(c.valid, CheckStateCode(code, c.typed, c.country)) << c.country << " \"" << c.typed << '"';
        EXPECT_STREQ(c.code, code) << c.country << " \"" << c.typed << '"';
    }
}

TEST(TextRules, Trims) {
    struct Case { const char *text, *leading, *trailing; };
    const Case cases[] = {
        {"   ab c ", "ab c ", "   ab c"}, {"ab", "ab", "ab"}, {"   ", "", ""}, {"", "", ""}, {" a", "a", " a"},
    };
    for (const Case &c : cases) {
        char text[16];
        // Both trims work in place, so the text is copied afresh before the second one.
        std::strcpy(text, c.text);
        TrimLeadingBlanks(text);
        EXPECT_STREQ(c.leading, text) << '"' << c.text << '"';
        std::strcpy(text, c.text);
        TrimTrailingBlanks(text);
        EXPECT_STREQ(c.trailing, text) << '"' << c.text << '"';
    }
}

TEST(TextRules, Capitalization) {
    struct Case { const char *text, *words, *entry; };  // CapitalizeWords, CapitalizeText
    // Only a blank starts a new word, so the letters after an apostrophe, a dot or a digit stay
    // small. Capitals already inside a word are kept, and mcDonald is not changed at all.
    // CapitalizeText also drops leading blanks but keeps double blanks between words.
    const Case cases[] = {
        {"dr smith jones", "Dr Smith Jones", "Dr Smith Jones"},
        {"McDonald", "McDonald", "McDonald"},
        {"mcDonald", "mcDonald", "mcDonald"},
        {"  two  blanks", "  Two  Blanks", "Two  Blanks"},
        {"o'neil 3rd st", "O'neil 3rd St", "O'neil 3rd St"},
        {"recall.out", "Recall.out", "Recall.out"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        CapitalizeWords(text);
        EXPECT_STREQ(c.words, text) << '"' << c.text << '"';
        std::strcpy(text, c.text);
        CapitalizeText(text);
        EXPECT_STREQ(c.entry, text) << '"' << c.text << '"';
    }
}

TEST(TextRules, FileNames) {
    // Windows reserves device names whatever extension follows, so the part before the first dot
    // decides, with blanks at its end ignored: Con.tar.gz and prn .out are both refused.
    const char *const refused[] = {
        "Con", "con", "LPT3", "lpt1", "aux", "PRN", "com1", "COM2", "com3", "lpt2", "NUL", "nul",
        // every device name, with an extension too, in any case
        "com4", "COM9", "lpt9", "aux.out", "NUL.txt", "Con.tar.gz", "prn .out", "nul ",
        "a:b", "a<b", "a>b", "a\"b", "a|b",
        // a name must stay inside the folder it is joined to
        "..\\..\\x.out", "../x.out", "C:\\Windows\\x", "sub\\x.out", "sub/x.out", "\\x.out", "C:x.out",
        ".", "..", "...",
    };
    for (const char *name : refused) EXPECT_EQ(0, IsValidFileName(name)) << name;
    // These only resemble refused names: com10 and console merely begin like a device, out.nul has
    // one as its extension, and x..y has dots but does not consist of them.
    const char *const accepted[] = {"letters.doc", "recall.out", ".out", "x..y", "com10", "com0", "console",
                                    "my letter.doc", "auxiliary.out", "nul_report.out", "out.nul"};
    for (const char *name : accepted) EXPECT_EQ(1, IsValidFileName(name)) << name;
}

}  // namespace
