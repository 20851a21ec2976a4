/*
 * Inside the field producers: the producers of each group of selection bytes (one source file per
 * group) and the record reads they share.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_FIELD_PRODUCERS_PARTS_H
#define MERGEFILE_FIELD_PRODUCERS_PARTS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "db/access_layer.h"
#include "mergefile/field_producers.h"

/* ---- Selected bits ---- */

/* Calls field(bit) for each set bit of bits, bit 0 first. */
template <typename Field>
void ForEachSelectedBit(uint8_t bits, Field field) {
    for (int bit = 0; bit < 8; ++bit)
        if ((bits >> bit) & 1) field(bit);
}

/* ---- Keyed reads (found: true; otherwise the record is zero) ---- */

/* The file stays open in the run context for the rest of the run. */
template <typename Record>
bool ReadRecordByKey(RunContext &run, void *owner, const FileDescriptor &descriptor, int16_t index,
                     const RecordKey &key, Record &record) {
    record = Record{};
    if (ReadByKeyForRun(run, owner, descriptor, index, key, record) == 0) return true;
    record = Record{};
    return false;
}

/* A provider (kind 1) by the identifier a patient or an appointment stores, padded with blanks
 * as the provider file's keys are; a run reads each provider once (the run context keeps it). */
bool ReadProvider(RunContext &run, void *owner, std::string_view providerId, ProviderRecord &provider);
/* The practice's own record (kind 0, "-PR-"), read once a run; an empty one when it cannot be read. */
bool ReadPractice(RunContext &run, void *owner, PracticeRecord &practice);
/* A practice definition (file 47) by type and number, 64 bytes; a run reads each once. */
bool ReadPracticeDefinition(RunContext &run, void *owner, uint8_t type, uint8_t number, uint8_t (&definition)[64]);
/* An address by its identifier; identifier 0 is no address. */
bool ReadAddress(RunContext &run, void *owner, int32_t addressId, AddressRecord &address);
/* A patient by identifier (index 19). */
bool ReadPatient(RunContext &run, void *owner, int32_t patientId, PatientRecord &patient);
/* Makes the candidate file 18's current record again after a producer read another patient. */
void ReadCandidateAgain(const FieldProducerContext &context);

/* ---- The candidate's related records, through their slots ---- */

/* The candidate's address (slot and flag address), nullptr when it has none or it cannot be read. */
const AddressRecord *CandidateAddress(FieldProducerContext &context);
/* The candidate's account; a zero record when it cannot be read. */
const AccountRecord &CandidateAccount(FieldProducerContext &context);

enum class Coverage : uint8_t { Primary, Secondary };
/* The dental plan of the candidate's primary or secondary dental coverage (coverage and plan
 * slots and flags), nullptr when either cannot be read. */
const InsurancePlanRecord *CandidateDentalPlan(FieldProducerContext &context, Coverage which);

/* The continuing-care record chosen for the candidate (see field_producers_care.cpp): the
 * continuing-care slot, the attached-appointment slot and context.care. */
const ChosenContinuingCare &ChooseContinuingCare(FieldProducerContext &context);
/* The first line of the chosen record's note within the note's first `within` characters. */
std::string CareNoteFirstLine(const ChosenContinuingCare &care, size_t within);

/* Bits 0 to 3 of selection byte 20: the secondary dental plan's city line, phone, extension
 * and contact (the agreement's terms follow in bits 4 to 7). */
void AppendSecondaryPlanDetails(FieldProducerContext &context, uint8_t bits, std::string &line);

/* ---- The producers ---- */

void ProducePatientNameFields(FieldProducerContext &, int, uint8_t, std::string &);           // 0
void ProducePatientDateAndPhoneFields(FieldProducerContext &, int, uint8_t, std::string &);   // 1
void ProducePatientSalutationFields(FieldProducerContext &, int, uint8_t, std::string &);     // 2
void ProduceAddressFields(FieldProducerContext &, int, uint8_t, std::string &);               // 3
void ProduceGuarantorFields(FieldProducerContext &, int, uint8_t, std::string &);             // 4
void ProduceAccountFields(FieldProducerContext &, int, uint8_t, std::string &);               // 5
void ProducePaymentPlanFields(FieldProducerContext &, int, uint8_t, std::string &);           // 6
void ProduceProviderFields(FieldProducerContext &, int, uint8_t, std::string &);              // 7
void ProduceEmployerFields(FieldProducerContext &, int, uint8_t, std::string &);              // 8
void ProducePrimaryInsuranceFields(FieldProducerContext &, int, uint8_t, std::string &);      // 9
void ProduceSecondaryInsuranceFields(FieldProducerContext &, int, uint8_t, std::string &);    // 10
void ProduceReferredToFields(FieldProducerContext &, int, uint8_t, std::string &);            // 11
void ProduceReferredByFields(FieldProducerContext &, int, uint8_t, std::string &);            // 12
void ProduceVisitAndReferralFields(FieldProducerContext &, int, uint8_t, std::string &);      // 13
void ProduceAppointmentFields(FieldProducerContext &, int, uint8_t, std::string &);           // 15
void ProduceContinuingCareFields(FieldProducerContext &, int, uint8_t, std::string &);        // 16
void ProduceContinuingCareAppointmentFields(FieldProducerContext &, int, uint8_t, std::string &);  // 17
void ProducePatientContactFields(FieldProducerContext &, int, uint8_t, std::string &);        // 18
void ProducePrimaryPlanDetailFields(FieldProducerContext &, int, uint8_t, std::string &);     // 19
void ProduceSecondaryPlanAndAgreementFields(FieldProducerContext &, int, uint8_t, std::string &);  // 20
void ProduceAgreementStatusFields(FieldProducerContext &, int, uint8_t, std::string &);       // 21
void ProducePracticeFields(FieldProducerContext &, int, uint8_t, std::string &);              // 22
void ProducePrimaryMedicalFields(FieldProducerContext &, int, uint8_t, std::string &);        // 23
void ProduceSecondaryMedicalFields(FieldProducerContext &, int, uint8_t, std::string &);      // 24

#endif /* MERGEFILE_FIELD_PRODUCERS_PARTS_H */
