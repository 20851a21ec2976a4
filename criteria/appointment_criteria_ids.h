// Control numbers of the appointment filter "DLG_QRY_APPT" (template in list_criteria.rc). #define
// lines only: the resource compiler reads this header too.
#ifndef CRITERIA_APPOINTMENT_CRITERIA_IDS_H
#define CRITERIA_APPOINTMENT_CRITERIA_IDS_H

// "&Date Range": the two dates and what they mean.
#define IDC_APPT_FROM            920
#define IDC_APPT_TO              921
#define IDC_APPT_DATE_RANGE      1000  /* "Appointment Date Range" */
#define IDC_APPT_LAST_MISSED     1001  /* "Last Missed Appt Date Range" */
#define IDC_APPT_NO_DATES        1011  /* "None" */

// "&Search": the kind of patient sought.
#define IDC_APPT_PROSPECTIVE     925
#define IDC_APPT_EXISTING        926
#define IDC_APPT_EXISTING_NONE   927
#define IDC_APPT_UNSCHEDULED     1002

// "Select # of Appts &Missed".
#define IDC_APPT_MISSED_GROUP    1010
#define IDC_APPT_MISSED_0        1003
#define IDC_APPT_MISSED_1        1004
#define IDC_APPT_MISSED_2        1005
#define IDC_APPT_MISSED_3        1006
#define IDC_APPT_MISSED_NONE     1007

// Providers.
#define IDC_APPT_ALL_PROVIDERS   1008
#define IDC_APPT_PROVIDERS       1009

#define IDC_APPT_CLEAR           922

#endif
