// The letters menu "DLG_SELECT": one button per letter category, each guarded by its access right.
#include "app_state.h"
#include "letters/category_screens.h"
#include "letters_menu_ids.h"
#include "shell.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

constexpr int16_t kPlaceAtReference = 11;  // TLV_PositionWindow: at the reference's corner

struct MenuEntry {
    WORD control;
    int16_t right;     // access right checked before the screen opens
    int16_t category;  // LetterCategory of the screen
};

constexpr MenuEntry kMenuEntries[] = {
    {IDC_MENU_BIRTHDAY, 132, 8},         {IDC_MENU_CONTINUING_CARE, 134, 9},
    {IDC_MENU_REFERRAL, 139, 10},        {IDC_MENU_COLLECTION, 133, 13},
    {IDC_MENU_INACTIVE_PATIENT, 137, 12}, {IDC_MENU_WELCOME, 140, 11},
    {IDC_MENU_MISC, 138, 7},
};

const MenuEntry *FindMenuEntry(WORD control) {
    for (const MenuEntry &entry : kMenuEntries) {
        if (entry.control == control) return &entry;
    }
    return nullptr;
}

// The menu edits nothing, so the opener hands it no data and gets none back. What it keeps while
// it is open is program-wide: lettersMenuWindow (for message 1124) and reportWindow.
struct LettersMenuData {};

struct LettersMenu : ui::Screen<LettersMenuData> {
    static constexpr const wchar_t *kTemplate = L"DLG_SELECT";

    static bool OnInit(HWND menu, Data &) {
        lettersMenuWindow = menu;
        reportWindow = FindWindowW(kReportWindowClass, nullptr);
        if (reportWindow != nullptr) TLV_PositionWindow(menu, reportWindow, kPlaceAtReference);
        ui::FocusControl(menu, IDC_MENU_BIRTHDAY);
        return false;  // the focus is set already
    }

    // A category button, for a plain click only, when the user holds the category's right.
    static void OnCommand(HWND menu, Data &, WORD control, WORD notification) {
        const MenuEntry *entry = FindMenuEntry(control);
        if (entry == nullptr || notification != BN_CLICKED) return;
        if (TLV_CheckAccess(menu, entry->right, 0) == 1) OpenCategoryScreen(menu, appInstance, entry->category);
    }

    // E&XIT (IDOK) and the close box (IDCANCEL) close the menu; either way it forgets both windows.
    static void OnDestroy(HWND, Data &) {
        reportWindow = nullptr;
        lettersMenuWindow = nullptr;
    }
};

}  // namespace

int RunLettersMenu(HWND owner) {
    LettersMenuData nothing;
    return ui::RunModal<LettersMenu>(appInstance, owner, nothing);
}
