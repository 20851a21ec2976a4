/* Why a patient got a letter or not (explain.h). */
#include "query/explain.h"

#include <cstdio>

#include "tlv32.h"

std::string ExplainDate(int32_t date) {
    if (date == 0) return "no date";
    char text[32] = {};
    TLV_FormatNDate2000(text, date);
    return text;
}

std::string ExplainMoney(int64_t hundredths) {
    // TLV_FormatMoney gets a 32-bit amount, so larger ones are shown in whole units only:
    // 2147483648 hundredths gives "21474836.xx".
    if (hundredths < INT32_MIN || hundredths > INT32_MAX) return std::to_string(hundredths / 100) + ".xx";
    char text[32] = {};
    TLV_FormatMoney(text, int32_t(hundredths));
    return text;
}

std::string ExplainText(const std::string &text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Compared as unsigned, so bytes from 0x80 up are escaped whether or not char is signed:
        // 0xE9 becomes \xE9.
        if (byte >= 0x20 && byte < 0x7F) {
            quoted += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        }
    }
    return quoted + "\"";
}

// Bit 0 marks a lower bound and bit 1 an upper one; other bits are ignored. Flags 2 gives "up to
// B".
std::string ExplainBounds(uint8_t flags, const std::string &from, const std::string &to) {
    const bool lower = (flags & 1) != 0, upper = (flags & 2) != 0;
    if (lower && upper) return "from " + from + " to " + to;
    if (lower) return "from " + from;
    if (upper) return "up to " + to;
    return "no bound";
}
