// Control numbers of the ui library's test dialog (ui_test.rc).
#define IDC_NOTE_TEXT    101
#define IDC_NOTE_URGENT  102
#define IDC_NOTE_COLOUR  103
#define IDC_NOTE_LIST    104
