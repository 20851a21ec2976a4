// The letters menu "DLG_SELECT": one button per letter category, each guarded by its access right.
#include "app_state.h"
#include "letters/category_screens.h"
#include "resources/resource.h"
#include "shell.h"
#include "tlv32.h"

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

void OnInitMenu(HWND menu) {
    lettersMenuWindow = menu;
    reportWindow = FindWindowW(kReportWindowClass, nullptr);
    if (reportWindow != nullptr) TLV_PositionWindow(menu, reportWindow, kPlaceAtReference);
    SetFocus(GetDlgItem(menu, IDC_MENU_BIRTHDAY));
}

void OnMenuCommand(HWND menu, WORD control, WORD notification) {
    if (control == IDOK || control == IDCANCEL) {
        reportWindow = nullptr;
        EndDialog(menu, control);
        return;
    }
    const MenuEntry *entry = FindMenuEntry(control);
    if (entry == nullptr || notification != BN_CLICKED) return;
    if (TLV_CheckAccess(menu, entry->right, 0) == 1) OpenCategoryScreen(menu, appInstance, entry->category);
}

INT_PTR CALLBACK LettersMenuProc(HWND menu, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitMenu(menu);
        return FALSE;  // the focus is set already
    case WM_COMMAND:
        OnMenuCommand(menu, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        lettersMenuWindow = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void RunLettersMenu(HWND owner) {
    DialogBoxParamW(appInstance, L"DLG_SELECT", owner, LettersMenuProc, 0);
}
