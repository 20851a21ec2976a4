/*
 * Converts field values between their JSON form and the fixed-width bytes of a record, in both
 * directions. EncodeField and DecodeField locate the field and walk its list or range;
 * EncodeElement and DecodeElement then choose the conversion by the field's kind. Numbers are
 * stored lowest byte first, and texts are stored in Windows-1252 while JSON has them in UTF-8. No
 * state is kept between calls. A refused value returns false with a reason in problem, to which
 * the caller adds the place.
 */
#include "fixture_values.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "tlv32.h"

namespace fixture {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/* Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined, which
 * stand for the control characters of the same number. */
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80 to 0x9F equal their code point. Inside, 0x80 gives U+20AC from the table,
// while 0x81 has a 0 entry and gives U+0081.
uint32_t CodePointOfByte(uint8_t b) {
    if (b < 0x80 || b > 0x9F) return b;
    return kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : b;
}

/* The byte of a code point, or -1 when the code page has none. */
int ByteOfCodePoint(uint32_t cp) {
    // Code points 0x80 to 0x9F must go through the table: U+0081 finds byte 0x81, but U+0080 finds
    // none, since byte 0x80 already stands for U+20AC. U+2019 is entry 18 and gives 0x92.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i) {
        const uint32_t mapped = kCp1252High[i] ? kCp1252High[i] : uint32_t(0x80 + i);
        if (mapped == cp) return 0x80 + i;
    }
    return -1;
}

// Three bytes are the longest form needed, because CodePointOfByte returns nothing above 0xFFFF:
// U+20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct IntegerRange {
    int64_t low;
    int64_t high;
};

