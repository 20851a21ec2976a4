// Control numbers of the uiauto fixture dialog (shared by fixture.rc, fixture.cpp and the test).
#define IDC_FIXTURE_STATUS   100
#define IDC_FIXTURE_EDIT     101
#define IDC_FIXTURE_LIST     102
#define IDC_FIXTURE_COMBO    103
#define IDC_FIXTURE_ASK      104
#define IDC_FIXTURE_DISABLED 105
#define IDC_FIXTURE_CHECK    106
#define IDC_FIXTURE_GROUP    107
