/*
 * The records of the practice database that this program reads, byte for byte.
 *
 * Each structure is the whole record as it crosses the database library (a read fills it, a
 * write hands it over whole). Only the fields the program uses have names; every other byte is a
 * reserved<offset> array that is carried unchanged. Layouts are written once, as the field lists
 * below (see records_layout.h): the structure, its compile-time checks and its field table all
 * come from the list.
 *
 * Text widths: where the database does not fix a text field's width, the field reaches to the next
 * named field (the program reads only the characters each caller states), except where the bytes
 * up to the next field evidently hold further fields of the record; docs/records.md lists every
 * width.
 *
 * Engine code: no windows.h.
 */
#ifndef DB_RECORDS_H
#define DB_RECORDS_H

#include <cstdint>
#include <string_view>

#include "db/records_layout.h"

/* Data file numbers of the practice database. */
enum PracticeFile : int16_t {
    // The values are stored numbers of the database, not a sequence, so an enumerator can be added
    // but an existing value must not change. The int16_t base matches the data file parameter of
    // DbMessagePosition and ShowDbOperationError, so an enumerator can be passed to them directly.
    // Number 0 is not listed here because the messages use it for the database itself.
    kProcedureCodeFile = 1,
    // This file holds two layouts of the same length: provider lines of kind 1 and the practice's
    // own record of kind 0. A walk over the file has to look at the kind byte before it treats a
    // record as a provider.
    kProviderFile = 6,
    kAppointmentFile = 9,
    kPatientFile = 18,
    kEmployerFile = 38,
    // Records of this file vary in length, so the size of NoteFixedPart is the size of the fixed
    // part and not of a whole note.
    kNoteFile = 44,
    // One file carries several kinds of definition, told apart by the first byte of the record.
    // That byte decides which of the 64-byte definition structures below fits what was read.
    kPracticeDefinitionFile = 47,
    kAddressFile = 49,
    kCoverageFile = 52,
    // Procedure entries of patients and entries of payment agreements share this file. The owner
    // identifier means a patient for the former and an agreement's owner for the latter, so an
    // owner without the kind does not say whose entry it is.
    kLedgerFile = 55,
    // A payment plan is found by patient identifier, while a payment agreement (file 126) is found
    // by account identifier, which is the guarantor's. For a child on a parent's account the two
    // lookups therefore take different numbers.
    kPaymentPlanFile = 71,
    kAccountFile = 75,
    kLetterDefinitionFile = 77,
    kCareTypeFile = 97,
    kCareRecordFile = 100,
    kFeeScheduleFile = 107,
    kZipCodeFile = 110,
    kPaymentAgreementFile = 126,
    kPrescriptionGivenFile = 133,
    kPrescriptionFile = 139,
    kJournalFile = 149,
    kReferralSourceFile = 207,
    kReferralLinkFile = 211,
    kInsurancePlanFile = 268
};

/* Index numbers of the practice database: each orders one data file (the file it belongs to and
 * its key, as the access layer's group lookup and docs/records.md list them). */
enum PracticeIndex : int16_t {
    // Most index numbers here differ from the number of their file, but both enums are unscoped
    // with an int16_t base and convert silently to integers. A file number passed where an index
    // number belongs still compiles, so check the argument order at each call.
    kProcedureNumberIndex = 2,          /* file 1: procedure number */
    // The kind comes first in the key, so the practice's record (kind 0) and the providers (kind
    // 1) form separate groups within the index.
    kProviderIndex = 7,                 /* file 6: kind, provider identifier */
    kAppointmentDateIndex = 10,         /* file 9: date, start time, appointment identifier */
    kAppointmentIdIndex = 13,           /* file 9: appointment identifier */
    // The patient identifier leads the key, so one patient's appointments stand together.
    // Appointments of prospective patients carry identifier 0 and so share a single group; that
    // group is not one person's list.
    kAppointmentsOfPatientIndex = 14,   /* file 9: patient identifier, then date and time */
    kPatientIdIndex = 19,               /* file 18: patient identifier */
    kPatientNameIndex = 20,             /* file 18: last name, first name, middle initial */
    // A guarantor's identifier alone is a leading part of this key, so an IdKey of it selects the
    // whole family. The patient identifier after it keeps members of one family apart.
    kFamilyIndex = 21,                  /* file 18: guarantor identifier, then patient identifier */
    kEmployerIdIndex = 39,              /* file 38: byte 0, employer identifier */
    kNoteIndex = 45,                    /* file 44: kind, owner identifier, second identifier */
    kPracticeDefinitionIndex = 48,      /* file 47: definition type, definition number */
    kAddressIdIndex = 50,               /* file 49: address identifier */
    kCoverageIdIndex = 53,              /* file 52: coverage identifier */
    // The key order is owner, then kind, although the record stores the kind at offset 0 and the
    // owner at offset 2. With the date last, entries of one owner and kind can be walked as a
    // range of dates, which is what AgreementLedgerTotals does for kind 90.
    kLedgerIndex = 56,                  /* file 55: owner identifier, kind, then date */
    kPaymentPlanIndex = 72,             /* file 71: patient identifier */
    kAccountIdIndex = 76,               /* file 75: account identifier */
    kLetterIdIndex = 78,                /* file 77: letter identifier */
    kLetterCategoryIndex = 80,          /* file 77: category, then letter identifier */
    // Patient identifier 0 is a real key value here: it selects the practice's own types. The
    // reader falls back to it when a patient has no record of the type.
    kCareTypeIndex = 98,                /* file 97: patient identifier (0 = the practice's), type */
    // The key has the same shape as that of index 98, so CareTypeKey serves both. The index number
    // alone decides whether a care record or a care type is meant.
    kCareRecordIndex = 101,             /* file 100: patient identifier, type number */
    // This index has the same number as its data file, 107, as index 126 does with file 126. Equal
    // numbers do not make the two interchangeable, because file and index are separate arguments
    // with separate meanings.
    kFeeScheduleIndex = 107,            /* file 107: 0, then fee schedule number */
    kPaymentAgreementIndex = 126,       /* file 126: byte 1, account identifier */
    kPrescriptionsOfPatientIndex = 135, /* file 133: patient identifier, then date given */
    kDrugNameIndex = 140,               /* file 139: drug name, then prescription identifier */
    kJournalIdIndex = 150,              /* file 149: entry identifier */
    kSourceIdIndex = 208,               /* file 207: source identifier */
    kSourcesByKindIndex = 209,          /* file 207: kind, then last, first name, initial */
    kLinksBySourceIndex = 213,          /* file 211: source identifier, patient identifier */
    // The direction stands before the date, so a patient's referred-by links and referred-to links
    // are two separate runs, each in date order.
    kLinksByPatientIndex = 214,         /* file 211: patient identifier, direction, then date */
    kPlanIdIndex = 269                  /* file 268: plan identifier */
};

/* ---- Patient (file 18) ------------------------------------------------------------------------ */

