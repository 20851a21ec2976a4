// Control numbers of the letters menu "DLG_SELECT" (template in resources/letters.rc). #define
// lines only: the resource compiler reads this header too.
#ifndef SHELL_LETTERS_MENU_IDS_H
#define SHELL_LETTERS_MENU_IDS_H

#define IDC_MENU_BIRTHDAY         555
#define IDC_MENU_CONTINUING_CARE  556
#define IDC_MENU_REFERRAL         557
#define IDC_MENU_COLLECTION       558
#define IDC_MENU_INACTIVE_PATIENT 559
#define IDC_MENU_WELCOME          560
#define IDC_MENU_MISC             561
#define IDC_MENU_EXIT             1   /* IDOK */

#endif
