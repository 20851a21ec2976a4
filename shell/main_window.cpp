// The hidden main window: it never shows anything, it carries the messages through which other
// modules of the suite talk to a running copy (switch patient, raise the menu, end the program).
#include "app_state.h"
#include "db/access_layer.h"
#include "shell.h"

namespace {

void ForwardPatientChange(LPARAM patientId) {
    if (patientId != 0 && quickLettersWindow != nullptr && IsWindow(quickLettersWindow)) {
        PostMessageW(quickLettersWindow, WM_COMMAND, kCommandSwitchPatient, patientId);
    }
}

void RaiseLettersMenu() {
    if (quickLetterMode || lettersMenuWindow == nullptr || !IsWindow(lettersMenuWindow)) return;
    if (IsIconic(lettersMenuWindow)) {
        ShowWindow(lettersMenuWindow, SW_SHOWNORMAL);
    } else {
        // Wine leaves the order alone when the window to bring up is already the active one, so
        // the menu is put on top first; BringWindowToTop then activates it as on Windows.
        SetWindowPos(lettersMenuWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        BringWindowToTop(lettersMenuWindow);
    }
}

LRESULT OnCommand(HWND window, WORD command, LPARAM lParam) {
    if (command == kCommandEndProgram) {
        DestroyWindow(window);
    } else if (command == kCommandSwitchPatient) {
        ForwardPatientChange(lParam);
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(window, &client);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND:
        return OnCommand(window, LOWORD(wParam), lParam);
    case WM_SIZE:
    case WM_SYSCOLORCHANGE:
        return 0;
    case kMessageRaiseMenu:
        RaiseLettersMenu();
        return 0;
    case WM_DESTROY:
        DBL_EndSession();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
