/*
 * The patient filters of a letter run: each test reads the definition's criteria and the
 * candidate's records and answers 1 (the candidate stays) or 0 (it is skipped).
 *
 * The run (letter_query.cpp) decides when each test runs and in which order, reads the related
 * records several tests share (account, address, employer, FD payment plan, note, continuing-care
 * record) and keeps them in QueryWorkSet for the field producers. The tests that need further
 * records read them themselves through the access layer and show no messages of their own: a
 * related record that cannot be read fails the test (the access layer has already reported any
 * error other than "not found").
 *
 * Conventions shared by every test: dates are packed day numbers compared as signed 32-bit values
 * (0 = no date); money is signed hundredths; in a range's flags byte bit 1 means the lower bound
 * applies and bit 2 the upper, both inclusive; text bounds are case-insensitive prefix
 * comparisons over the bound's length. Stored relative bounds are resolved against the run's
 * today (RunContext, asked of the host once a run) every time a test runs, always from the stored
 * values.
 *
 * Every test takes the run context first: the files it keeps open, the records it has read once,
 * today and the country travel in it.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_PATIENT_FILTERS_H
#define QUERY_PATIENT_FILTERS_H

#include <cstdint>

#include "db/records.h"
#include "db/referral_reads.h"
#include "db/run_context.h"
#include "letters/letter_definition_record.h"
#include "letters/relative_dates.h"
#include "query/query_state.h"
#include "mergefile/query_work_set.h"
#include "tlv32.h"
#include "db/payment_agreement.h"

/* Kinds of PassesAddressRange. */
enum AddressRangeKind : int16_t { kZipAddressRange = 1, kCityAddressRange = 2 };
/* Kinds of PassesPlanNameRange. */
enum InsuranceKind : int16_t { kDentalInsurance = 1, kMedicalInsurance = 2 };

/* Privacy, providers, guarantors only, status, gender, family position, birthday (with the
 * program-wide BirthdaySearchAsDateRange), consent, first visit, last visit and last referral
 * dates (caching the computed dates in `loaded`), recall bounds, medical alerts. Sets
 * privacySkipReason to 0 at its start and to 1 when it skips for the patient's privacy request. */
int16_t PassesBasicFilters(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                           LoadedRecordFlags &loaded);

/* Procedures of the selected statuses in the ledger (file 55), by date and code range (file 1,
 * with the Canadian lab-fee retry). `codeScratch` holds the code record of the procedure examined
 * last; every code is read once a run (the run context keeps it). */
int16_t PassesProcedureFilter(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                              ProcedureCodeRecord &codeScratch);

/* Appointments of an existing patient (file 9, index 14) by date meaning, search kind, missed
 * appointments and providers. Leaves the appointment found in `appointment` and clears
 * loaded.appointmentLine when it finds one. */
int16_t PassesAppointmentFilter(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                                LoadedRecordFlags &loaded, AppointmentRecord &appointment);

/* Billing types, aging buckets, balance and last payment date of the account record. */
int16_t PassesAccountFilter(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const AccountRecord &account);

/* FD payment plan balance (plan total - amount paid) within paymentPlanBalanceRange. */
int16_t PassesPaymentPlanBalance(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PaymentPlanRecord &plan);

/* The address zip (kZipAddressRange) or city (kCityAddressRange) within its range, with the
 * "<ALL>" bounds. */
int16_t PassesAddressRange(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const AddressRecord &address,
                           int16_t kind);

/* The employer name within employerRange. */
int16_t PassesEmployerRange(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const EmployerRecord &employer);

/* The plan identifier or name bounds of one plan; `flags` is the low two bits of the insurance
 * flags byte, `kind` kDentalInsurance or kMedicalInsurance. */
int16_t PassesPlanNameRange(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, uint8_t flags,
                            const InsurancePlanRecord &plan, int16_t kind);

/* The dental insurance test (dentalInsFlags): primary, secondary, no insurance, plan names and
 * remaining benefits. Reads coverages (file 52) and plans (file 268) into the work set's coverage
 * and plan slots and sets the dental loaded flags. */
int16_t PassesDentalInsurance(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                              QueryWorkSet &workSet, LoadedRecordFlags &loaded);

/* The medical insurance test (medicalInsFlags); the same slots as the dental test, medical flags. */
int16_t PassesMedicalInsurance(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                               QueryWorkSet &workSet, LoadedRecordFlags &loaded);

/* The account's last statement date (file 75 read by accountId; unreadable = 0) within
 * statementDateRange (non-zero bounds only). */
int16_t PassesStatementDate(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, int32_t accountId);

/* The patient's, primary plan's or provider's fee schedule among feeSchedules. */
int16_t PassesFeeSchedule(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient);

/* A prescription given (file 133, index 135) of a chosen drug (or any with allDrugs) within
 * prescriptionDateRange. */
int16_t PassesPrescriptions(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, int32_t patientId);

/* The note search terms (noteTermCount, AND / OR left to right, case-insensitive) in the patient's
 * note text (zero-terminated; the run reads the note and releases it after the candidate). */
int16_t PassesNoteSearch(RunContext &run, const LetterCriteria &criteria, const char *noteText);

/* One continuing-care record of a chosen type: due and prior treatment dates, ccInclude and the
 * attached appointment (file 9, index 13) with appointmentDateRange; with ccInclude 0 a record
 * without a readable appointment is not held to the appointment dates. With several types chosen
 * (or all) the record needs a due date. The run loops over the types. */
int16_t PassesContinuingCare(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                             const ContinuingCareRecord &care);

/* Whether any payment agreement criterion is set (the run applies PassesPaymentAgreement then). */
bool HasAgreementCriteria(const LetterCriteria &criteria);

/* The payment agreement of the account (file 126) and its state today: date, balance, remaining
 * payments, interval and missed payments, 0xFFFF standing for a bound of zero. No agreement fails;
 * no interval chosen leaves the interval free. */
int16_t PassesPaymentAgreement(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, int32_t accountId);

/* A stored date range made absolute against the run's today under its relative-flags byte; the
 * stored range when the byte is 0. Used by the filters and the referral criteria. */
ResolvedDateRange ResolveRelativeDates(RunContext &run, int32_t storedFrom, int32_t storedTo, uint8_t relativeFlags);

#endif /* QUERY_PATIENT_FILTERS_H */
