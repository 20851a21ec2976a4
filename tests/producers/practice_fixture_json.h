// The practice most producer tests read: one fully described patient (Anna Smith, 1001), one with
// almost nothing (Tom Brown, 1002), the patients of the fee-schedule and limit cases, and every
// related record the producers read.
#ifndef TESTS_PRODUCERS_PRACTICE_FIXTURE_JSON_H
#define TESTS_PRODUCERS_PRACTICE_FIXTURE_JSON_H

namespace producers_test {

// One JSON document that a PracticeSession loads as a complete practice, its records tied together
// by their numbers. Patient 1001, for example, leads through coverage 60 to plan 70 and on to fee
// schedule 3. Some numbers lead nowhere, such as patient 1002's address 99 and provider ZZ, or
// plan 999 of coverage 63, and the tests expect the missing-record forms for them. Dates lie on
// both sides of the fixed today, 2026-05-15, so moving one can change which appointment is next or
// what is past due. Expected lines in several tests repeat these values and must change with them.
inline constexpr const char kPracticeJson[] = R"({
  "practice": [{"providerId": "-PR-", "practiceName": "Lakeside Dental Care", "street": "1 Harbor Rd", "secondStreet": "Suite 200",
                "city": "Springfield", "state": "IL", "zip": "627040001", "phone": "2175550100",
                "phoneExtension": "12"}],
  "provider": [
    {"providerId": "DDS", "lastName": "Moreau", "firstName": "Claire", "middleInitial": "A", "title": "DDS",
     "feeScheduleNumber": 1},
    {"providerId": "HY", "lastName": "Okafor", "firstName": "Ben", "title": "RDH"}],
  "feeSchedule": [
    {"feeScheduleNumber": 1, "feeScheduleName": "UCR"}, {"feeScheduleNumber": 2, "feeScheduleName": "PPO-A"},
    {"feeScheduleNumber": 3, "feeScheduleName": "PPO-B"}, {"feeScheduleNumber": 4, "feeScheduleName": "MEDCAID"}],
  "medicalAlertDefinition": [{"alertNumber": 1, "name": "Penicillin"}, {"alertNumber": 3, "name": "Latex"}],
  "careStatusDefinition": [{"statusNumber": 2, "name": "CALLED", "description": "Called, left a message"}],
  "continuingCareType": [
    {"typeNumber": 1, "patientId": 0, "typeName": "Recall", "typeDescription": "Six-month recall"},
    {"typeNumber": 2, "patientId": 0, "typeName": "Perio", "typeDescription": "Periodontal maintenance"}],
  "address": [
    {"addressId": 7, "street": "12 Elm St", "secondStreet": "Apt 4", "city": "Springfield", "state": "IL",
     "zip": "62704", "homePhone": "2175551234"},
    {"addressId": 8, "street": "40 Oak Ave", "city": "Decatur", "state": "IL", "zip": "625210000",
     "homePhone": "2175556789"},
    {"addressId": 9, "street": "9 Medical Plaza", "secondStreet": "Floor 3", "city": "Peoria", "state": "IL",
     "zip": "61602", "homePhone": "3095550111"},
    {"addressId": 10, "street": "77 New Rd", "city": "Urbana", "state": "IL", "zip": "61801",
     "homePhone": "2175554444"}],
  "account": [{"accountId": 1001, "currentBalance": 12.50, "balance31To60Days": 20.00, "balance61To90Days": 0,
               "balanceOver90Days": 1000.00, "lastPaymentDate": "2026-04-01", "lastPaymentAmount": 25.00,
               "lastStatementDate": "2026-05-01", "billingType": 3}],
  "employer": [
    {"employerId": 50, "employerName": "Acme Tools", "street": "500 Industrial Way", "city": "Decatur",
     "state": "IL", "zip": "62521", "phone": "2175559999"},
    {"employerId": 51, "employerName": "Far Away Inc", "street": "1 Long Rd",
     "city": "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliog",
     "state": "Gwynedd Isle of Angl", "zip": "LL615UJ", "phone": "01248714795"}],
  "insuranceCoverage": [{"coverageId": 60, "planId": 70}, {"coverageId": 61, "planId": 71},
                        {"coverageId": 62, "planId": 72}, {"coverageId": 63, "planId": 999}],
  "insurancePlan": [
    {"planId": 70, "planName": "Delta Dental", "groupName": "Acme Group", "street": "PO Box 9", "city": "Chicago",
     "state": "IL", "zip": "60601", "phone": "8005551000", "phoneExtension": "22", "contact": "Claims Dept",
     "annualMaximum": 1500.00, "feeScheduleNumber": 3},
    {"planId": 71, "planName": "MetLife", "annualMaximum": 1000.00},
    {"planId": 72, "planName": "Blue Cross", "groupName": "State Employees", "street": "300 E Randolph",
     "secondStreet": "Dept 5", "city": "Chicago", "state": "IL", "zip": "606011234", "phone": "8005552000",
     "contact": "Member Services"}],
  "paymentPlan": [{"patientId": 1001, "planTotal": 1200.00, "paymentAmount": 100.00, "paymentDate": "2026-06-01",
                   "amountPaid": 300.00}],
  "paymentAgreement": [{"accountId": 1001, "ownerId": 5001, "agreementDate": "2026-01-10", "amountFinanced": 1200.00,
                        "paymentAmount": 100.00, "firstDueDate": "2026-02-10", "interval": 0, "paymentCount": 12,
                        "financeChargeRate": 0, "lateChargeRate": 1500}],
  "ledger": [
    {"kind": 90, "ownerId": 5001, "entryDate": "2026-02-10", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 5001, "entryDate": "2026-03-10", "transactionType": 1, "amount": 100.00, "agreementFlags": 1}],
  "referralSource": [
    {"sourceId": 300, "kind": 1, "lastName": "Reyes Family Dental", "firstName": "Alan", "middleInitial": "J",
     "salutation": "Dr. Reyes", "title": "DDS", "patientOrAddressId": 9, "emailAddress": "reyes@example.com"},
    {"sourceId": 301, "kind": 0, "lastName": "Lopez, Maria", "patientOrAddressId": 1005,
     "emailAddress": "old@example.com"}],
  "referralLink": [
    {"sourceId": 301, "patientId": 1001, "direction": 0, "referralDate": "2020-06-01"},
    {"sourceId": 300, "patientId": 1001, "direction": 1, "referralDate": "2024-09-09"}],
  "appointment": [
    {"appointmentId": 8001, "patientId": 1001, "appointmentDate": "2026-03-01", "startHour": 9, "startMinute": 0,
     "providerId": "DDS", "reason": "Past exam", "patientName": "Smith, Anna Q"},
    {"appointmentId": 8002, "patientId": 1001, "appointmentDate": "2026-06-02", "startHour": 14, "startMinute": 30,
     "providerId": "HY", "reason": "Cleaning", "patientName": "Smith, Anna Q", "phone": "2175551234"},
    {"appointmentId": 8003, "patientId": 1001, "appointmentDate": "2026-06-02", "startHour": 9, "startMinute": 5,
     "providerId": "DDS", "reason": "Exam", "patientName": "Smith, Anna Q", "phone": "2175551234"},
    {"appointmentId": 8004, "patientId": 1001, "appointmentDate": "2026-07-01", "startHour": 8, "startMinute": 0,
     "providerId": "DDS", "reason": "Crown seat", "patientName": "Smith, Anna Q"},
    {"appointmentId": 8005, "patientId": 1001, "appointmentDate": "2026-08-20", "startHour": 10, "startMinute": 15,
     "providerId": "HY", "reason": "Recall visit", "patientName": "Smith, Anna Q"},
    {"appointmentId": 8010, "patientId": 0, "appointmentDate": "2026-06-03", "startHour": 16, "startMinute": 0,
     "providerId": "DDS", "reason": "New patient exam", "patientName": "Novak, Eva", "phone": "2175557777",
     "addressId": 10}],
  "continuingCareRecord": [
    {"patientId": 1001, "typeNumber": 1, "dueDate": "2026-06-15", "priorTreatmentDate": "2025-12-15",
     "appointmentId": 8005, "statusNumber": 2},
    {"patientId": 1001, "typeNumber": 2, "dueDate": "2026-05-20", "priorTreatmentDate": "2026-02-20",
     "statusNumber": 7}],
  "note": [
    {"kind": 9, "ownerId": 1001, "secondId": 1, "text": "\nCall cell phone first\nLeave a message"},
    {"kind": 9, "ownerId": 1001, "secondId": 2, "text": "Perio note"}],
  "patient": [
    {"patientId": 1001, "lastName": "Smith", "firstName": "Anna", "middleInitial": "Q", "preferredName": "Annie",
     "salutation": "Ms. Smith", "workPhoneExtension": "33", "chartNumber": "C1001", "socialSecurityNumber": "123456789",
     "firstProviderId": "DDS", "secondProviderId": "HY", "gender": 2, "status": 1, "familyPosition": 2,
     "addressId": 7, "birthDate": "1980-04-02", "employerId": 50, "accountId": 1001, "firstVisitDate": "2015-03-10",
     "lastVisitDate": "2026-01-20", "medicalAlertBits": "0700000000000000", "primaryDentalCoverageId": 60,
     "primaryDentalBenefitsUsed": 250.00, "secondaryDentalCoverageId": 61, "workPhone": "2175550199",
     "lastMissedAppointmentDate": "2026-02-02", "title": "Ms.", "otherId": "X-7", "primaryMedicalCoverageId": 62,
     "emailAddress": "anna@example.com", "driversLicence": "S123-4567", "faxNumber": "2175550198",
     "otherPhone": "5551234"},
    {"patientId": 1002, "lastName": "Brown", "firstName": "Tom", "gender": 1, "status": 9, "firstProviderId": "ZZ",
     "addressId": 99, "accountId": 1001},
    {"patientId": 1003, "lastName": "Own", "firstName": "Schedule", "feeScheduleNumber": 4, "accountId": 1003,
     "primaryDentalCoverageId": 60},
    {"patientId": 1004, "lastName": "Provider", "firstName": "Schedule", "firstProviderId": "DDS",
     "primaryDentalCoverageId": 61, "secondaryMedicalCoverageId": 63},
    {"patientId": 1005, "lastName": "Lopez", "firstName": "Maria", "middleInitial": "T", "salutation": "Mrs. Lopez",
     "title": "Mrs.", "addressId": 8, "emailAddress": "maria@example.com", "accountId": 1005},
    {"patientId": 1006, "lastName": "Limits", "firstName": "Long", "workPhone": "12345678901234567",
     "employerId": 51, "faxNumber": "123456789012345"}]
})";

}  // namespace producers_test

#endif
