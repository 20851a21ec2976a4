// Control numbers of the medical-alert filter "LB_DLG_MED_ALERT" (template in list_criteria.rc).
// #define lines only: the resource compiler reads this header too.
#ifndef CRITERIA_MEDICAL_ALERT_CRITERIA_IDS_H
#define CRITERIA_MEDICAL_ALERT_CRITERIA_IDS_H

#define IDC_ALERT_CLEAR          902
#define IDC_ALERT_LIST           903

#endif
