/*
 * Gives the program-wide variables their storage; each starts out zero, null, false or empty.
 */
#include "app_state.h"

HINSTANCE appInstance = nullptr;
int32_t quickLetterPatientId = 0;
bool quickLetterMode = false;
HWND mainWindow = nullptr;
HWND lettersMenuWindow = nullptr;
HWND reportWindow = nullptr;
HWND quickLettersWindow = nullptr;
char dataPath[kDataPathSize] = {};
