/*
 * Builds the table of record types once, on first use, and answers lookups and field reads and
 * writes from it. BuildCatalog turns each structure's field list into a RecordType through
 * MakeType and AppendFields, and AllRecordTypes keeps the result. The field functions take a
 * FieldInfo and a raw record, check kind and element, and then work on the bytes at the field's
 * offset. They are not told the record's length, so the caller must pass a buffer that reaches to
 * the field's end.
 */
#include "catalog/records_catalog.h"

#include <algorithm>
#include <cstring>

#include "db/records.h"
#include "letters/letter_definition_record.h"

namespace {

/* Flattens a layout's entries into named fields; a group's fields take its name as a prefix,
 * with the element number when the group has more than one element. */
void AppendFields(std::vector<FieldInfo> &out, const FieldSpec *entries, int32_t entryCount,
                  const std::string &prefix, int32_t base) {
    for (int32_t i = 0; i < entryCount; ++i) {
        const FieldSpec &entry = entries[i];
        std::string name = prefix + entry.name;
        if (entry.kind != FieldKind::Group) {
            // An entry's offset counts from the start of the structure that holds it, so base is
            // added to give the offset from the start of the record.
            out.push_back(FieldInfo{name, base + entry.offset, entry.width, entry.kind, entry.count,
                                    entry.isRange, entry.meaning});
            continue;
        }
        // A group's width covers all its elements. A group of width 24 with two elements at offset
        // 100 puts its members at base + 100 and base + 112.
        int32_t elementWidth = entry.width / entry.count;
        for (int32_t element = 0; element < entry.count; ++element) {
            // A single group "a" prefixes its members with "a.", while a repeated one gives
            // "a[0].", "a[1]." and so on, which keeps the flattened names distinct.
            std::string groupName = entry.count == 1 ? name + "." : name + "[" + std::to_string(element) + "].";
            AppendFields(out, entry.members, entry.memberCount, groupName, base + entry.offset + element * elementWidth);
        }
    }
}

// Makes the catalog entry of one structure. The length is the structure's own size, so the
// structure must match the stored record byte for byte. Without a firstByte the type counts as its
// file's only layout.
template <typename Record>
RecordType MakeType(const char *layoutName, const char *name, const char *title, int16_t fileNumber,
                    int16_t firstByte = -1) {
    RecordType type{name, title, layoutName, fileNumber, int32_t(sizeof(Record)), firstByte, {}};
    // Bound as a reference so that the array type survives: the sizeof division below counts
    // entries, which it could not do on a pointer.
    const auto &specs = RecordLayout<Record>::fields;
    AppendFields(type.fields, specs, int32_t(sizeof specs / sizeof specs[0]), "", 0);
    return type;
}

// Takes the layout name from the type argument itself, so the printed structure name follows a
// rename of the structure.
#define RECORD_TYPE(Layout, ...) MakeType<Layout>(#Layout, __VA_ARGS__)

// Order matters where types share a file: RecordTypeForRecord falls back to the file's first
// entry, so ProviderRecord must stay ahead of PracticeRecord. The reference page lists the types
// in this order too.
std::vector<RecordType> BuildCatalog() {
    return {
        RECORD_TYPE(PatientRecord, "patient", "Patient", kPatientFile),
        RECORD_TYPE(AddressRecord, "address", "Address", kAddressFile),
        RECORD_TYPE(AccountRecord, "account", "Account", kAccountFile),
        RECORD_TYPE(EmployerRecord, "employer", "Employer", kEmployerFile),
        RECORD_TYPE(InsuranceCoverageRecord, "insuranceCoverage", "Insurance coverage", kCoverageFile),
        RECORD_TYPE(InsurancePlanRecord, "insurancePlan", "Insurance plan", kInsurancePlanFile),
        RECORD_TYPE(AppointmentRecord, "appointment", "Appointment", kAppointmentFile),
        RECORD_TYPE(ContinuingCareRecord, "continuingCareRecord", "Continuing-care record", kCareRecordFile),
        RECORD_TYPE(ContinuingCareTypeRecord, "continuingCareType", "Continuing-care type", kCareTypeFile),
        RECORD_TYPE(LedgerRecord, "ledger", "Ledger entry", kLedgerFile),
        RECORD_TYPE(ProcedureCodeRecord, "procedureCode", "Procedure code", kProcedureCodeFile),
        RECORD_TYPE(ProviderRecord, "provider", "Provider", kProviderFile, kProviderKindProvider),
        RECORD_TYPE(PracticeRecord, "practice", "The practice's own record in the provider file", kProviderFile,
                    kProviderKindPractice),
        RECORD_TYPE(PaymentPlanRecord, "paymentPlan", "Payment plan", kPaymentPlanFile),
        RECORD_TYPE(PaymentAgreementRecord, "paymentAgreement", "Payment agreement", kPaymentAgreementFile),
        RECORD_TYPE(NoteFixedPart, "note", "Note, the fixed part of a variable-length record", kNoteFile),
        RECORD_TYPE(PrescriptionGivenRecord, "prescriptionGiven", "Prescription given", kPrescriptionGivenFile),
        RECORD_TYPE(PrescriptionRecord, "prescription", "Prescription", kPrescriptionFile),
        RECORD_TYPE(FeeScheduleRecord, "feeSchedule", "Fee schedule", kFeeScheduleFile),
        RECORD_TYPE(ZipCodeRecord, "zipCode", "Zip code", kZipCodeFile),
        RECORD_TYPE(BillingTypeDefinitionRecord, "billingTypeDefinition", "Practice definition: billing type",
                    kPracticeDefinitionFile, kBillingTypeDefinition),
        RECORD_TYPE(MedicalAlertDefinitionRecord, "medicalAlertDefinition", "Practice definition: medical alert",
                    kPracticeDefinitionFile, kMedicalAlertDefinition),
        RECORD_TYPE(CareStatusDefinitionRecord, "careStatusDefinition",
                    "Practice definition: continuing-care status", kPracticeDefinitionFile, kCareStatusDefinition),
        RECORD_TYPE(ProcedureCategoryDefinitionRecord, "procedureCategoryDefinition",
                    "Practice definition: procedure category", kPracticeDefinitionFile, kProcedureCategoryDefinition),
        RECORD_TYPE(ReferralSourceRecord, "referralSource", "Referral source", kReferralSourceFile),
        RECORD_TYPE(ReferralLinkRecord, "referralLink", "Referral link", kReferralLinkFile),
        RECORD_TYPE(LetterDefinition, "letterDefinition", "Letter definition", kLetterDefinitionFile),
        RECORD_TYPE(JournalEntryRecord, "journalEntry", "Journal entry", kJournalFile),
    };
}

#undef RECORD_TYPE

// Bits count as an integer only up to 8 bytes, the most that the 64-bit value of the read and
// write functions can carry.
bool IsIntegerKind(const FieldInfo &field) {
    switch (field.kind) {
    case FieldKind::Int8: case FieldKind::UInt8: case FieldKind::Int16: case FieldKind::UInt16:
    case FieldKind::Int32: case FieldKind::Date: case FieldKind::Money:
        return true;
    case FieldKind::Bits:
        return field.elementWidth() <= 8;
    default:
        return false;
    }
}

// Decides sign extension on reading and the accepted range on writing. The byte FF reads as -1 in
// an Int8 field and as 255 in a UInt8 or one-byte Bits field.
bool IsSignedKind(FieldKind kind) {
    return kind == FieldKind::Int8 || kind == FieldKind::Int16 || kind == FieldKind::Int32 ||
           kind == FieldKind::Date || kind == FieldKind::Money;
}

bool IsTextKind(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::RawText; }

bool ValidElement(const FieldInfo &field, int32_t element) { return element >= 0 && element < field.count; }

}  // namespace

