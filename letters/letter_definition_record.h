/*
 * The stored letter definition (practice database file 77, 1330 bytes) and the journal entry the
 * program adds after sending letters (file 149, 163 bytes), byte for byte.
 *
 * A definition is a 174-byte header followed by the 1156-byte criteria block. Every offset another
 * part of the program names in a definition is an offset in the criteria block; the stored offset
 * is that plus 174. Reserved bytes are zero in a new definition and carried unchanged on rewrite.
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_LETTER_DEFINITION_RECORD_H
#define LETTERS_LETTER_DEFINITION_RECORD_H

#include <cstdint>

#include "db/records_layout.h"

/* Category of a definition: which letters-menu screen lists it (first key field of index 80). */
enum LetterCategory : int16_t {
    /* These numbers are stored in the category field and form the leading part of the index 80
       key. Renumbering one would leave the definitions already saved under the old number out of
       its screen's list. */
    kCategoryMisc = 7,
    kCategoryBirthday = 8,
    kCategoryContinuingCare = 9,
    kCategoryReferral = 10,
    kCategoryWelcome = 11,
    kCategoryInactivePatient = 12,
    kCategoryCollection = 13,
    /* The same number as kFilterPageQuickLetter, the kind for which ReadFilterPageValues takes the
       name range from a patient and needs no page. */
    kCategoryQuickLetter = 20
};

/* One term of the note search: the operator joining it to the term before, then its text. */
#define NOTE_SEARCH_TERM_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                        \
    FIELD(logicOperator, 0, UInt8, 1, "operator before this term: 0 none, 1 AND, 2 OR")                \
    FIELD(text, 1, Text, 24, "search text (at most 23 characters)")

/* The block holds three of these at offset 590, and 590 + 3 * 25 = 665 is where the provider list
   begins, so a longer term would push every later field out of place. noteTermCount tells how many
   of the three are in use. */
struct NoteSearchTerm {
    RECORD_MEMBERS(NOTE_SEARCH_TERM_FIELDS)
};
/* One operator byte and 24 text bytes; the text's last byte is kept for the terminator, hence the
   limit of 23 characters. */
RECORD_LAYOUT(NoteSearchTerm, NOTE_SEARCH_TERM_FIELDS, 25);

/* The operator joins a term to the one before it, so the first term has nothing to join and goes
   with kNoteOperatorNone. The values are exclusive choices, not bits to combine. */
enum : uint8_t { kNoteOperatorNone = 0, kNoteOperatorAnd = 1, kNoteOperatorOr = 2 };

/* Positions in birthdayRange. */
enum BirthdayRangeValue {
    /* The order is by part, then by end: both months, both days, both years. A range from 15 March
       to 20 April with no years is therefore {3, 4, 15, 20, 0, 0}, not two dates one after the
       other. With two bytes per value, position i lies at criteria offset 60 + 2 * i, so the
       ending year is at 70. */
    kBirthdayFromMonth = 0,
    kBirthdayToMonth = 1,
    kBirthdayFromDay = 2,
    kBirthdayToDay = 3,
    kBirthdayFromYear = 4,
    kBirthdayToYear = 5
};

