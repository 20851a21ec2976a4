// The producers of the appointments and the continuing care: the next appointment (selection
// byte 15), the continuing-care record chosen for the letter (16), its attached appointment (17)
// and the first line of its note (CC_Note of bytes 16 and 18).
#include <cstring>
#include <vector>

#include "db/cc_type_reader.h"
#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"

namespace {

// Both set walks below pass this length, so they match on the patient identifier alone, even
// though kCareRecordIndex is also read with a key made of patient and type.
constexpr int16_t kPatientIdKeyBytes = 4;
constexpr size_t kStatusNameLength = 6;
constexpr size_t kStatusDescriptionLength = 25;
// The most note text kept per candidate, in bytes; the terminating null comes on top of it.
constexpr size_t kNotePrefixLength = 80;
constexpr uint8_t kAppointmentSearchProspective = 1;
// These two are compared with ccInclude; any other value there means that attached appointments
// play no part in the choice.
constexpr uint8_t kCareWithAppointment = 1;
constexpr uint8_t kCareWithoutAppointment = 2;

/* ---- The next appointment ---- */

bool EarlierAppointment(const AppointmentRecord &a, const AppointmentRecord &b) {
    // Date decides first, then hour, then minute: on the same day 9:45 comes before 10:15 because
    // the hours already differ. Two equal starts give false, so the appointment met first in the
    // walk is kept.
    if (a.appointmentDate.get() != b.appointmentDate.get()) return a.appointmentDate.get() < b.appointmentDate.get();
    if (a.startHour != b.startHour) return a.startHour < b.startHour;
    return a.startMinute < b.startMinute;
}

// The patient's earliest appointment on or after the start of the appointment date range (today
// when it has none), left in the run's appointment buffer; false when there is none.
bool FindNextAppointment(FieldProducerContext &context) {
    const int32_t rangeStart = context.criteria->appointmentDateRange.from.get();
    // A start of 0 or below counts as no start. The end of the range is not looked at.
    const int32_t start = rangeStart > 0 ? rangeStart : context.lookups->Today();
    const LayerFile appointments(*context.lookups, kAppointmentDescriptor);
    if (!appointments.IsOpen()) return false;
    const RecordKey key = IdKey(context.patient->patientId.get());
    // Each step of the walk overwrites walked, so the best appointment so far needs a buffer of
    // its own.
    AppointmentRecord walked{}, next{};
    bool found = false;
    // Any nonzero result ends the walk, whether the set is finished or a read failed; what was
    // found up to then still counts.
    for (int16_t result = DBL_FirstInSet(kAppointmentsOfPatientIndex, key.data(), key.size(), walked, kPatientIdKeyBytes);
         result == 0; result = DBL_NextInSet(kAppointmentsOfPatientIndex, walked)) {
        // Only the date is compared, so an appointment earlier today still qualifies when the
        // start is today.
        if (walked.appointmentDate.get() < start) continue;
        if (!found || EarlierAppointment(walked, next)) next = walked;
        found = true;
    }
    // The run's buffer is written only on success. After false it still holds what it held before,
    // so callers must test the result first.
    if (found) *context.appointment = next;
    return found;
}

// The prospective patient's own address, or the candidate's.
const AddressRecord *AppointmentAddress(FieldProducerContext &context, const AppointmentRecord &appointment,
                                        AddressRecord &scratch) {
    if (context.criteria->appointmentSearchKind != kAppointmentSearchProspective) return CandidateAddress(context);
    // The returned pointer refers to the caller's scratch record, which must outlive its use; the
    // other branch points into the work set. Either way null means that no address could be read.
    return ReadAddress(*context.lookups, context.owner, appointment.addressId.get(), scratch) ? &scratch : nullptr;
}

void AppendAppointmentProvider(FieldProducerContext &context, const AppointmentRecord &appointment, std::string &line) {
    ProviderRecord provider{};
    // A provider that cannot be read still gets one bare field, which keeps the later columns in
    // place.
    if (!ReadProvider(*context.lookups, context.owner, appointment.providerId.view(), provider)) {
        AppendBareField(line);
        return;
    }
    AppendTextField(line, PersonName(provider.firstName.view(), provider.middleInitial.view(), provider.lastName.view()));
}

/* ---- The continuing-care choice ---- */

std::vector<ContinuingCareRecord> CareRecordsOf(RunContext &run, int32_t patientId) {
    // The records are copied out before any is judged, so the attached appointments are read after
    // this walk has ended. A file that does not open and a patient without records both give an
    // empty list.
    std::vector<ContinuingCareRecord> records;
    const LayerFile careRecords(run, kContinuingCareDescriptor);
    if (!careRecords.IsOpen()) return records;
    const RecordKey key = IdKey(patientId);
    ContinuingCareRecord record{};
    for (int16_t result = DBL_FirstInSet(kCareRecordIndex, key.data(), key.size(), record, kPatientIdKeyBytes);
         result == 0; result = DBL_NextInSet(kCareRecordIndex, record))
        records.push_back(record);
    return records;
}

bool ReadAttachedAppointment(RunContext &run, void *owner, const ContinuingCareRecord &care,
                             AppointmentRecord &appointment) {
    // Cleared first, so that a care record without an appointment does not leave an earlier
    // appointment in the buffer.
    appointment = AppointmentRecord{};
    if (care.appointmentId.get() == 0) return false;
    return ReadRecordByKey(run, owner, kAppointmentDescriptor, kAppointmentIdIndex, IdKey(care.appointmentId.get()),
                           appointment);
}

// First pass: the record that the letter's "include" choice asks for. Both due-date bounds are
// compared as stored here (a bound of 0 is a date, not an open bound).
bool QualifiesFirst(RunContext &run, void *owner, const LetterCriteria &criteria, const ContinuingCareRecord &care) {
    switch (criteria.ccInclude) {
    case kCareWithAppointment: return care.appointmentId.get() != 0;
    case kCareWithoutAppointment: {
        AppointmentRecord attached{};
        // An attached appointment with unscheduledFlag 1 qualifies at once, whatever the due date.
        // Otherwise the due date decides, with both bounds included: bounds of 0 and 0 admit only
        // a due date of 0.
        if (ReadAttachedAppointment(run, owner, care, attached) && attached.unscheduledFlag == 1) return true;
        const int32_t due = care.dueDate.get();
        return due >= criteria.ccDueDateRange.from.get() && due <= criteria.ccDueDateRange.to.get();
    }
    default: return true;
    }
}

// SecondPass asks this only when the first two chosen types are both nonzero. The position of a
// type in the list makes no difference.
bool IsChosenType(const LetterCriteria &criteria, int16_t type) {
    for (const LeInt32 &chosen : criteria.ccTypes)
        if (chosen.get() == type) return true;
    return false;
}

// Narrower than QualifiesFirst: it looks only at whether an appointment identifier is present and
// reads neither the appointment nor the due-date range.
bool IncludeAllows(const LetterCriteria &criteria, const ContinuingCareRecord &care) {
    const bool attached = care.appointmentId.get() != 0;
    if (criteria.ccInclude == kCareWithAppointment) return attached;
    if (criteria.ccInclude == kCareWithoutAppointment) return !attached;
    return true;
}

// Second pass, from the first pass's record on: the earliest due date, the first record of the
// one chosen type, or the earliest due date among the chosen types.
size_t SecondPass(const LetterCriteria &criteria, const std::vector<ContinuingCareRecord> &records, size_t chosen) {
    const int32_t firstType = criteria.ccTypes[0].get();
    // The list is judged by its first two entries: 0 first means no type was chosen, and 5
    // followed by 0 means only type 5.
    const bool oneType = firstType != 0 && criteria.ccTypes[1].get() == 0;
    for (size_t i = chosen; i < records.size(); ++i) {
        const ContinuingCareRecord &care = records[i];
        // The comparison is strict, so equal due dates keep the earlier position. With no chosen
        // type and due dates 500, 300, 300 from index 0, the result is index 1.
        const bool earlier = care.dueDate.get() < records[chosen].dueDate.get();
        if (firstType == 0) {
            if (earlier) chosen = i;
        } else if (oneType) {
            // With one type the first match wins and due dates are not compared.
            if (care.typeNumber.get() == firstType) return i;
        } else if (earlier && IsChosenType(criteria, care.typeNumber.get()) && IncludeAllows(criteria, care)) {
            chosen = i;
        }
    }
    // Without a better record the starting index comes back, so the result is a valid index
    // whenever the one passed in was.
    return chosen;
}

// ChooseContinuingCare clears the slot before reading into it, so a record that is still all zero
// afterwards means nothing was read.
bool IsAllZero(const ContinuingCareRecord &care) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&care);
    for (size_t i = 0; i < sizeof care; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

void ReadCareType(RunContext &run, void *owner, int16_t typeNumber, ChosenContinuingCare &care) {
    ContinuingCareTypeRecord type{};
    // A type that cannot be read leaves both texts as the reset in ChooseContinuingCare left them;
    // the care record still counts as found.
    if (!ReadPracticeCareType(run, owner, typeNumber, type)) return;
    type.typeName.copyTo(care.typeName, sizeof care.typeName);
    type.typeDescription.copyTo(care.typeDescription, sizeof care.typeDescription);
}

void ReadCareStatus(RunContext &run, void *owner, uint8_t statusNumber, ChosenContinuingCare &care) {
    CareStatusDefinitionRecord status{};
    // ReadPracticeDefinition takes a reference to exactly 64 bytes, so this compiles only while
    // the status record has that size. The bytes are then copied into the typed record to reach
    // its fields.
    uint8_t bytes[sizeof status];
    care.statusFound = ReadPracticeDefinition(run, owner, kCareStatusDefinition, statusNumber, bytes);
    if (!care.statusFound) return;
    std::memcpy(&status, bytes, sizeof status);
    status.name.copyTo(care.statusName, kStatusNameLength + 1);
    status.description.copyTo(care.statusDescription, kStatusDescriptionLength + 1);
}

void ReadCareNote(RunContext &run, int32_t patientId, int16_t typeNumber, ChosenContinuingCare &care) {
    void *block = nullptr;
    int32_t length = 0;
    run.KeepOpen(kNoteDescriptor);
    // The block is ours to free only after a successful read, so this return skips the free.
    if (!DB_ReadVarRecord(kCareNote, kNoteDescriptor, patientId, typeNumber, &block, &length)) return;
    // A note no longer than the bytes in front of its text has no text to copy, but its block is
    // still freed below.
    if (length > kNoteTextOffset) {
        const char *text = static_cast<const char *>(block) + kNoteTextOffset;
        const size_t available = size_t(length - kNoteTextOffset);
        // The text may lack a terminating null, so the scan is limited by both the block and the
        // prefix: 30 available bytes allow 30, 200 allow 80.
        const size_t n = strnlen(text, available < kNotePrefixLength ? available : kNotePrefixLength);
        std::memcpy(care.notePrefix, text, n);
        // n can reach 80, so notePrefix needs room for 81 characters.
        care.notePrefix[n] = '\0';
    }
    DB_FreeVarRecord(block);
}

void AppendCareStatus(std::string &line, const ChosenContinuingCare &care, const char *text) {
    AppendTextField(line, care.statusFound ? text : "[None]");
}

}  // namespace

