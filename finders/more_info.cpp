// The contents of the More Information dialog (more_info.h).
#include "finders/more_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/access_layer.h"
#include "db/cc_type_reader.h"
#include "finders/patient_search.h"
#include "tlv32.h"
#include "util/formats.h"

namespace finders {
namespace {

// Builds the text lines and fields for a family and one of its members from the patient,
// appointment, continuing-care and address files. The public readers open their files for the
// length of one call, and the helpers that gather a patient's records rely on those files being
// open. Family lines come straight from one index walk, while appointment lines are collected with
// sort keys, put in order and then cut to the limit. When the files cannot be opened, the result
// is empty.
constexpr int16_t kCareOfPatientIndex = 101;
constexpr size_t kCareItemsWidth = 35;
constexpr int32_t kUnscheduledKey = 10;
constexpr int32_t kPastKeyBase = 400000;
constexpr int32_t kSeparatorDistance = 5000;

// The files of one filling, closed again on every way out.
class OpenFiles {
public:
    // Stops at the first file that does not open. The constructor still completes, so the
    // destructor runs and closes the files opened before it; callers must ask ok() before reading.
    explicit OpenFiles(std::initializer_list<const FileDescriptor *> descriptors) {
        for (const FileDescriptor *descriptor : descriptors) {
            if (DB_OpenFile(*descriptor) == 0) {
                ok_ = false;
                return;
            }
            open_.push_back(descriptor);
        }
    }
    ~OpenFiles() {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) DB_CloseFile(**it);
    }
    OpenFiles(const OpenFiles &) = delete;
    OpenFiles &operator=(const OpenFiles &) = delete;
    bool ok() const { return ok_; }

private:
    std::vector<const FileDescriptor *> open_;
    bool ok_ = true;
};

std::string DateText(int32_t date) {
    char text[16] = {};
    TLV_FormatNDate2000(text, date);
    return text;
}

std::string CareTypeName(int32_t patientId, int16_t typeNumber) {
    RunContext lookups;  // a look-up outside a run: the type file is open for this read alone
    uint8_t record[kContinuingCareTypeLength] = {};
    if (ReadContinuingCareType(lookups, nullptr, patientId, typeNumber, record) != 0) return {};
    ContinuingCareTypeRecord type{};
    std::memcpy(&type, record, sizeof type);
    return type.typeName.str();
}

// "%s %10s": the type name and the due date.
std::string CareItem(const ContinuingCareRecord &care) {
    char item[64];
    std::snprintf(item, sizeof item, "%s %10s", CareTypeName(care.patientId.get(), care.typeNumber.get()).c_str(),
                  DateText(care.dueDate.get()).c_str());
    return item;
}

// The continuing-care file must be open. The entries are copied out, so AppointmentLines can go
// through them once per appointment without reading again. A failing read ends the list just as
// the end of the set does.
std::vector<ContinuingCareRecord> CareOfPatient(int32_t patientId) {
    std::vector<ContinuingCareRecord> entries;
    const RecordKey key = IdKey(patientId);
    ContinuingCareRecord care{};
    for (int16_t result = DBL_FirstInSet(kCareOfPatientIndex, key.data(), key.size(), care, 4); result == 0;
         result = DBL_NextInSet(kCareOfPatientIndex, care))
        entries.push_back(care);
    return entries;
}

std::vector<AppointmentRecord> AppointmentsOfPatient(int32_t patientId) {
    std::vector<AppointmentRecord> appointments;
    const RecordKey key = IdKey(patientId);
    AppointmentRecord appointment{};
    for (int16_t result = DBL_FirstInSet(kAppointmentsOfPatientIndex, key.data(), key.size(), appointment, 4);
         result == 0; result = DBL_NextInSet(kAppointmentsOfPatientIndex, appointment))
        appointments.push_back(appointment);
    return appointments;
}

const char *PositionText(const PatientRecord &patient) {
    // Tested first: a patient who is their own guarantor is shown as such, whatever familyPosition
    // says.
    if (patient.patientId.get() == patient.guarantorId.get()) return " Guar  ";
    switch (patient.familyPosition) {
    case 1: return "Single";
    case 2: return " Spouse";
    case 3: return "Child";
    default: return "-Other";
    }
}

std::string FamilyLine(const PatientRecord &patient, int32_t today) {
    char name[26];
    TLV_PackName(name, patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                 patient.middleInitial.str().c_str(), int16_t(sizeof name));
    const std::vector<ContinuingCareRecord> care = CareOfPatient(patient.patientId.get());
    char line[160];
    const int16_t age = AgeOn(patient.birthDate.get(), today);
    if (care.empty()) {
        std::snprintf(line, sizeof line, "%s\t%s\t%3d  CC:<none>", PositionText(patient), name, age);
        return line;
    }
    // The earliest due entry; an entry without a due date counts after every dated one.
    const auto earliest = std::min_element(care.begin(), care.end(), [](const ContinuingCareRecord &a,
                                                                        const ContinuingCareRecord &b) {
        // Subtracting 1 and going unsigned turns 0 into 4294967295, the largest value, while a
        // date number 150000 becomes 149999. With equal dates min_element takes the first entry
        // read.
        const uint32_t dueA = uint32_t(a.dueDate.get() - 1), dueB = uint32_t(b.dueDate.get() - 1);
        return dueA < dueB;
    });
    std::snprintf(line, sizeof line, "%s\t%s\t%3d  CC:%s%s", PositionText(patient), name, age,
                  CareItem(*earliest).c_str(), care.size() > 1 ? " +" : "");
    return line;
}

// The continuing-care items of an appointment joined by ", ", within 35 characters.
std::string AttachedCare(const std::vector<ContinuingCareRecord> &care, int32_t appointmentId) {
    std::string joined;
    for (const ContinuingCareRecord &entry : care) {
        if (entry.appointmentId.get() != appointmentId) continue;
        // The separator counts towards the width: after an item of 18 characters, a second of 17
        // makes 18 + 19 = 37, over 35, and the loop stops. Later, shorter entries are not tried,
        // and a first item over 35 leaves the text empty.
        const std::string item = (joined.empty() ? "" : ", ") + CareItem(entry);
        if (joined.size() + item.size() > kCareItemsWidth) break;
        joined += item;
    }
    return joined;
}

std::string TimeText(const AppointmentRecord &appointment, char *half) {
    const uint8_t stored[2] = {appointment.startHour, appointment.startMinute};
    char time[32] = {};
    *half = TLV_FormatPackTime(time, stored, 1) == 2 ? 'p' : 'a';
    return time;
}

std::string WeekdayText(int32_t date) {
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(date, &year, &month, &day);
    char name[16] = {};
    TLV_getday_name(TLV_week_day(year, month, day), name);
    return name;
}

std::string AppointmentLine(const AppointmentRecord &appointment, int32_t today, const std::string &care,
                            const std::string &lab) {
    const std::string provider = appointment.providerId.str();
    char line[256];
    const int32_t date = appointment.appointmentDate.get();
    if (date == 0) {
        // The format without care has one tab more. A tab moves to the next stop after the text,
        // so care text running past the stop at 150 needs one tab to reach the lab column at 227,
        // while an empty care column needs two.
        if (care.empty())
            std::snprintf(line, sizeof line, "<Unscheduled Appt>\t%-4.4s\t\t\t%s", provider.c_str(), lab.c_str());
        else
            std::snprintf(line, sizeof line, "<Unscheduled Appt>\t%-4.4s\t%s\t%s", provider.c_str(), care.c_str(),
                          lab.c_str());
        return line;
    }
    char half = 'a';
    // Must be a statement of its own: TimeText sets half, and the order in which call arguments
    // are evaluated is not fixed, so inside the snprintf call half could be read too early.
    const std::string time = TimeText(appointment, &half);
    const char *past = date < today ? "*" : "";
    if (care.empty())
        std::snprintf(line, sizeof line, "%s%10s  %-3.3s\t%5s%cm\t%-4.4s\t\t\t%s", past, DateText(date).c_str(),
                      WeekdayText(date).c_str(), time.c_str(), half, provider.c_str(), lab.c_str());
    else
        std::snprintf(line, sizeof line, "%s%10s  %-3.3s\t%5s%cm\t%-4.4s\tCC:%s\t%s", past, DateText(date).c_str(),
                      WeekdayText(date).c_str(), time.c_str(), half, provider.c_str(), care.c_str(), lab.c_str());
    return line;
}

struct KeyedLine {
    int32_t key;
    InfoLine line;
};

}  // namespace

