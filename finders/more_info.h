// The contents of the More Information dialog: the family of a patient, the appointments and
// continuing-care entries of one member in their order, and the member's fields.
//
// Engine code (no windows.h); the lab-case status comes from the caller (the dialog asks the lab
// library), so that the order and the formats are tested natively.
#ifndef FINDERS_MORE_INFO_H
#define FINDERS_MORE_INFO_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/records.h"

namespace finders {

struct InfoLine {
    std::string text;
    int32_t item = 0;  // family: the patient identifier; appointments: the appointment identifier
};

// The patients sharing the patient's guarantor in the order of index 21, one line each:
// position, name, age on today and the earliest continuing-care due entry. *selected: the
// given patient's line (-1 when not among them).
std::vector<InfoLine> FamilyLines(int32_t patientId, int32_t today, int *selected);

// The age in whole years on today (never below 0; 0 without a birth date).
int16_t AgeOn(int32_t birthDate, int32_t today);

// The status text of an appointment's lab case; empty for none.
using LabCaseStatus = std::function<std::string(const AppointmentRecord &)>;

constexpr size_t kMaxAppointmentLines = 49;
constexpr char kPastSeparator[] = "_______________________________";
constexpr int32_t kSeparatorItem = 1;

// The member's appointments and the continuing-care entries without one, ordered by their keys:
// unscheduled appointments first, then future appointments and entries by date, the separator
// before the past appointments, those from the most recent on; at most 49 lines.
std::vector<InfoLine> AppointmentLines(int32_t patientId, int32_t today, const LabCaseStatus &labStatus);

// The member's fields as the dialog shows them.
struct MemberFields {
    std::string identifier;  // social security number, formatted
    std::string chart;
    std::string status;      // "Patient", "Non-Patient", "Inactive Patient", "Archived"
    std::string workPhone;
    std::string street, city, state, zip, homePhone;
};
// false when the patient cannot be read (the fields are then empty).
bool ReadMemberFields(int32_t patientId, MemberFields &fields);

// A phone as shown: the private-phone text when the host reports the patient's phones private and
// the phone is not empty, otherwise the formatted phone.
std::string ShownPhone(const std::string &stored, uint8_t privacyFlags);

}  // namespace finders

#endif
