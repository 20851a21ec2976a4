// Field values of fixtures: money and dates converted exactly, texts through the record code page,
// every kind written into the field's bytes, and read back in the same form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/records_catalog.h"
#include "fixture_json.h"
#include "fixture_values.h"
#include "tlv32.h"

namespace fixture {
namespace {

// Checks the conversions between the readable form of fixture values and the bytes stored in
// records. The money, date and text tests call the parsers and formatters directly; the field
// tests go through the catalog. There Field finds a field's description, Json parses the table's
// value, EncodeField writes it into a record buffer, and DecodeField turns the bytes back into
// JSON text that is encoded once more for comparison.
TEST(FixtureMoney, DecimalAmountsBecomeExactHundredths) {
    const struct {
        const char *text;
        int32_t hundredths;
    } cases[] = {
        {"12.50", 1250}, {"12.5", 1250}, {"0.05", 5},  {"-3", -300},   {"-0.01", -1}, {"0", 0},
        {"0.29", 29},    // 0.29 * 100 is 28.999... in binary floating point
        {"1.15", 115},   {"21474836.47", 2147483647}, {"-21474836.48", -2147483647 - 1},
    };
    for (const auto &c : cases) {
        // A start value that no case expects, so a parser that returns true without writing its
        // result is caught.
        int32_t value = -99;
        std::string problem;
        EXPECT_TRUE(ParseMoney(c.text, value, problem)) << c.text << ": " << problem;
        EXPECT_EQ(value, c.hundredths) << c.text;
        EXPECT_EQ(FormatMoney(c.hundredths).find('.') != std::string::npos, true);
        int32_t again = 0;
        EXPECT_TRUE(ParseMoney(FormatMoney(c.hundredths), again, problem) && again == c.hundredths) << c.text;
    }
    EXPECT_EQ(FormatMoney(1250), "12.50");
    // -5 / 100 is 0 in integer division, so the sign has to be written separately from the whole
    // part.
    EXPECT_EQ(FormatMoney(-5), "-0.05");
    EXPECT_EQ(FormatMoney(-2147483647 - 1), "-21474836.48");
}

TEST(FixtureMoney, RefusesAnythingButDigitsAndTwoDecimals) {
    // 21474836.48 is one hundredth above the largest int32, and the long row of nines overflows 64
    // bits as well, so both sizes of overflow must be noticed.
    for (const char *text : {"1.2.3", "1.234", "", "-", ".5", "1.", "1e3", "+1", " 1", "1,000.00", "21474836.48",
                             "99999999999999999999", "12.50 "}) {
        int32_t value = 7;
        std::string problem;
        EXPECT_FALSE(ParseMoney(text, value, problem)) << text;
        // A refused amount must leave the caller's value as it was.
        EXPECT_EQ(value, 7) << text;
        EXPECT_NE(problem.find("not an amount"), std::string::npos) << text << ": " << problem;
    }
}

TEST(FixtureDates, CalendarDaysBecomePackedDatesAndBack) {
    const struct {
        const char *text;
        int y, m, d;
    } cases[] = {{"2024-02-29", 2024, 2, 29}, {"1800-01-01", 1800, 1, 1}, {"1999-12-31", 1999, 12, 31},
                 {"9999-12-31", 9999, 12, 31}};
    for (const auto &c : cases) {
        int32_t packed = 0;
        std::string problem;
        ASSERT_TRUE(ParseDate(c.text, packed, problem)) << c.text << ": " << problem;
        // The expected number comes from TLV_DateIn, so dates written into fixtures agree with
        // those tlv32 computes.
        EXPECT_EQ(packed, TLV_DateIn(int16_t(c.y), int16_t(c.m), int16_t(c.d))) << c.text;
        EXPECT_EQ(FormatDate(packed), c.text);
    }
    int32_t packed = 5;
    std::string problem;
    // Empty text is a valid way to write no date: it succeeds and replaces the 5 with 0.
    EXPECT_TRUE(ParseDate("", packed, problem));
    EXPECT_EQ(packed, 0);
    EXPECT_EQ(FormatDate(0), "");
    EXPECT_EQ(FormatDate(-4), "");  // no calendar form: the dump writes the number itself
}

TEST(FixtureDates, RefusesWhatIsNoDayWrittenYyyyMmDd) {
    // 1799-12-31 is the day before the first packed date. The texts from 2024-1-01 onwards name
    // real days but break the required form.
    for (const char *text : {"2023-02-29", "2024-13-01", "2024-00-10", "1799-12-31", "2024-1-01", "01/02/2024",
                             "2024-01-01T00", "20240101", "2024/01/01"}) {
        int32_t packed = 0;
        std::string problem;
        EXPECT_FALSE(ParseDate(text, packed, problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

TEST(FixtureTexts, RecordsHoldWindows1252Bytes) {
    std::string bytes, problem;
    // The literals are split because a hex escape runs on through all hex digits that follow, so
    // \xB1 directly before the letter a would be read as one number.
    ASSERT_TRUE(Utf8ToRecordText("Pe\xC3\xB1" "a \xE2\x82\xAC" "5 \xE2\x80\x94", bytes, problem)) << problem;
    EXPECT_EQ(bytes, "Pe\xF1" "a \x80" "5 \x97");
    EXPECT_EQ(RecordTextToUtf8(bytes), "Pe\xC3\xB1" "a \xE2\x82\xAC" "5 \xE2\x80\x94");
    EXPECT_FALSE(Utf8ToRecordText("\xE6\x97\xA5", bytes, problem));  // U+65E5 has no single byte
    EXPECT_NE(problem.find("U+65E5"), std::string::npos) << problem;
    // The length is given because the constructor would otherwise stop at the zero byte, and the
    // refusal would go untested.
    EXPECT_FALSE(Utf8ToRecordText(std::string("a\0b", 3), bytes, problem));
}

// Looks a field up by record type and dotted name. Since it returns a value it cannot use the
// ASSERT macros, which need a void function; a miss is recorded as a failure and the static empty
// object is returned, so the reference stays valid after the call.
const FieldInfo &Field(const char *type, const char *name) {
    const RecordType *recordType = FindRecordType(type);
    EXPECT_NE(recordType, nullptr) << type;
    const FieldInfo *field = recordType ? recordType->findField(name) : nullptr;
    EXPECT_NE(field, nullptr) << type << "." << name;
    static const FieldInfo none{};
    return field ? *field : none;
}

JsonValue Json(const std::string &text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(text, value, error)) << text << ": " << error;
    return value;
}

std::string Hex(const uint8_t *bytes, int32_t n) {
    std::string out;
    char two[3];
    for (int32_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

struct Encoding {
    const char *type;
    const char *field;
    const char *json;
    const char *bytes;  // the field's bytes, in hexadecimal
};

TEST(FixtureFields, EveryKindLandsInItsBytesAndDumpsBackTheSame) {
    // Integers are little-endian: 12.50 is 1250 hundredths, or 0x04e2, stored as e2040000. A date
    // takes a calendar text or the bare packed number, which lets -7 through although it has no
    // calendar form. Provider codes may use all four bytes, so HYG1 has no terminator. Short texts
    // and lists are filled up with zeros.
    const Encoding cases[] = {
        {"patient", "status", "4", "04"},
        {"patient", "feeScheduleNumber", "-2", "feff"},
        {"patient", "patientId", "1001", "e9030000"},
        {"patient", "birthDate", "\"1800-01-02\"", "02000000"},
        {"patient", "birthDate", "-7", "f9ffffff"},
        {"account", "currentBalance", "12.50", "e2040000"},
        {"account", "currentBalance", "\"-0.01\"", "ffffffff"},
        {"patient", "lastName", "\"Smith\"", "536d697468000000000000000000000000000000" "00"},
        {"patient", "firstProviderId", "\"DR\"", "44520000"},
        {"patient", "privacyFlags", "2", "02"},
        {"patient", "medicalAlertBits", "[1, 0, 128]", "0100800000000000"},
        {"patient", "medicalAlertBits", "\"01ff\"", "01ff000000000000"},
        {"letterDefinition", "criteria.missedAppointmentFlags", "16", "1000"},
        {"letterDefinition", "criteria.remainingPaymentsRange", "[65535, 3]", "ffff0300"},
        {"letterDefinition", "criteria.birthdayRange", "[6, 6, 1]", "060006000100000000000000"},
        {"letterDefinition", "criteria.providers", "[\"DR\", \"HYG1\"]",
         "44520000" "48594731" "0000000000000000000000000000000000000000000000000000000000000000"},
        {"letterDefinition", "criteria.ccDueDateRange", "[\"\", \"1800-01-03\"]", "0000000003000000"},
        {"letterDefinition", "criteria.dataFieldsB", "[15, 3]", "0f03"},
        {"letterDefinition", "criteria.noteSearch[1].text", "\"crown\"", "63726f776e00000000000000000000000000000000000000"},
    };
    for (const Encoding &c : cases) {
        const FieldInfo &field = Field(c.type, c.field);
        // The 0xAA filling exposes bytes that EncodeField leaves unwritten, such as the padding
        // after a short text.
        std::vector<uint8_t> record(size_t(FindRecordType(c.type)->length), 0xAA);
        std::string problem;
        int32_t element = -1;
        ASSERT_TRUE(EncodeField(field, Json(c.json), record.data(), problem, element)) << c.field << ": " << problem;
        EXPECT_EQ(Hex(record.data() + field.offset, field.width), c.bytes) << c.type << "." << c.field << " = " << c.json;
        // Looks at the byte just after the field. For a field that ends the record the remainder
        // wraps the index to 0, which keeps it within the buffer.
        EXPECT_EQ(record[size_t(field.offset + field.width) % record.size()], 0xAA) << "wrote past " << c.field;
        std::vector<uint8_t> again(record.size(), 0xAA);
        ASSERT_TRUE(EncodeField(field, Json(DecodeField(field, record.data())), again.data(), problem, element))
            << DecodeField(field, record.data()) << ": " << problem;
        EXPECT_EQ(Hex(again.data() + field.offset, field.width), c.bytes) << "dumped as " << DecodeField(field, record.data());
    }
}

// One row of the refusal table. element is the index of the list entry at fault, or -1 when the
// value is refused as a whole; problem is a fragment that the message must contain.
struct Refusal {
    const char *type;
    const char *field;
    const char *json;
    int32_t element;
    const char *problem;
};

TEST(FixtureFields, ValuesOutsideTheirKindAreRefusedNamingTheProblem) {
    // Several rows lie one step past a limit: 32768 for int16, 21 characters where 20 fit. In the
    // provider list the second code is too long, so element is 1, but the byte list [256] reports
    // -1.
    const Refusal cases[] = {
        {"patient", "status", "256", -1, "out of range for uint8 (0 to 255)"},
        {"patient", "status", "-1", -1, "out of range"},
        {"patient", "feeScheduleNumber", "32768", -1, "out of range for int16"},
        {"patient", "patientId", "2147483648", -1, "out of range for int32"},
        {"patient", "patientId", "1.5", -1, "not a whole number"},
        {"patient", "patientId", "\"12\"", -1, "expected a whole number"},
        {"patient", "lastName", "\"abcdefghijklmnopqrstu\"", -1, "21 characters is longer than the field (at most 20)"},
        {"patient", "firstProviderId", "\"ABCDE\"", -1, "at most 4"},
        {"patient", "birthDate", "\"2023-02-29\"", -1, "no day of the calendar"},
        {"patient", "birthDate", "true", -1, "expected a date"},
        {"account", "currentBalance", "\"1.2.3\"", -1, "not an amount"},
        {"patient", "medicalAlertBits", "[1, 2, 3, 4, 5, 6, 7, 8, 9]", -1, "9 bytes do not fit"},
        {"patient", "medicalAlertBits", "\"0g\"", -1, "not hexadecimal"},
        {"patient", "medicalAlertBits", "[256]", -1, "0 to 255"},
        {"letterDefinition", "criteria.birthdayRange", "7", -1, "array of at most 6"},
        {"letterDefinition", "criteria.birthdayRange", "[1, 2, 3, 4, 5, 6, 7]", -1, "do not fit a list of 6"},
        {"letterDefinition", "criteria.ccDueDateRange", "[\"2024-01-01\"]", -1, "exactly two values"},
        {"letterDefinition", "criteria.providers", "[\"DR\", \"ABCDE\"]", 1, "at most 4"},
        {"letterDefinition", "criteria.birthdayRange", "[1, 70000]", 1, "out of range for int16"},
    };
    for (const Refusal &c : cases) {
        const FieldInfo &field = Field(c.type, c.field);
        std::vector<uint8_t> record(size_t(FindRecordType(c.type)->length), 0);
        std::string problem;
        // Neither -1 nor an index, so EncodeField itself must set element when it refuses.
        int32_t element = -9;
        EXPECT_FALSE(EncodeField(field, Json(c.json), record.data(), problem, element)) << c.field << " = " << c.json;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.field << " = " << c.json << ": " << problem;
        EXPECT_EQ(element, c.element) << c.field << " = " << c.json;
    }
}

}  // namespace
}  // namespace fixture