IntegerRange RangeOf(FieldKind kind, int32_t width) {
    switch (kind) {
    case FieldKind::Int8: return {-128, 127};
    case FieldKind::UInt8: return {0, 255};
    case FieldKind::Int16: return {-32768, 32767};
    case FieldKind::UInt16: return {0, 65535};
    // One byte gives 0 to 255, four give 0 to 4294967295. EncodeElement sends bit fields this way
    // only up to four bytes, which keeps the shift well inside int64_t.
    case FieldKind::Bits: return {0, (int64_t(1) << (8 * width)) - 1};
    default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

void PutLittleEndian(uint8_t *at, int32_t width, int64_t value) {
    // The cast to unsigned makes the shift of a negative number well defined and keeps its two's
    // complement bytes: -2 in two bytes is FE FF.
    for (int32_t i = 0; i < width; ++i) at[i] = uint8_t(uint64_t(value) >> (8 * i));
}

int64_t GetLittleEndian(const uint8_t *at, int32_t width, bool isSigned) {
    uint64_t v = 0;
    for (int32_t i = 0; i < width; ++i) v |= uint64_t(at[i]) << (8 * i);
    // Copies the sign bit into the bits above the field: FE FF in two bytes is 0xFFFE with bit 15
    // set, so it becomes -2. A width of 8 is left out because it has no bits above and a shift by
    // 64 is undefined.
    if (isSigned && width < 8 && (v >> (8 * width - 1)) & 1) v |= ~uint64_t(0) << (8 * width);
    return int64_t(v);
}

bool IsSigned(FieldKind kind) {
    return kind == FieldKind::Int8 || kind == FieldKind::Int16 || kind == FieldKind::Int32 ||
           kind == FieldKind::Date || kind == FieldKind::Money;
}

bool EncodeInteger(const FieldInfo &field, const JsonValue &value, uint8_t *at, std::string &problem) {
    int64_t number = 0;
    // The check works on the number's text, so 2.0 and 1e3 are refused as not whole even though
    // their value is.
    if (!value.isNumber() || !ParseInteger(value.text, number)) {
        problem = value.isNumber() ? Quoted(value.text) + " is not a whole number"
                                   : std::string("expected a whole number, found ") + JsonKindName(value.kind);
        return false;
    }
    // The limits are those of one element, and the test comes before the write, so a refused
    // number leaves the record's bytes as they were.
    const IntegerRange range = RangeOf(field.kind, field.elementWidth());
    if (number < range.low || number > range.high) {
        problem = "the value " + value.text + " is out of range for " + FieldKindName(field.kind) + " (" +
                  std::to_string(range.low) + " to " + std::to_string(range.high) + ")";
        return false;
    }
    PutLittleEndian(at, field.elementWidth(), number);
    return true;
}

// Takes either a date string or the packed number itself. A number is checked for 32 bits but not
// against the calendar, so the plain number DecodeElement prints for a value that is no date can
// be read back.
bool EncodeDate(const JsonValue &value, uint8_t *at, std::string &problem) {
    int32_t packed = 0;
    if (value.isString()) {
        if (!ParseDate(value.text, packed, problem)) return false;
    } else if (value.isNumber()) {
        int64_t number = 0;
        if (!ParseInteger(value.text, number) || number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max()) {
            problem = Quoted(value.text) + " is not a packed date (a whole 32-bit number)";
            return false;
        }
        packed = int32_t(number);
    } else {
        problem = std::string("expected a date \"YYYY-MM-DD\", found ") + JsonKindName(value.kind);
        return false;
    }
    PutLittleEndian(at, 4, packed);
    return true;
}

bool EncodeMoney(const JsonValue &value, uint8_t *at, std::string &problem) {
    // A number and a string go through the same parser, digit by digit and without floating point,
    // so 12.50 and "12.50" both store exactly 1250.
    if (!value.isNumber() && !value.isString()) {
        problem = std::string("expected an amount like 12.50, found ") + JsonKindName(value.kind);
        return false;
    }
    int32_t hundredths = 0;
    if (!ParseMoney(value.text, hundredths, problem)) return false;
    PutLittleEndian(at, 4, hundredths);
    return true;
}

bool EncodeText(const FieldInfo &field, const JsonValue &value, uint8_t *at, std::string &problem) {
    if (!value.isString()) {
        problem = std::string("expected a string, found ") + JsonKindName(value.kind);
        return false;
    }
    std::string bytes;
    if (!Utf8ToRecordText(value.text, bytes, problem)) return false;
    const int32_t width = field.elementWidth();
    // Text keeps one byte for its terminating zero, RawText may use the full width: in 4 bytes
    // they hold 3 and 4 characters.
    const size_t room = size_t(field.kind == FieldKind::Text ? width - 1 : width);
    // The length is that of the converted text, one byte a character, so an accented letter that
    // takes two bytes in UTF-8 counts once.
    if (bytes.size() > room) {
        problem = "a text of " + std::to_string(bytes.size()) + " characters is longer than the field (at most " +
                  std::to_string(room) + ")";
        return false;
    }
    // The whole element is cleared first so that nothing of an earlier, longer value remains
    // behind the text.
    std::memset(at, 0, size_t(width));
    std::memcpy(at, bytes.data(), bytes.size());
    return true;
}

/* Bytes as an array of byte values or a hexadecimal string; the rest of the field stays 0. */
bool EncodeByteString(const FieldInfo &field, const JsonValue &value, uint8_t *at, std::string &problem) {
    const int32_t width = field.elementWidth();
    // Cleared before the value is looked at, so bytes not given are 0; a refused value can
    // therefore leave the field zeroed or partly filled.
    std::memset(at, 0, size_t(width));
    if (value.isArray()) {
        if (value.items.size() > size_t(width)) {
            problem = std::to_string(value.items.size()) + " bytes do not fit the field's " + std::to_string(width);
            return false;
        }
        for (size_t i = 0; i < value.items.size(); ++i) {
            int64_t b = 0;
            const JsonValue &item = value.items[i];
            if (!item.isNumber() || !ParseInteger(item.text, b) || b < 0 || b > 255) {
                problem = "byte " + std::to_string(i) + " is not a number from 0 to 255";
                return false;
            }
            at[i] = uint8_t(b);
        }
        return true;
    }
    if (value.isString()) {
        const std::string &hex = value.text;
        // Two digits make a byte, so an odd count has no meaning and more than 2 * width digits
        // would run past the field.
        if (hex.size() % 2 != 0 || hex.size() > size_t(2 * width)) {
            problem = "a hexadecimal string of " + std::to_string(hex.size()) + " digits does not fit " +
                      std::to_string(width) + " bytes (two digits a byte)";
            return false;
        }
        for (size_t i = 0; i < hex.size(); i += 2) {
            int byte = 0;
            for (size_t j = 0; j < 2; ++j) {
                const char c = hex[i + j];
                const int digit = IsDigit(c) ? c - '0'
                                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (digit < 0) {
                    problem = Quoted(hex) + " is not hexadecimal";
                    return false;
                }
                // The first digit of a pair is the high one: 1f is 1 * 16 + 15 = 31. Bytes are
                // stored in the order written.
                byte = byte * 16 + digit;
            }
            at[i / 2] = uint8_t(byte);
        }
        return true;
    }
    problem = std::string("expected an array of byte values or a hexadecimal string, found ") + JsonKindName(value.kind);
    return false;
}

bool EncodeElement(const FieldInfo &field, const JsonValue &value, uint8_t *at, std::string &problem) {
    // A null inside a list clears that one element; a null for the entire field is dealt with in
    // EncodeField.
    if (value.isNull()) {
        std::memset(at, 0, size_t(field.elementWidth()));
        return true;
    }
    switch (field.kind) {
    case FieldKind::Int8: case FieldKind::UInt8: case FieldKind::Int16: case FieldKind::UInt16:
    case FieldKind::Int32:
        return EncodeInteger(field, value, at, problem);
    case FieldKind::Date:
        return EncodeDate(value, at, problem);
    case FieldKind::Money:
        return EncodeMoney(value, at, problem);
    case FieldKind::Text: case FieldKind::RawText:
        return EncodeText(field, value, at, problem);
    case FieldKind::Bits:
        // The two spellings order bytes differently. In a two-byte field the number 258 is stored
        // lowest byte first as 02 01, while the string "0102" is stored as 01 02.
        if (value.isNumber() && field.elementWidth() <= 4) return EncodeInteger(field, value, at, problem);
        return EncodeByteString(field, value, at, problem);
    case FieldKind::Bytes:
        return EncodeByteString(field, value, at, problem);
    case FieldKind::Group:
        // A group has no value of its own to write, so anything but null falls through to the
        // refusal below.
        break;
    }
    problem = "this field cannot be written";
    return false;
}

std::string HexOf(const uint8_t *at, int32_t width) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int32_t i = 0; i < width; ++i) {
        out += kDigits[at[i] >> 4];
        out += kDigits[at[i] & 15];
    }
    return out;
}

