// The table of producers by selection byte and the record reads the producers share.
#include "mergefile/field_producers.h"

#include <cstring>
#include <iterator>

#include "db/cc_type_reader.h"
#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"
#include "mergefile/merge_field_names.h"
#include "mergefile/merge_line.h"
#include "tlv32.h"

namespace {

// The bits of a selection byte that name a field; the named bits of every byte come first.
uint8_t NamedBits(int selectionByte) {
    uint8_t named = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (MergeFieldName(selectionByte * 10 + bit)[0] != '\0') named = uint8_t(named | (1u << bit));
    return named;
}

// A bit without a field has an empty name in the header and an empty field in the lines, so the
// columns still line up; those bits follow the named ones, so their fields come last.
template <FieldProducer Produce>
void WithUnnamedColumns(FieldProducerContext &context, int selectionByte, uint8_t bits, std::string &line) {
    const uint8_t named = NamedBits(selectionByte);
    if ((bits & named) != 0) Produce(context, selectionByte, uint8_t(bits & named), line);
    ForEachSelectedBit(uint8_t(bits & ~named), [&](int) { AppendQuotedField(line, ""); });
}

const FieldProducer kProducers[kSelectionBytes] = {
    WithUnnamedColumns<ProducePatientNameFields>,                // 0
    WithUnnamedColumns<ProducePatientDateAndPhoneFields>,        // 1
    WithUnnamedColumns<ProducePatientSalutationFields>,          // 2
    WithUnnamedColumns<ProduceAddressFields>,                    // 3
    WithUnnamedColumns<ProduceGuarantorFields>,                  // 4
    WithUnnamedColumns<ProduceAccountFields>,                    // 5
    WithUnnamedColumns<ProducePaymentPlanFields>,                // 6
    WithUnnamedColumns<ProduceProviderFields>,                   // 7
    WithUnnamedColumns<ProduceEmployerFields>,                   // 8
    WithUnnamedColumns<ProducePrimaryInsuranceFields>,           // 9
    WithUnnamedColumns<ProduceSecondaryInsuranceFields>,         // 10
    WithUnnamedColumns<ProduceReferredToFields>,                 // 11
    WithUnnamedColumns<ProduceReferredByFields>,                 // 12
    WithUnnamedColumns<ProduceVisitAndReferralFields>,           // 13
    nullptr,                                                     // 14 holds no fields
    WithUnnamedColumns<ProduceAppointmentFields>,                // 15
    WithUnnamedColumns<ProduceContinuingCareFields>,             // 16
    WithUnnamedColumns<ProduceContinuingCareAppointmentFields>,  // 17
    WithUnnamedColumns<ProducePatientContactFields>,             // 18
    WithUnnamedColumns<ProducePrimaryPlanDetailFields>,          // 19
    WithUnnamedColumns<ProduceSecondaryPlanAndAgreementFields>,  // 20
    WithUnnamedColumns<ProduceAgreementStatusFields>,            // 21
    WithUnnamedColumns<ProducePracticeFields>,                   // 22
    WithUnnamedColumns<ProducePrimaryMedicalFields>,             // 23
    WithUnnamedColumns<ProduceSecondaryMedicalFields>,           // 24
};

// A slot belongs to the candidate when its flag says so and it is the record the candidate names:
// the dental and medical tests share the plan slots, so a flag alone could give the other plan.
template <typename Record>
bool SlotHolds(uint8_t flag, const Record &slot, int32_t (*idOf)(const Record &), int32_t id) {
    return flag != 0 && id != 0 && idOf(slot) == id;
}

int32_t AddressIdOf(const AddressRecord &r) { return r.addressId.get(); }
int32_t AccountIdOf(const AccountRecord &r) { return r.accountId.get(); }
int32_t CoverageIdOf(const InsuranceCoverageRecord &r) { return r.coverageId.get(); }
int32_t PlanIdOf(const InsurancePlanRecord &r) { return r.planId.get(); }

// Reads a record into its slot unless the slot already holds it; flags it when found.
template <typename Record>
bool FillSlot(RunContext &run, void *owner, const FileDescriptor &descriptor, int16_t index, int32_t id, Record &slot,
              uint8_t &flag, int32_t (*idOf)(const Record &)) {
    if (SlotHolds(flag, slot, idOf, id)) return true;
    flag = 0;
    if (id == 0) {
        slot = Record{};
        return false;
    }
    if (!ReadRecordByKey(run, owner, descriptor, index, IdKey(id), slot)) return false;
    flag = 1;
    return true;
}

}  // namespace

FieldProducer FieldProducerOf(int selectionByte) {
    if (selectionByte < 0 || selectionByte >= kSelectionBytes) return nullptr;
    return kProducers[selectionByte];
}

