// Resource numbers of Letters.exe: icons, strings and the letters menu. Included by letters.rc and
// by the C++ code, so it holds only #define lines that windres understands too. Each later screen
// keeps its control numbers in a header of its own beside its template.
#ifndef LETTERS_RESOURCE_H
#define LETTERS_RESOURCE_H

// Icons of the main window class: the quick-letter icon marks a copy started for one patient.
#define IDI_QUICK_LETTERS   102
#define IDI_LETTERS         103

// String table: entries 0 to 245 are the merge-field names (field number = string number); the
// screens' own texts are numbered from 1000 on.

// Letters menu "DLG_SELECT".
#define IDC_MENU_BIRTHDAY         555
#define IDC_MENU_CONTINUING_CARE  556
#define IDC_MENU_REFERRAL         557
#define IDC_MENU_COLLECTION       558
#define IDC_MENU_INACTIVE_PATIENT 559
#define IDC_MENU_WELCOME          560
#define IDC_MENU_MISC             561
#define IDC_MENU_EXIT             1   /* IDOK */

// Progress window "DLG_ABORT_ABORT" of a letter run.
#define IDC_ABORT_BUTTON          101
#define IDC_ABORT_LOWER_LINE      102
#define IDC_ABORT_UPPER_LINE      103

#endif
