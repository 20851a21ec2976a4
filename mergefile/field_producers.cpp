// The table of producers by selection byte, the record reads the producers share, and the files
// they keep open for a run.
#include "mergefile/field_producers.h"

#include <cstring>
#include <iterator>
#include <vector>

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

// Every file a producer reads (the continuing-care types stay open in their own reader).
const FileDescriptor *const kProducerFiles[] = {
    &kPatientDescriptor,     &kAddressDescriptor,         &kAccountDescriptor,
    &kProviderDescriptor,    &kEmployerDescriptor,        &kInsuranceCoverageDescriptor,
    &kInsurancePlanDescriptor, &kPaymentPlanDescriptor,   &kPracticeDefinitionDescriptor,
    &kAppointmentDescriptor, &kContinuingCareDescriptor,  &kNoteDescriptor,
    &kReferralSourceDescriptor,
};
static_assert(std::size(kProducerFiles) <= 32, "one bit per file in FieldProducerScope");

// What a run's FieldProducerScope keeps: a practice has a handful of providers, definitions and
// continuing-care types, and they, the practice's record and the country setting do not change
// during a run. Records that could not be read are kept too, so that they are not asked again.
struct ProviderEntry {
    RecordKey key;
    bool found;
    ProviderRecord provider;
};

struct DefinitionEntry {
    uint16_t key;  // type, then number
    bool found;
    uint8_t bytes[64];
};

struct CareTypeEntry {
    int16_t typeNumber;
    bool found;
    ContinuingCareTypeRecord type;
};

struct RunState {
    int16_t zipMode = 0;
    int32_t countryCode = 0;
    std::vector<ProviderEntry> providers;
    std::vector<DefinitionEntry> definitions;
    std::vector<CareTypeEntry> careTypes;
    bool practiceRead = false;
    bool practiceFound = false;
    PracticeRecord practice{};
};

RunState *runState = nullptr;

bool SameKey(const RecordKey &a, const RecordKey &b) {
    return a.length == b.length && std::memcmp(a.bytes, b.bytes, size_t(a.length)) == 0;
}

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
bool FillSlot(void *owner, const FileDescriptor &descriptor, int16_t index, int32_t id, Record &slot,
              uint8_t &flag, int32_t (*idOf)(const Record &)) {
    if (SlotHolds(flag, slot, idOf, id)) return true;
    flag = 0;
    if (id == 0) {
        slot = Record{};
        return false;
    }
    if (!ReadRecordByKey(owner, descriptor, index, IdKey(id), slot)) return false;
    flag = 1;
    return true;
}

}  // namespace

FieldProducer FieldProducerOf(int selectionByte) {
    if (selectionByte < 0 || selectionByte >= kSelectionBytes) return nullptr;
    return kProducers[selectionByte];
}

/* ---- Shared reads ---- */

bool ReadProvider(void *owner, std::string_view providerId, ProviderRecord &provider) {
    const RecordKey key = ProviderKey(kProviderKindProvider, providerId);
    if (runState == nullptr) return ReadRecordByKey(owner, kProviderDescriptor, kProviderIndex, key, provider);
    for (const ProviderEntry &entry : runState->providers) {
        if (!SameKey(entry.key, key)) continue;
        provider = entry.provider;
        return entry.found;
    }
    const bool found = ReadRecordByKey(owner, kProviderDescriptor, kProviderIndex, key, provider);
    runState->providers.push_back(ProviderEntry{key, found, provider});
    return found;
}

bool ReadPractice(void *owner, PracticeRecord &practice) {
    if (runState == nullptr) return ReadRecordByKey(owner, kProviderDescriptor, kProviderIndex, PracticeKey(), practice);
    if (!runState->practiceRead) {
        runState->practiceFound =
            ReadRecordByKey(owner, kProviderDescriptor, kProviderIndex, PracticeKey(), runState->practice);
        runState->practiceRead = true;
    }
    practice = runState->practice;
    return runState->practiceFound;
}