/* ---- Shared reads ---- */

// A record that cannot be read is kept as missing too; one held by another station is asked again.
template <typename Record>
int ReadAnswer(RunContext &run, void *owner, const FileDescriptor &descriptor, int16_t index, const RecordKey &key,
               Record &record) {
    const int16_t result = ReadByKeyForRun(run, owner, descriptor, index, key, record);
    if (result == TDB_ERR_LOCKED) return -1;
    return result == 0 ? 1 : 0;
}

bool ReadProvider(RunContext &run, void *owner, std::string_view providerId, ProviderRecord &provider) {
    const RecordKey key = ProviderKey(kProviderKindProvider, providerId);
    return run.providers.Get(KeptKeyOf(key), provider, [&](ProviderRecord &into) {
        return ReadAnswer(run, owner, kProviderDescriptor, kProviderIndex, key, into);
    });
}

bool ReadPractice(RunContext &run, void *owner, PracticeRecord &practice) {
    return run.practice.Get(0, practice, [&](PracticeRecord &into) {
        return ReadAnswer(run, owner, kProviderDescriptor, kProviderIndex, PracticeKey(), into);
    });
}

bool ReadPracticeDefinition(RunContext &run, void *owner, uint8_t type, uint8_t number, uint8_t (&definition)[64]) {
    MedicalAlertDefinitionRecord record{};  // every definition type has the same 64 bytes
    static_assert(sizeof record == sizeof definition, "practice definition length");
    const bool found = run.definitions.Get(uint16_t(type << 8 | number), record, [&](MedicalAlertDefinitionRecord &into) {
        return ReadAnswer(run, owner, kPracticeDefinitionDescriptor, kPracticeDefinitionIndex,
                          PracticeDefinitionKey(type, number), into);
    });
    std::memcpy(definition, &record, sizeof definition);
    return found;
}

bool ReadAddress(RunContext &run, void *owner, int32_t addressId, AddressRecord &address) {
    if (addressId == 0) {
        address = AddressRecord{};
        return false;
    }
    return ReadRecordByKey(run, owner, kAddressDescriptor, kAddressIdIndex, IdKey(addressId), address);
}

bool ReadPatient(RunContext &run, void *owner, int32_t patientId, PatientRecord &patient) {
    return ReadRecordByKey(run, owner, kPatientDescriptor, kPatientIdIndex, IdKey(patientId), patient);
}

// The run walks file 18 and comes back to its candidate by position, but a keyed read of another
// patient moves the file's current record; reading the candidate again puts it back at once.
void ReadCandidateAgain(const FieldProducerContext &context) {
    PatientRecord candidate{};
    ReadPatient(*context.lookups, context.owner, context.patient->patientId.get(), candidate);
}

const AddressRecord *CandidateAddress(FieldProducerContext &context) {
    QueryWorkSet &slots = *context.workSet;
    const bool found = FillSlot(*context.lookups, context.owner, kAddressDescriptor, kAddressIdIndex, context.patient->addressId.get(),
                                slots.address, context.loaded->address, AddressIdOf);
    return found ? &slots.address : nullptr;
}

const AccountRecord &CandidateAccount(FieldProducerContext &context) {
    QueryWorkSet &slots = *context.workSet;
    FillSlot(*context.lookups, context.owner, kAccountDescriptor, kAccountIdIndex, context.patient->accountId.get(), slots.account,
             context.loaded->account, AccountIdOf);
    return slots.account;
}

const InsurancePlanRecord *CandidateDentalPlan(FieldProducerContext &context, Coverage which) {
    QueryWorkSet &slots = *context.workSet;
    LoadedRecordFlags &loaded = *context.loaded;
    const bool primary = which == Coverage::Primary;
    InsuranceCoverageRecord &coverage = primary ? slots.primaryCoverage : slots.secondaryCoverage;
    InsurancePlanRecord &plan = primary ? slots.primaryPlan : slots.secondaryPlan;
    uint8_t &coverageFlag = primary ? loaded.primaryDentalCoverage : loaded.secondaryDentalCoverage;
    uint8_t &planFlag = primary ? loaded.primaryDentalPlan : loaded.secondaryDentalPlan;
    const int32_t coverageId =
        primary ? context.patient->primaryDentalCoverageId.get() : context.patient->secondaryDentalCoverageId.get();

    if (!FillSlot(*context.lookups, context.owner, kInsuranceCoverageDescriptor, kCoverageIdIndex, coverageId, coverage, coverageFlag,
                  CoverageIdOf))
        return nullptr;
    if (!FillSlot(*context.lookups, context.owner, kInsurancePlanDescriptor, kPlanIdIndex, coverage.planId.get(), plan, planFlag,
                  PlanIdOf))
        return nullptr;
    return &plan;
}
