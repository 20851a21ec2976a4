/*
 * Judges the bounds typed into the range dialogs and turns them into what the record stores,
 * without touching a window. Name texts pass through normalising, open-bound encoding and cutting
 * before they are compared, so the comparison sees the stored form. Birthday values go through
 * months, days, the optional whole-date test and the year order, and the first failure decides the
 * message and the focus. No state is shared between calls: results return by value or through the
 * caller's string or note block.
 */
#include "criteria/range_checks.h"

#include <cstring>

#include "util/formats.h"

namespace {

// Room for a nine-digit zip without its dash, and the terminator.
constexpr size_t kZipFieldSize = 10;
constexpr uint32_t kLargestBirthdayNumber = 65535;

std::string CutToField(std::string_view text, size_t fieldWidth) {
    // Without the test, a width of 0 would wrap around to the largest size_t and let the text
    // through uncut. A width of 25 keeps 24 characters.
    const size_t room = fieldWidth > 0 ? fieldWidth - 1 : 0;
    return std::string(text.substr(0, room));
}

// The result is a view into the caller's text and must not outlive it.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The bound to store: the range's open bound for "<ALL>", else the text cut to the field.
std::string StoredBound(const std::string &normalized, OpenBound openBound, size_t fieldWidth) {
    // The match is exact, so "<all>" in small letters is treated as a name.
    if (normalized == kAllText) return openBound == OpenBound::AllText ? std::string(kAllText) : std::string();
    return CutToField(normalized, fieldWidth);
}

void ClearTerms(NoteSearchTerm (&block)[3], int firstTerm) {
    // Zeroes the operator byte together with the text, so a cleared term reads as empty with no
    // operator.
    for (int term = firstTerm; term < 3; ++term) std::memset(&block[term], 0, sizeof block[term]);
}

// A text 2 or 3 is taken when its operator is set and it has two characters or more.
bool TermGiven(const std::string &text, uint8_t logicOperator) {
    return logicOperator != kNoteOperatorNone && text.size() >= 2;
}

// A check with neither acceptance nor message means no objection so far, which is what
// CheckMonthsAndDays returns when it passes. Testing accepted alone would take that for a refusal.
bool IsRefused(const BirthdayCheck &check) { return !check.accepted && check.message != 0; }

BirthdayCheck Refuse(int16_t message, int focus) {
    BirthdayCheck check;
    check.message = message;
    check.focus = focus;
    return check;
}

// Steps 1 and 2 of the birthday check: months 0 to 12, then days 0 to 31.
BirthdayCheck CheckMonthsAndDays(const std::array<uint32_t, 6> &typed) {
    // Both months are tested before either day: a beginning day of 40 with an ending month of 13
    // reports the month and puts the focus on the ending month.
    for (int value : {kBirthdayFromMonth, kBirthdayToMonth})
        if (typed[value] > 12) return Refuse(kMsgBirthdayMonth, value);
    for (int value : {kBirthdayFromDay, kBirthdayToDay})
        if (typed[value] > 31) return Refuse(kMsgBirthdayDay, value);
    return BirthdayCheck{};
}

// "Search as Date Range" compares whole dates, so every value must be given and in order.
bool CompleteAndInOrder(const std::array<uint32_t, 6> &v) {
    for (uint32_t value : v)
        if (value == 0) return false;
    const uint32_t fromYear = v[kBirthdayFromYear], toYear = v[kBirthdayToYear];
    const uint32_t fromMonth = v[kBirthdayFromMonth], toMonth = v[kBirthdayToMonth];
    if (fromYear > toYear) return false;
    // Days decide only within the same month and year. From 5/20/1980 to 6/1/1980 is in order
    // although 20 is above 1.
    if (fromMonth == toMonth && fromYear == toYear && v[kBirthdayFromDay] > v[kBirthdayToDay]) return false;
    if (fromYear == toYear && fromMonth > toMonth) return false;
    return true;
}

// 85 becomes 1985, while 0 stays 0 and keeps its meaning of no year.
int16_t CenturyYear(uint32_t year) { return int16_t(year >= 1 && year <= 99 ? year + 1900 : year); }

}  // namespace

std::string NormalizeRangeName(std::string_view typed) {
    if (typed.size() == 1) return std::string(1, FoldForOrder(typed[0]));
    std::string_view kept = WithoutTrailingBlanks(typed);
    if (kept.empty() && !typed.empty()) kept = typed.substr(0, 1);  // the first character stays
    return std::string(kept);
}

