/*
 * The field producers: one per selection byte, each appending the values of the byte's selected
 * fields to a record line, in bit order, so that every line matches the header.
 *
 * Related records come through the access layer's keyed reads in the shared session. A record a
 * filter already read for the candidate is taken from its QueryWorkSet slot when
 * LoadedRecordFlags says so; otherwise the producer reads it into the slot (a failed read clears
 * the slot) and flags it, so that the other producers of the candidate take it from there. The
 * medical plans, the payment agreement and the continuing-care choice are read afresh once for
 * each candidate (never taken from the slots), the next appointment for each line; what does not
 * change during a run (the country, the providers, the practice, its definitions and
 * continuing-care types) and the files the producers read are kept by the run context.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_FIELD_PRODUCERS_H
#define MERGEFILE_FIELD_PRODUCERS_H

#include <cstdint>
#include <string>

#include "db/records.h"
#include "db/run_context.h"
#include "letters/letter_definition_record.h"
#include "mergefile/query_work_set.h"
#include "refdir.h"
#include "db/payment_agreement.h"

/* The continuing-care record the producers of one candidate chose (bytes 16, 17 and the CC_Note
 * of byte 18 share it), with what was read for it. Kept by the context; belongs to the candidate
 * whose identifier it names. */
struct ChosenContinuingCare {
    int32_t patientId = 0;            // the candidate it was chosen for; 0 = none chosen yet
    bool found = false;               // the patient has a continuing-care record
    char typeName[13] = {};
    char typeDescription[31] = {};
    bool statusFound = false;
    char statusName[7] = {};          // at most 6 characters
    char statusDescription[26] = {};  // at most 25 characters
    bool appointmentFound = false;    // the attached appointment was read into its slot
    char notePrefix[81] = {};         // the note text's first 80 characters
};

/* The medical plans of a candidate, read afresh for it (never from the dental plans' slots) and
 * shared by the medical producers of its lines (bytes 23 and 24). */
struct CandidateMedicalPlans {
    int32_t patientId = 0;             // the candidate they were read for; 0 = none yet
    bool read[2] = {false, false};     // primary, secondary
    InsurancePlanRecord plans[2] = {};  // an empty plan when it cannot be read
};

/* The payment agreement of a candidate's account and, once asked for, its state today; shared by
 * the agreement producers (bytes 20 and 21). */
struct CandidateAgreement {
    int32_t patientId = 0;  // the candidate it was read for; 0 = none yet
    bool found = false;
    PaymentAgreementRecord agreement = {};
    bool statusComputed = false;
    AgreementStatusResult status = {};
};

/* What a producer works from: the run's records for the current candidate. The run fills it once
 * (the buffers stay the same for the whole run); the producers may read related records into the
 * work set's slots and the appointment buffer, flagging them in `loaded`. */
struct FieldProducerContext {
    RunContext *lookups = nullptr;             // the run's (or, outside a run, the caller's own)
    void *owner = nullptr;                     // the window the access layer reports over (HWND on Windows)
    const LetterCriteria *criteria = nullptr;  // the definition being run
    const PatientRecord *patient = nullptr;    // the candidate (an empty record for appointment lines)
    AppointmentRecord *appointment = nullptr;  // the run's appointment record buffer
    QueryWorkSet *workSet = nullptr;
    LoadedRecordFlags *loaded = nullptr;
    // The producers' own, each for the candidate it names.
    ChosenContinuingCare care;
    CandidateMedicalPlans medicalPlans;
    CandidateAgreement agreement;
};

/* Appends one field per set bit of `selectedBits` (bit 0 first) of selection byte
 * `selectionByte`, plus the second-line column right after a field that has one. A producer
 * never stops the run: a record it cannot read gives that record's missing-record fields. */
using FieldProducer = void (*)(FieldProducerContext &context, int selectionByte, uint8_t selectedBits,
                               std::string &line);

/* The producer of selection byte 0 to 24; nullptr for byte 14, which holds no fields, and for a
 * number outside 0 to 24. */
FieldProducer FieldProducerOf(int selectionByte);

/* The referred-by fields of a line of the referral-source walk, from the source and the address
 * that the referral directory read for it: the selected fields of selection byte 12, then
 * "RefBy_Title" when selected, all quoted. A patient source first takes its names from its
 * patient when a name or the title is selected (the source record is updated). */
void AppendReferralSourceFields(RunContext &run, void *owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                                const REFDIR_REFERRAL_DATA &address, std::string &line);

#endif /* MERGEFILE_FIELD_PRODUCERS_H */