/* The criteria block. Offsets are from the start of the block. */
#define LETTER_CRITERIA_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                         \
    GAP(0, 1)                                                                                          \
    FIELD(letterName, 1, Text, 32, "the letter's name (at most 31 characters)")                        \
    FIELD(dataFileName, 33, Text, 13, "merge data file name (at most 12 characters)")                  \
    FIELD(templateName, 46, Text, 13, "Word template name (at most 12 characters)")                    \
    GAP(59, 1)                                                                                         \
    LIST(birthdayRange, 60, Int16, 2, 6, "beginning month, ending month, beginning day, ending day, beginning year, ending year; 0 = not given") \
    RANGE(consentDateRange, 72, Date, 4, "consent dates, 0 = open")                                    \
    RANGE(firstVisitDateRange, 80, Date, 4, "first visit dates")                                       \
    RANGE(lastVisitDateRange, 88, Date, 4, "last visit dates")                                         \
    RANGE(recallDateRange, 96, Date, 4, "recall dates (no screen sets them)")                          \
    RANGE(lastReferralDateRange, 104, Date, 4, "last referral dates")                                  \
    RANGE(lastPaymentDateRange, 112, Date, 4, "last payment dates")                                    \
    RANGE(referredToDateRange, 120, Date, 4, "referred-to dates")                                      \
    RANGE(balanceRange, 128, Money, 4, "account balance, 0 = open")                                    \
    RANGE(paymentPlanBalanceRange, 136, Money, 4, "FD payment plan balance")                           \
    RANGE(remainingBenefitsRange, 144, Money, 4, "dental insurance remaining benefits")                \
    FIELD(birthdayRelative, 152, UInt8, 1, "relative-date flag of the birthday range (written 0)")     \
    FIELD(consentRelative, 153, UInt8, 1, "relative-date flag of the consent range (written 0)")       \
    FIELD(firstVisitRelative, 154, UInt8, 1, "relative-date flag, first visit")                        \
    FIELD(lastVisitRelative, 155, UInt8, 1, "relative-date flag, last visit")                          \
    FIELD(recallRelative, 156, UInt8, 1, "relative-date flag, recall")                                 \
    FIELD(lastReferralRelative, 157, UInt8, 1, "relative-date flag, last referral")                    \
    FIELD(lastPaymentRelative, 158, UInt8, 1, "relative-date flag, last payment")                      \
    FIELD(referralDatesRelative, 159, UInt8, 1, "relative-date flag, referred-by and referred-to dates") \
    FIELD(nameFrom, 160, Text, 38, "patient name range beginning, empty = open")                       \
    FIELD(nameTo, 198, Text, 38, "patient name range ending, empty = open")                            \
    RANGE(employerRange, 236, Text, 32, "employer names, empty = open")                                \
    RANGE(referredByRange, 300, Text, 38, "referral-source names, \"<ALL>\" = open")                   \
    RANGE(referredToRange, 376, Text, 32, "referral-target names, empty = open")                       \
    RANGE(dentalPlanRange, 440, Text, 32, "dental insurance plan names")                               \
    RANGE(cityRange, 504, Text, 26, "cities, \"<ALL>\" = open")                                        \
    RANGE(zipRange, 556, Text, 10, "zip codes, \"<ALL>\" = open")                                      \
    GAP(576, 14)                                                                                       \
    GROUP(noteSearch, 590, NoteSearchTerm, 3, "three note search terms")                               \
    LIST(providers, 665, RawText, 4, 10, "provider identifiers (a shorter one ends with a zero byte); used when providerCount > 0") \
    LIST(billingTypes, 705, UInt8, 1, 10, "billing type numbers; used when billingTypeCount > 0")      \
    FIELD(guarantorsOnly, 715, UInt8, 1, "1 = guarantors only")                                        \
    FIELD(statusFlags, 716, Bits, 1, "1 Patient, 2 Non-Patient, 4 Inactive")                           \
    FIELD(genderFlags, 717, Bits, 1, "1 Male, 2 Female")                                               \
    FIELD(positionFlags, 718, Bits, 1, "1 Single, 2 Married, 4 Child, 8 Other")                        \
    FIELD(medicalAlertMask, 719, Bits, 8, "one bit per medical alert; used when medicalAlertsActive")  \
    FIELD(agingFlags, 727, Bits, 1, "1 <-30, 2 <-60, 4 <-90, 8 <-90+, 0x20 (0) Bal, 0x40 (-) Bal")     \
    FIELD(privacyMode, 728, UInt8, 1, "1 does not apply, 2 patients and guarantors, 8 referred-by patients") \
    GAP(729, 21)                                                                                       \
    FIELD(dataFieldsA, 750, Bytes, 16, "merge-field selection bytes 0 to 15")                          \
    FIELD(procedureFlags, 766, Bits, 1, "1 date from, 2 date to, 4 code from, 8 code to given")        \
    FIELD(procedureStatus, 767, Bits, 1, "1 treatment planned, 2 completed, 4 existing, 8 condition")  \
    RANGE(procedureDateRange, 768, Date, 4, "procedure dates")                                         \
    RANGE(procedureCodeRange, 776, Text, 10, "procedure codes (at most 9 characters), empty = open")   \
    FIELD(appointmentDateFlags, 796, Bits, 1, "1 from, 2 to given")                                    \
    FIELD(appointmentSearchKind, 797, Bits, 1, "1 prospective with appointment, 2 existing with, 4 existing without, 8 existing with unscheduled") \
    RANGE(appointmentDateRange, 798, Date, 4, "appointment dates")                                     \
    RANGE(ccDueDateRange, 806, Date, 4, "continuing-care due dates")                                   \
    RANGE(ccPriorTreatmentRange, 814, Date, 4, "continuing-care prior treatment dates")                \
    FIELD(ccFirstType, 822, Int16, 2, "first chosen continuing-care type; the filter is active when not 0") \
    FIELD(ccFirstTypeName, 824, Text, 13, "name of that type; a run writes the matched type's name")   \
    FIELD(ccFirstTypeDescription, 837, Text, 31, "description of that type; a run overwrites it")      \
    FIELD(ccInclude, 868, UInt8, 1, "0 all, 1 with attached appointment, 2 without")                   \
    FIELD(dataFieldsB, 869, Bytes, 2, "merge-field selection bytes 16 and 17")                         \
    FIELD(ccAllTypes, 871, UInt8, 1, "1 = every continuing-care type")                                 \
    LIST(ccTypes, 872, Int32, 4, 10, "chosen continuing-care type numbers, unused 0")                  \
    RANGE(dentalPlanIdRange, 912, Int32, 4, "dental plan identifiers; equal = one exact plan")         \
    RANGE(medicalPlanIdRange, 920, Int32, 4, "medical plan identifiers")                               \
    GAP(928, 1)                                                                                        \
    FIELD(birthdayFlags, 929, Bits, 1, "summary of the birthday range; non-zero = active")             \
    FIELD(consentFlags, 930, Bits, 1, "1 from, 2 to given")                                            \
    FIELD(firstVisitFlags, 931, Bits, 1, "1 from, 2 to given")                                         \
    FIELD(lastVisitFlags, 932, Bits, 1, "1 from, 2 to given")                                          \
    FIELD(recallFlags, 933, Bits, 1, "1 from, 2 to given (stays 0)")                                   \
    FIELD(lastReferralFlags, 934, Bits, 1, "1 from, 2 to given")                                       \
    FIELD(lastPaymentFlags, 935, Bits, 1, "1 from, 2 to given")                                        \
    FIELD(balanceFlags, 936, Bits, 1, "1 from, 2 to given (balanceRange)")                             \
    FIELD(paymentPlanBalanceFlags, 937, Bits, 1, "1 from, 2 to given (paymentPlanBalanceRange)")       \
    FIELD(nameRangeFlags, 938, Bits, 1, "1 nameFrom, 2 nameTo given")                                  \
    FIELD(employerFlags, 939, Bits, 1, "1 from, 2 to given")                                           \
    FIELD(referredByFlags, 940, Bits, 1, "low: 1 name from, 2 name to, 4 date from, 8 date to; high: search kind 1 patient, 2 doctor or other") \
    FIELD(referredToFlags, 941, Bits, 1, "low four bits as in referredByFlags")                        \
    FIELD(dentalInsFlags, 942, Bits, 1, "low: 1 name from, 2 name to, 4 benefits from, 8 benefits to; high: 1 primary, 2 secondary, 4 no insurance") \
    FIELD(cityFlags, 943, Bits, 1, "1 from, 2 to given")                                               \
    FIELD(zipFlags, 944, Bits, 1, "1 from, 2 to given")                                                \
    GAP(945, 1)                                                                                        \
    FIELD(providerCount, 946, UInt8, 1, "number of selected providers, 0 = all")                       \
    FIELD(billingTypeCount, 947, UInt8, 1, "number of selected billing types, 0 = all")                \
    FIELD(medicalAlertsActive, 948, UInt8, 1, "non-zero = the medical alert filter is set")            \
    FIELD(noteTermCount, 949, UInt8, 1, "number of note search terms (0 to 3)")                        \
    GAP(950, 7)                                                                                        \
    FIELD(statementDateFlags, 957, Bits, 1, "1 from, 2 to given")                                      \
    GAP(958, 1)                                                                                        \
    FIELD(medicalInsFlags, 959, Bits, 1, "low: 1 name from, 2 name to; high: 1 primary, 2 secondary, 4 no insurance") \
    GAP(960, 4)                                                                                        \
    FIELD(dataFieldsC, 964, Bytes, 7, "merge-field selection bytes 18 to 24")                          \
    FIELD(appointmentProviderChoice, 971, UInt8, 1, "0 all providers, 1 only appointmentProviders")    \
    FIELD(appointmentDateMeaning, 972, UInt8, 1, "1 appointment dates, 2 last missed appointment dates, 0 none") \
    FIELD(missedAppointmentFlags, 973, Bits, 2, "1 0 or more, 2 1 or more, 4 2 or more, 8 3 or more, 16 none missed") \
    LIST(appointmentProviders, 975, RawText, 4, 10, "appointment provider identifiers as in providers") \
    RANGE(statementDateRange, 1015, Date, 4, "last statement dates")                                   \
    FIELD(statementRelative, 1023, UInt8, 1, "relative-date flag (written 0)")                         \
    FIELD(feeScheduleSources, 1024, Bits, 2, "1 provider's, 2 insurance plan's, 4 patient's schedule; 0 any") \
    LIST(feeSchedules, 1026, Int32, 4, 10, "fee schedule numbers; active when the first is not 0")     \
    LIST(drugs, 1066, Int32, 4, 10, "prescription identifiers")                                        \
    FIELD(allDrugs, 1106, UInt8, 1, "1 = prescriptions of any drug")                                   \
    RANGE(prescriptionDateRange, 1107, Date, 4, "prescription dates")                                  \
    RANGE(agreementDateRange, 1115, Date, 4, "payment agreement dates")                                \
    RANGE(agreementBalanceRange, 1123, Money, 4, "agreement balance; 0 = no bound, 65535 = an explicit zero") \
    RANGE(remainingPaymentsRange, 1131, UInt16, 2, "remaining payments; 0 = no bound, 65535 = an explicit zero") \
    FIELD(agreementIntervals, 1135, Bits, 2, "1 monthly, 2 semi-monthly, 4 bi-weekly, 8 weekly; 0 none") \
    FIELD(missedPaymentFlags, 1137, Bits, 2, "1 0 or more, 2 1 or more, 4 2 or more, 8 3 or more, 16 none missed") \
    RANGE(referredByDateRange, 1139, Date, 4, "referred-by dates")                                     \
    FIELD(skipNonPersons, 1147, UInt8, 1, "1 = skip referral sources that are not persons")            \
    FIELD(multipleReferralsPerLetter, 1148, UInt8, 1, "1 = one letter per referral source listing its patients") \
    GAP(1149, 7)

