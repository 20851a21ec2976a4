/*
 * Bounded copying, trimming and ASCII case folding on borrowed views. The copy relies on the UTF-8
 * prefix cut for its length, and comparison and upper-casing share one folding that changes only a
 * to z, so the bytes of multi-byte characters pass through untouched.
 */
#include "text_util.h"

#include <cstring>

namespace tlv32 {

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // text[length] is the first byte left out and exists because the text is longer than maxBytes.
    // With the two bytes C3 A9 and maxBytes 1, A9 is a continuation byte, so the result is 0.
    size_t length = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so that the cut falls before a lead byte.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

bool CopyText(char *out, size_t size, std::string_view text) {
    if (out == nullptr || size == 0) return text.empty();
    size_t length = Utf8PrefixLength(text, size - 1);
    // memmove allows text to lie inside out.
    if (length > 0) std::memmove(out, text.data(), length);
    out[length] = '\0';
    return length == text.size();
}

std::string_view Trim(std::string_view text) {
    const char *blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string_view();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char &c : result) c = AsciiUpper(c);
    return result;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace tlv32
