/*
 * Works out a dialog's new top-left corner in screen coordinates and moves it there, leaving size,
 * stacking order and activation alone. CenterOnOwner places it relative to another window;
 * KeepOnWorkArea corrects whatever position it already has, so centring has to come first where
 * both are used. Neither keeps state between calls.
 */
#include "ui/placement.h"

void CenterOnOwner(HWND dialog, HWND owner) {
    RECT area{};
    if (owner == nullptr || !GetClientRect(owner, &area)) return;
    // GetClientRect counts from the owner's own corner, so both corners are mapped to the screen
    // coordinates GetWindowRect uses.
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

namespace {

// The start of a span of `length` moved into [low, high): inside when it fits, else at low.
LONG StartWithin(LONG start, LONG length, LONG low, LONG high) {
    // For a span 0 to 1040, start 900 with length 300 gives 740; length 1100 gives 0.
    if (length >= high - low || start < low) return low;
    return start + length > high ? high - length : start;
}

}  // namespace

void KeepOnWorkArea(HWND dialog) {
    RECT own{};
    if (!GetWindowRect(dialog, &own)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT &work = monitor.rcWork;
    const LONG left = StartWithin(own.left, own.right - own.left, work.left, work.right);
    const LONG top = StartWithin(own.top, own.bottom - own.top, work.top, work.bottom);
    if (left == own.left && top == own.top) return;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
