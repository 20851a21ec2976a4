// The producers of the 24 selection bytes that hold fields.
//
// Until the value producers land, each producer writes its columns' empty values: one empty quoted
// field per selected field, and the empty second-line column after a field that has one. The
// lines so have the header's columns already, and each body below is replaced by the real values
// without touching the writer or the table.
#include "mergefile/field_producers.h"

#include "mergefile/merge_field_names.h"
#include "mergefile/merge_line.h"

namespace {

void AppendEmptyColumns(int selectionByte, uint8_t selectedBits, std::string &line) {
    for (int bit = 0; bit < 8; ++bit) {
        if (!((selectedBits >> bit) & 1)) continue;
        AppendQuotedField(line, "");
        if (SecondLineColumnName(selectionByte * 10 + bit) != nullptr) AppendQuotedField(line, "");
    }
}

// Byte 0: LName, FName, MI, PrefName, Chart, Gender, Status, FamPos.
void ProducePatientNameFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 1: BirthDate, CC_Date, CC_Intv, FirstVisit, WPhone, WExt, SS, MedAlerts.
void ProducePatientDateAndPhoneFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 2: Salutation, Title, OtherID.
void ProducePatientSalutationFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 3: Street (and Street2), City, State, Zip, HPhone.
void ProduceAddressFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 4: Guar_LName, Guar_FName.
void ProduceGuarantorFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 5: the aging buckets, Billing_Type, Balance, LastPayDate, LastPayAmt.
void ProduceAccountFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 6: PP_Total, PP_Balance, PP_Payment, PP_Payment_Date.
void ProducePaymentPlanFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 7: Prov_Name, Prov_Title.
void ProduceProviderFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 8: Emp_Name, Emp_Add1 (and Emp_Street2), Emp_Add2, Emp_Phone.
void ProduceEmployerFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 9: PIns_Name, PIns_RemBenf.
void ProducePrimaryInsuranceFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 10: SIns_Name, SIns_RemBenf.
void ProduceSecondaryInsuranceFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 11: the referred-to source's fields.
void ProduceReferredToFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 12: the referred-by source's fields.
void ProduceReferredByFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 13: LastVisit, LastRef, the sources' titles and e-mail addresses.
void ProduceVisitAndReferralFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 15: the appointment's fields (Appt_Add1 with Appt_Street2).
void ProduceAppointmentFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 16: the continuing-care record's fields.
void ProduceContinuingCareFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 17: the continuing-care record's attached appointment.
void ProduceContinuingCareAppointmentFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 18: e-mail, licence, phones, Fee_Sched, LastMissedApptDate, and the second CC_Note.
void ProducePatientContactFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 19: the primary dental plan's details and the secondary plan's group name and address.
void ProducePrimaryPlanDetailFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 20: the rest of the secondary plan's details, then the payment agreement's terms.
void ProduceSecondaryPlanAndAgreementFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 21: the payment agreement's state for today.
void ProduceAgreementStatusFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 22: LastStmtDate, the practice's fields, Prov2_Name, Prov2_Title.
void ProducePracticeFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 23: the primary medical plan's fields and the secondary plan's name.
void ProducePrimaryMedicalFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}
// Byte 24: the rest of the secondary medical plan's fields.
void ProduceSecondaryMedicalFields(FieldProducerContext &, int byte, uint8_t bits, std::string &line) {
    AppendEmptyColumns(byte, bits, line);
}

const FieldProducer kProducers[kSelectionBytes] = {
    ProducePatientNameFields,                // 0
    ProducePatientDateAndPhoneFields,        // 1
    ProducePatientSalutationFields,          // 2
    ProduceAddressFields,                    // 3
    ProduceGuarantorFields,                  // 4
    ProduceAccountFields,                    // 5
    ProducePaymentPlanFields,                // 6
    ProduceProviderFields,                   // 7
    ProduceEmployerFields,                   // 8
    ProducePrimaryInsuranceFields,           // 9
    ProduceSecondaryInsuranceFields,         // 10
    ProduceReferredToFields,                 // 11
    ProduceReferredByFields,                 // 12
    ProduceVisitAndReferralFields,           // 13
    nullptr,                                 // 14 holds no fields
    ProduceAppointmentFields,                // 15
    ProduceContinuingCareFields,             // 16
    ProduceContinuingCareAppointmentFields,  // 17
    ProducePatientContactFields,             // 18
    ProducePrimaryPlanDetailFields,          // 19
    ProduceSecondaryPlanAndAgreementFields,  // 20
    ProduceAgreementStatusFields,            // 21
    ProducePracticeFields,                   // 22
    ProducePrimaryMedicalFields,             // 23
    ProduceSecondaryMedicalFields,           // 24
};

}  // namespace

FieldProducer FieldProducerOf(int selectionByte) {
    if (selectionByte < 0 || selectionByte >= kSelectionBytes) return nullptr;
    return kProducers[selectionByte];
}
