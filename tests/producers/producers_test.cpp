// Every field's value, format and missing-record form, read from a fixture practice the way a run
// reads it: each case selects some fields for one patient and compares the record line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/access_layer.h"
#include "mergefile/fee_schedule_names.h"
#include "mergefile/field_producers.h"
#include "mergefile/merge_line.h"
#include "practice_fixture_json.h"
#include "producer_harness.h"
#include "tlvdb32.h"

namespace producers_test {
namespace {

// Compares complete record lines with expected columns, nearly always through ExpectLines, which
// builds a new Candidate for each case, reads its records and runs the producers. The fixture
// starts the practice anew for each test and afterwards requires that no message was shown.
// Expected texts keep two empty forms apart: a quoted empty value and a bare field, and which one
// a missing record gives differs from field to field. Some fields write two columns, as the street
// fields do, so the number of values can exceed the number of fields selected.
class ProducersTest : public ::testing::Test {
protected:
    ProducersTest() : practice_(kPracticeJson) {}
    void SetUp() override {
        ASSERT_TRUE(practice_.ready()) << practice_.problem();
        // The names table outlives a practice session, so names from another test's practice would
        // otherwise answer for this one.
        ForgetFeeScheduleNames();
    }
    // The message text is evaluated only when the check fails, which is when the list has a first
    // element to show.
    void TearDown() override { EXPECT_TRUE(practice_.messages.empty()) << practice_.messages.front().text; }

