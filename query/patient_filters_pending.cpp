/*
 * PLACEHOLDER — replaced by the patient filters' own implementation.
 *
 * Until the filters are in, every test passes (and reads nothing), so that a run keeps every
 * candidate its walk reaches. Only PassesBasicFilters does its one duty the run relies on:
 * starting each candidate with privacySkipReason 0. The functions that also serve others
 * (ResolveRelativeDates) live in their own files and are not placeholders.
 */
#include "query/patient_filters.h"

int16_t PassesBasicFilters(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, LoadedRecordFlags &) {
    privacySkipReason = kNoPrivacySkip;
    return 1;
}

int16_t PassesProcedureFilter(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, ProcedureCodeRecord &) {
    return 1;
}

int16_t PassesAppointmentFilter(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, LoadedRecordFlags &,
                                AppointmentRecord &) {
    return 1;
}

int16_t PassesAccountFilter(TLV_WINDOW, const LetterCriteria &, const AccountRecord &) { return 1; }

int16_t PassesPaymentPlanBalance(TLV_WINDOW, const LetterCriteria &, const PaymentPlanRecord &) { return 1; }

int16_t PassesAddressRange(TLV_WINDOW, const LetterCriteria &, const AddressRecord &, int16_t) { return 1; }

int16_t PassesEmployerRange(TLV_WINDOW, const LetterCriteria &, const EmployerRecord &) { return 1; }

int16_t PassesPlanNameRange(TLV_WINDOW, const LetterCriteria &, uint8_t, const InsurancePlanRecord &, int16_t) {
    return 1;
}

int16_t PassesDentalInsurance(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, QueryWorkSet &,
                              LoadedRecordFlags &) {
    return 1;
}

int16_t PassesMedicalInsurance(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, QueryWorkSet &,
                               LoadedRecordFlags &) {
    return 1;
}

int16_t PassesStatementDate(TLV_WINDOW, const LetterCriteria &, int32_t) { return 1; }

int16_t PassesFeeSchedule(TLV_WINDOW, const LetterCriteria &, const PatientRecord &) { return 1; }

int16_t PassesPrescriptions(TLV_WINDOW, const LetterCriteria &, int32_t) { return 1; }

int16_t PassesNoteSearch(const LetterCriteria &, const char *) { return 1; }

int16_t PassesContinuingCare(TLV_WINDOW, const LetterCriteria &, const PatientRecord &, const ContinuingCareRecord &) {
    return 1;
}

bool HasAgreementCriteria(const LetterCriteria &) { return false; }

int16_t PassesPaymentAgreement(TLV_WINDOW, const LetterCriteria &, int32_t) { return 1; }

int32_t ComputeLastVisitDate(TLV_WINDOW, const PatientRecord &patient) { return patient.lastVisitDate.get(); }

int32_t ComputeLastReferralDate(TLV_WINDOW, const PatientRecord &, const ReferralSourceRecord &) { return 0; }