#define PATIENT_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                          \
    GAP(0, 2)                                                                                          \
    FIELD(patientId, 2, Int32, 4, "patient identifier (key of index 19)")                              \
    FIELD(guarantorId, 6, Int32, 4, "guarantor identifier of the family (key of index 21; shared by all members of a family)") \
    FIELD(lastName, 10, Text, 21, "last name")                                                         \
    FIELD(firstName, 31, Text, 16, "first name")                                                       \
    FIELD(middleInitial, 47, Text, 2, "middle initial")                                                \
    FIELD(preferredName, 49, Text, 16, "preferred name")                                               \
    FIELD(salutation, 65, Text, 32, "salutation")                                                      \
    FIELD(workPhoneExtension, 97, Text, 16, "work phone extension")                                    \
    FIELD(chartNumber, 113, Text, 20, "chart number (the program uses at most 7 characters)")          \
    FIELD(socialSecurityNumber, 133, Text, 10, "social security number as stored")                     \
    FIELD(firstProviderId, 143, RawText, 4, "first provider identifier")                               \
    FIELD(secondProviderId, 147, RawText, 4, "second provider identifier")                             \
    FIELD(guarantorFlag, 151, UInt8, 1, "non-zero: the patient is a guarantor")                        \
    GAP(152, 1)                                                                                        \
    FIELD(markerFlag, 153, UInt8, 1, "non-zero: the patient finder marks the line with \"*\"")         \
    FIELD(gender, 154, UInt8, 1, "1 male, 2 female")                                                   \
    FIELD(status, 155, UInt8, 1, "1 patient, 2 non-patient, 3 inactive, 4 archived")                   \
    FIELD(familyPosition, 156, UInt8, 1, "1 single, 2 married, 3 child, 4 other")                      \
    GAP(157, 3)                                                                                        \
    FIELD(addressId, 160, Int32, 4, "address identifier (file 49 index 50; key of index 26)")          \
    FIELD(birthDate, 164, Date, 4, "birth date")                                                       \
    FIELD(employerId, 168, Int32, 4, "employer identifier (file 38)")                                  \
    FIELD(accountId, 172, Int32, 4, "patient identifier of the guarantor who holds the account (file 75 index 76, payment agreement)") \
    FIELD(firstVisitDate, 176, Date, 4, "first visit date")                                            \
    FIELD(lastVisitDate, 180, Date, 4, "last visit date (0: computed from the ledger)")                \
    FIELD(medicalAlertBits, 184, Bits, 8, "medical alerts: alert n is bit n - 1")                      \
    FIELD(lastReferralSourceId, 192, Int32, 4, "referral source identifier of the last referral")      \
    FIELD(referredByIndicator, 196, Int32, 4, "non-zero: a referred-by link exists")                   \
    FIELD(referredToIndicator, 200, Int32, 4, "non-zero: a referred-to link exists")                   \
    GAP(204, 4)                                                                                        \
    FIELD(consentDate, 208, Date, 4, "consent date")                                                   \
    GAP(212, 2)                                                                                        \
    FIELD(primaryDentalCoverageId, 214, Int32, 4, "primary dental coverage identifier (file 52)")      \
    FIELD(primaryDentalBenefitsUsed, 218, Money, 4, "primary dental benefits used")                    \
    FIELD(secondaryDentalCoverageId, 222, Int32, 4, "secondary dental coverage identifier (file 52)")  \
    FIELD(secondaryDentalBenefitsUsed, 226, Money, 4, "secondary dental benefits used")                \
    GAP(230, 4)                                                                                        \
    FIELD(workPhone, 234, Text, 18, "work phone")                                                      \
    FIELD(feeScheduleNumber, 252, Int16, 2, "fee schedule number")                                     \
    FIELD(missedAppointmentCount, 254, Int16, 2, "missed appointment count")                           \
    FIELD(lastMissedAppointmentDate, 256, Date, 4, "last missed appointment date")                     \
    FIELD(title, 260, Text, 10, "title")                                                               \
    FIELD(otherId, 270, Text, 23, "other identifier")                                                  \
    FIELD(primaryMedicalCoverageId, 293, Int32, 4, "primary medical coverage identifier (file 52)")    \
    FIELD(secondaryMedicalCoverageId, 297, Int32, 4, "secondary medical coverage identifier (file 52)") \
    GAP(301, 1)                                                                                        \
    FIELD(emailAddress, 302, Text, 60, "e-mail address")                                               \
    FIELD(driversLicence, 362, Text, 25, "driver's licence number")                                    \
    FIELD(faxNumber, 387, Text, 17, "fax number")                                                      \
    FIELD(pagerNumber, 404, Text, 17, "pager number")                                                  \
    FIELD(otherPhone, 421, Text, 17, "other phone (17 bytes like the phone fields before it)")         \
    GAP(438, 81)                                                                                       \
    FIELD(privacyFlags, 519, Bits, 1, "privacy requests: value 2 (bit 1) is \"No correspondence\"")    \
    GAP(520, 38)

// The patient is the hub from which other records are reached: addressId leads to file 49,
// employerId to file 38, accountId to file 75 and the four coverage identifiers to file 52. The
// accountId is the guarantor's patient identifier, so family members can name the same account and
// changing that account affects them together.
struct PatientRecord {
    // The members follow the field list, gaps included, so inserting a field means shortening the
    // gap around it by the same number of bytes. Alert n sits in bit n - 1 of medicalAlertBits:
    // alert 10 is bit 9, value 0x200, and alert 64 is bit 63, which needs a 64-bit shift.
    RECORD_MEMBERS(PATIENT_RECORD_FIELDS)
};
// The list has to end at exactly 558: the last gap starts at 520 and has 38 bytes. Several
// integers do not fall on multiples of 4, for example primaryMedicalCoverageId at 293, so padding
// added by natural alignment would shift what follows and break the layout.
RECORD_LAYOUT(PatientRecord, PATIENT_RECORD_FIELDS, 558);

// This is a mask for privacyFlags and not a value to compare with. A flags byte of 0x03 also asks
// for no correspondence, since 0x03 & 0x02 is non-zero, while a test for equality with 0x02 would
// miss it.
enum : uint8_t { kPrivacyNoCorrespondence = 0x02 };

/* ---- Address (file 49) -------------------------------------------------------------------------- */

#define ADDRESS_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                          \
    GAP(0, 2)                                                                                          \
    FIELD(addressId, 2, Int32, 4, "address identifier (key of index 50)")                              \
    FIELD(street, 6, Text, 31, "street (at most 30 characters)")                                       \
    FIELD(city, 37, Text, 57, "city (the program uses at most 25 characters)")                         \
    FIELD(state, 94, Text, 21, "state or province code (2 or 3 letters)")                              \
    FIELD(zip, 115, Text, 15, "zip or postal code in stored form (at most 9 characters)")              \
    FIELD(homePhone, 130, Text, 16, "home phone, digits as stored (key of index 51)")                  \
    GAP(146, 1)                                                                                        \
    FIELD(secondStreet, 147, Text, 31, "second street line (at most 30 characters)")

// Addresses stand in records of their own, named by patients, by appointments of prospective
// patients and by referral sources of kind 1. The home phone is kept here and not with the
// patient, so people who name the same address also share that number.
struct AddressRecord {
    RECORD_MEMBERS(ADDRESS_RECORD_FIELDS)
};
// The second street line was placed after the phone, at 147, and not next to the first one at 6.
// Its 31 bytes end the record at 178.
RECORD_LAYOUT(AddressRecord, ADDRESS_RECORD_FIELDS, 178);