/* What a bound means is split over two places: its value in the range, and a bit in a flags byte
   far behind it, as with consentDateRange at 72 and consentFlags at 930. Code that changes one has
   to keep the other in step. The mark of an open bound also differs by field: the patient and
   employer names are stored empty, while cities, zip codes and referral-source names hold "<ALL>".
   Provider identifiers are raw text, so one of four characters has no zero byte and must be read
   with its length. */
struct LetterCriteria {
    /* The members come from the list above, where a RANGE takes twice its width and a LIST or
       GROUP its count times the element: ccTypes at 872 takes 10 * 4 bytes and ends at 912, where
       dentalPlanIdRange begins. A GAP becomes a member too, named reserved and its offset, which
       lets the reserved bytes travel with the record. */
    RECORD_MEMBERS(LETTER_CRITERIA_FIELDS)
};
/* The last gap ends at 1149 + 7 = 1156. A new field has to be carved out of a gap, with the gap
   split or shortened by the same number of bytes; otherwise the fields behind it no longer match
   the definitions already stored. */
RECORD_LAYOUT(LetterCriteria, LETTER_CRITERIA_FIELDS, 1156);

/* ---- Values of the criteria block's flag bytes --------------------------------------------------- */

/* A range's flags byte (consentFlags, firstVisitFlags, lastVisitFlags, recallFlags,
 * lastReferralFlags, lastPaymentFlags, balanceFlags, paymentPlanBalanceFlags, nameRangeFlags,
 * employerFlags, cityFlags, zipFlags, statementDateFlags, appointmentDateFlags and the low bits of
 * procedureFlags): which bounds are given, both inclusive. */
