/*
 * Builds the one-line texts for the letter criteria and, for most of them, a byte telling which
 * bounds are given or how many entries count. Small helpers format a value, join two into a pair
 * and compute the pair's bits; the Show functions combine these and shift the second pair's bits
 * up by two. The functions keep no state between calls and leave the stored criteria unchanged,
 * handing flags and counts back through reference parameters. Only the medical alert summary reads
 * the database, and only the date-range summary asks for today's date.
 */
#include "letters/summaries.h"

#include <string>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/relative_dates.h"

namespace {

constexpr char kOpenBeginning[] = "<";
constexpr char kOpenEnding[] = ">";
constexpr char kRelativeMark[] = " R";
constexpr char kOpenBound[] = "<ALL>";  /* prescription and agreement summaries */
constexpr size_t kLineLimit = 40;       /* alert and note summaries: a name reaching this ends the text */
constexpr char kLineCut[] = " +";
constexpr int kAlertBits = 64;

std::string DateText(int32_t date) {
    char text[32] = {};
    TLV_FormatNDate2000(text, date);
    return text;
}

std::string MoneyText(int32_t amount) {
    char text[64] = {};
    TLV_FormatMoney(text, amount);
    return text;
}

uint8_t PairFlags(bool fromGiven, bool toGiven) { return uint8_t((fromGiven ? 1 : 0) | (toGiven ? 2 : 0)); }

// Both texts are already built when this runs, even for an open bound, whose text is then dropped.
// A beginning of "Adams" without an ending gives "Adams->".
std::string PairText(bool fromGiven, const std::string &from, bool toGiven, const std::string &to) {
    return (fromGiven ? from : kOpenBeginning) + std::string("-") + (toGiven ? to : kOpenEnding);
}

std::string DatePair(int32_t from, int32_t to) {
    return PairText(from != 0, DateText(from), to != 0, DateText(to));
}

std::string MoneyPair(int32_t from, int32_t to) {
    return PairText(from != 0, MoneyText(from), to != 0, MoneyText(to));
}

std::string NamePair(std::string_view from, std::string_view to, size_t cut) {
    return PairText(!from.empty(), std::string(from.substr(0, cut)), !to.empty(), std::string(to.substr(0, cut)));
}

// DateRange and MoneyRange are the same type, so the compiler does not notice a money range passed
// here or a date range passed to a money function.
uint8_t DateFlags(const DateRange &range) { return PairFlags(range.from.get() != 0, range.to.get() != 0); }

/* Bits 1 and 2 of a name pair. */
template <typename Text>
uint8_t NameFlags(const Range<Text> &range) {
    return PairFlags(!range.from.empty(), !range.to.empty());
}

// The kind goes into the upper four bits, above two pairs of bound bits. Kind 3 with only a
// beginning name gives 0x31; kind bits above 0x0F are dropped.
uint8_t WithKind(uint8_t bits, uint8_t kind) { return uint8_t(bits | ((kind & 0x0F) << 4)); }

// The bits are tested one by one, so several kinds run together, as in "PS".
std::string InsuranceKindText(uint8_t kind) {
    std::string text;
    if (kind & kInsurancePrimary) text += "P";
    if (kind & kInsuranceSecondary) text += "S";
    if (kind & kInsuranceNone) text += "NI";
    return text;
}

std::string OrBlank(uint8_t given, std::string text) { return given ? text : std::string(kBlankSummary); }

/* The bound or "<ALL>", " - ", the bound or "<ALL>". */
std::string OpenBoundPair(const DateRange &range) {
    const int32_t from = range.from.get(), to = range.to.get();
    return (from ? DateText(from) : kOpenBound) + std::string(" - ") + (to ? DateText(to) : kOpenBound);
}

/* Appends one more entry of an alert or note line: false when it would reach the limit, after
 * which the line ends in " +". */
bool AppendWithinLimit(std::string &line, std::string_view entry, std::string_view joiner) {
    // The joiner is not part of the sum. A line of 30 characters and an entry of 9 make 39 and
    // pass, and "; " then brings the line to 41. A first entry of 40 characters leaves just " +".
    if (line.size() + entry.size() >= kLineLimit) {
        line += kLineCut;
        return false;
    }
    line += joiner;
    line += entry;
    return true;
}

}  // namespace

