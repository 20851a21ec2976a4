// Zip and postal codes, state and province codes.
#include <cstring>
#include <string>

#include "text_helpers.h"
#include "tlv32.h"
#include "util/formats.h"

namespace {

struct CodeLimits {
    std::size_t longestTyped;   // separators included
    std::size_t longestStored;  // separators removed
};

// A mode other than kPostalCodes gets the zip limits. A zip typed as "12345-6789" has ten
// characters and stores nine; a postal code typed as "K1A 0B1" has seven and stores six.
CodeLimits LimitsOf(int16_t mode) {
    return mode == kPostalCodes ? CodeLimits{8, 6} : CodeLimits{11, 9};
}

bool IsFreeText(const char *text, int16_t mode) {
    return text[0] == '\0' || mode == kFreeTextCodes;
}

// The stored form of a zip or postal code, or false when it cannot be one.
bool CleanedCode(const char *typed, int16_t mode, std::string *cleaned) {
    const CodeLimits limits = LimitsOf(mode);
    // This limit counts separators, the one on return does not, and both must hold: "1234567890"
    // passes here with ten characters but fails the nine allowed in storage.
    if (std::strlen(typed) > limits.longestTyped) return false;
    cleaned->clear();
    for (const char *p = typed; *p != '\0'; ++p) {
        if (*p != '-' && *p != ' ') *cleaned += *p;
    }
    return cleaned->size() <= limits.longestStored;
}

}  // namespace

int16_t ParseZip(char *out, std::size_t outSize, const char *typed, int16_t mode) {
    std::string stored = typed;
    // Empty and free text keep the copy made above, untouched; otherwise CleanedCode overwrites it
    // with the code without dashes and blanks.
    const bool accepted = IsFreeText(typed, mode) || CleanedCode(typed, mode, &stored);
    // A stored code that does not fit its field is refused rather than cut to another code.
    if (!accepted || !CopyBounded(out, outSize, stored)) {
        // CopyBounded leaves the cut text in out when it fails, so a refusal has to empty the
        // field itself.
        if (outSize > 0) out[0] = '\0';
        return 0;
    }
    return 1;
}

int16_t ParseZip(char *out, std::size_t outSize, const char *typed) {
    return ParseZip(out, outSize, typed, TLV_GetCountryMode(0));
}

void FormatZip(char *out, std::size_t outSize, const char *stored, int16_t mode) {
    std::string shown;
    if (IsFreeText(stored, mode)) {
        shown = stored;
    } else if (CleanedCode(stored, mode, &shown)) {
        // Just the full lengths get a dash: "123456789" shows as "12345-6789" and "K1A0B1" as
        // "K1A-0B1", while a five-digit zip stays as it is.
        if (mode == kZipCodes && shown.size() == 9) shown.insert(5, 1, '-');
        else if (mode == kPostalCodes && shown.size() == 6) shown.insert(3, 1, '-');
    } else {
        // A code refused for its stored length has already filled shown, which would otherwise be
        // displayed.
        shown.clear();
    }
    CopyBounded(out, outSize, shown);
}

void FormatZip(char *out, std::size_t outSize, const char *stored) {
    FormatZip(out, outSize, stored, TLV_GetCountryMode(0));
}

// The buffers must not overlap, since out is emptied before typed is measured. It needs room for
// four bytes, an Australian code such as "NSW" with its terminator. An empty code is accepted and
// leaves out empty.
int16_t CheckStateCode(char *out, const char *typed, int32_t countryCode) {
    out[0] = '\0';
    const std::size_t length = std::strlen(typed);
    const bool lengthFits = length == 2 || (length == 3 && countryCode == kCountryAustralia);
    if (!lengthFits) return length == 0 ? 1 : 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsAsciiLetter(typed[i])) return 0;
    }
    for (std::size_t i = 0; i < length; ++i) out[i] = ToUpperAscii(typed[i]);
    out[length] = '\0';
    return 1;
}

int16_t CheckStateCode(char *out, const char *typed) {
    return CheckStateCode(out, typed, TLV_GetCountryCode());
}
