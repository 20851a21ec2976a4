// Where a dialog opens (Windows build only; nothing of the program).
#ifndef UI_PLACEMENT_H
#define UI_PLACEMENT_H

#include <windows.h>

// Centres the dialog over the owner's client area; where the dialog is larger than that area in a
// direction, it is aligned to the area's top or left edge instead. Without an owner the dialog
// stays where it is.
void CenterOnOwner(HWND dialog, HWND owner);

#endif
