// Program-wide state of Letters.exe, set at start-up and read by the screens.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int kDataPathSize = 259;

extern HINSTANCE appInstance;        // loads dialogs and strings
extern int32_t quickLetterPatientId; // patient of the command line's ID token, 0 when none
extern bool quickLetterMode;         // true exactly when quickLetterPatientId is not 0
extern HWND mainWindow;              // the hidden main window ("QueryTVS", "Letters")
extern HWND lettersMenuWindow;       // the letters menu while it is open, for message 1124
extern HWND reportWindow;            // the "Rpt" window the menu was placed by, 0 when none
extern HWND quickLettersWindow;      // the quick-letters screen while it is open (it sets this),
                                     // the target of a forwarded patient change (command 570)
extern char dataPath[kDataPathSize]; // practice database location from the host library
