// The letter editor's "Data Fields" page: a grid of check boxes, one per merge field, grouped by
// subject, in three country variants (dialog resources 702, 720 and 721, data_fields_page.rc).
// The boxes checked at the editor's OK decide the columns of the merge data file. What a box
// stands for and which bits a page reads are the rules of letters/data_fields.h; this only moves
// bits to boxes and back.
//
// The editor hosts it:
//
//   HWND page = CreateDataFieldsPage(editor, instance, countryCode, workingCopy.currentCriteria);
//   ...place it in the tab control, show it for the "Data Fields" tab...
//   // after the referred-by dialog's OK:
//   SetReferrerModeBoxes(page, criteria.multipleReferralsPerLetter != 0);
//   // at OK:
//   DataFieldSelection fields;
//   if (ReadDataFields(page, fields, kDataFieldsForEditor) == 0) ...  "No Data Selected!"
//   StoreDataFieldSelection(criteria, fields);
//
// Windows build only (screen layer).
#pragma once

#include <windows.h>

#include <cstdint>

#include "letters/data_fields.h"

// Creates the page of the country's variant (DataFieldsPageFor) as a hidden child of parent,
// fills it from the criteria's selection bytes and multipleReferralsPerLetter, and focuses box
// 2000. The page lives until parent goes. nullptr when it could not be created.
HWND CreateDataFieldsPage(HWND parent, HINSTANCE instance, int32_t countryCode, const LetterCriteria &criteria);

// Checks each box whose bit is set and unchecks the others; then SetReferrerModeBoxes.
void FillDataFieldsPage(HWND page, const DataFieldSelection &selection, bool referrerMode);

// The selection the page gives (ReadDataFieldSelection): kDataFieldsForEditor reads its boxes,
// disabled ones too; kDataFieldsForQuickLetter gives every field and needs no page (nullptr).
// 1 when at least one bit is set, 0 otherwise.
int ReadDataFields(HWND page, DataFieldSelection &out, int16_t kind);

// Disables the patient's boxes while the letter goes to referral sources (referrerMode), enables
// them otherwise; checked boxes keep their check either way.
void SetReferrerModeBoxes(HWND page, bool referrerMode);
