// Control numbers of the Create/Merge option dialog DLG_LTR_ASKPRINT. #define lines only: the
// template includes this header too.
#ifndef LETTERS_CREATE_MERGE_OPTIONS_IDS_H
#define LETTERS_CREATE_MERGE_OPTIONS_IDS_H

#define IDC_ASKPRINT_CREATE_AND_MERGE  925
#define IDC_ASKPRINT_CREATE_ONLY       926
#define IDC_ASKPRINT_MERGE_EXISTING    927
#define IDC_ASKPRINT_ADD_TO_JOURNAL    929
#define IDC_ASKPRINT_OK                1   /* IDOK */
#define IDC_ASKPRINT_CANCEL            2   /* IDCANCEL */

#endif
