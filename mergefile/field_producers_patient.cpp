// The producers of the candidate's own record and of the records it names directly: selection
// bytes 0 to 8 and 18.
#include <cstring>

#include "mergefile/fee_schedule_names.h"
#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"

namespace {

// Passed to DBL_FirstInSet as the length of the set's key; a patient id is an int32_t, four bytes.
constexpr int16_t kPatientIdKeyBytes = 4;
// Bits 0 to 63 of the patient's alert bits, which belong to definitions 1 to 64.
constexpr int kMedicalAlertCount = 64;
// The alert list stops with " +" before it would reach this length with room for the " +".
constexpr size_t kMedicalAlertListLimit = 79;

// In the order of the codes, which start at 1: code 1 is "Patient", code 4 is "Archived".
const char *const kStatusNames[] = {"Patient", "Non-Patient", "Inactive", "Archived"};
const char *const kFamilyPositionNames[] = {"Single", "Married", "Child", "Other"};

// Names of codes 1 to 4; another code is an empty text.
const char *NameOfCode(const char *const (&names)[4], uint8_t code) {
    // The range check comes before the subtraction, so code 0 never becomes index -1.
    return code >= 1 && code <= 4 ? names[code - 1] : "";
}

// Tests for an empty initial before formatting, so a missing one gives a bare field and not a text
// field.
void AppendInitialOrBare(std::string &line, std::string_view middleInitial) {
    if (middleInitial.empty())
        AppendBareField(line);
    else
        AppendTextField(line, InitialWithPeriod(middleInitial));
}

// "Penicillin, Latex, ..." from the practice's alert definitions of the patient's alert bits.
std::string MedicalAlertList(RunContext &run, void *owner, const PatientRecord &patient) {
    std::string list;
    for (int bit = 0; bit < kMedicalAlertCount; ++bit) {
        if (!patient.medicalAlertBits.test(size_t(bit))) continue;
        MedicalAlertDefinitionRecord alert{};
        // The definition is read as raw bytes and then copied into the record with memcpy, which
        // avoids treating the byte array as a record in place. The array must stay exactly as
        // large as the record.
        uint8_t bytes[sizeof alert];
        // An alert bit without a readable definition is left out of the list, and the loop goes on
        // with the next bit. The definition number is one more than the bit: bit 0 asks for
        // definition 1.
        if (!ReadPracticeDefinition(run, owner, kMedicalAlertDefinition, uint8_t(bit + 1), bytes)) continue;
        std::memcpy(&alert, bytes, sizeof alert);
        const std::string_view name = alert.name.view();
        const size_t separator = list.empty() ? 0 : 2;
        // Counts the separator, the name and the two characters of a later " +". With 60
        // characters in the list, a name of 14 gives 60 + 2 + 14 + 2 = 78 and is added; a name of
        // 15 gives 79 and is replaced by " +". The finished list is thus at most 78 characters
        // long.
        if (list.size() + separator + name.size() + 2 >= kMedicalAlertListLimit) {
            list += " +";
            // The first name that does not fit ends the list, even if a shorter one later would
            // still fit.
            break;
        }
        if (separator != 0) list += ", ";
        list += name;
    }
    return list;
}

// The patient's own schedule, else the primary dental plan's, else the first provider's plus 1.
int32_t FeeScheduleNumber(FieldProducerContext &context) {
    const PatientRecord &patient = *context.patient;
    // A schedule number of 0 means none is set, here and for the plan below, and passes the choice
    // on to the next source.
    if (patient.feeScheduleNumber.get() != 0) return patient.feeScheduleNumber.get();
    if (patient.primaryDentalCoverageId.get() != 0) {
        // Looked up only when the patient has a primary coverage. A plan that is missing or has no
        // schedule falls through to the provider.
        const InsurancePlanRecord *plan = CandidateDentalPlan(context, Coverage::Primary);
        if (plan != nullptr && plan->feeScheduleNumber.get() != 0) return plan->feeScheduleNumber.get();
    }
    ProviderRecord provider{};
    if (!ReadProvider(*context.lookups, context.owner, patient.firstProviderId.view(), provider)) return 0;
    // Only the provider's number is raised by 1: a stored 0 becomes schedule 1. The 0 returned
    // above is for a provider that cannot be read.
    return int32_t(provider.feeScheduleNumber.get()) + 1;
}

// The name buffer starts zeroed, and the returned string is a copy of it up to its first zero
// byte.
std::string FeeScheduleText(FieldProducerContext &context) {
    char name[kFeeScheduleNameSize] = {};
    FeeScheduleName(FeeScheduleNumber(context), name, sizeof name);
    return name;
}

// Street and its second line, or two bare fields without an address.
void AppendStreetLines(std::string &line, const AddressRecord *address) {
    // Takes a pointer so that a missing address can be told from one with empty lines. An address
    // whose street is empty still gives two text fields, unlike a plan's address.
    if (address == nullptr) {
        AppendBareField(line);
        AppendBareField(line);
        return;
    }
    AppendTextField(line, address->street.view());
    AppendTextField(line, address->secondStreet.view());
}

// The first FD payment plan of the patient, nullptr when there is none.
const PaymentPlanRecord *CandidatePaymentPlan(FieldProducerContext &context) {
    QueryWorkSet &slots = *context.workSet;
    const int32_t patientId = context.patient->patientId.get();
    // The slot is reused only when it is marked as loaded and holds this patient's plan; the mark
    // alone could refer to the previous candidate.
    if (context.loaded->paymentPlan != 0 && slots.paymentPlan.patientId.get() == patientId) return &slots.paymentPlan;
    // The mark is taken away before the slot is cleared, so that a return from a failed open
    // leaves no empty record marked as loaded.
    context.loaded->paymentPlan = 0;
    slots.paymentPlan = PaymentPlanRecord{};
    bool found = false;
    {
        // The inner block limits the life of this object to the search itself; it is gone before
        // the result is evaluated.
        const LayerFile plans(*context.lookups, kPaymentPlanDescriptor);
        if (!plans.IsOpen()) return nullptr;
        const RecordKey key = IdKey(patientId);
        // A return of 0 means a record was found. It is read straight into the work set's slot.
        found = DBL_FirstInSet(kPaymentPlanIndex, key.data(), key.size(), slots.paymentPlan, kPatientIdKeyBytes) == 0;
    }
    if (!found) {
        // Cleared once more, so nothing the unsuccessful search may have written stays in the
        // slot.
        slots.paymentPlan = PaymentPlanRecord{};
        return nullptr;
    }
    // Set last, when the slot really holds the plan; the next call for the same patient then
    // returns at the first check.
    context.loaded->paymentPlan = 1;
    return &slots.paymentPlan;
}

// The payment date taken apart and packed again, as the plan's dates are shown elsewhere.
int32_t RepackedDate(int32_t date) {
    // The value returned is what TLV_DateIn makes of the parts, so the field follows the two
    // conversions and not directly the stored number.
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(date, &year, &month, &day);
    return TLV_DateIn(year, month, day);
}

}  // namespace

void ProducePatientNameFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PatientRecord &p = *context.patient;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendTextField(line, p.lastName.view()); break;
        case 1: AppendTextField(line, p.firstName.view()); break;
        case 2: AppendInitialOrBare(line, p.middleInitial.view()); break;
        case 3: AppendTextField(line, p.preferredName.view()); break;
        case 4: AppendTextField(line, p.chartNumber.view()); break;
        case 5: AppendTextField(line, p.gender == 1 ? "M" : "F"); break;
        // An unknown code gives an empty text field here, not a bare one, because NameOfCode
        // returns "".
        case 6: AppendTextField(line, NameOfCode(kStatusNames, p.status)); break;
        case 7: AppendTextField(line, NameOfCode(kFamilyPositionNames, p.familyPosition)); break;
        }
    });
}

void ProducePatientDateAndPhoneFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PatientRecord &p = *context.patient;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendDateField(line, p.birthDate.get()); break;
        case 1:  // CC_Date and CC_Intv have no value of their own; the CC_ fields of bytes 16 and 17 do
        case 2: AppendTextField(line, ""); break;
        case 3: AppendDateField(line, p.firstVisitDate.get()); break;
        case 4: AppendPhoneField(line, p.workPhone.view()); break;
        case 5: AppendTextField(line, p.workPhoneExtension.view()); break;
        case 6: AppendSocialSecurityField(line, p.socialSecurityNumber.view(), context.lookups->CountryCode()); break;
        // The definitions are read only when this bit is selected, as the list is built inside the
        // case.
        case 7: AppendTextField(line, MedicalAlertList(*context.lookups, context.owner, p)); break;
        }
    });
}