/* ---- Account (file 75) -------------------------------------------------------------------------- */

#define ACCOUNT_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                          \
    GAP(0, 2)                                                                                          \
    FIELD(accountId, 2, Int32, 4, "account identifier: the guarantor's patient identifier (key of index 76)") \
    FIELD(currentBalance, 6, Money, 4, "current balance (0 to 30 days)")                               \
    FIELD(balance31To60Days, 10, Money, 4, "balance 31 to 60 days")                                    \
    FIELD(balance61To90Days, 14, Money, 4, "balance 61 to 90 days")                                    \
    FIELD(balanceOver90Days, 18, Money, 4, "balance over 90 days")                                     \
    GAP(22, 8)                                                                                         \
    FIELD(lastPaymentDate, 30, Date, 4, "last payment date")                                           \
    FIELD(lastPaymentAmount, 34, Money, 4, "last payment amount")                                      \
    GAP(38, 8)                                                                                         \
    FIELD(lastStatementDate, 46, Date, 4, "last statement date")                                       \
    GAP(50, 92)                                                                                        \
    FIELD(billingType, 142, UInt8, 1, "billing type")                                                  \
    GAP(143, 1)

// The balance is split by age into four Money fields at 6, 10, 14 and 18, and the total owed is
// their sum. Money counts signed hundredths, so 12.50 is stored as 1250 and a credit is negative.
// The billing type is one byte that names a definition of type 1 in file 47.
struct AccountRecord {
    RECORD_MEMBERS(ACCOUNT_RECORD_FIELDS)
};
// The named fields are sparse, and the gaps between them belong to the stored record. A rewrite
// hands over all 144 bytes, so a record must be read before it is changed; one built from nothing
// would lose what the gaps hold.
RECORD_LAYOUT(AccountRecord, ACCOUNT_RECORD_FIELDS, 144);

/* ---- Employer (file 38) ------------------------------------------------------------------------- */

#define EMPLOYER_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    FIELD(keyKind, 0, UInt8, 1, "0 (first byte of the key of index 39)")                               \
    GAP(1, 1)                                                                                          \
    FIELD(employerId, 2, Int32, 4, "employer identifier (key of index 39 after the 0 byte)")          \
    FIELD(employerName, 6, Text, 32, "employer name (key of index 40; ranges compare 31 characters)")  \
    FIELD(street, 38, Text, 31, "street")                                                              \
    FIELD(city, 69, Text, 57, "city")                                                                  \
    FIELD(state, 126, Text, 21, "state")                                                               \
    FIELD(zip, 147, Text, 15, "zip (stored form)")                                                     \
    FIELD(phone, 162, Text, 17, "phone")                                                               \
    FIELD(secondStreet, 179, Text, 31, "second street line")

// The byte at offset 0 is part of the key and is 0 for an employer, so the lookup uses
// KindIdKey(0, employerId) and not a plain IdKey. The key leaves out the gap byte at offset 1,
// which separates the two fields in the record.
struct EmployerRecord {
    RECORD_MEMBERS(EMPLOYER_RECORD_FIELDS)
};
// The address is stored inside the record and not as an identifier of file 49, with its own
// widths. Its fields run without gaps from 6 to the end: 179 plus 31 gives 210.
RECORD_LAYOUT(EmployerRecord, EMPLOYER_RECORD_FIELDS, 210);

/* ---- Insurance coverage (file 52) ----------------------------------------------------------------- */

#define INSURANCE_COVERAGE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    GAP(0, 2)                                                                                          \
    FIELD(coverageId, 2, Int32, 4, "coverage identifier (key of index 53)")                            \
    FIELD(planId, 6, Int32, 4, "insurance plan identifier (file 268)")                                 \
    GAP(10, 79)

// A coverage is the step between a patient and a plan: the patient's coverage identifier finds
// this record, and its planId finds the plan in file 268. Passing a coverage identifier straight
// to the plan index would look up an unrelated number.
struct InsuranceCoverageRecord {
    RECORD_MEMBERS(INSURANCE_COVERAGE_RECORD_FIELDS)
};
// Ten bytes are described by fields and their leading gap, and the other 79 are carried unchanged,
// which makes 89.
RECORD_LAYOUT(InsuranceCoverageRecord, INSURANCE_COVERAGE_RECORD_FIELDS, 89);

/* ---- Insurance plan (file 268) -------------------------------------------------------------------- */

#define INSURANCE_PLAN_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                   \
    GAP(0, 2)                                                                                          \
    FIELD(planId, 2, Int32, 4, "plan identifier (key of index 269)")                                   \
    GAP(6, 4)                                                                                          \
    FIELD(planName, 10, Text, 32, "plan (carrier) name (key of index 271)")                            \
    FIELD(groupName, 42, Text, 32, "group name")                                                       \
    FIELD(street, 74, Text, 31, "street")                                                              \
    FIELD(city, 105, Text, 50, "city")                                                                 \
    FIELD(phoneExtension, 155, Text, 5, "phone extension")                                             \
    FIELD(contact, 160, Text, 73, "contact")                                                           \
    FIELD(annualMaximum, 233, Money, 4, "annual maximum benefit")                                      \
    GAP(237, 16)                                                                                       \
    FIELD(state, 253, Text, 21, "state")                                                               \
    FIELD(zip, 274, Text, 15, "zip (stored form)")                                                     \
    FIELD(phone, 289, Text, 17, "phone")                                                               \
    FIELD(secondStreet, 306, Text, 31, "second street line")                                           \
    FIELD(feeScheduleNumber, 337, Int16, 2, "plan fee schedule number")                                \
    GAP(339, 129)

// The annual maximum belongs to the plan, while the benefits already used are kept with each
// patient. A figure for what is left therefore needs both records, reached through the coverage.
// The plan's fee schedule number is separate from the one in the patient record.
struct InsurancePlanRecord {
    RECORD_MEMBERS(INSURANCE_PLAN_RECORD_FIELDS)
};
// The number at 233 and the schedule at 337 stand on odd offsets, so the structure matches the
// stored bytes only without alignment padding. The final gap runs from 339 for 129 bytes to 468.
RECORD_LAYOUT(InsurancePlanRecord, INSURANCE_PLAN_RECORD_FIELDS, 468);

/* ---- Appointment (file 9) -------------------------------------------------------------------------- */

