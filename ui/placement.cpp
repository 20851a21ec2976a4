#include "ui/placement.h"

void CenterOnOwner(HWND dialog, HWND owner) {
    RECT area{};
    if (owner == nullptr || !GetClientRect(owner, &area)) return;
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT *>(&area), 2);
    RECT own{};
    GetWindowRect(dialog, &own);
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    const LONG areaWidth = area.right - area.left;
    const LONG areaHeight = area.bottom - area.top;
    const LONG left = width > areaWidth ? area.left : area.left + (areaWidth - width) / 2;
    const LONG top = height > areaHeight ? area.top : area.top + (areaHeight - height) / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