std::string ShowDateRangeSummary(const DateRange &range, uint8_t relativeFlags, uint8_t &flags) {
    int32_t from = range.from.get(), to = range.to.get();
    if (relativeFlags != 0) {
        const ResolvedDateRange resolved = ResolveRelativeDateRange(from, to, relativeFlags, TLV_SysDate(0, nullptr));
        from = resolved.from;
        to = resolved.to;
    }
    // The flags come from the resolved bounds, not the stored ones. With relative flags 1 and both
    // stored values 0, the beginning becomes today and counts as given while the ending stays
    // open, so the flags are 1.
    flags = PairFlags(from != 0, to != 0);
    if (flags == 0) return kBlankSummary;
    return DatePair(from, to) + (relativeFlags != 0 ? kRelativeMark : "");
}

std::string ShowAmountSummary(const MoneyRange &range, uint8_t &flags) {
    flags = PairFlags(range.from.get() != 0, range.to.get() != 0);
    return OrBlank(flags, MoneyPair(range.from.get(), range.to.get()));
}

std::string ShowNameRangeSummary(std::string_view from, std::string_view to, uint8_t &flags) {
    flags = PairFlags(!from.empty(), !to.empty());
    const std::string text = NamePair(from, to, std::string_view::npos);
    // Only the exact pair is blanked: "<ALL>" with an empty ending still shows as "<ALL>->".
    if (flags == 0 || text == "<ALL>-<ALL>") return kBlankSummary;
    return text;
}

std::string ShowBirthdaySummary(const LeInt16 (&birthdayRange)[6], uint8_t birthdayRelative, uint8_t &flags) {
    const bool monthFirst = TLV_GetCountryCode() == 1;
    const int16_t fromMonth = birthdayRange[kBirthdayFromMonth].get(), toMonth = birthdayRange[kBirthdayToMonth].get();
    const int16_t fromDay = birthdayRange[kBirthdayFromDay].get(), toDay = birthdayRange[kBirthdayToDay].get();
    const int16_t fromYear = birthdayRange[kBirthdayFromYear].get(), toYear = birthdayRange[kBirthdayToYear].get();
    // From here on w and x are the beginning date's parts in display order, y and z the ending
    // date's. The flag bits follow that order, so bit 1 means a month when the country code is 1
    // and a day otherwise.
    const int16_t w = monthFirst ? fromMonth : fromDay, x = monthFirst ? fromDay : fromMonth;
    const int16_t y = monthFirst ? toMonth : toDay, z = monthFirst ? toDay : toMonth;

    auto part = [](int16_t value, const char *open) { return value ? std::to_string(value) : std::string(open); };
    // With the month first, March 15 to April with no ending day and no years gives "3/15-4/>
    // (<->)" and flags 1 + 4 + 2 = 7.
    std::string text = part(w, kOpenBeginning) + "/" + part(x, kOpenEnding) + "-" + part(y, kOpenBeginning) + "/" +
                       part(z, kOpenEnding) + " (" + part(fromYear, kOpenBeginning) + "-" +
                       part(toYear, kOpenEnding) + ")";
    flags = uint8_t((w ? 1 : 0) | (x ? 4 : 0) | (y ? 2 : 0) | (z ? 8 : 0) | (fromYear ? 0x10 : 0) |
                    (toYear ? 0x20 : 0));
    if (flags == 0) return kBlankSummary;
    // Reached only when some part is given, so a relative mark alone neither shows nor sets 0x80.
    if (birthdayRelative == 1) {
        text += kRelativeMark;
        flags = uint8_t(flags | 0x80);
    }
    return text;
}