const FieldInfo *RecordType::findField(std::string_view fieldName) const {
    for (const FieldInfo &field : fields)
        if (field.name == fieldName) return &field;
    return nullptr;
}

const std::vector<RecordType> &AllRecordTypes() {
    // Built at the first call and not changed afterwards, so pointers to its types and fields stay
    // valid until the program's static objects are destroyed.
    static const std::vector<RecordType> catalog = BuildCatalog();
    return catalog;
}

const RecordType *FindRecordType(std::string_view name) {
    for (const RecordType &type : AllRecordTypes())
        if (name == type.name) return &type;
    return nullptr;
}

const RecordType *RecordTypeForRecord(int16_t fileNumber, const void *record, size_t length) {
    const RecordType *first = nullptr;
    for (const RecordType &type : AllRecordTypes()) {
        if (type.fileNumber != fileNumber) continue;
        if (first == nullptr) first = &type;
        // Types with firstByte -1 never match here and are reached through the fallback. A null or
        // empty record also gets the file's first layout, because there is no byte to compare.
        if (type.firstByte >= 0 && record != nullptr && length > 0 &&
            *static_cast<const uint8_t *>(record) == type.firstByte)
            return &type;
    }
    return first;
}

int64_t ReadIntegerField(const FieldInfo &field, const void *record, int32_t element) {
    if (record == nullptr || !IsIntegerKind(field) || !ValidElement(field, element)) return 0;
    const uint8_t *bytes = static_cast<const uint8_t *>(record) + field.elementOffset(element);
    int32_t width = field.elementWidth();
    uint64_t value = 0;
    // Assembled byte by byte, lowest first, so neither the alignment of the record nor the byte
    // order of the machine matters: 34 12 gives 0x1234.
    for (int32_t i = 0; i < width; ++i) value |= uint64_t(bytes[i]) << (8 * i);
    // Copies the sign bit into the upper bytes. Int16 bytes FE FF give 0xFFFE; bit 15 is set, so
    // the bits from 16 up are filled and the result is -2. A width of 8 is left out because
    // shifting by 64 bits is undefined.
    if (IsSignedKind(field.kind) && width < 8 && (value >> (8 * width - 1)) & 1)
        value |= ~uint64_t(0) << (8 * width);  // sign-extend
    return int64_t(value);
}

