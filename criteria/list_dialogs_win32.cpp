/*
 * Wraps the Win32 messages that the criteria dialogs send to their message boxes and
 * multiple-selection lists. A list is read into plain vectors with one entry per line, the
 * selection limit is decided on such a vector, and only the lines whose state changed are written
 * back to the control. The vectors' indexes are list positions, so they hold only until a line is
 * added or removed.
 */
#include "criteria/list_dialogs_win32.h"

#include <algorithm>

#include "criteria/list_rules.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "ui/controls.h"

namespace criteria {

namespace {

constexpr int16_t kPlaceByParent = 10;  // TLV_PositionWindow
constexpr int16_t kSetHeld = 160;

LRESULT SendToList(HWND dialog, int list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageA(dialog, list, message, wParam, lParam);
}

}  // namespace

bool HeldElsewhere(int16_t result) { return result == TDB_ERR_LOCKED || result == kSetHeld; }

HINSTANCE Resources() { return GetModuleHandleW(nullptr); }

void ShowWarning(HWND owner, const char *text, const char *caption) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

void ShowError(HWND owner, const char *text, const char *caption) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR);
}

void ShowNotice(HWND owner, const char *text, const char *caption) { MessageBoxA(owner, text, caption, MB_OK); }

void PlaceByParent(HWND dialog) { TLV_PositionWindow(dialog, GetParent(dialog), kPlaceByParent); }

// The control is looked up once and its handle kept for the destructor, so the object has to go
// before the dialog does.
ListRedrawPause::ListRedrawPause(HWND dialog, int list) : list_(GetDlgItem(dialog, list)) {
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

ListRedrawPause::~ListRedrawPause() {
    // Drawing goes back on first; the invalidation then repaints what was added while it was off.
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

int AddLine(HWND dialog, int list, const std::string &text) {
    // In a sorted list the answer is the place where the line landed, and a later line may push it
    // down. LB_ERR and LB_ERRSPACE are both negative and both become -1.
    const LRESULT line = SendToList(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return line < 0 ? -1 : int(line);
}

bool SetLineData(HWND dialog, int list, int line, LPARAM data) {
    return SendToList(dialog, list, LB_SETITEMDATA, WPARAM(line), data) != LB_ERR;
}

std::vector<std::string> ListLines(HWND dialog, int list) {
    std::vector<std::string> lines;
    const int count = ui::ListCount(dialog, list);
    for (int line = 0; line < count; ++line) lines.push_back(ui::ListText(dialog, list, line));
    return lines;
}

std::vector<bool> SelectedLines(HWND dialog, int list) {
    // A negative count is taken as 0; converted to size_t unchanged, it would ask for an enormous
    // vector.
    std::vector<bool> selected(size_t(std::max(ui::ListCount(dialog, list), 0)), false);
    for (int line : ui::ListSelections(dialog, list)) {
        if (line >= 0 && size_t(line) < selected.size()) selected[size_t(line)] = true;
    }
    return selected;
}

void ShowSelection(HWND dialog, int list, const std::vector<bool> &before, const std::vector<bool> &after) {
    for (size_t line = 0; line < after.size(); ++line) {
        if (line >= before.size() || before[line] != after[line])
            ui::SetListLineSelected(dialog, list, int(line), after[line]);
    }
}

void SelectEveryLine(HWND dialog, int list, bool selected) {
    // As the line number, -1 addresses the whole list in one message.
    SendToList(dialog, list, LB_SETSEL, selected ? TRUE : FALSE, -1);
}

int CaretLine(HWND dialog, int list) { return int(SendToList(dialog, list, LB_GETCARETINDEX)); }

std::vector<LPARAM> SelectedData(HWND dialog, int list) {
    std::vector<LPARAM> data;
    for (int line : ui::ListSelections(dialog, list)) data.push_back(ui::ListData(dialog, list, line));
    return data;
}

bool UndoSelectionOverLimit(HWND dialog, int list) {
    const std::vector<bool> before = SelectedLines(dialog, list);
    std::vector<bool> after = before;
    // The :: reaches the rule in list_rules; unqualified, the name would find this function, which
    // takes no vector.
    if (!::UndoSelectionOverLimit(after, CaretLine(dialog, list))) return false;
    ShowSelection(dialog, list, before, after);
    return true;
}

}  // namespace criteria