// Only bits 0 to 2 have a field; a higher bit appends nothing.
void ProducePatientSalutationFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PatientRecord &p = *context.patient;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendTextField(line, p.salutation.view()); break;
        case 1: AppendTextField(line, p.title.view()); break;
        case 2: AppendTextField(line, p.otherId.view()); break;
        }
    });
}

void ProducePatientContactFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PatientRecord &p = *context.patient;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendTextField(line, p.emailAddress.view()); break;
        case 1: AppendTextField(line, p.driversLicence.view()); break;
        case 2: AppendPhoneField(line, p.faxNumber.view()); break;
        case 3: AppendPhoneField(line, p.pagerNumber.view()); break;
        case 4: AppendPhoneField(line, p.otherPhone.view()); break;
        // The most costly field of this byte: finding the number can read the primary dental plan
        // and then the provider.
        case 5: AppendTextField(line, FeeScheduleText(context)); break;
        case 6: AppendDateField(line, p.lastMissedAppointmentDate.get()); break;
        // The continuing care is chosen only when this bit is selected.
        case 7: AppendTextField(line, CareNoteFirstLine(ChooseContinuingCare(context), 80)); break;
        }
    });
}

void ProduceAddressFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const AddressRecord *address = CandidateAddress(context);
    const AddressRecord empty{};
    // An empty record stands in for a missing address in the cases below, so they need no check.
    // The street lines get the pointer itself, because they show a missing address as bare fields.
    const AddressRecord &shown = address != nullptr ? *address : empty;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        // One bit, two fields: the street and its second line.
        case 0: AppendStreetLines(line, address); break;
        case 1: AppendTextField(line, shown.city.view()); break;
        case 2: AppendTextField(line, shown.state.view()); break;
        case 3: AppendZipField(line, shown.zip.view(), context.lookups->ZipMode()); break;
        case 4: AppendPhoneField(line, shown.homePhone.view()); break;
        }
    });
}

void ProduceGuarantorFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PatientRecord &candidate = *context.patient;
    PatientRecord guarantor{};
    // A patient whose account id is their own id is the guarantor, so a copy of the candidate does
    // and no read is needed.
    if (candidate.accountId.get() == candidate.patientId.get()) {
        guarantor = candidate;
    } else {
        ReadPatient(*context.lookups, context.owner, candidate.accountId.get(), guarantor);
        // Reading another patient is followed at once by reading the candidate again, before any
        // other producer runs. The guarantor is a local copy and is not touched by it.
        ReadCandidateAgain(context);
    }
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendTextField(line, guarantor.lastName.view()); break;
        case 1: AppendTextField(line, guarantor.firstName.view()); break;
        }
    });
}

void ProduceAccountFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const AccountRecord &a = CandidateAccount(context);
    // The sum runs from left to right, so the cast of the first term makes each addition a 64-bit
    // one. Three balances of 1,000,000,000 would already exceed the 32-bit limit of 2,147,483,647.
    const int64_t balance = int64_t(a.currentBalance.get()) + a.balance31To60Days.get() + a.balance61To90Days.get() +
                            a.balanceOver90Days.get();
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0: AppendMoneyField(line, a.currentBalance.get()); break;
        case 1: AppendMoneyField(line, a.balance31To60Days.get()); break;
        case 2: AppendMoneyField(line, a.balance61To90Days.get()); break;
        case 3: AppendMoneyField(line, a.balanceOver90Days.get()); break;
        case 4: AppendNumberField(line, a.billingType); break;
        case 5: AppendMoneyField(line, balance); break;
        case 6: AppendDateField(line, a.lastPaymentDate.get()); break;
        case 7: AppendMoneyField(line, a.lastPaymentAmount.get()); break;
        }
    });
}

void ProducePaymentPlanFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const PaymentPlanRecord *plan = CandidatePaymentPlan(context);
    ForEachSelectedBit(bits, [&](int bit) {
        // Without a plan each selected bit gives one bare field, which keeps the positions of the
        // fields after it. This check must stay ahead of the switch, whose cases use the pointer.
        if (plan == nullptr) {
            AppendBareField(line);
            return;
        }
        switch (bit) {
        case 0: AppendMoneyField(line, plan->planTotal.get()); break;
        // What is still to be paid, subtracted in 64 bits: a total of 1200 with 500 paid gives
        // 700, and a plan paid beyond its total gives a negative amount.
        case 1: AppendMoneyField(line, int64_t(plan->planTotal.get()) - plan->amountPaid.get()); break;
        case 2: AppendMoneyField(line, plan->paymentAmount.get()); break;
        case 3: AppendDateField(line, RepackedDate(plan->paymentDate.get())); break;
        }
    });
}

void ProduceProviderFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    ProviderRecord provider{};
    // Read once for both fields into a local record, not into a slot of the work set.
    const bool found = ReadProvider(*context.lookups, context.owner, context.patient->firstProviderId.view(), provider);
    ForEachSelectedBit(bits, [&](int bit) {
        if (!found) {
            AppendBareField(line);
            return;
        }
        switch (bit) {
        case 0:
            AppendTextField(line, PersonName(provider.firstName.view(), provider.middleInitial.view(),
                                             provider.lastName.view()));
            break;
        case 1: AppendTextField(line, provider.title.view()); break;
        }
    });
}

void ProduceEmployerFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    QueryWorkSet &slots = *context.workSet;
    const int32_t employerId = context.patient->employerId.get();
    // The slot serves again when it is marked as loaded and holds this employer, so candidates in
    // a row with the same employer share one read. An employer id of 0 means none and never
    // matches.
    bool found = context.loaded->employer != 0 && employerId != 0 && slots.employer.employerId.get() == employerId;
    if (!found && employerId != 0) {
        found = ReadRecordByKey(*context.lookups, context.owner, kEmployerDescriptor, kEmployerIdIndex, KindIdKey(0, employerId),
                                slots.employer);
        // The mark follows the result, because the read may have changed the slot even when it
        // failed. With an employer id of 0 neither slot nor mark is touched.
        context.loaded->employer = found ? 1 : 0;
    }
    // Without a match this can still be the employer of an earlier candidate, so nothing may use
    // it before found has been checked.
    const EmployerRecord &e = slots.employer;
    ForEachSelectedBit(bits, [&](int bit) {
        if (!found) {
            AppendBareField(line);
            if (bit == 1) AppendBareField(line);  // and the second line
            return;
        }
        switch (bit) {
        case 0: AppendTextField(line, e.employerName.view()); break;
        case 1:
            AppendTextField(line, e.street.view());
            AppendTextField(line, e.secondStreet.view());
            break;
        case 2: AppendCityLineField(line, e.city.view(), e.state.view(), e.zip.view(), context.lookups->ZipMode()); break;
        case 3: AppendPhoneField(line, e.phone.view()); break;
        }
    });
}
