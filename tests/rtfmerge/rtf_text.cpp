/*
 * Turns RTF into the text a reader would see, one string per section, so that tests can compare
 * letters as plain text. RtfSections goes through the bytes once with a stack holding one skip
 * flag per open group; a group that starts with \* or a word SkipsDestination knows is hidden
 * along with the groups inside it. Characters stay single bytes in the document's own code page.
 */
#include "rtf_text.h"

#include <cctype>
#include <cstdlib>

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

bool SkipsDestination(const std::string &word) {
    static const char *const kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "fldinst", "header",
                                           "footer", "pict", "object"};
    for (const char *skipped : kSkipped)
        if (word == skipped) return true;
    return false;
}

}  // namespace

std::vector<std::string> RtfSections(std::string_view rtf) {
    std::vector<std::string> sections(1);
    // The first entry stands for the text outside any group and is never popped, so back() stays
    // valid even after a stray closing brace.
    std::vector<bool> skipping{false};  // per open group: its text is not shown
    bool groupJustOpened = false;
    size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i++];
        const bool atGroupStart = groupJustOpened;
        groupJustOpened = false;
        if (c == '{') {
            skipping.push_back(skipping.back());
            groupJustOpened = true;
        } else if (c == '}') {
            if (skipping.size() > 1) skipping.pop_back();
        } else if (c == '\r' || c == '\n') {
        } else if (c != '\\') {
            if (!skipping.back()) sections.back() += c;
        } else if (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) {
            std::string word;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) word += rtf[i++];
            if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
                ++i;
                while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
            }
            // One space after a control word only ends the word; a second one is text.
            if (i < rtf.size() && rtf[i] == ' ') ++i;
            // Only the first word in a group can name its destination.
            if (atGroupStart && SkipsDestination(word)) skipping.back() = true;
            if (skipping.back()) continue;
            if (word == "par" || word == "line") sections.back() += '\n';
            if (word == "tab") sections.back() += '\t';
            // Starts the next string even if nothing follows, so the result has one more entry
            // than there are shown \sect words, and empty input gives one empty string.
            if (word == "sect") sections.emplace_back();
        } else if (i < rtf.size()) {
            const char symbol = rtf[i++];
            if (symbol == '*' && atGroupStart) {
                skipping.back() = true;
            } else if (symbol == '\'' && i + 1 < rtf.size()) {
                // For \'e9 this is 14 * 16 + 9 = 233, the single byte 0xE9.
                if (!skipping.back()) sections.back() += char(Hex(rtf[i]) * 16 + Hex(rtf[i + 1]));
                i += 2;
            } else if (!skipping.back() && (symbol == '\\' || symbol == '{' || symbol == '}')) {
                sections.back() += symbol;
            }
        }
    }
    return sections;
}
