// The More Information dialog's contents: the family, the ordered appointment list and the
// member's fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finders/more_info.h"
#include "test_support/practice_session.h"
#include "tlv32.h"

namespace {

// Today is 2026-05-15 (testsupport::kToday).
constexpr char kFamily[] = R"({
  "address": [{"addressId": 7, "street": "12 Elm St", "city": "Springfield", "state": "IL", "zip": "627040001", "homePhone": "5551234567"}],
  "patient": [
    {"patientId": 10, "guarantorId": 10, "lastName": "Smith", "firstName": "Ann", "birthDate": "1980-05-16", "status": 1, "addressId": 7, "familyPosition": 2, "socialSecurityNumber": "123456789", "chartNumber": "A1", "workPhone": "5559876543"},
    {"patientId": 11, "guarantorId": 10, "lastName": "Smith", "firstName": "Bo", "birthDate": "2010-05-15", "status": 3, "addressId": 7, "familyPosition": 3, "privacyFlags": 255},
    {"patientId": 12, "guarantorId": 12, "lastName": "Other", "firstName": "Oz", "status": 1}
  ],
  "continuingCareType": [{"patientId": 0, "typeNumber": 1, "typeName": "Recall"}],
  "continuingCareRecord": [
    {"patientId": 10, "typeNumber": 1, "dueDate": "2026-08-01", "appointmentId": 0},
    {"patientId": 10, "typeNumber": 1, "dueDate": "2026-06-01", "appointmentId": 502}
  ],
  "appointment": [
    {"appointmentId": 501, "patientId": 10, "appointmentDate": "2026-01-10", "startHour": 9, "startMinute": 30, "providerId": "DR1"},
    {"appointmentId": 502, "patientId": 10, "appointmentDate": "2026-06-01", "startHour": 14, "startMinute": 5, "providerId": "DR2"},
    {"appointmentId": 503, "patientId": 10, "appointmentDate": 0, "providerId": "DR1"},
    {"appointmentId": 504, "patientId": 10, "appointmentDate": "2025-12-01", "startHour": 8, "startMinute": 0, "providerId": "DR1"}
  ]
})";

class MoreInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(practice.ready()) << practice.problem(); }
    testsupport::PracticeSession practice{kFamily};
    // The date is passed into the functions under test instead of being read from the clock, so
    // the ages and the split between past and future stay the same on whatever day the tests run.
    int32_t today = TLV_DateIn(2026, 5, 15);
};

TEST_F(MoreInfoTest, FamilyLinesWithPositionAgeAndCare) {
    int selected = -1;
    // Asking for the child, 11, lists everyone with the same guarantor, 10, and sets selected to
    // the line of the person asked for. Patient 12 has another guarantor and is left out.
    const std::vector<finders::InfoLine> lines = finders::FamilyLines(11, today, &selected);
    ASSERT_EQ(lines.size(), 2u);
    // Ann is her own guarantor, so Guar is shown in place of her family position 2. She turns 46
    // tomorrow and is still 45. Of her two recall dates the earlier is shown, the one already tied
    // to appointment 502.
    EXPECT_EQ(lines[0].text, " Guar  \tSmith, Ann\t 45  CC:Recall 06/01/2026 +");
    EXPECT_EQ(lines[1].text, "Child\tSmith, Bo\t 16  CC:<none>");
    EXPECT_EQ(lines[1].item, 11);
    EXPECT_EQ(selected, 1);
}

TEST_F(MoreInfoTest, AgesInWholeYears) {
    EXPECT_EQ(finders::AgeOn(TLV_DateIn(1980, 5, 16), today), 45);
    EXPECT_EQ(finders::AgeOn(TLV_DateIn(1980, 5, 15), today), 46);
    // A birth date after today gives 0 instead of a negative age, and so does the empty date 0
    // below.
    EXPECT_EQ(finders::AgeOn(TLV_DateIn(2027, 1, 1), today), 0);
    EXPECT_EQ(finders::AgeOn(0, today), 0);
}

TEST_F(MoreInfoTest, AppointmentsUnscheduledFutureSeparatorThenPastFromTheMostRecent) {
    // The caller supplies the lab text for each appointment. Returning text for 502 alone shows
    // that it lands on the right line.
    const auto lab = [](const AppointmentRecord &appointment) {
        return appointment.appointmentId.get() == 502 ? std::string("Lab case sent") : std::string();
    };
    const std::vector<finders::InfoLine> lines = finders::AppointmentLines(10, today, lab);
    std::vector<std::string> texts;
    std::vector<int32_t> items;
    for (const finders::InfoLine &line : lines) {
        texts.push_back(line.text);
        items.push_back(line.item);
    }
    // Appointment 503 has date 0 and leads as unscheduled. The recall due 08/01 has no
    // appointment, so it gets a line of its own, sorted by date after 502. Past appointments
    // follow the separator, marked with a star.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "<Unscheduled Appt>\tDR1 \t\t\t",
                         "06/01/2026  Mon\t 2:05pm\tDR2 \tCC:Recall 06/01/2026\tLab case sent",
                         "[No Appointment]\t\t\tCC:Recall 08/01/2026",
                         finders::kPastSeparator,
                         "*01/10/2026  Sat\t 9:30am\tDR1 \t\t\t",
                         "*12/01/2025  Mon\t 8:00am\tDR1 \t\t\t",
                     }));
    // Items run parallel to the texts. A line without an appointment carries 0 and the separator
    // its own value, so neither can be mistaken for an appointment number.
    EXPECT_EQ(items, (std::vector<int32_t>{503, 502, 0, finders::kSeparatorItem, 501, 504}));
    // Patient 12 has neither appointments nor recalls, so not even the separator is listed.
    EXPECT_TRUE(finders::AppointmentLines(12, today, lab).empty());
}

TEST_F(MoreInfoTest, MemberFieldsAndThePrivatePhoneRule) {
    finders::MemberFields fields;
    ASSERT_TRUE(finders::ReadMemberFields(10, fields));
    EXPECT_EQ(fields.identifier, "123-45-6789");
    EXPECT_EQ(fields.chart, "A1");
    EXPECT_EQ(fields.status, "Patient");
    EXPECT_EQ(fields.workPhone, "(555) 987-6543");
    EXPECT_EQ(fields.street, "12 Elm St");
    EXPECT_EQ(fields.zip, "62704-0001");
    EXPECT_EQ(fields.homePhone, "(555) 123-4567");

    // The same fields object is read into again, so the empty work phone below also shows that
    // Ann's number was cleared.
    ASSERT_TRUE(finders::ReadMemberFields(11, fields));
    EXPECT_EQ(fields.status, "Inactive Patient");
    // Bo shares address 7 with Ann, whose home phone is shown in full. His privacy flags, 255 with
    // all eight bits set, are what hide it.
    EXPECT_EQ(fields.homePhone, "Private");
    EXPECT_EQ(fields.workPhone, "");  // an empty phone stays empty
    EXPECT_FALSE(finders::ReadMemberFields(99, fields));
}

}  // namespace
