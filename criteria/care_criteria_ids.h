// Control numbers of the continuing-care filter "DLG_RECALLRANGE" (template in list_criteria.rc).
// #define lines only: the resource compiler reads this header too.
#ifndef CRITERIA_CARE_CRITERIA_IDS_H
#define CRITERIA_CARE_CRITERIA_IDS_H

#define IDC_CARE_DUE_FROM        590
#define IDC_CARE_DUE_TO          591
#define IDC_CARE_PRIOR_FROM      592
#define IDC_CARE_PRIOR_TO        593
#define IDC_CARE_TYPES           594
#define IDC_CARE_INCLUDE_ALL     595
#define IDC_CARE_WITH_APPT       596
#define IDC_CARE_WITHOUT_APPT    597
#define IDC_CARE_CLEAR           598
#define IDC_CARE_ALL_TYPES       599

#endif