#define APPOINTMENT_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                      \
    GAP(0, 2)                                                                                          \
    FIELD(appointmentId, 2, Int32, 4, "appointment identifier (key of index 13)")                      \
    FIELD(appointmentDate, 6, Date, 4, "appointment date (0 for an unscheduled appointment)")          \
    GAP(10, 6)                                                                                         \
    FIELD(providerId, 16, RawText, 4, "provider identifier")                                           \
    GAP(20, 1)                                                                                         \
    FIELD(unscheduledFlag, 21, UInt8, 1, "1 = unscheduled")                                            \
    FIELD(patientName, 22, Text, 32, "patient name in packed form (\"Last, First MI\")")               \
    FIELD(patientId, 54, Int32, 4, "patient identifier (key of index 14; 0: a prospective patient)")   \
    GAP(58, 6)                                                                                         \
    FIELD(unscheduledListDate, 64, Date, 4, "date placed on the unscheduled list")                     \
    GAP(68, 7)                                                                                         \
    FIELD(phone, 75, Text, 17, "phone")                                                                \
    FIELD(reason, 92, Text, 61, "reason")                                                              \
    FIELD(startHour, 153, UInt8, 1, "start hour")                                                      \
    FIELD(startMinute, 154, UInt8, 1, "start minute")                                                  \
    GAP(155, 3)                                                                                        \
    FIELD(addressId, 158, Int32, 4, "address identifier (prospective patients)")                       \
    GAP(162, 3)                                                                                        \
    FIELD(labCaseFlag, 165, UInt8, 1, "non-zero: ask the lab-case library")                            \
    GAP(166, 92)                                                                                       \
    FIELD(secondProviderId, 258, RawText, 4, "second provider identifier")                             \
    GAP(262, 24)

// A patientId of 0 marks a prospective patient, for whom there is no patient record to read; the
// name, phone and addressId in the appointment itself then describe the person. An appointmentDate
// of 0 means that the appointment is unscheduled, not that the date is unknown, so date arithmetic
// has to check for it first.
struct AppointmentRecord {
    RECORD_MEMBERS(APPOINTMENT_RECORD_FIELDS)
};
// Provider identifiers here are 4 raw bytes padded with blanks and without a terminating zero, so
// they are compared by length. The second one, at 258, lies after the 92-byte gap, and 24 more
// bytes close the record at 286.
RECORD_LAYOUT(AppointmentRecord, APPOINTMENT_RECORD_FIELDS, 286);

/* ---- Continuing-care record (file 100) -------------------------------------------------------------- */

#define CONTINUING_CARE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                             \
    GAP(0, 2)                                                                                          \
    FIELD(typeNumber, 2, Int16, 2, "continuing-care type number (index 101 after the patient)")        \
    FIELD(patientId, 4, Int32, 4, "patient identifier (first field of the key of index 101)")          \
    GAP(8, 4)                                                                                          \
    FIELD(appointmentId, 12, Int32, 4, "attached appointment identifier (file 9 index 13; 0 = none)")  \
    GAP(16, 6)                                                                                         \
    FIELD(dueDate, 22, Date, 4, "due date")                                                            \
    GAP(26, 2)                                                                                         \
    FIELD(priorTreatmentDate, 28, Date, 4, "prior treatment date")                                     \
    GAP(32, 14)                                                                                        \
    FIELD(statusNumber, 46, UInt8, 1, "continuing-care status number (practice definition of type 12)") \
    GAP(47, 13)

// One record is one type of care for one patient. The stored order is type number, then patient,
// but index 101 is keyed by patient first, so the key cannot be copied from the record as one
// piece and is built with CareTypeKey. An appointmentId of 0 means nothing is attached, and there
// is no appointment to look up.
struct ContinuingCareRecord {
    RECORD_MEMBERS(CONTINUING_CARE_RECORD_FIELDS)
};
// The status is a single byte at 46 that matches the number byte of a care status definition (type
// 12). The 13 bytes after it complete the 60.
RECORD_LAYOUT(ContinuingCareRecord, CONTINUING_CARE_RECORD_FIELDS, 60);

/* ---- Continuing-care type (file 97) ---------------------------------------------------------------- */

/* A record with patient identifier 0 is the practice's type; a patient's record overrides it, and
 * its overrideFlags say which of the settings below are the patient's own. */
#define CONTINUING_CARE_TYPE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                        \
    GAP(0, 2)                                                                                          \
    FIELD(typeNumber, 2, Int16, 2, "type number (index 98 after the patient)")                         \
    FIELD(patientId, 4, Int32, 4, "patient identifier, 0 = the practice's own type (first field of the key of index 98)") \
    FIELD(typeName, 8, Text, 13, "type name")                                                          \
    FIELD(typeDescription, 21, Text, 31, "type description")                                           \
    FIELD(overrideFlags, 52, Bits, 2, "override flags of a patient's record: 0x10, 0x20, 0x40, 0x80")  \
    FIELD(practiceSettingA, 54, Int32, 4, "setting always taken from the practice's type")             \
    FIELD(overrideSetting10, 58, Int16, 2, "setting kept under override bit 0x10")                     \
    FIELD(overrideSetting20A, 60, Int32, 4, "setting kept under override bit 0x20")                    \
    FIELD(overrideSetting20B, 64, Int16, 2, "setting kept under override bit 0x20")                    \
    FIELD(overrideSettings40, 66, Bytes, 8, "settings kept under override bit 0x40")                   \
    FIELD(overrideSetting80, 74, Int16, 2, "setting kept under override bit 0x80")                     \
    FIELD(practiceSettingB, 76, Int32, 4, "setting always taken from the practice's type")             \
    GAP(80, 12)

// The same layout serves the practice's type and a patient's overrides. A patient's record taken
// alone is not the effective type, since fields without an override bit may differ from the
// practice's; ReadContinuingCareType gives the merged one. Type name, description and the two
// practice settings come from the practice even when the patient's record has values in them.
struct ContinuingCareTypeRecord {
    RECORD_MEMBERS(CONTINUING_CARE_TYPE_RECORD_FIELDS)
};
// The length of 92 has to stay equal to kContinuingCareTypeLength, because the reader and the
// merge take the record as an array of that many bytes. The last gap starts at 80 and has 12
// bytes.
RECORD_LAYOUT(ContinuingCareTypeRecord, CONTINUING_CARE_TYPE_RECORD_FIELDS, 92);

// The bits combine, so each is tested by itself. With overrideFlags 0x30, the patient's
// overrideSetting10, overrideSetting20A and overrideSetting20B are kept, while overrideSettings40
// and overrideSetting80 come from the practice's record.
enum : uint16_t {
    kCareOverride10 = 0x10,  // overrideSetting10
    // One bit governs two fields, a 4-byte value at 60 and a 2-byte value at 64. They have to be
    // taken from the same record together; splitting them would combine a patient's half with the
    // practice's.
    kCareOverride20 = 0x20,  // overrideSetting20A and overrideSetting20B
    kCareOverride40 = 0x40,  // overrideSettings40
    kCareOverride80 = 0x80   // overrideSetting80
};

/* ---- Ledger (file 55) ---------------------------------------------------------------------------- */

#define LEDGER_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                           \
    FIELD(kind, 0, UInt8, 1, "100, 101 existing work, 102 completed, 105 treatment planned, 109 condition, 90 payment agreement (index 56 after the owner)") \
    GAP(1, 1)                                                                                          \
    FIELD(ownerId, 2, Int32, 4, "patient identifier, or the agreement's owner identifier (key of index 56)") \
    GAP(6, 10)                                                                                         \
    FIELD(entryDate, 16, Date, 4, "date of the entry")                                                 \
    FIELD(procedureNumber, 20, Int32, 4, "procedure number (file 1) of a procedure entry")             \
    GAP(24, 8)                                                                                         \
    FIELD(transactionType, 32, UInt8, 1, "payment-agreement entries: 1 payment, 4 and 8 charges")      \
    GAP(33, 7)                                                                                         \
    FIELD(amount, 40, Money, 4, "amount of a payment-agreement entry (signed)")                        \
    GAP(44, 29)                                                                                        \
    FIELD(firstLabFeeKind, 73, UInt8, 1, "first lab-fee kind (1, 3, 5)")                               \
    GAP(74, 32)                                                                                        \
    FIELD(agreementFlags, 106, Bits, 1, "flags of a payment-agreement entry: bit 0 counts the payment") \
    GAP(107, 16)                                                                                       \
    FIELD(secondLabFeeKind, 123, UInt8, 1, "second lab-fee kind (1, 3, 5)")                            \
    GAP(124, 4)

