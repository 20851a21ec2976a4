// Typed helpers for the controls of a dialog, by control number: check boxes, edits and static
// texts, list boxes and combo boxes. Texts are the program's 8-bit texts (the record fields' own
// characters), handed to the controls' ANSI messages.
//
// Windows build only (user interface layer); nothing of the program, so every screen can use it.
#ifndef UI_CONTROLS_H
#define UI_CONTROLS_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

// ---- Any control ----
void EnableControl(HWND dialog, int control, bool enabled);
void ShowControl(HWND dialog, int control, bool shown);
void FocusControl(HWND dialog, int control);

// ---- Check boxes and radio buttons ----
bool IsChecked(HWND dialog, int control);
void SetChecked(HWND dialog, int control, bool checked);

// ---- Edits and static texts ----
std::string ControlText(HWND dialog, int control);
void SetControlText(HWND dialog, int control, const std::string &text);
// The edit takes at most `characters` characters (a record field's room without its terminator).
void LimitEditText(HWND dialog, int control, size_t characters);
// The edit's text into a fixed-size field: at most size - 1 characters, always terminated.
void CopyControlText(HWND dialog, int control, char *field, size_t size);

// ---- List boxes ----
// Each added line may carry a number of the caller's (its item data); lines are counted from 0.
int ListAdd(HWND dialog, int control, const std::string &text, LPARAM data = 0);
void ListClear(HWND dialog, int control);
int ListCount(HWND dialog, int control);
std::string ListText(HWND dialog, int control, int line);
LPARAM ListData(HWND dialog, int control, int line);
// The selected line of a single-selection list, -1 when none.
int ListSelection(HWND dialog, int control);
void SetListSelection(HWND dialog, int control, int line);
// The selected lines of a multiple-selection list, in order.
std::vector<int> ListSelections(HWND dialog, int control);
void SetListLineSelected(HWND dialog, int control, int line, bool selected);

// ---- Combo boxes ----
int ComboAdd(HWND dialog, int control, const std::string &text, LPARAM data = 0);
void ComboClear(HWND dialog, int control);
int ComboCount(HWND dialog, int control);
std::string ComboText(HWND dialog, int control, int line);
LPARAM ComboData(HWND dialog, int control, int line);
int ComboSelection(HWND dialog, int control);  // -1 when none
void SetComboSelection(HWND dialog, int control, int line);

}  // namespace ui

#endif
