// Person names and the small text rules of the dialogs.
#include <cstring>
#include <string>

#include "text_helpers.h"
#include "tlv32.h"
#include "util/formats.h"

char *PackNameOrLast(char *out, const char *last, const char *first, const char *middle, int16_t maximum) {
    if (maximum <= 0) return out;
    if (last[0] != '\0' && first[0] == '\0') {
        CopyBounded(out, static_cast<std::size_t>(maximum), last);
        return out;
    }
    return TLV_PackName(out, last, first, middle, maximum);
}

char FoldForOrder(char c) { return ToUpperAscii(c); }

void TrimLeadingBlanks(char *text) {
    std::size_t blanks = 0;
    while (text[blanks] == ' ') ++blanks;
    if (blanks > 0) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
}

void TrimTrailingBlanks(char *text) {
    for (std::size_t length = std::strlen(text); length > 0 && text[length - 1] == ' '; --length) {
        text[length - 1] = '\0';
    }
}

void CapitalizeWords(char *text) {
    // A capital anywhere means the user chose the case ("McDonald").
    for (const char *p = text; *p != '\0'; ++p) {
        if (IsAsciiUpper(*p)) return;
    }
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        const bool wordStart = i == 0 || text[i - 1] == ' ';
        if (wordStart) text[i] = ToUpperAscii(text[i]);
    }
}

void CapitalizeText(char *text) {
    TrimLeadingBlanks(text);
    CapitalizeWords(text);
}

namespace {

bool EqualsIgnoringCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (ToUpperAscii(*a) != ToUpperAscii(*b)) return false;
    }
    return *a == *b;
}

bool IsOnlyDots(const char *name) {
    if (name[0] == '\0') return false;
    for (const char *p = name; *p != '\0'; ++p) {
        if (*p != '.') return false;
    }
    return true;
}

}  // namespace

// Windows opens these names as devices in every folder, with any extension ("aux.out" is the
// AUX device) and with blanks before the extension, so the data would go to a port or nowhere
// while the run reports a file. They are refused on both builds, so that a definition behaves
// alike everywhere.
bool IsDeviceFileName(const char *name) {
    std::string base(name, std::strcspn(name, "."));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char *const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                           "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (const char *device : kDevices) {
        if (EqualsIgnoringCase(base.c_str(), device)) return true;
    }
    return false;
}

// Merge data file and template names are joined to the export or template folder, so a name
// must stay a plain name inside that folder: besides the device names and the characters Windows
// refuses, no "\" or "/" (which would reach other folders, "..\..\x.out") and no name of dots
// only ("..", the folder above). A drive prefix ("C:\Windows\x") is already refused by its ":".
int16_t IsValidFileName(const char *name) {
    if (IsDeviceFileName(name)) return 0;
    if (std::strpbrk(name, "<>:\"|") != nullptr) return 0;
    if (std::strpbrk(name, "\\/") != nullptr) return 0;
    if (IsOnlyDots(name)) return 0;
    return 1;
}
