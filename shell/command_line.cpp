#include "command_line.h"

#include <cstddef>

namespace {

constexpr size_t kMaxIdCharacters = 19;  // what fits the 20-character buffer of the old reader

bool IsDelimiter(wchar_t c) { return c == L'/' || c == L'-'; }

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

bool IsIdToken(const wchar_t *text) {
    return (text[0] == L'I' || text[0] == L'i') && (text[1] == L'D' || text[1] == L'd');
}

// A signed decimal of at most `length` characters, as strtol reads it, held within 32 bits.
int32_t ReadDecimal(const wchar_t *text, size_t length) {
    size_t i = 0;
    while (i < length && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;  // the magnitude of INT32_MIN
    for (; i < length && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > kLimit) value = kLimit;  // stays small enough never to overflow
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

int32_t ParseCommandLinePatientId(const wchar_t *commandLine) {
    if (commandLine == nullptr) return 0;
    for (const wchar_t *p = commandLine; *p != L'\0'; ++p) {
        if (!IsDelimiter(*p)) continue;
        const wchar_t *token = p + 1;
        if (*token == L'\0') return 0;
        if (!IsIdToken(token)) continue;
        const wchar_t *digits = token + 2;
        size_t length = 0;
        while (length < kMaxIdCharacters && digits[length] != L'\0') ++length;
        return ReadDecimal(digits, length);
    }
    return 0;
}
