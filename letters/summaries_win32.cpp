/*
 * Each function here runs in two steps: an overload without window parameters builds the summary
 * string, and SetBoxText puts that string into the control. The two overloads share a name and are
 * told apart by the leading window handle and control number. Where there is a flags or count
 * argument, it is passed on by reference, so the caller's variable is updated as part of building
 * the text. Nothing is kept between calls, so a box changes only when its function is called
 * again.
 */
#include "letters/summaries_win32.h"

namespace {

// The string is a temporary of the caller's expression and lives until this call returns, long
// enough for the control to receive the text. The text goes through the ANSI call and ends at the
// first null character. The result is ignored, so a control number the dialog does not have goes
// unreported.
void SetBoxText(HWND dialog, int box, const std::string &text) { SetDlgItemTextA(dialog, box, text.c_str()); }

}  // namespace

// The inner call starts with a DateRange instead of a window handle, so overload resolution picks
// the text builder and the function does not call itself. The other wrappers rely on the same
// difference.
void ShowDateRangeSummary(HWND dialog, int box, const DateRange &range, uint8_t relativeFlags, uint8_t &flags) {
    SetBoxText(dialog, box, ShowDateRangeSummary(range, relativeFlags, flags));
}

void ShowAmountSummary(HWND dialog, int box, const MoneyRange &range, uint8_t &flags) {
    SetBoxText(dialog, box, ShowAmountSummary(range, flags));
}

void ShowNameRangeSummary(HWND dialog, int box, std::string_view from, std::string_view to, uint8_t &flags) {
    SetBoxText(dialog, box, ShowNameRangeSummary(from, to, flags));
}

void ShowBirthdaySummary(HWND dialog, int box, const LeInt16 (&birthdayRange)[6], uint8_t birthdayRelative,
                         uint8_t &flags) {
    SetBoxText(dialog, box, ShowBirthdaySummary(birthdayRange, birthdayRelative, flags));
}

void ShowReferredBySummary(HWND dialog, int box, const Range<FixedText<38>> &names, const DateRange &dates,
                           uint8_t kind, uint8_t &flags) {
    SetBoxText(dialog, box, ShowReferredBySummary(names, dates, kind, flags));
}

void ShowReferredToSummary(HWND dialog, int box, const Range<FixedText<32>> &names, const DateRange &dates,
                           uint8_t &flags) {
    SetBoxText(dialog, box, ShowReferredToSummary(names, dates, flags));
}

void ShowDentalInsuranceSummary(HWND dialog, int box, const Range<FixedText<32>> &planNames,
                                const MoneyRange &benefits, uint8_t kind, uint8_t &flags) {
    SetBoxText(dialog, box, ShowDentalInsuranceSummary(planNames, benefits, kind, flags));
}

void ShowMedicalInsuranceSummary(HWND dialog, int box, std::string_view fromPlanName, std::string_view toPlanName,
                                 uint8_t kind, uint8_t &flags) {
    SetBoxText(dialog, box, ShowMedicalInsuranceSummary(fromPlanName, toPlanName, kind, flags));
}

void ShowMedicalAlertSummary(HWND dialog, int box, const BitSet<8> &medicalAlertMask, uint8_t &count) {
    // Unlike the other text builders called here, this one is given the dialog as well.
    SetBoxText(dialog, box, ShowMedicalAlertSummary(dialog, medicalAlertMask, count));
}

void ShowNoteSummary(HWND dialog, int box, const NoteSearchTerm (&noteSearch)[3], uint8_t &count) {
    SetBoxText(dialog, box, ShowNoteSummary(noteSearch, count));
}

void ShowProcedureSummary(HWND dialog, int box, const DateRange &dates, const Range<FixedText<10>> &codes,
                          uint8_t status, uint8_t &flags) {
    SetBoxText(dialog, box, ShowProcedureSummary(dates, codes, status, flags));
}

void ShowAppointmentSummary(HWND dialog, int box, const DateRange &dates, uint8_t searchKind, uint8_t dateMeaning,
                            uint16_t missedAppointmentFlags, uint8_t &flags) {
    SetBoxText(dialog, box, ShowAppointmentSummary(dates, searchKind, dateMeaning, missedAppointmentFlags, flags));
}

void ShowFeeScheduleSummary(HWND dialog, int box, const LeInt32 (&feeSchedules)[10]) {
    // There is no flags argument here, nor in the two functions below: the text is their only
    // result.
    SetBoxText(dialog, box, ShowFeeScheduleSummary(feeSchedules));
}

void ShowPrescriptionSummary(HWND dialog, int box, const LeInt32 (&drugs)[10], uint8_t allDrugs,
                             const DateRange &dates) {
    SetBoxText(dialog, box, ShowPrescriptionSummary(drugs, allDrugs, dates));
}

void ShowAgreementSummary(HWND dialog, int box, const DateRange &agreementDates) {
    SetBoxText(dialog, box, ShowAgreementSummary(agreementDates));
}
