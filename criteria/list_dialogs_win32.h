// What the list criteria dialogs share on the screen: their resources, their message boxes, the
// wait cursor and the multiple-selection lists they fill and read. Windows build only.
#ifndef CRITERIA_LIST_DIALOGS_WIN32_H
#define CRITERIA_LIST_DIALOGS_WIN32_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace criteria {

// The module that holds the criteria templates: the program itself.
HINSTANCE Resources();

// The program's own boxes, with their literal texts and captions.
void ShowWarning(HWND owner, const char *text, const char *caption);  // exclamation icon
void ShowError(HWND owner, const char *text, const char *caption);    // error icon
void ShowNotice(HWND owner, const char *text, const char *caption);   // plain OK box

// Placed relative to its parent the way the suite places its dialogs (placement code 10).
void PlaceByParent(HWND dialog);

// The wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { Restore(); }
    void Restore() {
        if (restore_) SetCursor(previous_);
        restore_ = false;
    }
    // The cursor stays the wait cursor when the object goes.
    void Keep() { restore_ = false; }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    HCURSOR previous_;
    bool restore_ = true;
};

// A list that does not redraw while it is being filled, redrawn when the object goes.
class ListRedrawPause {
public:
    ListRedrawPause(HWND dialog, int list);
    ~ListRedrawPause();
    ListRedrawPause(const ListRedrawPause &) = delete;
    ListRedrawPause &operator=(const ListRedrawPause &) = delete;

private:
    HWND list_;
};

// ---- Reading lists from the database ----

// A read that met a record another station holds: the library's 42, or 160 from a set.
bool HeldElsewhere(int16_t result);
// Such a read is tried again up to this many attempts in all. The database keeps its place on a
// held record, so a further read would only meet it again: the list ends there.
constexpr int kHeldReadAttempts = 6;

template <typename Read>
int16_t ReadWhileHeld(Read read) {
    int16_t result = read();
    for (int attempt = 1; HeldElsewhere(result) && attempt < kHeldReadAttempts; ++attempt) result = read();
    return result;
}

// ---- Multiple-selection lists ----

// Adds a line; -1 when the list refused it.
int AddLine(HWND dialog, int list, const std::string &text);
// false when the list refused the item data.
bool SetLineData(HWND dialog, int list, int line, LPARAM data);
std::vector<std::string> ListLines(HWND dialog, int list);
std::vector<bool> SelectedLines(HWND dialog, int list);
// Changes the selection of the lines whose state differs from `before`.
void ShowSelection(HWND dialog, int list, const std::vector<bool> &before, const std::vector<bool> &after);
void SelectEveryLine(HWND dialog, int list, bool selected);
int CaretLine(HWND dialog, int list);
// The item data of the selected lines, in list order.
std::vector<LPARAM> SelectedData(HWND dialog, int list);
// More than the limit selected: deselects the line under the caret and answers true.
bool UndoSelectionOverLimit(HWND dialog, int list);

}  // namespace criteria

#endif
