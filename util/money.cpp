// Typed money amounts: normalisation to "[-]digits.dd" and reading as hundredths.
#include <cstdint>
#include <cstring>
#include <string>

#include "text_helpers.h"
#include "util/formats.h"

namespace {

constexpr std::size_t kLongestTyped = 19;
constexpr std::size_t kLongestNormalized = 11;

// The typed text without thousands separators, blanks and currency signs.
std::string WithoutDecorations(const char *typed) {
    std::string text;
    for (const char *p = typed; *p != '\0'; ++p) {
        if (*p != ',' && *p != ' ' && *p != '$') text += *p;
    }
    return text;
}

// Digits and at most one decimal point after an optional leading minus. A second point is
// refused: cutting after the first one would read "1.2.3" as 0.12 and "1..5" as 0.01.
bool IsAmountText(const std::string &text) {
    int32_t points = 0;
    for (std::size_t i = text.compare(0, 1, "-") == 0 ? 1 : 0; i < text.size(); ++i) {
        if (text[i] == '.') ++points;
        else if (!IsAsciiDigit(text[i])) return false;
    }
    return points <= 1;
}

// Exactly two decimals: further digits are cut off, not rounded.
std::string WithTwoDecimals(std::string text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text + ".00";
    text.resize(point + 3 < text.size() ? point + 3 : text.size());
    text.append(point + 3 - text.size(), '0');
    return text;
}

}  // namespace

int16_t NormalizeMoneyText(char *out, const char *typed) {
    out[0] = '\0';
    const std::size_t typedLength = std::strlen(typed);
    if (typedLength == 0) return 1;
    if (typedLength > kLongestTyped) return 0;
    const std::string bare = WithoutDecorations(typed);
    if (!IsAmountText(bare)) return 0;
    const std::string normalized = WithTwoDecimals(bare);
    if (normalized.size() > kLongestNormalized) return 0;
    CopyBounded(out, kMoneyTextSize, normalized);
    return 1;
}

int16_t TryParseMoney(const char *typed, int32_t *amount) {
    char text[kMoneyTextSize];
    if (NormalizeMoneyText(text, typed) == 0) return 0;
    // An empty amount is none at all; there is no point to drop and nothing before the text.
    if (text[0] == '\0') {
        *amount = 0;
        return 1;
    }
    std::string digits(text);
    digits.erase(digits.find('.'), 1);
    // Eleven characters are the only ones that can pass the largest 32-bit amount.
    if (std::strlen(text) == kLongestNormalized && digits.compare("2147483647") > 0) return 0;
    const bool negative = digits[0] == '-';
    int64_t value = 0;
    for (std::size_t i = negative ? 1 : 0; i < digits.size(); ++i) value = value * 10 + (digits[i] - '0');
    *amount = static_cast<int32_t>(negative ? -value : value);
    return 1;
}

int32_t ParseMoney(const char *typed) {
    int32_t amount = 0;
    return TryParseMoney(typed, &amount) != 0 ? amount : kMoneyRefused;
}

// The refusal is told apart from the amount -200000.00, which ParseMoney's refusal value also
// stands for.
MoneyEntry ReadMoneyText(const char *typed, bool required) {
    MoneyEntry entry;
    if (typed[0] == '\0') {
        if (required) {
            entry.outcome = MoneyEntryOutcome::Missing;
            entry.message = kMsgMoneyRequired;
        }
        return entry;
    }
    if (TryParseMoney(typed, &entry.amount) == 0) {
        entry.outcome = MoneyEntryOutcome::Refused;
        entry.message = kMsgMoneyInvalid;
        entry.amount = 0;
    }
    return entry;
}
