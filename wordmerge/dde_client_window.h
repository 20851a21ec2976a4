// Window procedure of the hidden DDE client window (class "ClientDDEWndClass").
#pragma once

#include <windows.h>

LRESULT CALLBACK ClientDDEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