bool WriteIntegerField(const FieldInfo &field, void *record, int64_t value, int32_t element) {
    if (record == nullptr || !IsIntegerKind(field) || !ValidElement(field, element)) return false;
    int32_t width = field.elementWidth();
    // The range is checked before a byte is touched, so a refused value leaves the record as it
    // was. For two bytes span is 65536, allowing -32768 to 32767 signed or 0 to 65535 unsigned. At
    // 8 bytes there is nothing to check, and span could not be computed.
    if (width < 8) {
        int64_t span = int64_t(1) << (8 * width);
        int64_t low = IsSignedKind(field.kind) ? -span / 2 : 0;
        int64_t high = IsSignedKind(field.kind) ? span / 2 - 1 : span - 1;
        if (value < low || value > high) return false;
    }
    uint8_t *bytes = static_cast<uint8_t *>(record) + field.elementOffset(element);
    // The conversion to unsigned gives the two's complement pattern, so -2 in a two-byte field is
    // stored as FE FF, which ReadIntegerField turns back into -2.
    for (int32_t i = 0; i < width; ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
    return true;
}

std::string ReadTextField(const FieldInfo &field, const void *record, int32_t element) {
    if (record == nullptr || !IsTextKind(field.kind) || !ValidElement(field, element)) return std::string();
    const char *bytes = static_cast<const char *>(record) + field.elementOffset(element);
    size_t width = size_t(field.elementWidth());
    // The scan is bounded by the field's width, so a text without a terminator is returned whole
    // and the next field is not read.
    size_t n = 0;
    while (n < width && bytes[n] != '\0') ++n;
    return std::string(bytes, n);
}

bool WriteTextField(const FieldInfo &field, void *record, std::string_view text, int32_t element) {
    if (record == nullptr || !IsTextKind(field.kind) || !ValidElement(field, element)) return false;
    char *bytes = static_cast<char *>(record) + field.elementOffset(element);
    size_t width = size_t(field.elementWidth());
    // Text keeps its last byte for the terminator, RawText may fill the field: with width 10 they
    // take 9 and 10 characters.
    size_t room = field.kind == FieldKind::Text ? width - 1 : width;
    size_t n = std::min(text.size(), room);
    std::memcpy(bytes, text.data(), n);
    // Clears the rest of the field, so no tail of a longer earlier value remains and a Text field
    // gets its terminator.
    std::memset(bytes + n, 0, width - n);
    return text.size() <= room;
}
