// Control numbers of the fee-schedule filter "DLG_QRY_SELECT_FEE_SCHEDULE" (template in
// list_criteria.rc). #define lines only: the resource compiler reads this header too.
#ifndef CRITERIA_FEE_SCHEDULE_CRITERIA_IDS_H
#define CRITERIA_FEE_SCHEDULE_CRITERIA_IDS_H

#define IDC_FEE_PROVIDER_DEFAULT 1200
#define IDC_FEE_PLAN_DEFAULT     1201
#define IDC_FEE_PATIENT_DEFAULT  1202
#define IDC_FEE_HIDDEN_FROM      1203  /* hidden and disabled */
#define IDC_FEE_HIDDEN_TO        1204  /* hidden and disabled */
#define IDC_FEE_SCHEDULES        1205
#define IDC_FEE_CLEAR            922

#endif