std::string ShowReferredBySummary(const Range<FixedText<38>> &names, const DateRange &dates, uint8_t kind,
                                  uint8_t &flags) {
    const uint8_t nameFlags = NameFlags(names);
    flags = WithKind(uint8_t(nameFlags | DateFlags(dates) << 2), kind);
    // The flags are already written at this point, so names and dates still set their bits when
    // kind 0 blanks the text.
    if (kind == 0) return kBlankSummary;
    // A beginning name "Adams" of the patient kind, with no dates, reads "Adams->(P)<->": an open
    // date pair is still written out.
    std::string text = NamePair(names.from.view(), names.to.view(), std::string_view::npos);
    if (nameFlags) {
        if (kind == kReferredByPatient) text += "(P)";
        if (kind == kReferredByOther) text += "(O)";
    }
    return text + DatePair(dates.from.get(), dates.to.get());
}

std::string ShowReferredToSummary(const Range<FixedText<32>> &names, const DateRange &dates, uint8_t &flags) {
    const uint8_t dateFlags = DateFlags(dates);
    flags = uint8_t(NameFlags(names) | dateFlags << 2);
    if (flags == 0) return kBlankSummary;
    std::string text = NamePair(names.from.view(), names.to.view(), dateFlags ? 10 : 20);
    if (dateFlags) text += " ";
    return text + DatePair(dates.from.get(), dates.to.get());
}

std::string ShowDentalInsuranceSummary(const Range<FixedText<32>> &planNames, const MoneyRange &benefits,
                                       uint8_t kind, uint8_t &flags) {
    const uint8_t amountFlags = PairFlags(benefits.from.get() != 0, benefits.to.get() != 0);
    flags = WithKind(uint8_t(NameFlags(planNames) | amountFlags << 2), kind);
    // A kind alone keeps the summary from being blank: the primary kind with no names or amounts
    // reads "<-><->P".
    if (flags == 0) return kBlankSummary;
    std::string text = NamePair(planNames.from.view(), planNames.to.view(), amountFlags ? 10 : 20);
    if (amountFlags) text += " ";
    return text + MoneyPair(benefits.from.get(), benefits.to.get()) + InsuranceKindText(kind);
}

std::string ShowMedicalInsuranceSummary(std::string_view fromPlanName, std::string_view toPlanName, uint8_t kind,
                                        uint8_t &flags) {
    flags = WithKind(PairFlags(!fromPlanName.empty(), !toPlanName.empty()), kind);
    if (flags == 0) return kBlankSummary;
    return NamePair(fromPlanName, toPlanName, 20) + InsuranceKindText(kind);
}

std::string ShowMedicalAlertSummary(TLV_WINDOW owner, const BitSet<8> &medicalAlertMask, uint8_t &count) {
    count = 0;
    if (!DB_OpenFile(kPracticeDefinitionDescriptor)) return kBlankSummary;
    std::string text;
    int shown = 0;
    for (int bit = 0; bit < kAlertBits; ++bit) {
        if (!medicalAlertMask.test(size_t(bit))) continue;
        ++count;
        // Definition numbers start at 1, so bit 0 reads definition 1 and bit 63 reads definition
        // 64.
        const RecordKey key = PracticeDefinitionKey(kMedicalAlertDefinition, uint8_t(bit + 1));
        MedicalAlertDefinitionRecord alert{};
        if (DB_ReadByKey(owner, kPracticeDefinitionDescriptor, kPracticeDefinitionIndex, key.data(), key.length,
                         alert) != 0)
            continue;
        // The joiner depends on the names shown, not on count, so a missing first definition
        // leaves no leading "; ". Stopping with break rather than return still reaches the close
        // below.
        if (!AppendWithinLimit(text, alert.name.view(), shown > 0 ? "; " : "")) break;
        ++shown;
    }
    DB_CloseFile(kPracticeDefinitionDescriptor);
    return count ? text : std::string(kBlankSummary);
}

