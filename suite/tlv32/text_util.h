// Small text helpers shared by the host library's parts: bounded copies into callers' buffers,
// trimming and case-blind comparison. Texts are UTF-8.
#ifndef TLV32_TEXT_UTIL_H
#define TLV32_TEXT_UTIL_H

#include <cstddef>
#include <string>
#include <string_view>

namespace tlv32 {

// A caller's pointer as a view; a null pointer is the empty text.
inline std::string_view ViewOf(const char *text) { return text ? std::string_view(text) : std::string_view(); }

// Copies text into out (size bytes), always terminated when size > 0, never cutting a UTF-8
// character in half. Returns false when the text had to be shortened.
bool CopyText(char *out, size_t size, std::string_view text);

std::string_view Trim(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);

// Length of the longest prefix of text, at most maxBytes long, that ends on a character boundary.
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

bool IsDigits(std::string_view text);

}  // namespace tlv32

#endif
