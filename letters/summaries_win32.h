// The criteria summaries put into their read-only boxes (Windows build only): each wrapper builds
// the text with the engine summary of the same name (letters/summaries.h), which also writes the
// flags byte, and sets it as the text of control `box` of `dialog`.
#ifndef LETTERS_SUMMARIES_WIN32_H
#define LETTERS_SUMMARIES_WIN32_H

#include <windows.h>

#include "letters/summaries.h"

// These overloads add a window handle and a control number in front of the text builders'
// parameters. Keep both in front when adding one, because they are what separates the two sets of
// names.
void ShowDateRangeSummary(HWND dialog, int box, const DateRange &range, uint8_t relativeFlags, uint8_t &flags);
void ShowAmountSummary(HWND dialog, int box, const MoneyRange &range, uint8_t &flags);
void ShowNameRangeSummary(HWND dialog, int box, std::string_view from, std::string_view to, uint8_t &flags);
// The text length N is deduced from the range, so callers can pass name ranges of different field
// widths without naming N. The body has to stay in the header because it is instantiated where it
// is used.
template <size_t N>
void ShowNameRangeSummary(HWND dialog, int box, const Range<FixedText<N>> &range, uint8_t &flags) {
    // Passing two views selects the plain overload declared just above, which must therefore come
    // before this template.
    ShowNameRangeSummary(dialog, box, range.from.view(), range.to.view(), flags);
}
// The array is taken by reference with its length in the type, so an array of any other length
// does not compile.
void ShowBirthdaySummary(HWND dialog, int box, const LeInt16 (&birthdayRange)[6], uint8_t birthdayRelative,
                         uint8_t &flags);
void ShowReferredBySummary(HWND dialog, int box, const Range<FixedText<38>> &names, const DateRange &dates,
                           uint8_t kind, uint8_t &flags);
void ShowReferredToSummary(HWND dialog, int box, const Range<FixedText<32>> &names, const DateRange &dates,
                           uint8_t &flags);
void ShowDentalInsuranceSummary(HWND dialog, int box, const Range<FixedText<32>> &planNames,
                                const MoneyRange &benefits, uint8_t kind, uint8_t &flags);
void ShowMedicalInsuranceSummary(HWND dialog, int box, std::string_view fromPlanName, std::string_view toPlanName,
                                 uint8_t kind, uint8_t &flags);
// The byte written back here and by the note summary is called a count, where the neighbouring
// functions call it flags.
void ShowMedicalAlertSummary(HWND dialog, int box, const BitSet<8> &medicalAlertMask, uint8_t &count);
void ShowNoteSummary(HWND dialog, int box, const NoteSearchTerm (&noteSearch)[3], uint8_t &count);
void ShowProcedureSummary(HWND dialog, int box, const DateRange &dates, const Range<FixedText<10>> &codes,
                          uint8_t status, uint8_t &flags);
void ShowAppointmentSummary(HWND dialog, int box, const DateRange &dates, uint8_t searchKind, uint8_t dateMeaning,
                            uint16_t missedAppointmentFlags, uint8_t &flags);
void ShowFeeScheduleSummary(HWND dialog, int box, const LeInt32 (&feeSchedules)[10]);
// The ten drugs, allDrugs and the dates are inputs only; nothing is written back to the caller.
void ShowPrescriptionSummary(HWND dialog, int box, const LeInt32 (&drugs)[10], uint8_t allDrugs,
                             const DateRange &dates);
void ShowAgreementSummary(HWND dialog, int box, const DateRange &agreementDates);

#endif