int16_t AgeOn(int32_t birthDate, int32_t today) {
    if (birthDate == 0 || today == 0) return 0;
    int16_t by = 0, bm = 0, bd = 0, ty = 0, tm = 0, td = 0;
    TLV_DateOut(birthDate, &by, &bm, &bd);
    TLV_DateOut(today, &ty, &tm, &td);
    int age = ty - by;
    // Takes a year off before the birthday: for a birth on 15 June 2000, 14 June 2020 gives 20 - 1
    // = 19 and 15 June 2020 gives 20.
    if (tm < bm || (tm == bm && td < bd)) --age;
    return int16_t(std::max(age, 0));
}

std::vector<InfoLine> FamilyLines(int32_t patientId, int32_t today, int *selected) {
    std::vector<InfoLine> lines;
    // Set before the early returns, so the caller gets -1 when a file or the patient cannot be
    // read.
    if (selected) *selected = -1;
    OpenFiles files{&kPatientDescriptor, &kContinuingCareDescriptor};
    if (!files.ok()) return lines;
    PatientRecord patient{};
    if (ReadPatientById(patientId, patient) != 0) return lines;
    const RecordKey key = IdKey(patient.guarantorId.get());
    PatientRecord member{};
    for (int16_t result = DBL_FirstInSet(kFamilyIndex, key.data(), key.size(), member, 4); result == 0;
         result = DBL_NextInSet(kFamilyIndex, member)) {
        if (member.patientId.get() == patientId && selected) *selected = int(lines.size());
        lines.push_back({FamilyLine(member, today), member.patientId.get()});
    }
    return lines;
}

