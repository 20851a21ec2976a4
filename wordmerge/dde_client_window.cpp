// Temporary: the DDE client conversation replaces this file. Until then the class is registered
// with a window procedure that does nothing of its own.
#include "dde_client_window.h"

LRESULT CALLBACK ClientDDEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}
