// Control numbers of the merge dialog DLG_QRY_PRINT (merging an existing data file). #define
// lines only: the template includes this header too.
#ifndef LETTERS_MERGE_FILES_IDS_H
#define LETTERS_MERGE_FILES_IDS_H

#define IDC_MERGE_DATA_FILE       861
#define IDC_MERGE_TEMPLATE        862
#define IDC_MERGE_VIEW_DATA_FILE  917
#define IDC_MERGE_OK              1   /* IDOK: "Merge" */
#define IDC_MERGE_CANCEL          2   /* IDCANCEL */

#endif