// Chooses one continuing-care record for the candidate and keeps the answer in the context, so
// that the producers that ask for it describe the same record without choosing again. The first
// pass finds a starting record by the include choice, and the second moves on from there by due
// date and type. The record and its appointment end up in the work set, the texts and found flags
// in the returned reference. That reference is to the context's own copy, which changes when the
// next patient is chosen.
const ChosenContinuingCare &ChooseContinuingCare(FieldProducerContext &context) {
    ChosenContinuingCare &care = context.care;
    const int32_t patientId = context.patient->patientId.get();
    // Patient identifier 0 never matches the kept choice, so it is worked out afresh each time.
    if (patientId != 0 && care.patientId == patientId) return care;
    care = ChosenContinuingCare{};
    // Set before the early returns below, so that a patient without care records is remembered too
    // and not searched again.
    care.patientId = patientId;
    QueryWorkSet &slots = *context.workSet;
    // Both slots may still hold the previous candidate's records, and the early returns would
    // otherwise leave them there.
    slots.continuingCare = ContinuingCareRecord{};
    slots.continuingCareAppointment = AppointmentRecord{};

    const std::vector<ContinuingCareRecord> records = CareRecordsOf(*context.lookups, patientId);
    if (records.empty()) return care;
    const LetterCriteria &criteria = *context.criteria;
    // When no record qualifies, the last one is the start. Of three records that is index 2, and
    // the second pass then sees only that one. The empty check above keeps this subtraction from
    // wrapping.
    size_t first = records.size() - 1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (QualifiesFirst(*context.lookups, context.owner, criteria, records[i])) {
            first = i;
            break;
        }
    }
    const ContinuingCareRecord &chosen = records[SecondPass(criteria, records, first)];

    const RecordKey key = CareTypeKey(patientId, chosen.typeNumber.get());
    RunContext &run = *context.lookups;
    ReadRecordByKey(run, context.owner, kContinuingCareDescriptor, kCareRecordIndex, key, slots.continuingCare);
    if (IsAllZero(slots.continuingCare)) return care;
    // From here on the record counts as found; a missing type, status, appointment or note only
    // affects its own fields.
    care.found = true;
    const ContinuingCareRecord &record = slots.continuingCare;
    ReadCareType(run, context.owner, record.typeNumber.get(), care);
    ReadCareStatus(run, context.owner, record.statusNumber, care);
    care.appointmentFound = ReadAttachedAppointment(run, context.owner, record, slots.continuingCareAppointment);
    ReadCareNote(run, patientId, record.typeNumber.get(), care);
    return care;
}