// Returns JSON text that EncodeElement can read back for the same field; a group has no such form
// and gives null.
std::string DecodeElement(const FieldInfo &field, const uint8_t *at) {
    const int32_t width = field.elementWidth();
    switch (field.kind) {
    case FieldKind::Int8: case FieldKind::UInt8: case FieldKind::Int16: case FieldKind::UInt16:
    case FieldKind::Int32:
        return std::to_string(GetLittleEndian(at, width, IsSigned(field.kind)));
    case FieldKind::Date: {
        const int32_t packed = int32_t(GetLittleEndian(at, 4, true));
        // Zero means no date and is written as the string that ParseDate turns back into 0.
        if (packed == 0) return "\"\"";
        const std::string text = FormatDate(packed);
        // A packed value that FormatDate cannot express as a day is shown as its bare number, so
        // the stored value is not lost.
        return text.empty() ? std::to_string(packed) : Quoted(text);
    }
    case FieldKind::Money:
        return FormatMoney(int32_t(GetLittleEndian(at, 4, true)));
    case FieldKind::Text: case FieldKind::RawText: {
        // The scan is bounded by the width as well as by a zero byte, because a RawText element
        // that fills its field has no terminator.
        size_t n = 0;
        while (n < size_t(width) && at[n] != 0) ++n;
        return JsonQuote(RecordTextToUtf8(std::string_view(reinterpret_cast<const char *>(at), n)));
    }
    case FieldKind::Bits:
        // Fields of one or two bytes read as numbers; wider ones come out as hexadecimal in stored
        // order, which EncodeByteString takes back byte for byte.
        if (width <= 2) return std::to_string(GetLittleEndian(at, width, false));
        return Quoted(HexOf(at, width));
    case FieldKind::Bytes:
        return Quoted(HexOf(at, width));
    case FieldKind::Group:
        break;
    }
    return "null";
}

