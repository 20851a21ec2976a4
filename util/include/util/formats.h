// Names, money and text formats: the program's own rules for person names, typed money amounts,
// zip and postal codes, state codes, and the small text rules of the dialogs (trimming,
// capitalisation, file names). Display forms owned by the host library are used through it.
#ifndef UTIL_FORMATS_H
#define UTIL_FORMATS_H

#include <cstddef>
#include <cstdint>

// ---- Names

// The last name alone (cut to maximum - 1 characters) when there is a last name but no first
// name; otherwise the host's packed "Last, First MI". out: maximum bytes. Returns out.
char *PackNameOrLast(char *out, const char *last, const char *first, const char *middle, int16_t maximum);

// ---- Money: signed 32-bit hundredths.

constexpr int32_t kMoneyRefused = -20000000;
// The normalised amount text is at most 11 characters: out buffers need this many bytes.
constexpr std::size_t kMoneyTextSize = 12;
constexpr int16_t kMsgMoneyRequired = 9011;
constexpr int16_t kMsgMoneyInvalid = 9012;

// Normalises a typed amount to "[-]digits.dd" (out: kMoneyTextSize bytes). An empty text is
// accepted as empty. Returns 1 accepted, 0 refused (out empty).
int16_t NormalizeMoneyText(char *out, const char *typed);
// Hundredths of a typed amount, or kMoneyRefused. An empty text is 0.
int32_t ParseMoney(const char *typed);
// The same without a refusal value that is also an amount (-200000.00): 1 and *amount set when
// accepted, 0 when refused.
int16_t TryParseMoney(const char *typed, int32_t *amount);

enum class MoneyEntryOutcome : uint8_t {
    Accepted,  // amount holds the value (0 for an empty optional entry)
    Missing,   // required and empty: message 9011
    Refused,   // not an amount: message 9012
};

struct MoneyEntry {
    MoneyEntryOutcome outcome = MoneyEntryOutcome::Accepted;
    int32_t amount = 0;
    int16_t message = 0;  // host message to show, 0 when accepted
};

// Reads the whole text of an amount edit (never a cut part of it).
MoneyEntry ReadMoneyText(const char *typed, bool required);

// ---- Zip and postal codes. Country modes as TLV_GetCountryMode answers them.

enum CountryMode : int16_t { kZipCodes = 0, kPostalCodes = 1, kFreeTextCodes = 2 };

// Stored form of a typed zip or postal code, without separators (at most 9 characters for zip
// codes, 6 for postal codes; free text as typed). Returns 1 accepted, 0 refused (out empty, also
// when the stored form does not fit outSize bytes). The overload without a mode asks the host.
int16_t ParseZip(char *out, std::size_t outSize, const char *typed, int16_t mode);
int16_t ParseZip(char *out, std::size_t outSize, const char *typed);

// Display form of a stored zip ("12345-6789") or postal code ("a1b-2c3"); an unreadable one shows
// empty. Cut to outSize bytes (11 hold every zip and postal code).
void FormatZip(char *out, std::size_t outSize, const char *stored, int16_t mode);
void FormatZip(char *out, std::size_t outSize, const char *stored);

// ---- State and province codes

constexpr int32_t kCountryAustralia = 61;
// Capitalised state code (out: 4 bytes): 2 letters, or 2 or 3 under country code 61. Returns 1
// valid (an empty text is valid and gives empty), 0 refused (out empty). The overload without a
// country code asks the host for "iCountry".
int16_t CheckStateCode(char *out, const char *typed, int32_t countryCode);
int16_t CheckStateCode(char *out, const char *typed);

// ---- Text order

// The one letter case in which every text range and every name key of the database compares:
// capitals (ASCII letters only; other bytes stay as they are). Folding both ways in different
// places would order "_" and the other characters between "Z" and "a" differently.
char FoldForOrder(char c);

// ---- Text rules

void TrimLeadingBlanks(char *text);
void TrimTrailingBlanks(char *text);
// When the text holds no capital letter, every blank-separated word's first small letter is
// made capital; a text with any capital is left as typed.
void CapitalizeWords(char *text);
// What a capitalised edit shows after losing the focus: leading blanks removed, then
// CapitalizeWords.
void CapitalizeText(char *text);
// Whether the name is one Windows takes for a device: CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to
// LPT9, in any case, alone or with an extension ("aux.out", "Nul .txt").
bool IsDeviceFileName(const char *name);
// 1 when the name can be used as a file name inside a folder of the program.
int16_t IsValidFileName(const char *name);

#endif