// Returns the first line that has text, skipping leading line feeds: "\n\nCall in May\nAsk" gives
// "Call in May". The limit is applied before the skipping, so skipped line feeds use up part of
// it. A note of line feeds only gives an empty string.
std::string CareNoteFirstLine(const ChosenContinuingCare &care, size_t within) {
    if (!care.found) return std::string();
    std::string_view text(care.notePrefix, strnlen(care.notePrefix, within));
    const size_t start = text.find_first_not_of('\n');
    if (start == std::string_view::npos) return std::string();
    text.remove_prefix(start);
    return std::string(text.substr(0, text.find('\n')));
}

void ProduceAppointmentFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    // On an appointment line the run's buffer already holds the appointment. The search must then
    // be skipped, since it would look for another one and overwrite the buffer.
    const bool present = context.loaded->appointmentLine != 0 || FindNextAppointment(context);
    const AppointmentRecord &a = *context.appointment;
    AddressRecord scratch{};
    const AddressRecord *address = nullptr;
    // Mask 0xC0 is bits 6 and 7, the only fields that need an address, so the read is skipped when
    // neither is selected.
    if (present && (bits & 0xC0) != 0) address = AppointmentAddress(context, a, scratch);
    ForEachSelectedBit(bits, [&](int bit) {
        // A missing address blanks only its own fields: for bits 0x41 the date is written as
        // usual, followed by two bare fields for the two street lines.
        if (!present || (bit >= 6 && address == nullptr)) {
            AppendBareField(line);
            if (bit == 6) AppendBareField(line);  // and the second line
            return;
        }
        switch (bit) {
        case 0: AppendDateField(line, a.appointmentDate.get()); break;
        case 1: AppendTimeField(line, a.startHour, a.startMinute); break;
        case 2: AppendTextField(line, a.reason.view()); break;
        case 3: AppendTextField(line, UnpackedName(a.patientName.view())); break;
        case 4: AppendAppointmentProvider(context, a, line); break;
        case 5: AppendPhoneField(line, a.phone.view()); break;
        case 6:
            AppendTextField(line, address->street.view());
            AppendTextField(line, address->secondStreet.view());
            break;
        case 7:
            AppendCityLineField(line, address->city.view(), address->state.view(), address->zip.view(),
                                context.lookups->ZipMode());
            break;
        }
    });
}

void ProduceContinuingCareFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    // Must run before the fields are written, since it is what fills the work set record they are
    // taken from.
    const ChosenContinuingCare &care = ChooseContinuingCare(context);
    const ContinuingCareRecord &record = context.workSet->continuingCare;
    ForEachSelectedBit(bits, [&](int bit) {
        if (!care.found) {
            AppendTextField(line, "");
            return;
        }
        // A bit without a case would append nothing and shift the columns after it. The producer
        // table's wrapper prevents this by passing on only bits that have a field name.
        switch (bit) {
        case 0: AppendDateField(line, record.dueDate.get()); break;
        case 1: AppendTextField(line, care.typeName); break;
        case 2: AppendTextField(line, care.typeDescription); break;
        // The limit is 79, one less than the stored prefix, so an 80-character note without a line
        // break loses its last character here.
        case 3: AppendTextField(line, CareNoteFirstLine(care, kNotePrefixLength - 1)); break;
        case 4: AppendDateField(line, record.priorTreatmentDate.get()); break;
        case 5: AppendCareStatus(line, care, care.statusName); break;
        case 6: AppendCareStatus(line, care, care.statusDescription); break;
        }
    });
}

void ProduceContinuingCareAppointmentFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const ChosenContinuingCare &care = ChooseContinuingCare(context);
    const AppointmentRecord &a = context.workSet->continuingCareAppointment;
    ForEachSelectedBit(bits, [&](int bit) {
        // Both flags are needed: a care record may exist without an appointment, and its
        // appointment slot is then empty.
        if (!care.found || !care.appointmentFound) {
            AppendTextField(line, "");
            return;
        }
        switch (bit) {
        case 0: AppendDateField(line, a.appointmentDate.get()); break;
        case 1: AppendTimeField(line, a.startHour, a.startMinute); break;
        case 2: AppendTextField(line, a.reason.view()); break;
        // Writes the provider's identifier as stored, whereas the next appointment's producer
        // looks up the provider's name.
        case 3: AppendTextField(line, a.providerId.view()); break;
        }
    });
}
