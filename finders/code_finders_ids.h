/* Controls of the procedure-code finder LB_PROCFIND and of the city and zip finder LB_ZIPCODES
 * (finders.rc). */
#define IDC_PROCFIND_CATEGORIES    1033
#define IDC_PROCFIND_PROCEDURES    1034

#define IDC_ZIPFIND_DELETE         102
#define IDC_ZIPFIND_BY_CITY        106
#define IDC_ZIPFIND_BY_ZIP         107
#define IDC_ZIPFIND_BY_GROUP       154
#define IDC_ZIPFIND_LABEL          157
#define IDC_ZIPFIND_LIST           903
#define IDC_ZIPFIND_EDIT           904
#define IDC_ZIPFIND_LIST_ALL       905
#define IDC_ZIPFIND_NEW            908