// Which fields mean something depends on the kind. The procedure number belongs to procedure
// entries, while transactionType, amount and agreementFlags are described for payment-agreement
// entries of kind 90. The amount is signed, and the agreement totals add its size, so a payment
// stored as -5000 counts as 50.00 paid.
struct LedgerRecord {
    RECORD_MEMBERS(LEDGER_RECORD_FIELDS)
};
// An agreement payment counts only when transactionType is 1 and bit 0 of agreementFlags, the byte
// at 106, is set. Both bytes have to keep their offsets, or payments would drop out of the totals
// without any read failing.
RECORD_LAYOUT(LedgerRecord, LEDGER_RECORD_FIELDS, 128);

// These are stored values of the kind byte, which is also the second part of the index 56 key.
// Existing work has two kinds, 100 and 101, so a search for it needs both, and since the key names
// one kind exactly, that takes two key groups.
enum : uint8_t {
    kLedgerAgreementEntry = 90,
    kLedgerExistingWork = 100,
    kLedgerExistingWork2 = 101,
    kLedgerCompleted = 102,
    kLedgerTreatmentPlanned = 105,
    kLedgerCondition = 109
};

/* ---- Procedure code (file 1) ---------------------------------------------------------------------- */

#define PROCEDURE_CODE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                   \
    FIELD(procedureCode, 0, Text, 10, "procedure code (shown with 9 characters)")                      \
    GAP(10, 40)                                                                                        \
    FIELD(procedureNumber, 50, Int32, 4, "procedure number (key of index 2)")                          \
    FIELD(categoryNumber, 54, Int16, 2, "category number (key of index 3); 999 = never listed")        \
    FIELD(multiCodeFlag, 56, UInt8, 1, "multi-code flag")                                              \
    GAP(57, 33)                                                                                        \
    FIELD(description, 90, Text, 185, "description (shown with 31 characters)")                        \
    FIELD(hiddenFlag, 275, UInt8, 1, "non-zero: never listed")                                         \
    GAP(276, 40)

// Other records refer to a procedure by its 4-byte procedureNumber and not by the code text that
// users see. Two fields keep a code out of lists: a categoryNumber of 999 and a non-zero
// hiddenFlag. Either is enough, so a list has to check both.
struct ProcedureCodeRecord {
    RECORD_MEMBERS(PROCEDURE_CODE_RECORD_FIELDS)
};
// The category is 16 bits wide here but a single byte in the category definition. The value 999
// cannot name a definition, and cutting it to a byte would give 231 and look up a wrong category.
// The record ends at 276 plus 40, which is 316.
RECORD_LAYOUT(ProcedureCodeRecord, PROCEDURE_CODE_RECORD_FIELDS, 316);

/* ---- Provider (file 6) ------------------------------------------------------------------------------ */

/* Key of index 7: the kind byte, then the identifier padded with blanks to 4 characters. Kind 1 is a
 * provider; kind 0 with identifier "-PR-" is the practice itself (PracticeRecord below). */
#define PROVIDER_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    FIELD(kind, 0, UInt8, 1, "1 provider, 0 the practice record")                                      \
    FIELD(providerId, 1, RawText, 4, "provider identifier, padded with blanks")                        \
    FIELD(listItemValue, 5, UInt8, 1, "list item value (provider lists)")                              \
    GAP(6, 2)                                                                                          \
    FIELD(lastName, 8, Text, 21, "last name")                                                          \
    FIELD(firstName, 29, Text, 16, "first name")                                                       \
    FIELD(middleInitial, 45, Text, 2, "middle initial")                                                \
    FIELD(title, 47, Text, 21, "title (up to the street, which starts at 68 as in the practice record)") \
    GAP(68, 276)                                                                                       \
    FIELD(feeScheduleNumber, 344, Int16, 2, "the provider's fee schedule number; a patient without a schedule of their own or of their plan has this one plus 1") \
    GAP(346, 73)                                                                                       \
    FIELD(inactiveFlag, 419, UInt8, 1, "non-zero: left out of provider lists")                         \
    GAP(420, 244)

// The provider's fee schedule number is stored one lower than the schedule it stands for when it
// is used as the fallback for a patient. A stored 0 means schedule 1 and a stored 4 means schedule
// 5. The patient's own number is used without this step, so the two must not be mixed.
struct ProviderRecord {
    RECORD_MEMBERS(PROVIDER_RECORD_FIELDS)
};
// The large gap at 68 covers the bytes where the practice record keeps its address. Both layouts
// have 664 bytes, so one read buffer fits either, and the kind byte at offset 0 tells which
// structure applies.
RECORD_LAYOUT(ProviderRecord, PROVIDER_RECORD_FIELDS, 664);

/* The practice's own record in the provider file (kind 0, identifier "-PR-"). */
#define PRACTICE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    FIELD(kind, 0, UInt8, 1, "0")                                                                      \
    FIELD(providerId, 1, RawText, 4, "\"-PR-\"")                                                       \
    GAP(5, 3)                                                                                          \
    FIELD(practiceName, 8, Text, 60, "practice name")                                                  \
    FIELD(street, 68, Text, 31, "street")                                                              \
    FIELD(city, 99, Text, 50, "city")                                                                  \
    FIELD(phoneExtension, 149, Text, 5, "phone extension (5 bytes as in the insurance plan)")          \
    GAP(154, 106)                                                                                      \
    FIELD(state, 260, Text, 21, "state")                                                               \
    FIELD(zip, 281, Text, 15, "zip (stored form)")                                                     \
    FIELD(phone, 296, Text, 17, "phone")                                                               \
    FIELD(secondStreet, 313, Text, 31, "second street line")                                           \
    GAP(344, 320)

// The practice's record shares only the kind and identifier with the provider layout; from offset
// 8 on the meaning changes. Read as a provider, the 60-byte practice name would be cut into last
// name, first name, initial and title, so the kind has to be checked before either structure is
// used.
struct PracticeRecord {
    RECORD_MEMBERS(PRACTICE_RECORD_FIELDS)
};
// The second street line ends at 344, exactly where a provider keeps the fee schedule number. In
// this layout those bytes belong to the closing gap of 320, so no schedule may be read from the
// practice's record.
RECORD_LAYOUT(PracticeRecord, PRACTICE_RECORD_FIELDS, 664);

// The kind is the first byte of both the record and the index 7 key. An identifier found under one
// kind says nothing about the other, so a lookup has to give both parts.
enum : uint8_t { kProviderKindPractice = 0, kProviderKindProvider = 1 };
// The text has exactly 4 characters and fills the identifier field completely, leaving no blank to
// pad and no terminating zero. Comparing the stored field as a zero-terminated string would run on
// into the byte at offset 5.
constexpr std::string_view kPracticeProviderId = "-PR-";

