// Small character rules shared by the util sources. Plain ASCII tests: the C library's
// isdigit/isalpha depend on the locale and are undefined for the negative chars of accented text.
#ifndef UTIL_TEXT_HELPERS_H
#define UTIL_TEXT_HELPERS_H

#include <cstddef>
#include <cstring>
#include <string>

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsAsciiLetter(char c) { return IsAsciiLower(c) || IsAsciiUpper(c); }
inline char ToUpperAscii(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The text without blanks at either end.
inline std::string TrimmedBothSides(const char *text) {
    std::string s(text);
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Copies text into out of size bytes; false (out holds the cut text) when it did not fit.
inline bool CopyBounded(char *out, std::size_t size, const std::string &text) {
    if (size == 0) return false;
    const std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n == text.size();
}

#endif