    testsupport::PracticeSession practice_;
};

struct LineCase {
    const char *what;
    int32_t patientId;
    LetterCriteria selection;
    std::string expected;
};

// The referral numbers apply to every case of the call. A record that cannot be read ends this
// function, leaving the remaining cases unrun, but the calling test goes on with its next
// statement.
void ExpectLines(std::initializer_list<LineCase> cases, int32_t referredById = 0, int32_t referredToId = 0) {
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Built without a run, so each case looks records up through its own context and sees
        // nothing kept by the case before it.
        Candidate candidate(c.selection);
        ASSERT_TRUE(candidate.Read(c.patientId, referredById, referredToId));
        EXPECT_EQ(candidate.Line(), c.expected);
    }
}

// Field 185 shows the order in which a fee schedule is chosen. Patient 1003 has its own, 4, which
// wins although its plan has 3. Patient 1001 has none and gets 3 through coverage 60 and plan 70.
// Patient 1004's plan 71 has none either, so provider DDS's schedule 1 plus 1 gives 2, "PPO-A".
// Patient 1002 reaches no schedule and gets an empty value. Alert bits 07 set alerts 1 to 3, and
// the undefined alert 2 is passed over without a gap in the list.
TEST_F(ProducersTest, PatientFields) {
    ExpectLines({
        {"names, codes", 1001, Selecting({0, 1, 2, 3, 4, 5, 6, 7}),
         Fields({"Smith", "Anna", "Q.", "Annie", "C1001", "F", "Patient", "Married"})},
        {"dates, phones, alerts (alert 2 has no definition)", 1001, Selecting({10, 11, 12, 13, 14, 15, 16, 17}),
         Fields({"04/02/1980", "", "", "03/10/2015", "(217) 555-0199", "33", "123-45-6789", "Penicillin, Latex"})},
        {"salutation, title, other id", 1001, Selecting({20, 21, 22}), Fields({"Ms. Smith", "Ms.", "X-7"})},
        {"contact fields; the fee schedule of the primary plan", 1001, Selecting({180, 181, 182, 183, 184, 185, 186}),
         Fields({"anna@example.com", "S123-4567", "(217) 555-0198", "", "555-1234", "PPO-B", "02/02/2026"})},
        {"empty initial bare, unknown status and position empty, male", 1002, Selecting({0, 1, 2, 5, 6, 7}),
         Fields({"Brown", "Tom", kBare, "M", "", ""})},
        {"nothing stored", 1002, Selecting({10, 13, 14, 16, 17, 185, 186}), Fields({"", "", "", "", "", "", ""})},
        {"the patient's own fee schedule", 1003, Selecting({185}), Fields({"MEDCAID"})},
        {"a plan without schedule: the first provider's plus 1", 1004, Selecting({185}), Fields({"PPO-A"})},
        {"a phone of 17 characters is left out, one of 15 is written", 1006, Selecting({14, 182}),
         Fields({"", "123456789012345"})},
    });
}

TEST_F(ProducersTest, ARunFormatsSocialSecurityNumbersForItsCountry) {
#if defined(_WIN32)
    // Skipping returns from the test at once, so the country code is not touched on Windows.
    GTEST_SKIP() << "the country code is the Windows profile's, which every test program of the prefix shares";
#else
    // Set before ExpectLines builds its candidates, so their run contexts begin with this code in
    // place. It has to stay in scope until the line is made; the same stored number comes out as
    // 123-45-6789 in PatientFields.
    testsupport::ScopedCountryCode canada(2, practice_.folder());
    ExpectLines({{"grouped 3-3-3 in Canada", 1001, Selecting({16}), Fields({"123-456-789"})}});
#endif
}

// The guarantor is the patient whose number is the account's: 1002 has account 1001 and so gets
// Anna Smith, while 1004 has no account and gets quoted empty names. The total of 1,032.50 is the
// sum of the four balances, 12.50 + 20.00 + 0 + 1,000.00, and the 900.00 left on the payment plan
// is 1,200.00 less the 300.00 paid. A missing account prints zero amounts, but its date is empty.
TEST_F(ProducersTest, AddressGuarantorAccountAndPaymentPlan) {
    ExpectLines({
        {"address", 1001, Selecting({30, 31, 32, 33, 34}),
         Fields({"12 Elm St", "Apt 4", "Springfield", "IL", "62704", "(217) 555-1234"})},
        {"missing address: street lines bare, the rest empty", 1002, Selecting({30, 31, 32, 33, 34}),
         Fields({kBare, kBare, "", "", "", ""})},
        {"the candidate is its own guarantor", 1001, Selecting({40, 41}), Fields({"Smith", "Anna"})},
        {"another guarantor", 1002, Selecting({40, 41}), Fields({"Smith", "Anna"})},
        {"a guarantor that cannot be read", 1004, Selecting({40, 41}), Fields({"", ""})},
        {"account", 1001, Selecting({50, 51, 52, 53, 54, 55, 56, 57}),
         Fields({"$12.50", "$20.00", "$0.00", "$1,000.00", "3", "$1,032.50", "04/01/2026", "$25.00"})},
        {"missing account: a zero record", 1003, Selecting({50, 51, 52, 53, 54, 55, 56, 57}),
         Fields({"$0.00", "$0.00", "$0.00", "$0.00", "0", "$0.00", "", "$0.00"})},
        {"FD payment plan", 1001, Selecting({60, 61, 62, 63}), Fields({"$1,200.00", "$900.00", "$100.00", "06/01/2026"})},
        {"no FD payment plan: bare", 1002, Selecting({60, 61, 62, 63}), Fields({kBare, kBare, kBare, kBare})},
    });
}

// Both providers of patient 1002 are missing, with different results: the first gives bare fields,
// the second a name of one blank and an empty title. The long city line of employer 51 is 51 + 2 +
// 20 + 1 + 7 = 81 characters and is dropped whole, not cut. Its 11-digit phone is written as
// stored, without the grouping that ten digits get.
TEST_F(ProducersTest, ProvidersEmployerAndPractice) {
    ExpectLines({
        {"first provider", 1001, Selecting({70, 71}), Fields({"Claire A. Moreau", "DDS"})},
        {"first provider missing: bare", 1002, Selecting({70, 71}), Fields({kBare, kBare})},
        // "HY" is keyed "HY  " like every provider; the second provider is found as the first is.
        {"second provider with a short identifier", 1001, Selecting({226, 227}), Fields({"Ben Okafor", "RDH"})},
        {"no second provider: an empty provider's name is its blank", 1002, Selecting({226, 227}), Fields({" ", ""})},
        {"employer", 1001, Selecting({80, 81, 82, 83}),
         Fields({"Acme Tools", "500 Industrial Way", "", "Decatur, IL 62521", "(217) 555-9999"})},
        {"no employer: bare, the second line too", 1002, Selecting({80, 81, 82, 83}),
         Fields({kBare, kBare, kBare, kBare, kBare})},
        {"a city line of 81 characters is left out", 1006, Selecting({82, 83}), Fields({"", "01248714795"})},
        {"practice and statement", 1001, Selecting({220, 221, 222, 223, 224, 225}),
         Fields({"05/01/2026", "Lakeside Dental Care", "1 Harbor Rd", "Suite 200", "Springfield, IL 62704-0001",
                 "(217) 555-0100", "12"})},
    });
}

// Remaining benefits are the annual maximum less the benefits used: 1,500.00 - 250.00 for the
// primary plan, and the full 1,000.00 for the secondary, which has nothing used. Without a
// coverage the dental plan names 90 and 100 are bare, whereas medical plan name 237 is a quoted
// empty value. Patient 1004's coverage 63 can be read but names plan 999, which has no record.
// Numbers go from 197 to 200 because a selection byte has eight bits, so no field ends in 8 or 9.
TEST_F(ProducersTest, DentalAndMedicalPlans) {
    ExpectLines({
        {"names and remaining benefits", 1001, Selecting({90, 91, 100, 101}),
         Fields({"Delta Dental", "$1,250.00", "MetLife", "$1,000.00"})},
        {"no coverage: names bare, benefits of an empty plan", 1002, Selecting({90, 91, 100, 101}),
         Fields({kBare, "$0.00", kBare, "$0.00"})},
        {"primary plan details", 1001, Selecting({190, 191, 192, 193, 194, 195}),
         Fields({"Acme Group", "PO Box 9", "", "Chicago, IL 60601", "(800) 555-1000", "22", "Claims Dept"})},
        {"a plan without address: address and city line bare", 1001, Selecting({196, 197, 200, 201, 202, 203}),
         Fields({"", kBare, kBare, kBare, "", "", ""})},
        {"no plan: the empty plan's forms", 1002, Selecting({190, 191, 192, 193, 194, 195}),
         Fields({"", kBare, kBare, kBare, "", "", ""})},
        {"medical plan", 1001, Selecting({230, 231, 232, 233, 234, 235, 236, 237}),
         Fields({"Blue Cross", "State Employees", "300 E Randolph", "Dept 5", "Chicago, IL 60601-1234",
                 "(800) 555-2000", "", "Member Services", ""})},
        {"a medical plan that cannot be read is an empty plan", 1004, Selecting({237, 240, 241, 242, 243, 244, 245}),
         Fields({"", "", kBare, kBare, kBare, "", "", ""})},
    });
}

TEST_F(ProducersTest, ReferralSources) {
    ExpectLines(
        {
            {"referred to", 1001, Selecting({110, 111, 112, 113, 114, 115, 116, 117}),
             Fields({"Reyes Family Dental", "9 Medical Plaza", "Floor 3", "Peoria, IL 61602", "(309) 555-0111",
                     "09/09/2024", "Alan", "J.", "Dr. Reyes"})},
            // A patient source takes its names from the referring patient, and her address.
            {"referred by a patient", 1001, Selecting({120, 121, 122, 123, 124, 125, 126}),
             Fields({"Maria T. Lopez", "40 Oak Ave", "", "Decatur, IL 62521-0000", "(217) 555-6789", "Maria", "T.",
                     "Mrs. Lopez"})},
            {"dates, titles, e-mail (the patient source's title and e-mail from its patient)", 1001,
             Selecting({130, 131, 132, 133, 134, 135}),
             Fields({"01/20/2026", "06/01/2020", "Mrs.", "DDS", "maria@example.com", "reyes@example.com"})},
        },
        301, 300);
    // Without referral numbers both slots stay zeroed. Of the referred-to columns only the date,
    // field 114, is a quoted empty value; the others are bare.
    ExpectLines({
        {"no source referred to: bare, the date empty", 1002, Selecting({110, 111, 112, 113, 114, 115, 116, 117}),
         Fields({kBare, kBare, kBare, kBare, kBare, "", kBare, kBare, kBare})},
        {"no source referred by: bare", 1002, Selecting({120, 121, 122, 123, 124, 125, 126}),
         Fields({kBare, kBare, kBare, kBare, kBare, kBare, kBare, kBare})},
        {"no sources: titles and e-mail bare", 1002, Selecting({132, 133, 134, 135}),
         Fields({kBare, kBare, kBare, kBare})},
    });
}

// The patient's name is stored as "Smith, Anna Q" in the appointment and written in reading order
// with a point after the initial. The appointment's own provider DDS is printed, and the address
// is the patient's, since this appointment has no address number.
TEST_F(ProducersTest, NextAppointment) {
    ExpectLines({
        // Of the two appointments of 2 June the earlier hour; the March one lies before today.
        {"the next appointment", 1001, Selecting({150, 151, 152, 153, 154, 155, 156, 157}),
         Fields({"06/02/2026", "9:05am", "Exam", "Anna Q. Smith", "Claire A. Moreau", "(217) 555-1234", "12 Elm St",
                 "Apt 4", "Springfield, IL 62704"})},
        {"no appointment: bare", 1002, Selecting({150, 151, 152, 153, 154, 155, 156, 157}),
         Fields({kBare, kBare, kBare, kBare, kBare, kBare, kBare, kBare, kBare})},
    });
    // The start of the range takes the place of today as the earliest date. From 15 June both
    // appointments of 2 June drop out, and the first one left is that of 1 July.
    LetterCriteria fromJuly = Selecting({150, 152});
    fromJuly.appointmentDateRange.from.set(TLV_DateIn(2026, 6, 15));
    ExpectLines({{"from the start of the appointment range", 1001, fromJuly, Fields({"07/01/2026", "Crown seat"})}});
}

// Appointment 8010 has patient number 0, so Read is not called and the patient slot stays zeroed.
// Name, phone and address number 10 all come from the appointment record itself.
TEST_F(ProducersTest, ProspectivePatientsAppointmentLine) {
    LetterCriteria criteria = Selecting({150, 151, 152, 153, 154, 155, 156, 157});
    criteria.appointmentSearchKind = 1;
    Candidate line(criteria);
    const RecordKey key = IdKey(8010);
    // Reads straight into the candidate's appointment buffer, the one its context already points
    // to.
    ASSERT_EQ(DB_ReadByKeyOpened(nullptr, 0, kAppointmentDescriptor, 13, key.data(), key.size(), line.appointment,
                                 nullptr),
              0);
    // Marks the buffer as holding the line's appointment. Read does not set this flag, so a test
    // that fills the buffer by hand has to set it before calling Line.
    line.loaded.appointmentLine = 1;
    EXPECT_EQ(line.Line(), Fields({"06/03/2026", "4:00pm", "New patient exam", "Eva Novak", "Claire A. Moreau",
                                   "(217) 555-7777", "77 New Rd", "", "Urbana, IL 61801"}));
}

// Due dates 10 February, March, April and May lie before today, 15 May, so 400.00 was due and
// 200.00 paid. That leaves 1,200.00 - 200.00 = 1,000.00 owed, 12 - 2 = 10 payments to go, and 10
// June as the next due date. The stored late-charge rate 1500 prints as 1.50%, so rates are kept
// in thousandths of a percent. Patient 1003 has no agreement: its date is bare, but the two rates
// and the interval are quoted empty values.
TEST_F(ProducersTest, PaymentAgreement) {
    ExpectLines({
        // Monthly from 10 February, two payments made: four due before today, 200.00 past due.
        {"terms", 1001, Selecting({204, 205, 206, 207}), Fields({"01/10/2026", "0.00%", "1.50%", "Monthly"})},
        {"state today", 1001, Selecting({210, 211, 212, 213, 214, 215, 216, 217}),
         Fields({"$1,200.00", "$100.00", "$1,000.00", "06/10/2026", "$200.00", "10", "$300.00", "2"})},
        {"no agreement: the date and the state bare, the rest empty", 1003,
         Selecting({204, 205, 206, 207, 210, 211, 212, 213, 214, 215, 216, 217}),
         Fields({kBare, "", "", "", kBare, kBare, kBare, kBare, kBare, kBare, kBare, kBare})},
    });
}

TEST_F(ProducersTest, AFieldlessBitKeepsItsEmptyColumn) {
    LetterCriteria criteria = Selecting({0});
    // The byte is written directly, as one of its two bits belongs to no field, and this has to
    // come before the Candidate is built, because the constructor copies the criteria.
    criteria.dataFieldsA.bytes[2] = 0x21;  // Salutation and the bit after OtherID, which has no field
    Candidate candidate(criteria);
    ASSERT_TRUE(candidate.Read(1001));
    // The fieldless bit still yields a quoted empty column, so the line has as many columns as
    // bits were set and later columns would not shift.
    EXPECT_EQ(candidate.Line(), Fields({"Smith", "Ms. Smith", ""}));
}

}  // namespace
}  // namespace producers_test
