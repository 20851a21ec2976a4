/* Controls of the suite libraries' finder dialog (name_finder.rc). */
#define IDC_NAMEFIND_LABEL    157
#define IDC_NAMEFIND_HEADING  158
#define IDC_NAMEFIND_LIST     903
#define IDC_NAMEFIND_EDIT     904