/* ---- Payment plan (file 71) ---------------------------------------------------------------------- */

#define PAYMENT_PLAN_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                     \
    GAP(0, 2)                                                                                          \
    FIELD(patientId, 2, Int32, 4, "patient identifier (key of index 72)")                              \
    GAP(6, 12)                                                                                         \
    FIELD(planTotal, 18, Money, 4, "plan total")                                                       \
    FIELD(paymentAmount, 22, Money, 4, "payment amount")                                               \
    FIELD(paymentDate, 26, Date, 4, "payment date")                                                    \
    GAP(30, 12)                                                                                        \
    FIELD(amountPaid, 42, Money, 4, "amount paid")                                                     \
    GAP(46, 16)

// This is a simpler arrangement than the payment agreement: total, payment, date and amount paid
// are all in the one record, so its state can be told without reading the ledger. Its key is the
// patient identifier alone, which is why IdKey is enough for index 72.
struct PaymentPlanRecord {
    RECORD_MEMBERS(PAYMENT_PLAN_RECORD_FIELDS)
};
// Three fields stand together from 18 to 30, and the amount paid follows after a gap of 12 bytes
// at 42. The amounts are at even offsets that are not multiples of 4, so the record depends on
// unpadded members to reach 62.
RECORD_LAYOUT(PaymentPlanRecord, PAYMENT_PLAN_RECORD_FIELDS, 62);

/* ---- Payment agreement (file 126) ---------------------------------------------------------------- */

#define PAYMENT_AGREEMENT_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                \
    FIELD(keyKind, 0, UInt8, 1, "1 (first byte of the key of index 126)")                              \
    GAP(1, 1)                                                                                          \
    FIELD(accountId, 2, Int32, 4, "account identifier (key of index 126 after the 1 byte)")           \
    GAP(6, 1)                                                                                          \
    FIELD(ownerId, 7, Int32, 4, "owner identifier of the agreement's ledger entries (file 55 kind 90)") \
    FIELD(agreementDate, 11, Date, 4, "agreement date")                                                \
    FIELD(amountFinanced, 15, Money, 4, "amount financed (opening balance)")                           \
    FIELD(paymentAmount, 19, Money, 4, "payment amount")                                               \
    FIELD(firstDueDate, 23, Date, 4, "first due date")                                                 \
    FIELD(interval, 27, UInt8, 1, "0 monthly, 1 semi-monthly, 2 bi-weekly, 3 weekly")                  \
    FIELD(paymentCount, 28, Int16, 2, "number of payments")                                            \
    GAP(30, 4)                                                                                         \
    FIELD(financeChargeRate, 34, Int32, 4, "finance charge rate")                                      \
    GAP(38, 4)                                                                                         \
    FIELD(lateChargeRate, 42, Int32, 4, "late charge rate")                                            \
    GAP(46, 61)

// Two identifiers play different parts: accountId, after the byte 1, finds the agreement, and
// ownerId finds its ledger entries of kind 90. Using the account for the ledger would select the
// wrong owner. The rate is the annual percentage times 1000: 18000 is 18 percent, and a balance of
// 10000 (100.00) then has a monthly charge of 150 (1.50).
struct PaymentAgreementRecord {
    // A stored interval outside 0 to 3 and a firstDueDate of 0 can occur, and AgreementDueDates
    // answers them with the first date only and with no dates. Code that indexes a table by
    // interval has to check the range itself.
    RECORD_MEMBERS(PAYMENT_AGREEMENT_RECORD_FIELDS)
};
// A one-byte gap at 6 moves the fields after it to odd offsets, from ownerId at 7 to firstDueDate
// at 23. A pointer to such a member must not be treated as an aligned integer pointer. The closing
// gap of 61 bytes from 46 gives 107.
RECORD_LAYOUT(PaymentAgreementRecord, PAYMENT_AGREEMENT_RECORD_FIELDS, 107);

/* ---- Note (file 44): the fixed part of a variable-length record -------------------------------------- */

#define NOTE_FIXED_PART_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    FIELD(kind, 0, UInt8, 1, "3 patient note, 9 continuing-care note (key of index 45)")               \
    FIELD(ownerId, 1, Int32, 4, "owner: the patient identifier (index 45 after the kind)")            \
    FIELD(secondId, 5, Int32, 4, "0 for a patient note, the type number for a continuing-care note")  \
    GAP(9, 1)                                                                                          \
    FIELD(textStart, 10, RawText, 26, "beginning of the note text, which runs on past the fixed part")

// The structure describes only the beginning of a note. The textStart field holds at most the
// first 26 bytes, and a longer text continues directly after them, so the text's length has to
// come from the length of the record read and not from the size of this structure.
struct NoteFixedPart {
    RECORD_MEMBERS(NOTE_FIXED_PART_FIELDS)
};
// The 36 bytes are 10 of header and 26 of text. A buffer of this size is enough to identify a
// note, but not to hold one whose text is longer than 26 bytes.
RECORD_LAYOUT(NoteFixedPart, NOTE_FIXED_PART_FIELDS, 36);

// The kind decides what secondId means. A patient note has 0 there, and a continuing-care note has
// the type number widened to 4 bytes, so a patient can have one group of care notes for each type.
// NoteKey takes the kind first and the identifiers after it.
enum : uint8_t { kPatientNote = 3, kCareNote = 9 };
// This has to stay equal to the offset of textStart in NoteFixedPart: one byte of kind, two
// identifiers of 4 bytes and one gap byte make 10. If the list changed without this constant, text
// would be read from the wrong place.
constexpr int32_t kNoteTextOffset = 10;

/* ---- Prescription given (file 133) -------------------------------------------------------------- */

#define PRESCRIPTION_GIVEN_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                               \
    GAP(0, 2)                                                                                          \
    FIELD(patientId, 2, Int32, 4, "patient identifier (key of index 135)")                             \
    FIELD(prescriptionId, 6, Int32, 4, "prescription identifier (file 139)")                           \
    GAP(10, 4)                                                                                         \
    FIELD(givenDate, 14, Date, 4, "date given")                                                        \
    GAP(18, 14)

// This is the event of giving a drug to a patient; what was prescribed is in file 139 and is
// reached by prescriptionId. Index 135 continues with the date, so the 4 patient bytes select the
// patient's whole history in date order.
struct PrescriptionGivenRecord {
    RECORD_MEMBERS(PRESCRIPTION_GIVEN_RECORD_FIELDS)
};
// The named fields take 18 bytes with their gaps, and 14 more complete the 32. The date at 14 is
// part of the index 135 key, so a change to it also moves the entry within the patient's group.
RECORD_LAYOUT(PrescriptionGivenRecord, PRESCRIPTION_GIVEN_RECORD_FIELDS, 32);

/* ---- Prescription (file 139) ---------------------------------------------------------------------- */

#define PRESCRIPTION_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                     \
    GAP(0, 2)                                                                                          \
    FIELD(prescriptionId, 2, Int32, 4, "prescription identifier")                                      \
    GAP(6, 2)                                                                                          \
    FIELD(setUpDate, 8, Date, 4, "set-up date")                                                        \
    FIELD(drugName, 12, Text, 50, "drug name (shown with 24 characters)")                              \
    FIELD(description, 62, Text, 113, "description (shown with 24 characters)")