enum : uint8_t { kRangeFromGiven = 1, kRangeToGiven = 2 };

/* statusFlags, genderFlags, positionFlags: bit (code - 1) selects the patient record's code; all
 * bits set selects every code. */
enum : uint8_t { kStatusPatient = 1, kStatusNonPatient = 2, kStatusInactive = 4, kAllStatuses = 7 };
/* Code 1 gives bit 1 << 0 = 1 and code 2 gives 1 << 1 = 2, so both together are 3, which selects
   every code. */
enum : uint8_t { kGenderMale = 1, kGenderFemale = 2, kAllGenders = 3 };
/* Position code 3 gives 1 << 2 = 4, kPositionChild. Single and Child together are stored as 1 + 4
   = 5, and 15 is the sum of all four. */
enum : uint8_t { kPositionSingle = 1, kPositionMarried = 2, kPositionChild = 4, kPositionOther = 8, kAllPositions = 15 };

/* agingFlags: any condition whose bit is set holds. */
enum : uint8_t {
    /* The aging conditions take the low four bits and the two balance conditions the high ones,
       with 0x10 unassigned between them. Since one condition that holds is enough, 0x42 (kAging60
       and kAgingNegativeBalance) selects a patient who meets either of the two, not just those who
       meet both. */
    kAgingCurrent = 1,
    kAging60 = 2,
    kAging90 = 4,
    kAgingOver90 = 8,
    kAgingZeroBalance = 0x20,
    kAgingNegativeBalance = 0x40
};

