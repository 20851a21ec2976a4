// Control numbers of the prescription filter "DLG_QRY_RX" (template in list_criteria.rc).
// #define lines only: the resource compiler reads this header too.
#ifndef CRITERIA_PRESCRIPTION_CRITERIA_IDS_H
#define CRITERIA_PRESCRIPTION_CRITERIA_IDS_H

#define IDC_RX_FROM              920
#define IDC_RX_TO                921
#define IDC_RX_CLEAR             922
#define IDC_RX_ALL               1008
#define IDC_RX_LIST              1009

#endif