// This is the drug's definition and not one patient's prescription, so an edit shows wherever a
// given prescription refers to it. The program shows 24 characters of name and description
// although the fields are wider, so a shown text may be a shortened one and is no proof that two
// drugs are the same.
struct PrescriptionRecord {
    RECORD_MEMBERS(PRESCRIPTION_RECORD_FIELDS)
};
// The description takes the rest of the record, 113 bytes from 62 to the end at 175. Nothing
// follows it that could end an overlong text, so writes into it have to respect the width.
RECORD_LAYOUT(PrescriptionRecord, PRESCRIPTION_RECORD_FIELDS, 175);

/* ---- Fee schedule (file 107) ---------------------------------------------------------------------- */

#define FEE_SCHEDULE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                     \
    GAP(0, 2)                                                                                          \
    FIELD(ownerId, 2, Int32, 4, "0 for the practice's schedules (key of index 107; set of 4 bytes)")   \
    FIELD(feeScheduleNumber, 6, Int16, 2, "fee schedule number (1 to 999 used)")                       \
    FIELD(feeScheduleName, 8, Text, 8, "fee schedule name (7 characters)")                             \
    GAP(16, 16)

// Patients, plans and providers refer to a schedule by feeScheduleNumber. The ownerId of 0 stands
// first in the index 107 key, so the practice's schedules are the group selected by 4 zero bytes,
// ordered by number within it.
struct FeeScheduleRecord {
    RECORD_MEMBERS(FEE_SCHEDULE_RECORD_FIELDS)
};
// The name has room for 7 characters in its 8 bytes, which leaves one for the terminating zero.
// Together with the gap of 16 bytes the record has 32.
RECORD_LAYOUT(FeeScheduleRecord, FEE_SCHEDULE_RECORD_FIELDS, 32);

/* ---- Zip code (file 110) -------------------------------------------------------------------------- */

#define ZIP_CODE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    GAP(0, 2)                                                                                          \
    FIELD(zip, 2, Text, 15, "zip or postal code, stored form (key of index 111)")                      \
    FIELD(city, 17, Text, 26, "city (key of index 112)")                                               \
    FIELD(state, 43, Text, 45, "state (2 or 3 letters)")

// City and state are looked up here from a zip in its stored form, so a zip typed with separators
// has to be brought to that form before it is used as a key. The city has 26 bytes here but 57 in
// an address, so the two fields cannot be copied over one another by the size of the target.
struct ZipCodeRecord {
    RECORD_MEMBERS(ZIP_CODE_RECORD_FIELDS)
};
// The state holds 2 or 3 letters but its field reaches to the end of the record, 45 bytes from 43
// to 88. Width and usable length are different things in this layout.
RECORD_LAYOUT(ZipCodeRecord, ZIP_CODE_RECORD_FIELDS, 88);

/* ---- Practice definitions (file 47), one layout per definition type ---------------------------------- */

enum : uint8_t {
    // The value is both the first byte of the record and the first byte of the index 48 key, so
    // each definition type is a group of its own. The numbers after it may repeat between types:
    // status 1 and billing type 1 are different records.
    kBillingTypeDefinition = 1,
    kMedicalAlertDefinition = 2,
    kCareStatusDefinition = 12,
    kProcedureCategoryDefinition = 16
};

// The number is a single byte, as in the account's billingType, so at most 256 billing types can
// be told apart. A lookup passes type 1 and that byte to PracticeDefinitionKey.
#define BILLING_TYPE_DEFINITION_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                 \
    FIELD(definitionType, 0, UInt8, 1, "1 (key of index 48)")                                          \
    FIELD(billingTypeNumber, 1, UInt8, 1, "billing type number (index 48 after the type; accounts name it)") \
    FIELD(name, 2, Text, 62, "billing type text (the editor's list shows 50 characters)")

// The other definition structures have the same 64 bytes and the same first two fields. Only
// definitionType tells them apart, so a buffer must not be read through this structure before that
// byte is known to be 1.
struct BillingTypeDefinitionRecord {
    RECORD_MEMBERS(BILLING_TYPE_DEFINITION_FIELDS)
};
RECORD_LAYOUT(BillingTypeDefinitionRecord, BILLING_TYPE_DEFINITION_FIELDS, 64);

// Alert numbers start at 1 while the bits of a patient's medicalAlertBits start at 0. Naming the
// alert of bit 9 therefore means looking up number 10, and the highest number, 64, uses the last
// bit of the 8 bytes.
#define MEDICAL_ALERT_DEFINITION_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                \
    FIELD(definitionType, 0, UInt8, 1, "2 (key of index 48)")                                          \
    FIELD(alertNumber, 1, UInt8, 1, "alert number, 1 to 64 (index 48 after the type)")                 \
    FIELD(name, 2, Text, 62, "alert name")

// The upper limit of 64 comes from the width of the patient's alert field. A definition with a
// higher number could be stored in the byte, but no patient bit could refer to it.
struct MedicalAlertDefinitionRecord {
    RECORD_MEMBERS(MEDICAL_ALERT_DEFINITION_FIELDS)
};
RECORD_LAYOUT(MedicalAlertDefinitionRecord, MEDICAL_ALERT_DEFINITION_FIELDS, 64);

// This layout has an extra byte at offset 2, so the name starts at 3 and not at 2 as in the other
// three definitions. It also divides the remaining bytes between a name of 10 and a description of
// 51.
#define CARE_STATUS_DEFINITION_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                  \
    FIELD(definitionType, 0, UInt8, 1, "12 (key of index 48)")                                         \
    FIELD(statusNumber, 1, UInt8, 1, "continuing-care status number (index 48 after the type)")        \
    GAP(2, 1)                                                                                          \
    FIELD(name, 3, Text, 10, "status name (6 characters)")                                             \
    FIELD(description, 13, Text, 51, "status description (25 characters)")

// Reading such a record through one of the other definition structures would begin the name one
// byte early. A care record's statusNumber leads here, under type 12.
struct CareStatusDefinitionRecord {
    RECORD_MEMBERS(CARE_STATUS_DEFINITION_FIELDS)
};
// The description starts at 13 and its 51 bytes reach the common length of 64, although the
// program uses 25 characters of it.
RECORD_LAYOUT(CareStatusDefinitionRecord, CARE_STATUS_DEFINITION_FIELDS, 64);

// The number byte holds at most 255, while a procedure's categoryNumber has 16 bits. The category
// has to be checked against that range before it is narrowed for the key.
#define PROCEDURE_CATEGORY_DEFINITION_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                           \
    FIELD(definitionType, 0, UInt8, 1, "16 (key of index 48)")                                         \
    FIELD(categoryNumber, 1, UInt8, 1, "procedure category number (index 48 after the type)")          \
    FIELD(name, 2, Text, 62, "category name")

// The layout equals that of the billing type and the medical alert, but it stays a type of its
// own, so that the compiler tells a category from an alert even though their bytes are arranged
// alike.
struct ProcedureCategoryDefinitionRecord {
    RECORD_MEMBERS(PROCEDURE_CATEGORY_DEFINITION_FIELDS)
};
RECORD_LAYOUT(ProcedureCategoryDefinitionRecord, PROCEDURE_CATEGORY_DEFINITION_FIELDS, 64);

