/* Control numbers of the progress window "DLG_ABORT_ABORT" (template in resources/letters.rc).
 * #define lines only: the resource compiler reads this header too. */
#ifndef QUERY_PROGRESS_WINDOW_IDS_H
#define QUERY_PROGRESS_WINDOW_IDS_H

#define IDC_ABORT_BUTTON          101
#define IDC_ABORT_LOWER_LINE      102
#define IDC_ABORT_UPPER_LINE      103

#endif
