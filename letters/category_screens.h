// The letter category screens (Birthday, Continuing Care, Referral, Collection, Inactive Patient,
// Welcome, Misc): each lists its category's letter definitions and runs them.
#pragma once

#include <windows.h>

#include <cstdint>

// Runs the screen of `category` (a LetterCategory value) modally, owned by `owner`; returns when
// the user closes it. An unknown category opens nothing.
void OpenCategoryScreen(HWND owner, HINSTANCE instance, int16_t category);
