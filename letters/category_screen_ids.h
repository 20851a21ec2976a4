// Control numbers of the letter category screens DLG_LTR_BIRTHDAY, DLG_LTR_RECALL,
// DLG_LTR_REFERRAL, DLG_LTR_COLLECTION, DLG_LTR_INACTIVE, DLG_LTR_WELCOME and DLG_LTR_MISC (one
// screen, seven templates). Included by category_screens.rc and the screen's code, so it holds
// only #define lines that windres understands too.
#ifndef LETTERS_CATEGORY_SCREEN_IDS_H
#define LETTERS_CATEGORY_SCREEN_IDS_H

// Common to all seven.
#define IDC_CATEGORY_EDIT          910
#define IDC_CATEGORY_NEW           911
#define IDC_CATEGORY_DELETE        912
#define IDC_CATEGORY_CREATE_MERGE  913
#define IDC_CATEGORY_VIEW_LIST     917
#define IDC_CATEGORY_LETTERS       918
#define IDC_CATEGORY_CLOSE         2   /* IDCANCEL: the close box too */

// The main date range of five screens: its read-only summary box and its ">>" button.
#define IDC_BIRTHDAY_RANGE         815
#define IDC_BIRTHDAY_RANGE_EDIT    816
#define IDC_FIRST_VISIT_RANGE      819
#define IDC_FIRST_VISIT_RANGE_EDIT 820
#define IDC_LAST_VISIT_RANGE       821
#define IDC_LAST_VISIT_RANGE_EDIT  822
#define IDC_REFERRAL_RANGE         825
#define IDC_REFERRAL_RANGE_EDIT    826
#define IDC_PAYMENT_RANGE          827
#define IDC_PAYMENT_RANGE_EDIT     828

// String table: the screens' titles and the titles of their range dialogs.
#define IDS_BIRTHDAY_RANGE_TITLE     1101
#define IDS_FIRST_VISIT_RANGE_TITLE  1103
#define IDS_LAST_VISIT_RANGE_TITLE   1104
#define IDS_REFERRAL_RANGE_TITLE     1106
#define IDS_PAYMENT_RANGE_TITLE      1107
#define IDS_BIRTHDAY_LETTERS         1122
#define IDS_CONTINUING_CARE_LETTERS  1123
#define IDS_REFERRAL_LETTERS         1124
#define IDS_WELCOME_LETTERS          1125
#define IDS_INACTIVE_LETTERS         1126
#define IDS_COLLECTION_LETTERS       1127
#define IDS_MISC_LETTERS             1128

#endif
