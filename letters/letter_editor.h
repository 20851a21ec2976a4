// The letter editor "DLG_QRY_PATIENT_REPORT_TAB": the letter's names, and a tab control with the
// filter page (701, here) and the data-fields page. It edits the working copy and saves it.
// What the filter page decides apart from its controls is letters/filter_page.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "db/records.h"
#include "letters/letter_definition_record.h"

// Runs the editor on the stored definition letterId, or on a new letter of category when letterId
// is 0, inside the editing session's record locks. 1 after OK (the definition was saved, or the
// save failed and was reported), 0 after Cancel or when the stored definition could not be read.
int16_t EditLetterDefinition(HWND owner, HINSTANCE instance, int32_t letterId, int16_t category);

// Category 7 (the editor) fills the whole page from criteria; any other category fills only that
// category's date-range summary box, which the category screens have at the same number.
void FillFilterPage(HWND page, LetterCriteria &criteria, int16_t category);

// Checks the page and writes it into criteria: 1 written, 0 refused (the user was told and the
// focus is on the field at fault). Kind 20 (a quick letter) reads no page: page may be null, and
// the patient's name becomes the name range. The letter's names are on the page's parent, the
// editor frame.
int ReadFilterPage(HWND page, LetterCriteria &criteria, int kind, const PatientRecord *patient);

// The provider and billing-type lists of the page (kind 1 lines).
void FillProviderList(HWND page, int list, int kind);
void FillBillingTypeList(HWND page, int kind, int list);

// The coupling of a multiple-selection list and its "All" box: command LBN_SELCHANGE for a change
// of the list's selection, BN_CLICKED for a click on "All".
void SyncListAndAll(HWND page, int list, int allBox, WORD command);
