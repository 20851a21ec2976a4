// The range dialogs (Windows build only): each filter of a letter definition that runs from a
// beginning to an ending value is edited in one of these small modal dialogs, opened by the ">>"
// beside its summary on the letter editor's filter page and, for the date and birthday ranges, on
// the category screens.
//
// Every opener works the same way: it copies the fields it is given, runs the dialog over the
// copy, and on OK (once every check has passed) writes the copy back into the fields; Cancel
// writes nothing. It answers 1 for OK, 0 for Cancel and below 0 when the dialog could not be
// created; callers treat anything not above 0 as no change, and rebuild the filter's summary
// after a 1. The exceptions, which reach the record while the dialog is still open and stay after
// Cancel: the plan identifiers the insurance finders choose, and the medical Clear, which zeroes
// them.
//
// Titles are the caller's (a string-table entry loaded into a 44-character buffer), except where
// an opener names its own.
#ifndef CRITERIA_RANGE_DIALOGS_H
#define CRITERIA_RANGE_DIALOGS_H

#include <windows.h>

#include <cstdint>

#include "letters/letter_definition_record.h"

using DateBounds = Range<LeInt32>;   // packed dates, 0 = no bound
using MoneyBounds = Range<LeInt32>;  // hundredths, 0 = no bound

// Employer names (DLG_QRY_NAME); an open bound is stored empty.
int EditEmployerRange(HWND owner, const char *title, Range<FixedText<32>> &names);

// Referred by (DLG_QRY_REFBY); an open name bound is stored as "<ALL>". searchKind is
// kNoReferredBySearch, kReferredByPatient or kReferredByOther, in and out (the caller keeps it in
// the high four bits of referredByFlags); the two option bytes are 0 or 1.
int EditReferredByRange(HWND owner, const char *title, Range<FixedText<38>> &names, DateBounds &dates,
                        uint8_t &searchKind, uint8_t &skipNonPersons, uint8_t &multipleReferrals);

// Referred to (DLG_QRY_REFTO); an open name bound is stored empty.
int EditReferredToRange(HWND owner, const char *title, Range<FixedText<32>> &names, DateBounds &dates);

// Procedure codes, dates and statuses (DLG_QRY_PROC, its own title); status bits kProcedurePlanned,
// kProcedureCompleted, kProcedureExisting, kProcedureCondition.
int EditProcedureRange(HWND owner, Range<FixedText<10>> &codes, DateBounds &dates, uint8_t &status);

// Dental insurance (DLG_QRY_INS): plan names (open bound empty), remaining benefits and the
// coverage bits kInsurancePrimary, kInsuranceSecondary, kInsuranceNone, in and out (the caller
// keeps them in the high four bits of dentalInsFlags). ">>" writes the chosen plan's identifier
// at once into criteria.dentalPlanIdRange.
int EditDentalInsuranceRange(HWND owner, const char *title, Range<FixedText<32>> &planNames, MoneyBounds &benefits,
                             uint8_t &coverage, LetterCriteria &criteria);

// Medical insurance (DLG_QRY_INSMED): planNames are display texts only (the caller looks them up
// from criteria.medicalPlanIdRange and builds the summary from them after OK); coverage as for
// dental, kept in medicalInsFlags. ">>" writes the chosen identifier into
// criteria.medicalPlanIdRange at once, and Clear zeroes both at once.
int EditMedicalInsuranceRange(HWND owner, const char *title, Range<FixedText<32>> &planNames, uint8_t &coverage,
                              LetterCriteria &criteria);

// A plain date range (DLG_QRY_DATE); OK writes 0 into the relative-date flag.
int EditDateRange(HWND owner, const char *title, DateBounds &dates, uint8_t &relative);

// The birthday range (DLG_QRY_RUNDATE, or the day-first DLG_QRY_RUNDATE_CAN when "iCountry" is not
// 1): six values in the record's order, 0 = not given; OK writes 0 into the relative-date flag and
// sets BirthdaySearchAsDateRange from "Search as Date Range" (always off in the day-first form).
int EditBirthdayRange(HWND owner, const char *title, LeInt16 (&birthdayRange)[6], uint8_t &relative);

// A money range (DLG_QRY_AMOUNT).
int EditAmountRange(HWND owner, const char *title, MoneyBounds &amounts);

// The note search texts (DLG_QRY_NOTE, its own title): the 75-byte block of three terms.
int EditNoteSearch(HWND owner, NoteSearchTerm (&noteSearch)[3]);

// Cities and zip codes (DLG_QRY_NAME, their own titles): criteria.cityRange or criteria.zipRange;
// an open bound is stored as "<ALL>". Zip codes are stored without separators.
int EditCityRange(HWND owner, LetterCriteria &criteria);
int EditZipRange(HWND owner, LetterCriteria &criteria);

#endif