/* privacyMode. */
enum : uint8_t { kPrivacyNotApplied = 1, kPrivacyPatients = 2, kPrivacyReferringPatients = 8 };

/* procedureFlags: the date bounds as a range's flags, then the code bounds. */
enum : uint8_t { kProcedureCodeFromGiven = 4, kProcedureCodeToGiven = 8 };
/* procedureStatus. */
enum : uint8_t { kProcedurePlanned = 1, kProcedureCompleted = 2, kProcedureExisting = 4, kProcedureCondition = 8 };

/* appointmentSearchKind. */
enum : uint8_t {
    /* The first bit is about prospective patients, the other three about existing ones. These are
       bits in one byte, so the next free value after kSearchUnscheduled would be 16, not 9. */
    kSearchProspective = 1,
    kSearchWithAppointment = 2,
    kSearchWithoutAppointment = 4,
    kSearchUnscheduled = 8
};
/* appointmentDateMeaning. */
enum : uint8_t { kMeaningNone = 0, kMeaningAppointmentDate = 1, kMeaningLastMissed = 2 };
/* appointmentProviderChoice. */
enum : uint8_t { kAllAppointmentProviders = 0, kChosenAppointmentProviders = 1 };
/* missedAppointmentFlags and missedPaymentFlags. */
enum : uint16_t { kMissed0OrMore = 1, kMissed1OrMore = 2, kMissed2OrMore = 4, kMissed3OrMore = 8, kNoneMissed = 16 };

/* ccInclude. */
enum : uint8_t { kCareAll = 0, kCareWithAppointment = 1, kCareWithoutAppointment = 2 };

