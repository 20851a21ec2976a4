// Control numbers of the payment-agreement filter "DLG_QRY_SELECT_PAY_AGREEMENT" (template in
// list_criteria.rc). #define lines only: the resource compiler reads this header too.
#ifndef CRITERIA_AGREEMENT_CRITERIA_IDS_H
#define CRITERIA_AGREEMENT_CRITERIA_IDS_H

#define IDC_AGR_DATE_FROM        1300
#define IDC_AGR_DATE_TO          1301
#define IDC_AGR_BALANCE_FROM     1302
#define IDC_AGR_BALANCE_TO       1303
#define IDC_AGR_PAYMENTS_FROM    1304
#define IDC_AGR_PAYMENTS_TO      1305
#define IDC_AGR_MONTHLY          1306
#define IDC_AGR_SEMI_MONTHLY     1307
#define IDC_AGR_BI_WEEKLY        1308
#define IDC_AGR_WEEKLY           1309
#define IDC_AGR_MISSED_0         1003
#define IDC_AGR_MISSED_1         1004
#define IDC_AGR_MISSED_2         1005
#define IDC_AGR_MISSED_3         1006
#define IDC_AGR_MISSED_NONE      1007
#define IDC_AGR_CLEAR            922

#endif