std::string ShowNoteSummary(const NoteSearchTerm (&noteSearch)[3], uint8_t &count) {
    count = 0;
    std::string text;
    for (const NoteSearchTerm &term : noteSearch) {
        if (term.text.empty()) break;
        ++count;
        // A term's operator joins it to the term before it, so the first term's operator is not
        // used.
        const char *joiner = count == 1 ? "" : term.logicOperator == kNoteOperatorAnd ? " <and> " : " <or> ";
        if (!AppendWithinLimit(text, term.text.view(), joiner)) break;
    }
    return count ? text : std::string(kBlankSummary);
}

std::string ShowProcedureSummary(const DateRange &dates, const Range<FixedText<10>> &codes, uint8_t status,
                                 uint8_t &flags) {
    flags = uint8_t(DateFlags(dates) | NameFlags(codes) << 2);
    // Status 3 with no dates or codes is not blank: it reads "<-> <-> TC" while the flags stay 0.
    if (flags == 0 && status == 0) return kBlankSummary;
    std::string text = DatePair(dates.from.get(), dates.to.get()) + " " +
                       NamePair(codes.from.view(), codes.to.view(), 20) + " ";
    if (status & 1) text += "T";
    if (status & 2) text += "C";
    if (status & 4) text += "E";
    return text;
}

std::string ShowAppointmentSummary(const DateRange &dates, uint8_t searchKind, uint8_t dateMeaning,
                                   uint16_t missedAppointmentFlags, uint8_t &flags) {
    flags = DateFlags(dates);
    // Without a date the summary is blank, whatever search kind or missed counts are set.
    if (flags == 0) return kBlankSummary;
    std::string text;
    if (dateMeaning & kMeaningAppointmentDate)
        text = "(Appt) ";
    else if (dateMeaning & kMeaningLastMissed)
        text = "(Miss) ";
    text += DatePair(dates.from.get(), dates.to.get()) + " ";
    if (searchKind != 0 && (dateMeaning & kMeaningAppointmentDate)) {
        if (searchKind & kSearchProspective) text += "P";
        if (searchKind & kSearchWithAppointment) text += "E";
        if (searchKind & kSearchWithoutAppointment) text += "EN";
        if (searchKind & kSearchUnscheduled) text += "EU";
    } else if (dateMeaning & kMeaningLastMissed) {
        static const char *const kMissed[] = {"0", "1", "2", "3", "No"};
        for (int bit = 0; bit < 5; ++bit) {
            // Bits 0 to 3 stand for the counts 0 to 3 and bit 4 for "No"; flags 5 give "02", with
            // no separator.
            if (missedAppointmentFlags & (1u << bit)) text += kMissed[bit];
        }
    }
    return text;
}

std::string ShowFeeScheduleSummary(const LeInt32 (&feeSchedules)[10]) {
    std::string text;
    for (const LeInt32 &schedule : feeSchedules) {
        if (schedule.get() == 0) break;
        if (!text.empty()) text += ",";
        text += std::to_string(schedule.get());
    }
    return text;
}

std::string ShowPrescriptionSummary(const LeInt32 (&drugs)[10], uint8_t allDrugs, const DateRange &dates) {
    // No choice returns an empty text here, not the blank summary.
    if (drugs[0].get() == 0 && allDrugs != 1) return std::string();
    // The any-drug setting wins over listed drugs. Otherwise the second slot alone decides between
    // several and one, so the list has to be filled from the front.
    const char *choice = allDrugs == 1 ? "A; " : drugs[1].get() != 0 ? "M; " : "S; ";
    return choice + OpenBoundPair(dates);
}

std::string ShowAgreementSummary(const DateRange &agreementDates) { return OpenBoundPair(agreementDates); }