/* referredByFlags and referredToFlags, low four bits: the name and date bounds given. */
enum : uint8_t { kRefNameFrom = 1, kRefNameTo = 2, kRefDateFrom = 4, kRefDateTo = 8 };
/* referredByFlags, high four bits: the search kind. */
enum : uint8_t { kNoReferredBySearch = 0, kReferredByPatient = 1, kReferredByOther = 2 };
/* The shift drops the four bound bits, so the result compares directly with kReferredByPatient and
   kReferredByOther. A stored 0x25 gives 2, kReferredByOther, while its low part 5 says that a
   beginning name (1) and a beginning date (4) are given. The cast is there because the shift turns
   the byte into an int. */
inline uint8_t ReferredBySearchKind(const LetterCriteria &criteria) { return uint8_t(criteria.referredByFlags >> 4); }

/* dentalInsFlags and medicalInsFlags: low four bits the name (and, dental only, remaining
 * benefits) bounds given; high four bits the search kind (kInsurancePrimary... shifted by 4). */
enum : uint8_t { kInsNameFrom = 1, kInsNameTo = 2, kInsBenefitsFrom = 4, kInsBenefitsTo = 8 };
/* These are the kinds after the flags byte has been shifted right by 4. Tested against the
   unshifted byte they would hit the bound bits instead: kInsurancePrimary and kInsNameFrom are
   both 1. */
enum : uint8_t { kInsurancePrimary = 1, kInsuranceSecondary = 2, kInsuranceNone = 4 };
/* The same kinds in their stored place, 0x10, 0x20 and 0x40, for setting or testing the flags byte
   without a shift. A primary insurance search with both plan names given is kInsPrimary |
   kInsNameFrom | kInsNameTo = 0x13. */
enum : uint8_t { kInsPrimary = kInsurancePrimary << 4, kInsSecondary = kInsuranceSecondary << 4, kInsNone = kInsuranceNone << 4 };

/* feeScheduleSources (0: any). */
enum : uint16_t { kProviderSchedule = 1, kPlanSchedule = 2, kPatientSchedule = 4 };

/* agreementIntervals (0: none chosen). */
enum : uint16_t { kMonthlyChosen = 1, kSemiMonthlyChosen = 2, kBiWeeklyChosen = 4, kWeeklyChosen = 8 };

/* agreementBalanceRange and remainingPaymentsRange: 0 is no bound, this stands for a bound of 0. */
constexpr uint16_t kExplicitZeroBound = 0xFFFF;

/* The header ends with headerLetterName at 94, 80 bytes wide, and 94 + 80 = 174. The letter's
   name, at 1 in the criteria block, is thus at 175 in the stored record. The offset checks below
   add this constant, so it must change together with the header's layout. */
constexpr int32_t kCriteriaOffset = 174;

/* Two header fields repeat what the criteria block holds: headerDataFileName and headerLetterName
   are the names as of the last save. A save that changes the names in the block has to set these
   as well, or the letter lists go on showing the old name. They are 80 bytes wide against 13 and
   32 in the block, so a copy from the block into the header fits, but one in the other direction
   need not. */
#define LETTER_DEFINITION_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                       \
    GAP(0, 2)                                                                                          \
    FIELD(letterId, 2, Int32, 4, "identifier given by the database on add (key of index 78)")          \
    GAP(6, 2)                                                                                          \
    FIELD(category, 8, Int16, 2, "LetterCategory (first key field of index 80)")                       \
    FIELD(savedDate, 10, Date, 4, "date of the last save")                                             \
    FIELD(headerDataFileName, 14, Text, 80, "dataFileName as normalised at the last save")            \
    FIELD(headerLetterName, 94, Text, 80, "letterName as of the last save; first column of the letter lists") \
    GROUP(criteria, 174, LetterCriteria, 1, "the criteria block")

/* The header and the criteria block form one record, stored as it lies in memory. A pointer or any
   other member that is not plain stored data has no place in it, and the reserved members have to
   be carried along when a definition is rewritten. */
struct LetterDefinition {
    RECORD_MEMBERS(LETTER_DEFINITION_FIELDS)
};
/* The total is 174 + 1156 = 1330, so a change in the size of the criteria block changes this
   record's length too. */