bool ReadPracticeDefinition(void *owner, uint8_t type, uint8_t number, uint8_t (&definition)[64]) {
    const auto readDefinition = [&](uint8_t (&into)[64]) {
        MedicalAlertDefinitionRecord record{};  // every definition type has the same 64 bytes
        static_assert(sizeof record == sizeof into, "practice definition length");
        const bool found = ReadRecordByKey(owner, kPracticeDefinitionDescriptor, kPracticeDefinitionIndex,
                                           PracticeDefinitionKey(type, number), record);
        std::memcpy(into, &record, sizeof into);
        return found;
    };
    if (runState == nullptr) return readDefinition(definition);
    const uint16_t key = uint16_t(type << 8 | number);
    for (const DefinitionEntry &entry : runState->definitions) {
        if (entry.key != key) continue;
        std::memcpy(definition, entry.bytes, sizeof definition);
        return entry.found;
    }
    DefinitionEntry entry{key, false, {}};
    entry.found = readDefinition(entry.bytes);
    runState->definitions.push_back(entry);
    std::memcpy(definition, entry.bytes, sizeof definition);
    return entry.found;
}

bool ReadPracticeCareType(void *owner, int16_t typeNumber, ContinuingCareTypeRecord &type) {
    const auto readType = [&](ContinuingCareTypeRecord &into) {
        uint8_t bytes[kContinuingCareTypeLength] = {};
        const bool found = ReadContinuingCareType(owner, 0, typeNumber, bytes) == 0;
        static_assert(sizeof into == sizeof bytes, "continuing-care type length");
        std::memcpy(&into, bytes, sizeof into);
        return found;
    };
    if (runState == nullptr) return readType(type);
    for (const CareTypeEntry &entry : runState->careTypes) {
        if (entry.typeNumber != typeNumber) continue;
        type = entry.type;
        return entry.found;
    }
    CareTypeEntry entry{typeNumber, false, {}};
    entry.found = readType(entry.type);
    runState->careTypes.push_back(entry);
    type = entry.type;
    return entry.found;
}

int16_t ProducerZipMode() { return runState != nullptr ? runState->zipMode : TLV_GetCountryMode(0); }
int32_t ProducerCountryCode() { return runState != nullptr ? runState->countryCode : TLV_GetCountryCode(); }

bool ReadAddress(void *owner, int32_t addressId, AddressRecord &address) {
    if (addressId == 0) {
        address = AddressRecord{};
        return false;
    }
    return ReadRecordByKey(owner, kAddressDescriptor, kAddressIdIndex, IdKey(addressId), address);
}

bool ReadPatient(void *owner, int32_t patientId, PatientRecord &patient) {
    return ReadRecordByKey(owner, kPatientDescriptor, kPatientIdIndex, IdKey(patientId), patient);
}

// The run walks file 18 and comes back to its candidate by position, but a keyed read of another
// patient moves the file's current record; reading the candidate again puts it back at once.
void ReadCandidateAgain(const FieldProducerContext &context) {
    PatientRecord candidate{};
    ReadPatient(context.owner, context.patient->patientId.get(), candidate);
}

const AddressRecord *CandidateAddress(FieldProducerContext &context) {
    QueryWorkSet &slots = *context.workSet;
    const bool found = FillSlot(context.owner, kAddressDescriptor, kAddressIdIndex, context.patient->addressId.get(),
                                slots.address, context.loaded->address, AddressIdOf);
    return found ? &slots.address : nullptr;
}

const AccountRecord &CandidateAccount(FieldProducerContext &context) {
    QueryWorkSet &slots = *context.workSet;
    FillSlot(context.owner, kAccountDescriptor, kAccountIdIndex, context.patient->accountId.get(), slots.account,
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

    if (!FillSlot(context.owner, kInsuranceCoverageDescriptor, kCoverageIdIndex, coverageId, coverage, coverageFlag,
                  CoverageIdOf))
        return nullptr;
    if (!FillSlot(context.owner, kInsurancePlanDescriptor, kPlanIdIndex, coverage.planId.get(), plan, planFlag,
                  PlanIdOf))
        return nullptr;
    return &plan;
}

/* ---- The run's scope ---- */

FieldProducerScope::FieldProducerScope() {
    for (size_t i = 0; i < std::size(kProducerFiles); ++i)
        if (DBL_OpenFile(*kProducerFiles[i]) == 0) opened_ |= 1u << i;
    if (runState != nullptr) return;  // a scope inside a living one changes nothing
    runState = new RunState;
    runState->zipMode = TLV_GetCountryMode(0);
    runState->countryCode = TLV_GetCountryCode();
    outermost_ = true;
}

FieldProducerScope::~FieldProducerScope() {
    if (outermost_) {
        delete runState;
        runState = nullptr;
    }
    for (size_t i = std::size(kProducerFiles); i-- > 0;)
        if (opened_ & (1u << i)) DBL_CloseFile(*kProducerFiles[i]);
}