/* ---- Referral source (file 207) ------------------------------------------------------------------ */

#define REFERRAL_SOURCE_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                  \
    FIELD(kind, 0, UInt8, 1, "0 a patient, 1 a doctor or other source (key of index 209)")             \
    GAP(1, 1)                                                                                          \
    FIELD(sourceId, 2, Int32, 4, "source identifier (key of index 208)")                               \
    FIELD(lastName, 6, Text, 32, "last name")                                                          \
    FIELD(firstName, 38, Text, 16, "first name")                                                       \
    FIELD(middleInitial, 54, Text, 2, "middle initial")                                                \
    GAP(56, 21)                                                                                        \
    FIELD(salutation, 77, Text, 32, "salutation")                                                      \
    FIELD(title, 109, Text, 10, "title")                                                               \
    GAP(119, 11)                                                                                       \
    FIELD(patientOrAddressId, 130, Int32, 4, "kind 0: the referring patient's identifier; kind 1: the source's address identifier") \
    GAP(134, 42)                                                                                       \
    FIELD(emailAddress, 176, Text, 60, "e-mail address")                                               \
    GAP(236, 34)                                                                                       \
    FIELD(nonPersonFlag, 270, UInt8, 1, "non-zero: the source is not a person")                        \
    GAP(271, 102)

// The meaning of patientOrAddressId follows from the kind. For kind 0 it is looked up in the
// patient file, and for kind 1 in the address file. Both lookups take a plain IdKey, so choosing
// the wrong one raises no type error and may return an unrelated record. A non-zero nonPersonFlag
// marks a source that is not a person, so the first name and salutation may not apply.
struct ReferralSourceRecord {
    RECORD_MEMBERS(REFERRAL_SOURCE_RECORD_FIELDS)
};
// The total of 373 is odd, so an array of these records has elements on odd addresses from the
// second one on. The last gap starts after nonPersonFlag at 271 and has 102 bytes.
RECORD_LAYOUT(ReferralSourceRecord, REFERRAL_SOURCE_RECORD_FIELDS, 373);

// The value is the first part of the index 209 key as well, so patients who refer and other
// sources are listed as two separate groups, each ordered by name.
enum : uint8_t { kReferralSourcePatient = 0, kReferralSourceOther = 1 };

/* ---- Referral link (file 211) ---------------------------------------------------------------------- */

#define REFERRAL_LINK_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                    \
    GAP(0, 6)                                                                                          \
    FIELD(sourceId, 6, Int32, 4, "source identifier (key of index 213)")                               \
    FIELD(patientId, 10, Int32, 4, "patient identifier (index 213 after the source; key of index 214)") \
    FIELD(direction, 14, UInt8, 1, "0 referred by, 1 referred to (index 214 after the patient)")       \
    FIELD(referralDate, 15, Date, 4, "referral date (not aligned)")                                    \
    GAP(19, 13)

// A link joins one source with one patient, and it can be reached from either side: index 213
// starts with the source and index 214 with the patient. The same two people can be linked in both
// directions, so the direction has to be checked when a link was found by index 213, whose key
// does not contain it.
struct ReferralLinkRecord {
    RECORD_MEMBERS(REFERRAL_LINK_RECORD_FIELDS)
};
// The date stands at 15, directly after the one-byte direction, so it is unaligned and has to be
// read as packed bytes. It is also the last part of the index 214 key. The gap of 13 bytes from 19
// completes the 32.
RECORD_LAYOUT(ReferralLinkRecord, REFERRAL_LINK_RECORD_FIELDS, 32);

// These values fill the direction byte and choose the group within a patient's links. The patient
// record keeps a separate indicator for each direction, which has to agree with the links that
// exist.
enum : uint8_t { kReferredBy = 0, kReferredTo = 1 };

/* ---- Keys ------------------------------------------------------------------------------------------- */

/* The leading key bytes of an index, built the way the database orders them (little-endian
 * integers, provider identifiers padded to 4 characters). */
struct RecordKey {
    // The longest key declared below is that of a note, a kind byte and two 4-byte identifiers,
    // which makes 9 bytes, so 12 leave some room. A new key with three identifiers and a kind byte
    // would need 13 and no longer fit.
    uint8_t bytes[12];
    // Only this many leading bytes belong to the key, and the rest of the array must not take part
    // in a comparison. A shorter key than the index's full one selects a group: owner and kind
    // without the date select all entries of that owner and kind.
    int16_t length;

    // The pointer leads into this object, so it is valid only while the key exists. A pointer
    // taken from a temporary, as in IdKey(5).data(), may be used within the same full expression
    // but must not be stored for later.
    const void *data() const { return bytes; }
    int32_t size() const { return length; }
};

// The identifier is laid out with its lowest byte first: 258 becomes 02 01 00 00. Where the index
// has further parts, as in 14, 21 and 135, these 4 bytes select a group and not a single record.
// The function does not know the index, so the caller has to pair the right identifier with it.
RecordKey IdKey(int32_t id);                                          // an int32 identifier: 2, 13, 14, 19, 21, 26, 50, 53, 72, 76, 78, 135, 208, 269
RecordKey Int16Key(int16_t number);                                   // 3: procedure category
// Patient first, then type: patient 0 and type 3 give 00 00 00 00 03 00. With patient 0 on index
// 98 this is the practice's own type.
RecordKey CareTypeKey(int32_t patientId, int16_t typeNumber);         // 98 and 101: patient, then type number
// The kind byte stands directly before the identifier in the key, although the employer and
// agreement records have a gap byte between them. Copying the first bytes of such a record would
// therefore not give its key.
RecordKey KindIdKey(uint8_t kind, int32_t id);                        // 39: {0, employer}; 126: {1, account}
// The owner is the first argument here, whereas KindIdKey and NoteKey take the kind first.
// Integers convert silently, so swapped arguments compile, and the owner is then cut to one byte.
RecordKey LedgerKey(int32_t ownerId, uint8_t kind);                   // 56
// The secondId has to be given for a patient note too, as 0. For a continuing-care note it is the
// type number widened to 32 bits, so it takes 4 key bytes and not the 2 of CareTypeKey.
RecordKey NoteKey(uint8_t kind, int32_t ownerId, int32_t secondId);   // 45
RecordKey ReferralLinkKey(int32_t sourceId, int32_t patientId);       // 213
// The date that follows in index 214 is left out, so the key selects every link of the patient in
// that direction and the caller can walk them by date.
RecordKey PatientReferralKey(int32_t patientId, uint8_t direction);   // 214
// Both parts are single bytes, so a wider number, such as a procedure's 16-bit category, is cut to
// its low byte when it is passed here.
RecordKey PracticeDefinitionKey(uint8_t type, uint8_t number);        // 48

/* Key of index 7: the kind byte, then the identifier cut to 4 characters and padded with pad
 * (blanks, the way provider records are keyed). */
RecordKey ProviderKey(uint8_t kind, std::string_view providerId, char pad = ' ');
RecordKey PracticeKey();  // {0, "-PR-"}

#endif /* DB_RECORDS_H */
