// Resource numbers of Letters.exe: icons and strings. Included by letters.rc and by the C++ code,
// so it holds only #define lines that windres understands too. Each screen keeps its control
// numbers in a header of its own beside its code (shell/letters_menu_ids.h, ...).
#ifndef LETTERS_RESOURCE_H
#define LETTERS_RESOURCE_H

// Icons of the main window class: the quick-letter icon marks a copy started for one patient.
#define IDI_QUICK_LETTERS   102
#define IDI_LETTERS         103

// String table: entries 0 to 245 are the merge-field names (field number = string number); the
// screens' own texts are numbered from 1000 on.

#endif
