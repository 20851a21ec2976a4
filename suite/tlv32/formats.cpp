// Display forms of money, social security numbers, phones, times and percentages, the country
// modes and the country-dependent labels.
#include "text_util.h"
#include "tlv32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tlv32 {
namespace {

// Every display buffer is at least 32 bytes.
constexpr size_t kDisplaySize = 32;
// Stored phone numbers have at most 15 characters.
constexpr size_t kStoredPhoneLength = 15;

// A comma goes in front of a digit when the digits from there to the end make a multiple of three.
// For 1234567 that happens at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test
// i > 0 keeps 123456 from starting with a comma.
std::string GroupThousands(uint64_t units) {
    std::string digits = std::to_string(units);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The privacy request "No phone calls" withholds phone numbers (bit value 2 is "No correspondence").
constexpr uint8_t kNoPhoneCallsFlag = 0x04;

// The numbers beside the fields are the ones TLV_GetString switches on. The pointers lead to
// string literals, so callers neither free nor change them.
struct CountryLabels {
    const char *identifierLabel;  // 0: the identifier number's label (edit label, column, field label)
    const char *stateLabel;       // 1
    const char *zipLabel;         // 2
    const char *identifierButton; // 10: the finder's mode button, with its access key
};

const CountryLabels kUnitedStates = {"SS #", "State", "Zip Code", "&SS #"};
const CountryLabels kCanada = {"SIN", "Province", "Postal Code", "&SIN"};
const CountryLabels kAustralia = {"Medicare #", "State", "Postcode", "Me&dicare #"};

// Codes 61 and 64 share one set of labels; a code without a test here, 0 included, gets the United
// States set.
const CountryLabels &LabelsForCountry(int32_t country) {
    if (country == 2) return kCanada;
    if (country == 61 || country == 64) return kAustralia;
    return kUnitedStates;
}

}  // namespace
}  // namespace tlv32

using namespace tlv32;

extern "C" {

// The sign is taken off before the split, because -5 / 100 is 0 and would lose it: -5 becomes
// "-$0.05" and -123456 becomes "-$1,234.56". The longest result, "-$21,474,836.48", fits the
// display buffer.
TLV_API char *TLV_FormatMoney(char *out, int32_t hundredths) {
    if (out == nullptr) return nullptr;
    int64_t amount = hundredths;  // so that the smallest amount can be negated
    bool negative = amount < 0;
    uint64_t magnitude = static_cast<uint64_t>(negative ? -amount : amount);
    char cents[4];
    std::snprintf(cents, sizeof cents, "%02u", static_cast<unsigned>(magnitude % 100));
    std::string text = std::string(negative ? "-$" : "$") + GroupThousands(magnitude / 100) + "." + cents;
    CopyText(out, kDisplaySize, text);
    return out;
}

TLV_API char *TLV_FormatSS(char *out, const char *stored) {
    return TLV_FormatSSFor(out, stored, TLV_GetCountryCode());
}

// Grouping applies only to exactly nine digits after trimming: 123456789 becomes 123-45-6789, or
// 123-456-789 for country 2. Other text, such as a number already stored with dashes, is shown
// trimmed but not regrouped.
TLV_API char *TLV_FormatSSFor(char *out, const char *stored, int32_t countryCode) {
    if (out == nullptr) return nullptr;
    std::string_view number = Trim(ViewOf(stored));
    if (number.size() == 9 && IsDigits(number)) {
        std::string digits(number);
        // Canadian social insurance numbers are grouped 3-3-3.
        std::string text = countryCode == 2
                               ? digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6)
                               : digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5);
        CopyText(out, kDisplaySize, text);
    } else {
        CopyText(out, kDisplaySize, number);
    }
    return out;
}

// The cut to the stored length comes first, so characters past the fifteenth neither count as
// digits nor show. Ten digits become "(555) 123-4567" and seven "555-1234"; other text keeps its
// form, surrounding blanks included.
TLV_API char *TLV_FormatPhone(char *out, const char *stored) {
    if (out == nullptr) return nullptr;
    std::string_view phone = ViewOf(stored);
    phone = phone.substr(0, std::min(phone.size(), kStoredPhoneLength));
    std::string_view digits = Trim(phone);
    std::string text(phone);
    if (IsDigits(digits) && digits.size() == 10) {
        std::string d(digits);
        text = "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6);
    } else if (IsDigits(digits) && digits.size() == 7) {
        std::string d(digits);
        text = d.substr(0, 3) + "-" + d.substr(3);
    }
    CopyText(out, kDisplaySize, text);
    return out;
}

// The first byte is the hour and the second the minute. The result is 0 for no valid time, 1 for
// morning, 2 for noon and later, 3 for the 24-hour form. The 12-hour text carries no morning or
// afternoon mark, so the caller needs the result to tell them apart.
TLV_API int16_t TLV_FormatPackTime(char *out, const void *storedTime, int16_t style) {
    if (out == nullptr) return 0;
    // Emptied before the checks, so a refused time leaves an empty text instead of old content.
    out[0] = '\0';
    if (storedTime == nullptr) return 0;
    const uint8_t *bytes = static_cast<const uint8_t *>(storedTime);
    int hour = bytes[0], minute = bytes[1];
    if (hour > 23 || minute > 59) return 0;
    if (style != 1) {
        // Any other style is the 24-hour form, which is neither morning nor afternoon.
        std::snprintf(out, kDisplaySize, "%02d:%02d", hour, minute);
        return 3;
    }
    // Hours 0 and 12 both show as 12: 0:05 gives "12:05" with result 1, 13:05 gives "1:05" with
    // result 2.
    int shownHour = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(out, kDisplaySize, "%d:%02d", shownHour, minute);
    return hour < 12 ? 1 : 2;
}

// The value is in hundredths of a percent: 1250 gives "12.50%" and -50 gives "-0.50%". As with
// money, widening to 64 bits lets the smallest value be negated.
TLV_API char *TLV_FormatPercent(char *out, int32_t value) {
    if (out == nullptr) return nullptr;
    int64_t amount = value;
    bool negative = amount < 0;
    uint64_t magnitude = static_cast<uint64_t>(negative ? -amount : amount);
    std::snprintf(out, kDisplaySize, "%s%llu.%02u%%", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned>(magnitude % 100));
    return out;
}

// With the flag clear, out is not touched, so a number already formatted there stays. A null out
// just asks the question.
TLV_API int16_t TLV_CheckForPrivatePhone(uint8_t privacyFlags, char *out) {
    if ((privacyFlags & kNoPhoneCallsFlag) == 0) return 0;
    if (out != nullptr) CopyText(out, kDisplaySize, "Private");
    return 1;
}

// The country is asked for on each call. An unknown number gives an empty text, not null.
TLV_API const char *TLV_GetString(int16_t number) {
    const CountryLabels &labels = LabelsForCountry(TLV_GetCountryCode());
    switch (number) {
    case 0: return labels.identifierLabel;
    case 1: return labels.stateLabel;
    case 2: return labels.zipLabel;
    case 10: return labels.identifierButton;
    default: return "";
    }
}

}  // extern "C"
