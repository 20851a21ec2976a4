/* The test's host dialog of the data-fields page. */
#define IDC_HOST_REFERRER_MODE 100