bool ElementIsZero(const FieldInfo &field, const uint8_t *at) {
    for (int32_t i = 0; i < field.elementWidth(); ++i)
        if (at[i] != 0) return false;
    return true;
}

}  // namespace

bool ParseInteger(std::string_view number, int64_t &value) {
    size_t i = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (negative) ++i;
    // At most 18 digits, leading zeros included, are accepted: the largest such number is below
    // 10^18, so the sum below cannot overflow int64_t. The same line refuses a lone minus sign.
    if (i == number.size() || number.size() - i > 18) return false;
    int64_t v = 0;
    for (; i < number.size(); ++i) {
        if (!IsDigit(number[i])) return false;
        v = v * 10 + (number[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Builds the amount from its digits as whole hundredths; hundredths is set only on success.
bool ParseMoney(std::string_view text, int32_t &hundredths, std::string &problem) {
    const auto refuse = [&](const std::string &why) {
        problem = Quoted(text) + " is not an amount " + why;
        return false;
    };
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    int64_t whole = 0;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        // Stops a long run of digits before it could overflow. The limit is 21474836 + 1,
        // deliberately loose: 21474837 passes here and is refused by the exact range test on the
        // total.
        if (whole > int64_t(std::numeric_limits<int32_t>::max()) / 100 + 1) return refuse("(too large)");
    }
    if (digits == 0) return refuse("(digits, then at most two decimals: 12.50)");
    int64_t cents = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        size_t decimals = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++decimals) {
            if (decimals == 2) return refuse("(at most two decimals)");
            cents = cents * 10 + (text[i] - '0');
        }
        if (decimals == 0) return refuse("(digits after the decimal point)");
        // A single decimal means tenths: in 12.5 the 5 becomes 50, and the total is 12 * 100 + 50
        // = 1250.
        if (decimals == 1) cents *= 10;
    }
    if (i != text.size()) return refuse("(digits, then at most two decimals: 12.50)");
    int64_t total = whole * 100 + cents;
    // The sign is applied to the full total, since a negative zero in whole would be lost: -0.50
    // has to become -50.
    if (negative) total = -total;
    if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max())
        return refuse("(out of range of a money field)");
    hundredths = int32_t(total);
    return true;
}

std::string FormatMoney(int32_t hundredths) {
    // Widened to 64 bits because the lowest int32_t has no positive counterpart in 32. The sign is
    // printed separately, as dividing -5 by 100 gives 0 and would drop it; the result is -0.05.
    const int64_t value = hundredths;
    const int64_t magnitude = value < 0 ? -value : value;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                  static_cast<long long>(magnitude % 100));
    return text;
}

bool ParseDate(std::string_view text, int32_t &packed, std::string &problem) {
    if (text.empty()) {
        packed = 0;
        return true;
    }
    // The length is tested first, so the fixed positions 4 and 7 exist when they are read.
    bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    for (size_t i = 0; shaped && i < text.size(); ++i)
        if (i != 4 && i != 7 && !IsDigit(text[i])) shaped = false;
    if (!shaped) {
        problem = Quoted(text) + " is not a date written YYYY-MM-DD";
        return false;
    }
    // Needs the digits checked above, since it subtracts '0' from each character without looking
    // at it.
    const auto number = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    packed = TLV_DateIn(int16_t(number(0, 4)), int16_t(number(5, 2)), int16_t(number(8, 2)));
    // TLV_DateIn answers 0 for a day that does not exist, such as 2023-02-30, so 0 from a
    // non-empty text is a refusal.
    if (packed == 0) {
        problem = Quoted(text) + " is no day of the calendar (1800-01-01 to 9999-12-31)";
        return false;
    }
    return true;
}

