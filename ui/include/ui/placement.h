// Where a dialog opens (Windows build only; nothing of the program).
#ifndef UI_PLACEMENT_H
#define UI_PLACEMENT_H

#include <windows.h>

// Centres the dialog over the owner's client area; where the dialog is larger than that area in a
// direction, it is aligned to the area's top or left edge instead. Without an owner the dialog
// stays where it is.
void CenterOnOwner(HWND dialog, HWND owner);

// Moves the dialog, where it reaches past the work area of its monitor (the screen less the task
// bar), back inside it; a dialog larger than the work area is aligned to its top or left edge, so
// that the caption and the first controls can always be reached.
void KeepOnWorkArea(HWND dialog);

#endif
