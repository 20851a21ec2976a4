/*
 * Turns stored values into their display text and appends each as one quoted field of a record
 * line. The Append functions build the text in a local buffer or string and leave the writing to
 * AppendQuotedField. A value that is missing or cannot be shown still adds an empty field, so
 * later columns stay in step with the header. The functions share no state; the order of the calls
 * is the order of the columns. The name and initial helpers only return a string, which the caller
 * appends itself.
 */
#include "mergefile/field_producers_values.h"

#include <cstdio>
#include <limits>

#include "tlv32.h"
#include "util/formats.h"

namespace {

// Room for every host display form (they hold at most 31 characters) and a zip's display form.
constexpr size_t kShownSize = 64;
// TLV_UnpackName's parts: last name 21, first name 16, middle initial 2 bytes.
constexpr size_t kUnpackedLastSize = 21;
constexpr size_t kUnpackedFirstSize = 16;
constexpr size_t kUnpackedInitialSize = 2;

// Compares in 64 bits before narrowing, so an excess is held at the limit and does not wrap:
// 3,000,000,000 becomes 2,147,483,647.
int32_t ClampToMoney(int64_t hundredths) {
    if (hundredths > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (hundredths < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(hundredths);
}

}  // namespace

void AppendTextField(std::string &line, std::string_view text) { AppendQuotedField(line, text); }

void AppendDateField(std::string &line, int32_t date) {
    char shown[kShownSize] = {};
    // Date 0 skips the host call and leaves the zero-filled buffer as an empty text.
    if (date != 0) TLV_FormatNDate2000(shown, date);
    AppendQuotedField(line, shown);
}

void AppendMoneyField(std::string &line, int64_t hundredths) {
    char shown[kShownSize] = {};
    TLV_FormatMoney(shown, ClampToMoney(hundredths));
    AppendQuotedField(line, shown);
}

void AppendNumberField(std::string &line, int32_t number) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", int(number));
    AppendQuotedField(line, shown);
}

void AppendPhoneField(std::string &line, std::string_view phone) {
    AppendQuotedField(line, phone, MergeValueKind::Phone);
}

void AppendRateField(std::string &line, int32_t thousandthsOfPercent) {
    const int64_t rate = thousandthsOfPercent;
    // Rounds halves away from zero, alike for both signs: 18005 gives 1801, 18004 gives 1800 and
    // -18005 gives -1801. The 64-bit rate keeps the negation and the added 5 from overflowing at
    // the ends of the 32-bit range.
    const int64_t hundredths = rate >= 0 ? (rate + 5) / 10 : -((-rate + 5) / 10);
    char shown[kShownSize] = {};
    TLV_FormatPercent(shown, int32_t(hundredths));
    AppendQuotedField(line, shown);
}

void AppendTimeField(std::string &line, uint8_t hour, uint8_t minute) {
    const uint8_t stored[2] = {hour, minute};
    char shown[kShownSize] = {};
    const int16_t half = TLV_FormatPackTime(shown, stored, 1);
    std::string time;
    // A result of 1 means am and a larger one pm; zero or less leaves the time empty, without a
    // suffix.
    if (half > 0) time = std::string(shown) + (half == 1 ? "am" : "pm");
    AppendQuotedField(line, time);
}

void AppendZipField(std::string &line, std::string_view zip, int16_t zipMode) {
    if (zip.size() > kMaxZipValue) {
        AppendQuotedField(line, "");
        return;
    }
    // A string_view need not end in a terminator, which c_str() supplies.
    const std::string stored(zip);
    char shown[kShownSize] = {};
    FormatZip(shown, sizeof shown, stored.c_str(), zipMode);
    AppendQuotedField(line, shown);
}

void AppendSocialSecurityField(std::string &line, std::string_view number, int32_t countryCode) {
    if (number.size() > kMaxSocialSecurityValue) {
        AppendQuotedField(line, "");
        return;
    }
    const std::string stored(number);
    char shown[kShownSize] = {};
    TLV_FormatSSFor(shown, stored.c_str(), countryCode);
    AppendQuotedField(line, shown);
}

void AppendCityLineField(std::string &line, std::string_view city, std::string_view state, std::string_view zip,
                         int16_t zipMode) {
    std::string storedZip(zip);
    char shownZip[kShownSize] = {};
    FormatZip(shownZip, sizeof shownZip, storedZip.c_str(), zipMode);
    std::string cityLine;
    cityLine.reserve(city.size() + state.size() + 16);
    cityLine.append(city).append(", ").append(state).append(" ").append(shownZip);
    AppendQuotedField(line, cityLine);
}

std::string PersonName(std::string_view first, std::string_view middleInitial, std::string_view last) {
    std::string name;
    name.reserve(first.size() + last.size() + 4);
    // The blank is written even when the first name is empty, unlike in UnpackedName.
    name.append(first).append(" ");
    if (!middleInitial.empty()) name.append(middleInitial).append(". ");
    name.append(last);
    return name;
}

std::string UnpackedName(std::string_view packed) {
    const std::string text(packed);
    char last[kUnpackedLastSize] = {};
    char first[kUnpackedFirstSize] = {};
    char initial[kUnpackedInitialSize] = {};
    TLV_UnpackName(text.c_str(), last, first, initial);
    std::string name;
    // "Smith, John A" becomes "John A. Smith"; without a first name and initial only "Smith"
    // remains, with no leading blank.
    if (first[0] != '\0') name.append(first).append(" ");
    if (initial[0] != '\0') name.append(initial).append(". ");
    name.append(last);
    return name;
}

std::string InitialWithPeriod(std::string_view middleInitial) {
    // Without this check a missing initial would print as a lone period.
    if (middleInitial.empty()) return std::string();
    return std::string(middleInitial) + ".";
}
