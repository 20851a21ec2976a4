// The application shell: start-up steps, the main window and the letters menu.
#pragma once

#include <windows.h>

// Window classes and messages of a running copy, as other modules of the suite use them.
constexpr wchar_t kMainWindowClass[] = L"QueryTVS";
constexpr wchar_t kMainWindowTitle[] = L"Letters";
constexpr wchar_t kReportWindowClass[] = L"Rpt";
constexpr wchar_t kSingleInstanceMutex[] = L"TolvaneQueryMutex";
constexpr WORD kCommandSwitchPatient = 570;  // WM_COMMAND, lParam = patient identifier
constexpr WORD kCommandEndProgram = 104;     // WM_COMMAND
constexpr UINT kMessageRaiseMenu = WM_USER + 100;  // 1124

void RegisterWindowClasses(HINSTANCE instance);
// 1 when a front screen was run (the message loop then ends the program), 0 when start-up failed.
int InitInstance(HINSTANCE instance, int showCommand);
// Non-zero when the practice database is open and the shared session started.
int OpenPracticeDatabase();

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the modal letters menu "DLG_SELECT" owned by `owner`; returns when the user closes it:
// ui::kDialogOk for E&XIT, ui::kDialogCancelled for the close box, ui::kDialogNotCreated when the
// menu could not be shown.
int RunLettersMenu(HWND owner);
