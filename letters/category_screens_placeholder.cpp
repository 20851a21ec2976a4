// Temporary: stands in for the category screens until they are built; opens nothing.
#include "category_screens.h"

void OpenCategoryScreen(HWND, HINSTANCE, int16_t) {}
