/*
 * The criteria summaries: the one-line text each filter shows in its read-only box, and the
 * summary flags byte that records which bounds are given. The flags are stored with the
 * definition and decide whether the query applies a filter, so every summary that has a flags
 * byte writes it into the criteria, also when its text is the blank summary.
 *
 * Building blocks: an open beginning is "<", an open ending ">", a pair is
 * "beginning-ending"; dates as TLV_FormatNDate2000 writes them, money as TLV_FormatMoney does.
 * A pair's flags are 1 for a given beginning and 2 for a given ending (a non-zero value or a
 * non-empty text). The blank summary " " stands for a filter with nothing set.
 *
 * Engine code: no windows.h. The boxes are filled by letters/summaries_win32.h.
 */
#ifndef LETTERS_SUMMARIES_H
#define LETTERS_SUMMARIES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "letters/letter_definition_record.h"
#include "tlv32.h"

constexpr const char kBlankSummary[] = " ";

using DateRange = Range<LeInt32>;   /* a pair of packed dates, 0 = open */
using MoneyRange = Range<LeInt32>;  /* a pair of money values, 0 = open */

/* Consent, first visit, last visit, last referral, last payment and last statement. A relative
 * range is shown resolved against today (the stored range is left alone), marked " R". */
std::string ShowDateRangeSummary(const DateRange &range, uint8_t relativeFlags, uint8_t &flags);

/* Balance and FD payment plan balance. */
std::string ShowAmountSummary(const MoneyRange &range, uint8_t &flags);

/* Employer, city and zip. "<ALL>-<ALL>" shows the blank summary, while a stored "<ALL>" still
 * counts as given in the flags. */
std::string ShowNameRangeSummary(std::string_view from, std::string_view to, uint8_t &flags);
template <size_t N>
std::string ShowNameRangeSummary(const Range<FixedText<N>> &range, uint8_t &flags) {
    return ShowNameRangeSummary(range.from.view(), range.to.view(), flags);
}

/* "W/X-Y/Z (from year-to year)": month first when "iCountry" is 1, day first otherwise. Flags 1
 * W, 4 X, 2 Y, 8 Z, 0x10 beginning year, 0x20 ending year; a relative range (birthdayRelative 1)
 * is marked " R" and adds 0x80. The range is shown as stored: the query applies no relative
 * bounds to birthdays, so neither does its summary. */
std::string ShowBirthdaySummary(const LeInt16 (&birthdayRange)[6], uint8_t birthdayRelative, uint8_t &flags);

/* Names, "(P)" or "(O)" when a name is given, then the dates, with no blanks between. Flags 1, 2
 * names, 4, 8 dates, plus kind x 16. Blank whenever kind is 0. */
std::string ShowReferredBySummary(const Range<FixedText<38>> &names, const DateRange &dates, uint8_t kind,
                                  uint8_t &flags);

/* Names (cut to 10 characters when a date is given, else 20), a blank when a date is given, then
 * the dates. Flags 1, 2 names, 4, 8 dates. */
std::string ShowReferredToSummary(const Range<FixedText<32>> &names, const DateRange &dates, uint8_t &flags);

/* Plan names (cut to 10 characters when an amount is given, else 20), a blank when an amount is
 * given, the remaining-benefits pair, then "P", "S", "NI" for the kind bits. Flags 1, 2 names, 4,
 * 8 amounts, plus kind x 16. */
std::string ShowDentalInsuranceSummary(const Range<FixedText<32>> &planNames, const MoneyRange &benefits,
                                       uint8_t kind, uint8_t &flags);

/* The two plan names (looked up by the caller from medicalPlanIdRange), cut to 20 characters,
 * then "P", "S", "NI". Flags 1, 2 names, plus kind x 16. */
std::string ShowMedicalInsuranceSummary(std::string_view fromPlanName, std::string_view toPlanName, uint8_t kind,
                                        uint8_t &flags);

/* The names of the set alerts, read from the practice definitions (type 2, number bit + 1),
 * joined by "; "; when a name would bring the text to 40 characters, " +" ends it. count: every
 * set bit visited, those without a definition too. owner: the access layer's messages. */
std::string ShowMedicalAlertSummary(TLV_WINDOW owner, const BitSet<8> &medicalAlertMask, uint8_t &count);

/* The search terms up to the first empty one, joined by " <and> " (operator 1) or " <or> "; the
 * 40-character rule as for alerts. count: the terms counted, the one stopped at too. */
std::string ShowNoteSummary(const NoteSearchTerm (&noteSearch)[3], uint8_t &count);

/* Dates, a blank, codes (cut to 20 characters), a blank, then "T", "C", "E" for status bits 1, 2,
 * 4. Flags 1, 2 dates, 4, 8 codes. Blank only when the flags and the status are all 0. */
std::string ShowProcedureSummary(const DateRange &dates, const Range<FixedText<10>> &codes, uint8_t status,
                                 uint8_t &flags);

/* "(Appt) " (meaning bit 1) or "(Miss) " (bit 2), the dates, a blank, then the search kind ("P",
 * "E", "EN", "EU") for appointment dates, or the missed counts ("0", "1", "2", "3", "No") for
 * missed-appointment dates. Flags: the dates' pair flags. */
std::string ShowAppointmentSummary(const DateRange &dates, uint8_t searchKind, uint8_t dateMeaning,
                                   uint16_t missedAppointmentFlags, uint8_t &flags);

/* "3,7,12": the schedules up to the first 0; empty when the first is 0. */
std::string ShowFeeScheduleSummary(const LeInt32 (&feeSchedules)[10]);

/* "A; " (any drug), "M; " (several) or "S; " (one), then "from - to" with "<ALL>" for an open
 * bound; empty when no drug is chosen. */
std::string ShowPrescriptionSummary(const LeInt32 (&drugs)[10], uint8_t allDrugs, const DateRange &dates);

/* "from - to" of the agreement dates, "<ALL>" for an open bound. */
std::string ShowAgreementSummary(const DateRange &agreementDates);

#endif /* LETTERS_SUMMARIES_H */