RECORD_LAYOUT(LetterDefinition, LETTER_DEFINITION_FIELDS, 1330);

/* Every criteria field at its stored offset as well. */
#define LETTER_STORED_CHECK_AT(name, offset) \
    static_assert(offsetof(LetterDefinition, criteria.name) == kCriteriaOffset + (offset), "stored offset of " #name);
/* The criteria list is expanded a second time here, with these macros turning its entries into
   offset checks instead of members. There is one macro for each kind of entry because their
   parameters differ: LIST has a count besides the width, and GROUP has a type in place of kind and
   width. Only the name and offset are passed on. A new kind of entry in the list would need its
   own macro here and a further argument to the expansion below. */
#define LETTER_STORED_CHECK_FIELD(name, offset, kind, width, meaning) LETTER_STORED_CHECK_AT(name, offset)
#define LETTER_STORED_CHECK_RANGE(name, offset, kind, width, meaning) LETTER_STORED_CHECK_AT(name, offset)
#define LETTER_STORED_CHECK_LIST(name, offset, kind, width, count, meaning) LETTER_STORED_CHECK_AT(name, offset)
#define LETTER_STORED_CHECK_GROUP(name, offset, Type, count, meaning) LETTER_STORED_CHECK_AT(name, offset)
/* A gap has no name in the list, so its member's name is built from the offset: GAP(59, 1) is
   checked as reserved59. The pasting takes the argument as written, so a gap's offset must stay a
   plain number; an expression or a named constant would not give the member's name. */
#define LETTER_STORED_CHECK_GAP(offset, width) LETTER_STORED_CHECK_AT(reserved##offset, offset)
/* This produces one static_assert per list entry, each with its own semicolon, which is why none
   follows the call. For providers it checks that the member lies at 174 + 665 = 839 in
   LetterDefinition. A header that grew without kCriteriaOffset would stop the build here instead
   of shifting stored data unnoticed. */
LETTER_CRITERIA_FIELDS(LETTER_STORED_CHECK_FIELD, LETTER_STORED_CHECK_RANGE, LETTER_STORED_CHECK_LIST,
                       LETTER_STORED_CHECK_GROUP, LETTER_STORED_CHECK_GAP)

/* ---- Merge-field selection --------------------------------------------------------------------- */

/* The 25 selection bytes are dataFieldsA (bytes 0 to 15), dataFieldsB (16, 17) and dataFieldsC
 * (18 to 24). Merge field F is selected by bit F % 10 of byte F / 10; numbers ending in 8 or 9 are
 * never fields. */
constexpr int kSelectionBytes = 25;
/* Field 245 is bit 5 of byte 24, the last selection byte. The limit thus keeps the index below
   kSelectionBytes and also rules out 246 and 247, for which that byte would still have bits. */
constexpr int kMaxMergeField = 245;

/* Byte 14 (numbers 140 to 147) holds no fields and stays 0. */
constexpr bool IsMergeFieldNumber(int field) {
    /* The test for negative numbers comes first because -3 % 10 is -3 in C++, which would pass the
       test below 8 and later give a negative shift. The remainder must be below 8 since a byte has
       eight bits: 137 is bit 7 of byte 13 and valid, 138 is no field, and 143 falls in byte 14 and
       is refused. */
    return field >= 0 && field <= kMaxMergeField && field % 10 < 8 && field / 10 != 14;
}

/* The selection byte that holds a field's bit (nullptr for a number that is no field). */
inline uint8_t *SelectionByte(LetterCriteria &criteria, int field) {
    /* This check is what bounds the indexing below: past it, the index is from 0 to 24 and the
       three arrays together cover exactly that range. */
    if (!IsMergeFieldNumber(field)) return nullptr;
    int index = field / 10;
    /* The three parts lie apart in the block, at 750, 869 and 964, so one pointer cannot run
       through all 25 bytes. Field 157 has index 15 and uses the last byte of dataFieldsA. */
    if (index < 16) return &criteria.dataFieldsA.bytes[index];
    /* Field 163 has index 16 and so uses byte 0 of dataFieldsB. */
    if (index < 18) return &criteria.dataFieldsB.bytes[index - 16];
    /* Field 245 has index 24 and uses byte 6, the last of the seven in dataFieldsC. */
    return &criteria.dataFieldsC.bytes[index - 18];
}
inline const uint8_t *SelectionByte(const LetterCriteria &criteria, int field) {
    /* Casting the const away serves to share the look-up above, which works out an address and
       writes nothing. The result is const again, so callers with a const block cannot change it
       through this pointer. */
    return SelectionByte(const_cast<LetterCriteria &>(criteria), field);
}

inline bool IsFieldSelected(const LetterCriteria &criteria, int field) {
    const uint8_t *byte = SelectionByte(criteria, field);
    /* The null test must stand first, as it keeps a number that is no field from being read
       through; such a number counts as not selected. The & binds tighter than &&, so the shifted
       bit is masked before the two are joined. Field 123 looks at bit 3 of byte 12, which is set
       in 0x08 but not in 0x07. */
    return byte != nullptr && (*byte >> (field % 10)) & 1;
}

/* Selects or clears a field; a number that is no field changes nothing and gives false. */
inline bool SelectField(LetterCriteria &criteria, int field, bool selected = true) {
    uint8_t *byte = SelectionByte(criteria, field);
    /* Refusing here also keeps byte 14 at 0, since no number from 140 to 147 gets as far as the
       write. */
    if (byte == nullptr) return false;
    /* For field 203 the byte is dataFieldsC.bytes[2] and the mask 1 << 3 = 8. Selecting it turns
       0x21 into 0x29 and clearing it turns 0x29 back into 0x21; the other fields in the byte keep
       their bits. */
    uint8_t bit = uint8_t(1u << (field % 10));
    *byte = selected ? uint8_t(*byte | bit) : uint8_t(*byte & ~bit);
    /* True means that the number is a field, not that its bit changed: selecting a field twice
       gives true both times. */
    return true;
}

/* ---- Journal entry (file 149) -------------------------------------------------------------------- */

#define JOURNAL_ENTRY_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)                                           \
    GAP(0, 2)                                                                                          \
    FIELD(entryId, 2, Int32, 4, "entry identifier: 0 when added, given by the database")               \
    GAP(6, 4)                                                                                          \
    FIELD(entryDate, 10, Date, 4, "date of the entry (today)")                                         \
    FIELD(timeOfDay, 14, Int32, 4, "time of day: milliseconds since midnight (category screens, +1 per further entry) or seconds (quick letters)") \
    FIELD(patientId, 18, Int32, 4, "patient identifier")                                               \
    FIELD(providerId, 22, RawText, 4, "first provider identifier, four bytes as stored")              \
    GAP(26, 20)                                                                                        \
    FIELD(entryType, 46, Text, 7, "\"Letter\"")                                                        \
    GAP(53, 83)                                                                                        \
    FIELD(entryFlag, 136, UInt8, 1, "1")                                                               \
    GAP(137, 2)                                                                                        \
    FIELD(referralSourceId, 139, Int32, 4, "referral source identifier, 0 when none")                  \
    GAP(143, 20)

/* WriteBatchOnce fills one such record and reuses it for the whole batch. FirstEntry zeroes it,
   reserved bytes included, and sets what the entries share; SetEntry then puts in each letter's
   identifiers and sets entryId back to 0, because after an add that field holds the new entry's
   identifier, which the note needs as its owner. A category batch begun at 09:30:00 has timeOfDay
   34200000 in its first entry and 34200002 in its third; a quick letter has 34200 throughout. */
struct JournalEntryRecord {
    RECORD_MEMBERS(JOURNAL_ENTRY_FIELDS)
};
/* The last gap ends at 143 + 20 = 163. The journal writer passes sizeof of this struct as the
   record's length, so padding or an extra member would change what is added to the file. */
RECORD_LAYOUT(JournalEntryRecord, JOURNAL_ENTRY_FIELDS, 163);

#endif /* LETTERS_LETTER_DEFINITION_RECORD_H */
