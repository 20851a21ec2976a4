/*
 * The record slots a letter run keeps per candidate, and the flags that say which of them belong
 * to the current candidate.
 *
 * The filters fill the slots they read; the field producers use them instead of reading the same
 * records again. A slot may still hold the previous candidate's record, so the producers go by
 * LoadedRecordFlags, never by what a slot happens to contain.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_QUERY_WORK_SET_H
#define MERGEFILE_QUERY_WORK_SET_H

#include <cstddef>
#include <cstdint>

#include "db/records.h"

/* One block of record slots, zero-filled when a run starts (QueryWorkSet workSet{}). */
struct QueryWorkSet {
    AddressRecord address;
    AccountRecord account;
    EmployerRecord employer;
    ReferralSourceRecord referredTo;
    ReferralSourceRecord referredBy;
    InsurancePlanRecord primaryPlan;
    InsurancePlanRecord secondaryPlan;
    InsuranceCoverageRecord primaryCoverage;
    InsuranceCoverageRecord secondaryCoverage;
    PaymentPlanRecord paymentPlan;           // the FD payment plan
    ContinuingCareRecord continuingCare;
    AppointmentRecord continuingCareAppointment;  // the continuing-care record's attached appointment
};

static_assert(offsetof(QueryWorkSet, address) == 0, "work set slot order");
static_assert(offsetof(QueryWorkSet, account) == 178, "work set slot order");
static_assert(offsetof(QueryWorkSet, employer) == 322, "work set slot order");
static_assert(offsetof(QueryWorkSet, referredTo) == 532, "work set slot order");
static_assert(offsetof(QueryWorkSet, referredBy) == 905, "work set slot order");
static_assert(offsetof(QueryWorkSet, primaryPlan) == 1278, "work set slot order");
static_assert(offsetof(QueryWorkSet, secondaryPlan) == 1746, "work set slot order");
static_assert(offsetof(QueryWorkSet, primaryCoverage) == 2214, "work set slot order");
static_assert(offsetof(QueryWorkSet, secondaryCoverage) == 2303, "work set slot order");
static_assert(offsetof(QueryWorkSet, paymentPlan) == 2392, "work set slot order");
static_assert(offsetof(QueryWorkSet, continuingCare) == 2454, "work set slot order");
static_assert(offsetof(QueryWorkSet, continuingCareAppointment) == 2514, "work set slot order");
static_assert(sizeof(QueryWorkSet) == 2800, "work set size");

/* Which slots hold the current candidate's record (1) and what was computed for it. */
struct LoadedRecordFlags {
    uint8_t address;
    uint8_t account;
    uint8_t paymentPlan;
    uint8_t employer;
    uint8_t primaryDentalCoverage;
    uint8_t primaryDentalPlan;
    uint8_t secondaryDentalCoverage;
    uint8_t secondaryDentalPlan;
    uint8_t primaryMedicalCoverage;
    uint8_t primaryMedicalPlan;
    uint8_t secondaryMedicalCoverage;
    uint8_t secondaryMedicalPlan;
    uint8_t lastVisitComputed;
    uint8_t lastReferralComputed;
    int32_t lastVisitDate;     // packed date, valid when lastVisitComputed
    int32_t lastReferralDate;  // packed date, valid when lastReferralComputed
    /* Set by the prospective-appointment walk before each line (the appointment buffer holds the
     * appointment being walked); cleared by the appointment filter when it finds one. */
    uint8_t appointmentLine;
};

/* Before the first candidate and after each one: nothing belongs to the next candidate yet. */
inline void ClearLoadedRecordFlags(LoadedRecordFlags &flags) { flags = LoadedRecordFlags{}; }

/* At the start of each candidate. The referral sources and the attached appointment are looked
 * up per candidate and may be absent, so an old one must never be taken for the new candidate's;
 * the other slots are guarded by LoadedRecordFlags. */
inline void ClearCandidateSlots(QueryWorkSet &workSet) {
    workSet.referredTo = ReferralSourceRecord{};
    workSet.referredBy = ReferralSourceRecord{};
    workSet.continuingCareAppointment = AppointmentRecord{};
}

#endif /* MERGEFILE_QUERY_WORK_SET_H */
