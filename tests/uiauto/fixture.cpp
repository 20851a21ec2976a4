// uiauto_fixture.exe: the program the uiauto test drives from another process.
//   uiauto_fixture --stdin    reads its standard input and ends with the number of bytes read.
//   uiauto_fixture WORDS      shows the dialog "uiauto fixture WORDS"; the status line starts as
//                             the variable UIAUTO_GREETING; "Ask..." asks an OK/Cancel question
//                             and shows the answer; OK ends with the number typed in the edit.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "fixture_ids.h"

namespace {

int askCount = 0;

void FillControls(HWND dialog) {
    for (const wchar_t *line : {L"first", L"second", L"third"}) {
        SendDlgItemMessageW(dialog, IDC_FIXTURE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    for (const wchar_t *line : {L"red", L"green"}) {
        SendDlgItemMessageW(dialog, IDC_FIXTURE_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    wchar_t greeting[128] = {};
    GetEnvironmentVariableW(L"UIAUTO_GREETING", greeting, 128);
    SetDlgItemTextW(dialog, IDC_FIXTURE_STATUS, greeting);
}

void Ask(HWND dialog) {
    std::wstring question = L"Pressed " + std::to_wstring(++askCount);
    int answer = MessageBoxW(dialog, question.c_str(), L"Fixture question", MB_OKCANCEL);
    SetDlgItemTextW(dialog, IDC_FIXTURE_STATUS, (L"answer " + std::to_wstring(answer)).c_str());
}

INT_PTR CALLBACK FixtureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const wchar_t *words = reinterpret_cast<const wchar_t *>(lParam);
        SetWindowTextW(dialog, (std::wstring(L"uiauto fixture ") + words).c_str());
        FillControls(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FIXTURE_ASK:
            if (HIWORD(wParam) == BN_CLICKED) Ask(dialog);
            return TRUE;
        case IDC_FIXTURE_DISABLED:
            SetDlgItemTextW(dialog, IDC_FIXTURE_STATUS, L"disabled button pressed");
            return TRUE;
        case IDOK: {
            wchar_t typed[32] = {};
            GetDlgItemTextW(dialog, IDC_FIXTURE_EDIT, typed, 32);
            EndDialog(dialog, wcstol(typed, nullptr, 10));
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

int CountStandardInput() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD read = 0;
    int total = 0;
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) total += static_cast<int>(read);
    return total;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    if (wcscmp(commandLine, L"--stdin") == 0) return CountStandardInput();
    return static_cast<int>(
        DialogBoxParamW(instance, L"FIXTURE", nullptr, FixtureProc, reinterpret_cast<LPARAM>(commandLine)));
}
