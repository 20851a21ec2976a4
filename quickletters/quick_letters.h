// The quick-letters screen: letters for one patient, with journal entries.
#pragma once

#include <windows.h>

#include <cstdint>

// Runs the quick-letters screen "DLG_QUICKLETTER" for one patient, modally; returns when the user
// closes it. While it is open the screen keeps its window in quickLettersWindow (app_state.h) so
// that the main window can forward patient changes (command 570) to it.
void RunQuickLetters(HWND owner, HINSTANCE instance, int32_t patientId);
