/*
 * The rules of the letter editor's data-fields page: which merge field each check box stands for,
 * which selection bits a page reads and writes, which boxes a country's variant has, which boxes
 * belong to a patient and are disabled while a letter goes to referral sources, and the selection
 * a quick letter takes. The page itself (letters/data_fields_page.h) only moves bits to boxes and
 * back through these.
 *
 * Merge field F is bit F % 10 of selection byte F / 10 (letters/letter_definition_record.h). Its
 * box is numbered 2000 + F for fields 0 to 17 and 180 to 245, 2150 + F for 20 to 22 and 1990 + F
 * for 30 to 173. Fields 11 ("CC_Date"), 12 ("CC_Intv") and 163 ("CC_Note") have bits the page
 * writes but no box: the editor clears them, and only quick letters set them.
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_DATA_FIELDS_H
#define LETTERS_DATA_FIELDS_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "letters/data_fields_page_ids.h"
#include "letters/letter_definition_record.h"

/* The 25 selection bytes in order: dataFieldsA, dataFieldsB, dataFieldsC. */
using DataFieldSelection = std::array<uint8_t, kSelectionBytes>;

/* How ReadDataFields reads: the letter editor reads its boxes; a quick letter takes every field. */
constexpr int16_t kDataFieldsForEditor = 7;
constexpr int16_t kDataFieldsForQuickLetter = 20;

/* The bits of each selection byte that the page reads and writes; every other bit is always
 * cleared by the editor. A quick letter's selection is exactly these. */
constexpr DataFieldSelection kDataFieldBits = {0xFF, 0xFF, 0x07, 0x1F, 0x03, 0xFF, 0x0F, 0x03, 0x0F,
                                               0x03, 0x03, 0xFF, 0x7F, 0x3F, 0x00, 0xFF, 0x7F, 0x0F,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F};

/* The page resource of a country ("Intl" "iCountry"): 721 for 2, 720 for 61 and 64, else 702. */
int DataFieldsPageFor(int32_t countryCode);

/* The box of merge field `field` on page `page` (702, 720 or 721); 0 when that page has none
 * (a field without a box, a field the variant leaves out, a number that is no field). */
int DataFieldBox(int field, int page = IDD_DATA_FIELDS);

/* The merge field a box stands for; -1 for a number that is no box of any page. */
int DataFieldOfBox(int box);

/* Every box of a page, in the order of the field numbers. */
std::vector<int> DataFieldBoxes(int page);

/* A box of the patient's own fields: disabled while multipleReferralsPerLetter is set, since such
 * a letter goes to the referral source, not to a patient. */
bool IsReferrerModeBox(int box);

/* The selection bytes of a definition's criteria, and back. */
DataFieldSelection LoadDataFieldSelection(const LetterCriteria &criteria);
void StoreDataFieldSelection(LetterCriteria &criteria, const DataFieldSelection &selection);

bool IsBoxSelected(const DataFieldSelection &selection, int box);

/* The selection a page gives (ReadDataFields): for the editor, exactly the bits whose box on
 * `page` isChecked says is checked (every other bit cleared); for a quick letter every bit of
 * kDataFieldBits, whatever the boxes hold (isChecked is not asked and may be empty). 1 when at
 * least one bit is set, 0 otherwise. */
int ReadDataFieldSelection(DataFieldSelection &out, int16_t kind, int page,
                           const std::function<bool(int box)> &isChecked);

#endif /* LETTERS_DATA_FIELDS_H */
