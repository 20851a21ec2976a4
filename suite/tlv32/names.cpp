// Person names in the packed form "Last, First MI", the display and key form of the suite.
#include "text_util.h"
#include "tlv32.h"

#include <string>
#include <vector>

namespace tlv32 {
namespace {

// Record fields: last name 21 bytes, first name 16, middle initial 2.
constexpr size_t kLastNameSize = 21;
constexpr size_t kFirstNameSize = 16;
constexpr size_t kMiddleInitialSize = 2;

// The second Trim takes care of a blank before the period: "J ." gives "J". The result points into
// the caller's text.
std::string_view MiddleInitial(const char *middle) {
    std::string_view initial = Trim(ViewOf(middle));
    if (!initial.empty() && initial.back() == '.') initial.remove_suffix(1);  // shown without its period
    return Trim(initial);
}

// "Smith", "Ann" and "B." give "Smith, Ann B". Missing parts leave no stray separators: without a
// last name it is "Ann B", without a first name "Smith, B", and with the last name alone "Smith".
std::string Packed(const char *last, std::string_view first, const char *middle) {
    std::string_view lastName = Trim(ViewOf(last));
    std::string_view initial = MiddleInitial(middle);
    std::string rest(first);
    if (!initial.empty()) {
        if (!rest.empty()) rest += ' ';
        rest += initial;
    }
    if (lastName.empty()) return rest;
    if (rest.empty()) return std::string(lastName);
    return std::string(lastName) + ", " + rest;
}

// maxLength is the size of the buffer in bytes. With a null buffer or a size of 0 or less nothing
// is written, and out is returned either way.
char *WritePacked(char *out, const std::string &packed, int16_t maxLength) {
    if (out == nullptr || maxLength <= 0) return out;
    CopyText(out, static_cast<size_t>(maxLength), packed);
    return out;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find(' ', start);
        size_t end = next == std::string_view::npos ? text.size() : next;
        // Two blanks in a row make an empty stretch, which is skipped, so no word is empty.
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace
}  // namespace tlv32

using namespace tlv32;

extern "C" {

TLV_API char *TLV_PackName(char *out, const char *last, const char *first, const char *middle, int16_t maxLength) {
    return WritePacked(out, Packed(last, Trim(ViewOf(first)), middle), maxLength);
}

TLV_API char *TLV_PackPrefName(char *out, const char *last, const char *first, const char *middle,
                               const char *preferred, int16_t maxLength) {
    // A preferred name replaces the first name only when it is not blank; the middle initial is
    // added in both cases.
    std::string_view shownFirst = Trim(ViewOf(preferred));
    if (shownFirst.empty()) shownFirst = Trim(ViewOf(first));
    return WritePacked(out, Packed(last, shownFirst, middle), maxLength);
}

// "Smith, Ann B." gives "Smith", "Ann" and "B"; without a comma the whole text is the last name.
// Each output that is not null must have room for its record field. None may overlap packed,
// because the last name and the initial are still views into it while the outputs are written.
TLV_API void TLV_UnpackName(const char *packed, char *last, char *first, char *middle) {
    std::string_view text = Trim(ViewOf(packed));
    std::string_view lastName = text, rest;
    size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        lastName = Trim(text.substr(0, comma));
        rest = Trim(text.substr(comma + 1));
    }
    // "First MI": a last word of one letter (with or without its period) after the first name
    // is the middle initial.
    std::vector<std::string_view> words = Words(rest);
    std::string_view initial;
    // At least two words are needed, so the single letter in "Smith, B" stays the first name.
    if (words.size() >= 2) {
        std::string_view candidate = words.back();
        if (candidate.size() == 2 && candidate[1] == '.') candidate.remove_suffix(1);
        if (candidate.size() == 1) {
            initial = candidate;
            words.pop_back();
        }
    }
    // Joining the words again leaves one blank between them, however many the packed text had.
    std::string firstName;
    for (std::string_view word : words) {
        if (!firstName.empty()) firstName += ' ';
        firstName += word;
    }
    if (last != nullptr) CopyText(last, kLastNameSize, lastName);
    if (first != nullptr) CopyText(first, kFirstNameSize, firstName);
    if (middle != nullptr) CopyText(middle, kMiddleInitialSize, initial);
}

}  // extern "C"
