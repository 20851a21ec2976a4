// Temporary: stands in for the quick-letters screen until it is built; returns at once.
#include "quick_letters.h"

void RunQuickLetters(HWND, HINSTANCE, int32_t) {}
