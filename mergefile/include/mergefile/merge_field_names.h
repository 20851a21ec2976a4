/*
 * The names of the merge fields: the column names of a merge data file's header line, and the
 * names the data-fields page lists. This is their one home.
 *
 * Merge field F (0 to 245) is selected by bit F % 10 of selection byte F / 10 of a letter
 * definition (letters/letter_definition_record.h); its name is entry F of the table. Numbers
 * ending in 8 or 9, the numbers of byte 14 and a few others have no field and an empty name.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_MERGE_FIELD_NAMES_H
#define MERGEFILE_MERGE_FIELD_NAMES_H

constexpr int kMergeFieldNumbers = 246;

/* Longest name a header column may have; every name of the table is shorter. */
constexpr int kMaxMergeFieldNameLength = 49;

/* A letter that lists the patients of one referral source ends its header with this many
 * columns named "RefName_1" to "RefName_100". */
constexpr int kReferralNameColumns = 100;

/* The name of merge field `number`: "" for a number without a name or outside 0 to 245. Two
 * fields share the name "CC_Note" (163 and 187). */
const char *MergeFieldName(int number);

/* The extra column written right after the ten address fields that carry a second address line
 * ("Street2" after "Street"); nullptr for every other field. */
const char *SecondLineColumnName(int number);

#endif /* MERGEFILE_MERGE_FIELD_NAMES_H */
