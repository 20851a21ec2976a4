/*
 * Wraps dialog control operations in plain functions that find the control by its number, so
 * callers handle strings, line numbers and item data instead of messages. List and combo functions
 * go through Send, which fixes the ANSI form of the message call, and both read their lines
 * through LineText with their own pair of messages. No state is kept here: every call asks the
 * control itself, so line numbers are valid only until lines are added or removed. Failures come
 * back as values, such as an empty string or a negative line, never as exceptions of these
 * functions' own.
 */
#include "ui/controls.h"

#include <cstring>

namespace ui {

namespace {

LRESULT Send(HWND dialog, int control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageA(dialog, control, message, wParam, lParam);
}

// A line's text through the list's or the combo's own length and text messages.
std::string LineText(HWND dialog, int control, int line, UINT lengthMessage, UINT textMessage) {
    // LB_ERR and CB_ERR are both -1, so one test covers a line that does not exist in either kind
    // of control.
    const LRESULT length = Send(dialog, control, lengthMessage, WPARAM(line));
    if (length < 0) return std::string();
    // The control writes a terminating zero after the text, so a line of 5 characters needs a
    // buffer of 6. The resize below drops it again.
    std::string text(size_t(length) + 1, '\0');
    const LRESULT copied = Send(dialog, control, textMessage, WPARAM(line), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied < 0 ? 0 : size_t(copied));
    return text;
}

}  // namespace

void EnableControl(HWND dialog, int control, bool enabled) { EnableWindow(GetDlgItem(dialog, control), enabled); }
void ShowControl(HWND dialog, int control, bool shown) {
    ShowWindow(GetDlgItem(dialog, control), shown ? SW_SHOW : SW_HIDE);
}
void FocusControl(HWND dialog, int control) { SetFocus(GetDlgItem(dialog, control)); }

// The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
bool IsChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }
void SetChecked(HWND dialog, int control, bool checked) {
    CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

std::string ControlText(HWND dialog, int control) {
    const HWND item = GetDlgItem(dialog, control);
    const int length = GetWindowTextLengthA(item);
    // A missing control reports length 0 and copies nothing, which gives an empty string.
    std::string text(size_t(length) + 1, '\0');
    const int copied = GetWindowTextA(item, &text[0], length + 1);
    text.resize(size_t(copied));
    return text;
}

void SetControlText(HWND dialog, int control, const std::string &text) { SetDlgItemTextA(dialog, control, text.c_str()); }

// The limit applies to what the user enters, not to text set by the program, so CopyControlText
// still cuts to the field's size. A limit of 0 means the control's maximum, not an empty edit.
void LimitEditText(HWND dialog, int control, size_t characters) { Send(dialog, control, EM_LIMITTEXT, characters); }

// With size 32, a text of 40 characters is cut to 31 and the zero goes to field[31]. Bytes after
// the terminator keep their former values. A size of 0 writes nothing, since size - 1 would wrap
// around to a huge number.
void CopyControlText(HWND dialog, int control, char *field, size_t size) {
    if (size == 0) return;
    const std::string text = ControlText(dialog, control);
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// In a sorted list the new line may land anywhere, so the data is attached to the line number the
// control returned. A negative result (LB_ERR or LB_ERRSPACE) is passed on, and no data is set.
int ListAdd(HWND dialog, int control, const std::string &text, LPARAM data) {
    const int line = int(Send(dialog, control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (line >= 0) Send(dialog, control, LB_SETITEMDATA, WPARAM(line), data);
    return line;
}
void ListClear(HWND dialog, int control) { Send(dialog, control, LB_RESETCONTENT); }
int ListCount(HWND dialog, int control) { return int(Send(dialog, control, LB_GETCOUNT)); }
std::string ListText(HWND dialog, int control, int line) {
    return LineText(dialog, control, line, LB_GETTEXTLEN, LB_GETTEXT);
}
// A line that does not exist gives LB_ERR, which is -1 and looks the same as stored data of -1.
LPARAM ListData(HWND dialog, int control, int line) { return Send(dialog, control, LB_GETITEMDATA, WPARAM(line)); }
int ListSelection(HWND dialog, int control) {
    const LRESULT line = Send(dialog, control, LB_GETCURSEL);
    return line == LB_ERR ? -1 : int(line);
}
// Line -1 removes the selection.
void SetListSelection(HWND dialog, int control, int line) { Send(dialog, control, LB_SETCURSEL, WPARAM(line)); }
std::vector<int> ListSelections(HWND dialog, int control) {
    const LRESULT count = Send(dialog, control, LB_GETSELCOUNT);
    // A single-selection list answers LB_ERR here, which is treated like no selection.
    if (count <= 0) return {};
    std::vector<int> lines(static_cast<size_t>(count));
    // The control writes straight into the vector, so it must already have room for count numbers;
    // the resize then keeps only those delivered.
    const LRESULT got = Send(dialog, control, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(lines.data()));
    lines.resize(got < 0 ? 0 : size_t(got));
    return lines;
}
// LB_SETSEL takes the flag first and the line second, unlike the other line messages here. It
// works on multiple-selection lists only, and line -1 changes all lines at once.
void SetListLineSelected(HWND dialog, int control, int line, bool selected) {
    Send(dialog, control, LB_SETSEL, selected ? TRUE : FALSE, line);
}

int ComboAdd(HWND dialog, int control, const std::string &text, LPARAM data) {
    const int line = int(Send(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // As in ListAdd, a sorted combo decides the position itself, so the returned line is the one
    // to use.
    if (line >= 0) Send(dialog, control, CB_SETITEMDATA, WPARAM(line), data);
    return line;
}
void ComboClear(HWND dialog, int control) { Send(dialog, control, CB_RESETCONTENT); }
int ComboCount(HWND dialog, int control) { return int(Send(dialog, control, CB_GETCOUNT)); }
std::string ComboText(HWND dialog, int control, int line) {
    return LineText(dialog, control, line, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}
LPARAM ComboData(HWND dialog, int control, int line) { return Send(dialog, control, CB_GETITEMDATA, WPARAM(line)); }
int ComboSelection(HWND dialog, int control) {
    const LRESULT line = Send(dialog, control, CB_GETCURSEL);
    return line == CB_ERR ? -1 : int(line);
}
// Line -1 removes the selection and also clears the combo's edit field.
void SetComboSelection(HWND dialog, int control, int line) { Send(dialog, control, CB_SETCURSEL, WPARAM(line)); }

}  // namespace ui