int CompareRangeNames(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        // Plain char may be signed; without the cast, characters above 127 would be negative and
        // sort before the letters.
        const unsigned char x = static_cast<unsigned char>(FoldForOrder(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldForOrder(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one text is the start of the other, the shorter comes first: "Smith" before "Smithson".
    return a.size() < b.size() ? -1 : 1;
}

NameRangeCheck CheckNameRangeTexts(std::string_view typedFrom, std::string_view typedTo, OpenBound openBound,
                                   size_t fieldWidth) {
    NameRangeCheck check;
    check.from = StoredBound(NormalizeRangeName(typedFrom), openBound, fieldWidth);
    const std::string to = NormalizeRangeName(typedTo);
    check.to = StoredBound(to, openBound, fieldWidth);
    // The normalised ending is tested, not check.to, because an open ending may be stored as an
    // empty text. Comparing with that would put every beginning after it and refuse "Adams" to
    // "<ALL>".
    check.accepted = to == kAllText || check.from.empty() || CompareRangeNames(check.from, check.to) <= 0;
    return check;
}

bool BoundsInOrder(int32_t from, int32_t to) { return to == 0 || to >= from; }

std::string AmountEditText(int32_t hundredths) {
    if (hundredths == 0) return std::string();
    // Widened first, since negating the smallest 32-bit value would overflow.
    const int64_t amount = hundredths;
    const uint64_t magnitude = uint64_t(amount < 0 ? -amount : amount);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, 1, '0');
    // The sign is added separately because whole units can be 0: -5 gives a magnitude of 5, cents
    // "05" and the text "-0.05".
    return (amount < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

uint32_t ReadBirthdayNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    text = WithoutTrailingBlanks(text);
    if (text.empty()) return 0;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + uint32_t(c - '0');
        // Capped after each digit, not at the end, so the next multiplication by ten cannot
        // overflow however long the text is.
        if (value > kLargestBirthdayNumber) value = kLargestBirthdayNumber;
    }
    return value;
}

BirthdayCheck CheckBirthdayValues(const std::array<uint32_t, 6> &typed, bool searchAsDateRange) {
    BirthdayCheck check = CheckMonthsAndDays(typed);
    if (IsRefused(check)) return check;
    if (searchAsDateRange && !CompleteAndInOrder(typed)) return Refuse(kMsgBirthdayAsDateRange, kBirthdayToDay);

    check.accepted = true;
    for (int value : {kBirthdayFromMonth, kBirthdayToMonth, kBirthdayFromDay, kBirthdayToDay})
        check.stored[value] = int16_t(typed[value]);
    // With no years the range is one of months and days only, and the stored years stay 0.
    if (typed[kBirthdayFromYear] == 0 && typed[kBirthdayToYear] == 0) return check;

    const int16_t fromYear = CenturyYear(typed[kBirthdayFromYear]);
    const int16_t toYear = CenturyYear(typed[kBirthdayToYear]);
    // An ending year of 0 is open and passes. Refuse builds a new result, so the acceptance and
    // the months and days stored above do not reach the caller.
    if (toYear != 0 && toYear < fromYear) return Refuse(kMsgBirthdayYearOrder, kBirthdayFromYear);
    check.stored[kBirthdayFromYear] = fromYear;
    check.stored[kBirthdayToYear] = toYear;
    return check;
}

bool CityRangeInOrder(std::string_view from, std::string_view to) {
    // "<ALL>" needs its own test: compared as text, a city such as "Boston" would come after it,
    // because 'B' (66) is above '<' (60).
    return to.empty() || to == kAllText || from.compare(to) <= 0;
}

bool ZipRangeInOrder(std::string_view from, std::string_view to) {
    return to.empty() || from == kAllText || from.compare(to) <= 0;
}

bool StoredZipBound(std::string_view shown, int16_t countryMode, std::string &stored) {
    if (shown.empty() || shown == kAllText) {
        stored = std::string(shown);
        return true;
    }
    char out[kZipFieldSize];
    // ParseZip is given a C string, and a string_view need not end in a terminator. On failure the
    // caller's stored text is left untouched.
    const std::string typed(shown);
    if (ParseZip(out, sizeof out, typed.c_str(), countryMode) == 0) return false;
    stored = out;
    return true;
}

void StoreNoteSearch(const NoteSearchEntry &entry, NoteSearchTerm (&block)[3]) {
    if (entry.texts[0].size() < 2) return ClearTerms(block, 0);
    block[0].text.set(WithoutTrailingBlanks(entry.texts[0]));
    // The leading 0 is a filler that lines each operator up with the text it introduces, so one
    // index serves both arrays.
    const uint8_t operators[3] = {0, entry.firstOperator, entry.secondOperator};
    for (int term = 1; term < 3; ++term) {
        // The first missing term ends the chain: a text 2 of "x" clears terms 2 and 3, even when
        // text 3 and its operator are complete.
        if (!TermGiven(entry.texts[term], operators[term])) return ClearTerms(block, term);
        block[term].text.set(WithoutTrailingBlanks(entry.texts[term]));
        block[term].logicOperator = operators[term];
    }
}
