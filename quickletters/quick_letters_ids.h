/* Control numbers of the quick-letters screen "DLG_QUICKLETTER" and of its two letter dialogs
 * "DLG_QLTR_NEW" and "DLG_QLTR_EDIT". Read by the resource compiler as well. */
#ifndef QUICKLETTERS_QUICK_LETTERS_IDS_H
#define QUICKLETTERS_QUICK_LETTERS_IDS_H

/* DLG_QUICKLETTER */
#define IDC_QLTR_SWITCH_PATIENT   570  /* hidden: the forwarded patient change arrives as its command */
#define IDC_QLTR_LIST             571
#define IDC_QLTR_PRINT            572
#define IDC_QLTR_NEW              573
#define IDC_QLTR_EDIT             574
#define IDC_QLTR_DELETE           575
#define IDC_QLTR_BUILD_VIEW       576
#define IDC_QLTR_OPEN_TEMPLATE    852
#define IDC_QLTR_CLOSE            2    /* IDCANCEL */

/* DLG_QLTR_NEW and DLG_QLTR_EDIT */
#define IDC_QLTR_NEW_NAME         578
#define IDC_QLTR_NEW_TEMPLATE     579
#define IDC_QLTR_EDIT_NAME        580
#define IDC_QLTR_EDIT_TEMPLATE    581
#define IDC_QLTR_PRIVACY_NONE     1002
#define IDC_QLTR_PRIVACY_PATIENTS 1003
#define IDC_QLTR_PRIVACY_REFERRED 1004

#endif