std::string FormatDate(int32_t packed) {
    if (packed == 0) return std::string();
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(packed, &year, &month, &day);
    // Packing the day again and comparing catches numbers that do not stand for exactly one day;
    // the empty result tells DecodeElement to print the number.
    if (year == 0 || TLV_DateIn(year, month, day) != packed) return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(year), int(month), int(day));
    return text;
}

// Decodes one character at a time and stores one byte for each. On failure bytes holds the part
// converted before the refused character.
bool Utf8ToRecordText(std::string_view utf8, std::string &bytes, std::string &problem) {
    bytes.clear();
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[i]);
        uint32_t cp = lead;
        size_t n = 1;
        // The lead byte gives the sequence length and the top bits. For C3 A9 that is n = 2 and cp
        // = 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
        if (lead >= 0xF0) n = 4, cp = lead & 0x07;
        else if (lead >= 0xE0) n = 3, cp = lead & 0x0F;
        else if (lead >= 0xC0) n = 2, cp = lead & 0x1F;
        // The second condition keeps a sequence cut off at the end of the text from being read
        // beyond it.
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += n;
        // Record texts end at the first zero byte, so a zero inside one would hide everything
        // after it.
        if (cp == 0) {
            problem = "a text cannot hold the character U+0000";
            return false;
        }
        const int b = ByteOfCodePoint(cp);
        if (b < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
            problem = std::string("the character ") + code + " has no Windows-1252 form";
            return false;
        }
        bytes += char(b);
    }
    return true;
}

// The reverse of Utf8ToRecordText. Each byte value has a code point, so this cannot fail; the
// result may be longer than the input, as bytes above 0x7F take two or three.
std::string RecordTextToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, CodePointOfByte(uint8_t(c)));
    return out;
}

bool EncodeField(const FieldInfo &field, const JsonValue &value, uint8_t *record, std::string &problem,
                 int32_t &element) {
    element = -1;
    uint8_t *at = record + field.offset;
    // Null clears the field's full width, so all elements of a list or range become 0 at once, and
    // it is accepted for a field of any kind.
    if (value.isNull()) {
        std::memset(at, 0, size_t(field.width));
        return true;
    }
    if (field.count == 1) return EncodeElement(field, value, at, problem);
    if (!value.isArray()) {
        problem = field.isRange ? "a range is written as an array of two values [from, to]"
                                : "a list is written as an array of at most " + std::to_string(field.count) + " values";
        return false;
    }
    // A range needs both ends, while a list may be shorter than its field.
    if (field.isRange ? value.items.size() != 2 : value.items.size() > size_t(field.count)) {
        problem = field.isRange ? "a range needs exactly two values [from, to], not " + std::to_string(value.items.size())
                                : std::to_string(value.items.size()) + " values do not fit a list of " +
                                      std::to_string(field.count);
        return false;
    }
    // Elements beyond the end of a short list have to read as 0, whatever the record held before.
    std::memset(at, 0, size_t(field.width));
    for (size_t i = 0; i < value.items.size(); ++i) {
        // elementOffset counts from the start of the record, not of the field, hence record and
        // not at.
        if (!EncodeElement(field, value.items[i], record + field.elementOffset(int32_t(i)), problem)) {
            element = int32_t(i);
            return false;
        }
    }
    return true;
}

std::string DecodeField(const FieldInfo &field, const uint8_t *record) {
    if (field.count == 1) return DecodeElement(field, record + field.offset);
    int32_t shown = field.count;
    // Zero elements at the end of a list are dropped, those between others stay because position
    // matters: 5, 0, 7, 0 is shown as [5, 0, 7], and EncodeField fills the last 0 in again. A
    // range keeps both values, since EncodeField insists on two.
    if (!field.isRange)
        while (shown > 0 && ElementIsZero(field, record + field.elementOffset(shown - 1))) --shown;
    std::string out = "[";
    for (int32_t i = 0; i < shown; ++i) {
        if (i) out += ", ";
        out += DecodeElement(field, record + field.elementOffset(i));
    }
    return out + "]";
}

}  // namespace fixture
