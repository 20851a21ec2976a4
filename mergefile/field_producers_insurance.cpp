// The producers of the insurance plans: dental (selection bytes 9, 10, 19 and the first half of
// 20) and medical (23, 24).
#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"

namespace {

// The parts a plan can contribute to the line. Address stands for two fields (street and second
// line), while each of the others stands for one, so the number of fields can exceed the number of
// selected bits.
enum class PlanDetail : uint8_t { Name, GroupName, Address, CityLine, Phone, PhoneExtension, Contact };

// One entry of the tables below. The index of an entry is its bit number in the selection byte, so
// reordering or inserting entries changes which bit selects what.
struct PlanField {
    Coverage coverage;
    PlanDetail detail;
};

constexpr Coverage P = Coverage::Primary;
constexpr Coverage S = Coverage::Secondary;

// Bits 0 to 7 of byte 19, bits 0 to 3 of byte 20, and bytes 23 and 24.
constexpr PlanField kDentalDetails19[8] = {
    {P, PlanDetail::GroupName}, {P, PlanDetail::Address},        {P, PlanDetail::CityLine},
    {P, PlanDetail::Phone},     {P, PlanDetail::PhoneExtension}, {P, PlanDetail::Contact},
    {S, PlanDetail::GroupName}, {S, PlanDetail::Address}};
// Continues the secondary plan from bits 6 and 7 of byte 19, so bit 0 here is its city line.
constexpr PlanField kDentalDetails20[4] = {
    {S, PlanDetail::CityLine}, {S, PlanDetail::Phone}, {S, PlanDetail::PhoneExtension}, {S, PlanDetail::Contact}};
// Plan names appear in the medical tables but not in the dental ones, because ProduceDentalSummary
// writes the dental names. The secondary plan already starts here, with its name at bit 7.
constexpr PlanField kMedicalDetails23[8] = {
    {P, PlanDetail::Name},  {P, PlanDetail::GroupName},      {P, PlanDetail::Address}, {P, PlanDetail::CityLine},
    {P, PlanDetail::Phone}, {P, PlanDetail::PhoneExtension}, {P, PlanDetail::Contact}, {S, PlanDetail::Name}};
constexpr PlanField kMedicalDetails24[6] = {
    {S, PlanDetail::GroupName}, {S, PlanDetail::Address},        {S, PlanDetail::CityLine},
    {S, PlanDetail::Phone},     {S, PlanDetail::PhoneExtension}, {S, PlanDetail::Contact}};

// Both lines are bare when the first is empty.
void AppendPlanAddress(std::string &line, const InsurancePlanRecord &plan) {
    // An address takes up two fields in either case, which keeps the fields after it in place. A
    // second line without a first is not shown.
    if (plan.street.empty()) {
        AppendBareField(line);
        AppendBareField(line);
        return;
    }
    AppendTextField(line, plan.street.view());
    AppendTextField(line, plan.secondStreet.view());
}

// Bare when city, state and zip are all empty.
void AppendPlanCityLine(std::string &line, const InsurancePlanRecord &plan, int16_t zipMode) {
    // One filled part is enough for the formatted line: a plan with only a state still goes to
    // AppendCityLineField, with empty city and zip.
    if (plan.city.empty() && plan.state.empty() && plan.zip.empty())
        AppendBareField(line);
    else
        AppendCityLineField(line, plan.city.view(), plan.state.view(), plan.zip.view(), zipMode);
}

void AppendPlanDetail(std::string &line, const InsurancePlanRecord &plan, PlanDetail detail, int16_t zipMode) {
    switch (detail) {
    case PlanDetail::Name: AppendTextField(line, plan.planName.view()); break;
    case PlanDetail::GroupName: AppendTextField(line, plan.groupName.view()); break;
    case PlanDetail::Address: AppendPlanAddress(line, plan); break;
    case PlanDetail::CityLine: AppendPlanCityLine(line, plan, zipMode); break;
    case PlanDetail::Phone: AppendPhoneField(line, plan.phone.view()); break;
    case PlanDetail::PhoneExtension: AppendTextField(line, plan.phoneExtension.view()); break;
    case PlanDetail::Contact: AppendTextField(line, plan.contact.view()); break;
    }
}

// The dental plans through their slots; a plan that cannot be read is an empty plan here.
struct DentalPlans {
    FieldProducerContext &context;
    // A member and not a local of of(), since of() returns a reference to it.
    const InsurancePlanRecord empty{};
    const InsurancePlanRecord *read[2] = {nullptr, nullptr};
    // Tells "not asked yet" from "asked and not found", which are both nullptr in read. Without it
    // a missing plan would be looked up again for each of its fields.
    bool tried[2] = {false, false};

