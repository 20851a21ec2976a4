// Control numbers of the letter editor "DLG_QRY_PATIENT_REPORT_TAB" and its filter page (dialog
// 701). Included by letter_editor.rc and the editor's code, so it holds only #define lines that
// windres understands too.
#ifndef LETTERS_LETTER_EDITOR_IDS_H
#define LETTERS_LETTER_EDITOR_IDS_H

// ---- The frame ----
#define IDC_EDITOR_LETTER_NAME      860
// The frame owns this control and the template name, not the filter page. ReadFilterPage is handed
// the page and has to go through its parent to reach them, so a lookup of 861 on the page itself
// finds nothing.
#define IDC_EDITOR_DATA_FILE        861
// 861 and 862 also number the data file and template controls of the merge dialog. That is no
// clash, because a control number has to be unique only within its own dialog window.
#define IDC_EDITOR_TEMPLATE         862
#define IDC_EDITOR_OPEN_TEMPLATE    852
#define IDC_EDITOR_TABS             700

// ---- The filter page ----
#define IDD_FILTER_PAGE             701

#define IDC_FILTER_NAME_FROM        801
#define IDC_FILTER_NAME_TO          802
#define IDC_FILTER_FIND_FROM        850
#define IDC_FILTER_FIND_TO          851
#define IDC_FILTER_GUARANTORS_ONLY  803
// SyncListAndAll takes the list and its "All" box as two separate numbers, so 804 must be passed
// together with 805. Mixing pairs would couple this list to the billing types' box.
#define IDC_FILTER_PROVIDERS        804
#define IDC_FILTER_ALL_PROVIDERS    805
#define IDC_FILTER_STATUS_PATIENT   806
#define IDC_FILTER_STATUS_INACTIVE  807
#define IDC_FILTER_STATUS_NON_PATIENT 808
#define IDC_FILTER_MALE             809
#define IDC_FILTER_FEMALE           810
#define IDC_FILTER_MARRIED          811
#define IDC_FILTER_SINGLE           812
#define IDC_FILTER_CHILD            813
#define IDC_FILTER_OTHER            814
// Paired with 832 in the same way. FillBillingTypeList takes (page, kind, list) while
// FillProviderList takes (page, list, kind); all are plain ints, so swapped arguments still
// compile.
#define IDC_FILTER_BILLING_TYPES    831
#define IDC_FILTER_ALL_BILLING_TYPES 832
#define IDC_FILTER_AGING_30         843
#define IDC_FILTER_AGING_60         844
#define IDC_FILTER_AGING_90         845
#define IDC_FILTER_AGING_OVER_90    846
#define IDC_FILTER_ZERO_BALANCE     848
#define IDC_FILTER_NEGATIVE_BALANCE 849
#define IDC_FILTER_PRIVACY_GROUP    1001
#define IDC_FILTER_PRIVACY_NONE     1002
#define IDC_FILTER_PRIVACY_PATIENTS 1003
#define IDC_FILTER_PRIVACY_REFERRED 1004

// The summary boxes (read only) and their ">>" buttons.
#define IDC_SUMMARY_APPOINTMENTS    900
// Each ">>" button in this block has its summary box's number plus one, for example 900 and 901,
// or 1100 and 1101. Keep new pairs to that pattern.
#define IDC_EDIT_APPOINTMENTS       901
#define IDC_SUMMARY_BALANCE         829
#define IDC_EDIT_BALANCE            830
#define IDC_SUMMARY_BIRTHDAY        815
#define IDC_EDIT_BIRTHDAY           816
#define IDC_SUMMARY_CITY            876
#define IDC_EDIT_CITY               877
#define IDC_SUMMARY_CONSENT         817
#define IDC_EDIT_CONSENT            818
#define IDC_SUMMARY_CONTINUING_CARE 823
#define IDC_EDIT_CONTINUING_CARE    824
#define IDC_SUMMARY_DENTAL_INS      839
#define IDC_EDIT_DENTAL_INS         840
#define IDC_SUMMARY_EMPLOYER        833
#define IDC_EDIT_EMPLOYER           834
#define IDC_SUMMARY_PAYMENT_PLAN    874
#define IDC_EDIT_PAYMENT_PLAN       875
#define IDC_SUMMARY_FEE_SCHEDULE    703
#define IDC_EDIT_FEE_SCHEDULE       704
// The category screens carry their date-range summary box under the same number as this page, and
// FillFilterPage relies on it. Renumbering such a box means changing those screens too.
#define IDC_SUMMARY_FIRST_VISIT     819
#define IDC_EDIT_FIRST_VISIT        820
#define IDC_SUMMARY_STATEMENT       707
#define IDC_EDIT_STATEMENT          708
#define IDC_SUMMARY_LAST_PAYMENT    827
#define IDC_EDIT_LAST_PAYMENT       828
#define IDC_SUMMARY_LAST_REFERRAL   825
#define IDC_EDIT_LAST_REFERRAL      826
#define IDC_SUMMARY_LAST_VISIT      821
#define IDC_EDIT_LAST_VISIT         822
#define IDC_SUMMARY_MEDICAL_ALERTS  841
#define IDC_EDIT_MEDICAL_ALERTS     842
#define IDC_LABEL_MEDICAL_INS       1010
#define IDC_SUMMARY_MEDICAL_INS     1100
#define IDC_EDIT_MEDICAL_INS        1101
#define IDC_SUMMARY_NOTES           872
#define IDC_EDIT_NOTES              873
#define IDC_SUMMARY_AGREEMENT       709
#define IDC_EDIT_AGREEMENT          710
#define IDC_SUMMARY_PRESCRIPTIONS   711
#define IDC_EDIT_PRESCRIPTIONS      712
#define IDC_SUMMARY_PROCEDURES      898
#define IDC_EDIT_PROCEDURES         899
#define IDC_SUMMARY_REFERRED_BY     835
#define IDC_EDIT_REFERRED_BY        836
#define IDC_SUMMARY_REFERRED_TO     837
#define IDC_EDIT_REFERRED_TO        838
#define IDC_LABEL_ZIP               940
#define IDC_SUMMARY_ZIP             878
#define IDC_EDIT_ZIP                879

// String table: the titles of the criteria dialogs the page opens.
#define IDS_CONSENT_RANGE_TITLE        1102
// String numbers are looked up apart from control numbers, so these need to be unique only within
// the string table.
#define IDS_BALANCE_RANGE_TITLE        1108
#define IDS_PAYMENT_PLAN_RANGE_TITLE   1109
#define IDS_EMPLOYER_RANGE_TITLE       1111
#define IDS_REFERRED_BY_RANGE_TITLE    1112
#define IDS_REFERRED_TO_RANGE_TITLE    1113
#define IDS_DENTAL_INS_RANGE_TITLE     1114
#define IDS_STATEMENT_RANGE_TITLE      1129
#define IDS_MEDICAL_INS_RANGE_TITLE    1131

#endif
