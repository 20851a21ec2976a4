// Control numbers of the range dialogs DLG_QRY_NAME, DLG_QRY_REFBY, DLG_QRY_REFTO, DLG_QRY_PROC,
// DLG_QRY_INS, DLG_QRY_INSMED, DLG_QRY_DATE, DLG_QRY_RUNDATE, DLG_QRY_RUNDATE_CAN,
// DLG_QRY_AMOUNT and DLG_QRY_NOTE. The family shares its numbers: the same number is the same
// control in every template that has it, except 925 to 927, whose meaning each template names.
// Included by range_dialogs.rc and the dialogs' code, so it holds only #define lines that windres
// understands too.
#ifndef CRITERIA_RANGE_DIALOG_IDS_H
#define CRITERIA_RANGE_DIALOG_IDS_H

// A pair of name edits with their finders and clear buttons.
#define IDC_RANGE_FROM_NAME        891
#define IDC_RANGE_TO_NAME          892
#define IDC_RANGE_FROM_FIND        893
#define IDC_RANGE_TO_FIND          894
#define IDC_RANGE_CLEAR_FROM       896
#define IDC_RANGE_CLEAR_TO         897
// The referred-to dialog's clear buttons of its names.
#define IDC_REFTO_CLEAR_FROM       758
#define IDC_REFTO_CLEAR_TO         759

// A pair of date or amount edits, and the button that clears the whole dialog.
#define IDC_RANGE_FROM_VALUE       920
#define IDC_RANGE_TO_VALUE         921
#define IDC_RANGE_CLEAR            922
#define IDC_RANGE_RELATIVE         928   /* "Relative Date Range": never shown */

// Referred by: the search kind and the two options.
#define IDC_REFBY_OTHER            925
#define IDC_REFBY_PATIENT          926
#define IDC_REFBY_NONE             927
#define IDC_REFBY_MULTIPLE         756
#define IDC_REFBY_SKIP_NON_PERSONS 757

// Procedure codes: the statuses searched for.
#define IDC_PROC_PLANNED           925
#define IDC_PROC_COMPLETED         926
#define IDC_PROC_EXISTING          927
#define IDC_PROC_CONDITION         929

// Dental and medical insurance: the coverage searched for, and the remaining-benefits group.
#define IDC_INS_PRIMARY            925
#define IDC_INS_SECONDARY          926
#define IDC_INS_NONE               927
#define IDC_INS_BENEFITS_GROUP     895

// Birthday range: month, day and year of each end, and "Search as Date Range".
#define IDC_BIRTHDAY_FROM_MONTH    884
#define IDC_BIRTHDAY_TO_MONTH      885
#define IDC_BIRTHDAY_FROM_DAY      886
#define IDC_BIRTHDAY_TO_DAY        887
#define IDC_BIRTHDAY_FROM_YEAR     888
#define IDC_BIRTHDAY_TO_YEAR       889
#define IDC_BIRTHDAY_AS_DATE_RANGE 930

// Note search: three texts, the labels of texts 2 and 3, and an AND and an OR box between each
// two texts.
#define IDC_NOTE_TEXT1             931
#define IDC_NOTE_TEXT2             932
#define IDC_NOTE_TEXT3             933
#define IDC_NOTE_LABEL2            934
#define IDC_NOTE_LABEL3            935
#define IDC_NOTE_OR1               936
#define IDC_NOTE_AND1              937
#define IDC_NOTE_OR2               938
#define IDC_NOTE_AND2              939

#endif