    // Looks up a plan on the first request for its coverage and answers later requests from read.
    // The result is a reference in both cases, so callers need no null check.
    const InsurancePlanRecord &of(Coverage coverage) {
        const int i = coverage == P ? 0 : 1;
        if (!tried[i]) {
            read[i] = CandidateDentalPlan(context, coverage);
            tried[i] = true;
        }
        return read[i] != nullptr ? *read[i] : empty;
    }
};

// N is taken from the table passed in, so a table shorter than eight entries is not read past its
// end; a selected bit without an entry appends nothing.
template <size_t N>
void AppendDentalDetails(FieldProducerContext &context, const PlanField (&fields)[N], uint8_t bits, std::string &line) {
    // Lives for one selection byte. With bits 0 and 6 of byte 19 set, each plan is looked up once;
    // adding bit 1 costs no further lookup.
    DentalPlans plans{context};
    ForEachSelectedBit(bits, [&](int bit) {
        if (size_t(bit) < N)
            AppendPlanDetail(line, plans.of(fields[bit].coverage), fields[bit].detail, context.lookups->ZipMode());
    });
}

// Name bare when the plan is missing; remaining benefits from an empty plan then.
void ProduceDentalSummary(FieldProducerContext &context, Coverage coverage, uint8_t bits, std::string &line) {
    const InsurancePlanRecord *plan = CandidateDentalPlan(context, coverage);
    const InsurancePlanRecord empty{};
    const PatientRecord &p = *context.patient;
    // The benefits used are kept on the patient, the annual maximum on the plan.
    const int32_t used = coverage == P ? p.primaryDentalBenefitsUsed.get() : p.secondaryDentalBenefitsUsed.get();
    // Held in 64 bits so that the subtraction below cannot overflow. The result is not held at
    // zero: a maximum of 1000 with 1200 used gives -200.
    const int64_t maximum = (plan != nullptr ? *plan : empty).annualMaximum.get();
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0:
            // Only a missing plan gives a bare field; a plan whose name is empty still goes
            // through AppendTextField.
            if (plan == nullptr)
                AppendBareField(line);
            else
                AppendTextField(line, plan->planName.view());
            break;
        case 1: AppendMoneyField(line, maximum - used); break;
        }
    });
}

// Medical plans are read afresh for the candidate, never through the slots the dental plans use.
bool ReadMedicalPlan(RunContext &run, void *owner, int32_t coverageId, InsurancePlanRecord &plan) {
    // Cleared first, so that the early returns for no coverage or an unreadable coverage leave an
    // empty plan, not the previous contents.
    plan = InsurancePlanRecord{};
    if (coverageId == 0) return false;
    InsuranceCoverageRecord coverage{};
    // The patient names a coverage, and the coverage names the plan, so two reads are needed to
    // get from one to the other.
    if (!ReadRecordByKey(run, owner, kInsuranceCoverageDescriptor, kCoverageIdIndex, IdKey(coverageId), coverage))
        return false;
    return ReadRecordByKey(run, owner, kInsurancePlanDescriptor, kPlanIdIndex, IdKey(coverage.planId.get()), plan);
}

// The candidate's medical plan, read the first time one of its lines asks for it.
const InsurancePlanRecord &CandidateMedicalPlan(FieldProducerContext &context, Coverage coverage) {
    CandidateMedicalPlans &medical = context.medicalPlans;
    const PatientRecord &p = *context.patient;
    const int32_t patientId = p.patientId.get();
    // The memo belongs to one patient. A different id clears both plans and both read flags
    // together; an id of 0 never counts as a match, so it clears the memo on each call.
    if (patientId == 0 || medical.patientId != patientId) {
        medical = CandidateMedicalPlans{};
        medical.patientId = patientId;
    }
    const int i = coverage == P ? 0 : 1;
    if (!medical.read[i]) {
        const int32_t coverageId = i == 0 ? p.primaryMedicalCoverageId.get() : p.secondaryMedicalCoverageId.get();
        ReadMedicalPlan(*context.lookups, context.owner, coverageId, medical.plans[i]);
        // Marks the attempt, not its success: a patient without this coverage is not looked up
        // again either.
        medical.read[i] = true;
    }
    return medical.plans[i];
}

// Works like AppendDentalDetails, but the plans are remembered in the context and not per call.
// The secondary plan read for bit 7 of byte 23 therefore serves byte 24 as well.
template <size_t N>
void AppendMedicalDetails(FieldProducerContext &context, const PlanField (&fields)[N], uint8_t bits, std::string &line) {
    ForEachSelectedBit(bits, [&](int bit) {
        if (size_t(bit) < N)
            AppendPlanDetail(line, CandidateMedicalPlan(context, fields[bit].coverage), fields[bit].detail,
                             context.lookups->ZipMode());
    });
}

}  // namespace

void ProducePrimaryInsuranceFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    ProduceDentalSummary(context, P, bits, line);
}

void ProduceSecondaryInsuranceFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    ProduceDentalSummary(context, S, bits, line);
}

// Bits 6 and 7 belong to the secondary plan, as the table says.
void ProducePrimaryPlanDetailFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    AppendDentalDetails(context, kDentalDetails19, bits, line);
}

// Bits 0 to 3; the payment agreement's bits 4 to 7 follow in the agreement producer's part.
void AppendSecondaryPlanDetails(FieldProducerContext &context, uint8_t bits, std::string &line) {
    // The mask keeps the agreement's bits out, since the caller passes the whole byte.
    AppendDentalDetails(context, kDentalDetails20, uint8_t(bits & 0x0F), line);
}

void ProducePrimaryMedicalFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    AppendMedicalDetails(context, kMedicalDetails23, bits, line);
}

void ProduceSecondaryMedicalFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    AppendMedicalDetails(context, kMedicalDetails24, bits, line);
}
