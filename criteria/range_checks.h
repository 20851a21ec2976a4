/*
 * The decisions of the range dialogs, over the texts and values their edits hold: how a name
 * range is normalised, encoded and ordered, when a pair of dates or amounts is in order, what a
 * birthday range stores, when a city or zip range is refused, and what the note search block
 * becomes. The dialogs (criteria/range_dialogs.h) read the edits, call these and report.
 *
 * Engine code: no windows.h.
 */
#ifndef CRITERIA_RANGE_CHECKS_H
#define CRITERIA_RANGE_CHECKS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "letters/letter_definition_record.h"

/* What a name edit shows for an open bound, and what some ranges store for one. */
constexpr char kAllText[] = "<ALL>";

/* Host messages of the range dialogs (group 6). */
constexpr int16_t kMsgBirthdayMonth = 9080;       /* a month outside 0 to 12 */
constexpr int16_t kMsgBirthdayDay = 9081;         /* a day outside 0 to 31 */
constexpr int16_t kMsgBirthdayYearOrder = 9082;   /* ending year before beginning year */
constexpr int16_t kMsgNameRangeOrder = 9084;      /* beginning name after ending name */
constexpr int16_t kMsgDateRangeOrder = 9136;      /* ending date before beginning date */
constexpr int16_t kMsgBirthdayAsDateRange = 9225; /* incomplete or reversed "Search as Date Range" */

/* ---- Name ranges */

/* How a range stores an open bound: empty, or the text "<ALL>" (referred-by, city and zip). */
enum class OpenBound : uint8_t { Empty, AllText };

/* A name edit's text as the check reads it: a text of more than one character loses its trailing
 * blanks (never its first character), a single character is put in capitals. */
std::string NormalizeRangeName(std::string_view typed);

/* Compares two texts as every name range orders them, ignoring letter case (FoldForOrder):
 * below 0, 0 or above 0. */
int CompareRangeNames(std::string_view a, std::string_view b);

struct NameRangeCheck {
    bool accepted = false;  /* false: host message 9084, the focus on the beginning edit */
    std::string from;       /* the texts to store, already cut to the field */
    std::string to;
};

/* Normalises both typed names, encodes "<ALL>" as the range's open bound and cuts each text to a
 * field of fieldWidth bytes (fieldWidth - 1 characters). An ending of "<ALL>" is accepted without
 * an ordering test; otherwise a non-empty stored beginning must not come after the stored ending.
 * The referred-by range stores "<ALL>" as a beginning too, and "<ALL>" sorts after digits and
 * blanks but before letters, so an open beginning refuses an ending such as "1st Dental". */
NameRangeCheck CheckNameRangeTexts(std::string_view typedFrom, std::string_view typedTo, OpenBound openBound,
                                   size_t fieldWidth);

/* ---- Date and amount ranges */

/* An ending of 0 is open; any other ending must not be before the beginning (equal is fine). */
bool BoundsInOrder(int32_t from, int32_t to);

/* An amount in hundredths as an amount edit shows it: "1234.50", "-0.05"; 0 (no bound) is empty. */
std::string AmountEditText(int32_t hundredths);

/* ---- Birthday ranges: six values in the record's order (kBirthdayFromMonth ... kBirthdayToYear). */

using BirthdayValues = std::array<int16_t, 6>;

struct BirthdayCheck {
    bool accepted = false;
    int16_t message = 0;  /* host message when refused */
    int focus = 0;        /* the value whose edit takes the focus when refused (record order) */
    BirthdayValues stored{};
};

/* A birthday edit's text as a number: digits, with blanks around them, give their value (at most
 * 65535); anything else, and an empty edit, gives 0. */
uint32_t ReadBirthdayNumber(std::string_view text);

/* Checks the six typed numbers (record order) and gives the range to store: months 0 to 12, days 0
 * to 31; with searchAsDateRange every value given and the beginning on or before the ending; a
 * year of 1 to 99 is 19yy; the ending year, when given, not before the beginning year. */
BirthdayCheck CheckBirthdayValues(const std::array<uint32_t, 6> &typed, bool searchAsDateRange);

/* ---- City and zip ranges: byte-wise order, letter case significant. */

/* Refused when the ending is not empty and not "<ALL>" and the beginning comes after it. */
bool CityRangeInOrder(std::string_view from, std::string_view to);
/* Refused when the ending is not empty, the beginning is not "<ALL>" and comes after it. */
bool ZipRangeInOrder(std::string_view from, std::string_view to);

/* The stored form of a zip bound as its edit shows it (the display form, "12345-6789"): "<ALL>"
 * and an empty edit as they are, any other text without its separators (ParseZip in the country
 * mode given). false when the code does not fit the 10-byte field. */
bool StoredZipBound(std::string_view shown, int16_t countryMode, std::string &stored);

/* ---- Note search block (three 25-byte terms: operator byte, then a 24-byte text). */

struct NoteSearchEntry {
    std::string texts[3];           /* as read from the three edits, at most 23 characters each */
    uint8_t firstOperator = 0;      /* between texts 1 and 2: kNoteOperatorAnd, kNoteOperatorOr or none */
    uint8_t secondOperator = 0;     /* between texts 2 and 3 */
};

/* Writes what OK stores into the block: a text 1 of fewer than two characters clears the whole
 * block; a later term needs its operator and a text of at least two characters, else it and every
 * term after it are cleared. Stored texts lose their trailing blanks. Byte 0 is left alone unless
 * the whole block is cleared. */
void StoreNoteSearch(const NoteSearchEntry &entry, NoteSearchTerm (&block)[3]);

#endif /* CRITERIA_RANGE_CHECKS_H */