std::vector<InfoLine> AppointmentLines(int32_t patientId, int32_t today, const LabCaseStatus &labStatus) {
    std::vector<KeyedLine> keyed;
    {
        OpenFiles files{&kAppointmentDescriptor, &kContinuingCareDescriptor};
        if (!files.ok()) return {};
        const std::vector<ContinuingCareRecord> care = CareOfPatient(patientId);
        bool anyPast = false;
        for (const AppointmentRecord &appointment : AppointmentsOfPatient(patientId)) {
            const int32_t date = appointment.appointmentDate.get();
            const int32_t id = appointment.appointmentId.get();
            // An empty std::function is allowed here and gives no lab text; calling it would
            // throw.
            const std::string lab = labStatus ? labStatus(appointment) : std::string();
            // Worked with today at 150000: an appointment on 150030 keeps key 150030, one on
            // 149990 gets 250010 and one on 149000 gets 251000, so the more recent past comes
            // first. The separator, at 155000, falls between the two groups.
            const int32_t key = date == 0 ? kUnscheduledKey : date < today ? kPastKeyBase - date : date;
            anyPast = anyPast || (date != 0 && date < today);
            keyed.push_back({key, {AppointmentLine(appointment, today, AttachedCare(care, id), lab), id}});
        }
        for (const ContinuingCareRecord &entry : care) {
            if (entry.appointmentId.get() != 0) continue;
            char line[96];
            std::snprintf(line, sizeof line, "[No Appointment]\t\t\tCC:%s", CareItem(entry).c_str());
            // The due date is the key even when it has passed, so an overdue entry stands ahead of
            // the coming ones and not behind the separator. Without a due date the key is 0, which
            // sorts before the unscheduled key 10.
            keyed.push_back({entry.dueDate.get(), {line, 0}});
        }
        if (anyPast) keyed.push_back({today + kSeparatorDistance, {kPastSeparator, kSeparatorItem}});
    }
    // Stable, so equal keys stay in the order added: unscheduled appointments, which share key 10,
    // remain as read, and an appointment comes before a care entry due on the same date.
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedLine &a, const KeyedLine &b) { return a.key < b.key; });
    std::vector<InfoLine> lines;
    for (KeyedLine &entry : keyed) {
        // Cut after the sort, so what is dropped is the end of the order, where the oldest past
        // appointments stand.
        if (lines.size() == kMaxAppointmentLines) break;
        lines.push_back(std::move(entry.line));
    }
    return lines;
}

std::string ShownPhone(const std::string &stored, uint8_t privacyFlags) {
    char text[32] = {};
    // An empty phone skips the privacy test, so the private text does not suggest a number where
    // none is stored.
    if (!stored.empty() && TLV_CheckForPrivatePhone(privacyFlags, text) != 0) return text;
    char phone[32] = {};
    std::snprintf(text, sizeof text, "%s", stored.c_str());
    TLV_FormatPhone(phone, text);
    return phone;
}

bool ReadMemberFields(int32_t patientId, MemberFields &fields) {
    fields = MemberFields();
    OpenFiles files{&kPatientDescriptor};
    if (!files.ok()) return false;
    PatientRecord patient{};
    if (ReadPatientById(patientId, patient) != 0) return false;
    char formatted[32] = {};
    char stored[16] = {};
    patient.socialSecurityNumber.copyTo(stored, sizeof stored);
    TLV_FormatSS(formatted, stored);
    fields.identifier = formatted;
    fields.chart = patient.chartNumber.str();
    static const char *const kStatusTexts[] = {"", "Patient", "Non-Patient", "Inactive Patient", "Archived"};
    // Guards the table: a status of 5 or more gives an empty text. The 5 must grow with the array.
    fields.status = patient.status < 5 ? kStatusTexts[patient.status] : "";
    fields.workPhone = ShownPhone(patient.workPhone.str(), patient.privacyFlags);
    AddressRecord address{};
    const RecordKey key = IdKey(patient.addressId.get());
    // An address that cannot be read is no failure: its fields and the home phone stay empty and
    // the function still returns true.
    if (DB_ReadByKeyOpened(nullptr, 0, kAddressDescriptor, kAddressIdIndex, key.data(), key.length, address, nullptr) == 0) {
        fields.street = address.street.str();
        fields.city = address.city.str();
        fields.state = address.state.str();
        char zip[16] = {};
        FormatZip(zip, sizeof zip, address.zip.str().c_str());
        fields.zip = zip;
        fields.homePhone = ShownPhone(address.homePhone.str(), patient.privacyFlags);
    }
    return true;
}

}  // namespace finders
