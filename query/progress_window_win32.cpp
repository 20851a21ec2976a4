#include "query/progress_window_win32.h"

#include "resource.h"
#include "tlv32.h"

namespace {

constexpr UINT_PTR kRedrawTimer = 1;
constexpr UINT kRedrawPeriodMs = 2000;
// Messages passed per call: enough to keep the window painted and the button answering, few
// enough that a flood of input cannot hold the run up.
constexpr int kMessageBudget = 100;

constexpr char kDefaultTitle[] = "ABORT";
constexpr char kConfirmText[] = "Abort Procedure?";
constexpr char kConfirmCaption[] = "ABORT";

// Placement codes of TLV_PositionWindow.
constexpr int16_t kPlacementOverOwner = 10;
constexpr int16_t kPlacementOther = 11;

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE resources) : resources_(resources) {}

ProgressWindow::~ProgressWindow() {
    if (window_ != nullptr || owner_ != nullptr) Close(owner_);
}

int16_t ProgressWindow::Open(ProgressOwner owner, const char *title, int16_t placementFlag) {
    if (window_ != nullptr || owner_ != nullptr) Close(owner_);  // one progress window at a time
    aborted_ = false;
    owner_ = static_cast<HWND>(owner);
    placementCode_ = placementFlag == kProgressPlaceOverOwner ? kPlacementOverOwner : kPlacementOther;
    title_ = title != nullptr && title[0] != '\0' ? title : kDefaultTitle;

    window_ = CreateDialogParamW(resources_, L"DLG_ABORT_ABORT", owner_, DialogProcedure,
                                 reinterpret_cast<LPARAM>(this));
    if (window_ == nullptr) {
        Close(owner);
        return 0;
    }
    HWND abortButton = GetDlgItem(window_, IDC_ABORT_BUTTON);
    EnableWindow(abortButton, abortEnabled_ ? TRUE : FALSE);
    ShowWindow(abortButton, abortEnabled_ ? SW_SHOW : SW_HIDE);
    if (owner_ != nullptr) EnableWindow(owner_, FALSE);
    return 1;
}

void ProgressWindow::SetText(const char *text, int16_t line) {
    if (window_ == nullptr) return;
    int control = line == kProgressUpperLine ? IDC_ABORT_UPPER_LINE : IDC_ABORT_LOWER_LINE;
    SetDlgItemTextA(window_, control, text != nullptr ? text : "");
}

int16_t ProgressWindow::Aborted() {
    MSG message;
    for (int passed = 0; !aborted_ && passed < kMessageBudget; ++passed) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
        if (message.message == WM_QUIT) {
            // Not ours to take: put it back for the program's own loop once the run is over.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (window_ != nullptr && IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return aborted_ ? 1 : 0;
}

void ProgressWindow::Close(ProgressOwner owner) {
    // The owner first, so that it, not some other program, becomes active when the window goes.
    if (owner != nullptr) EnableWindow(static_cast<HWND>(owner), TRUE);
    // After a confirmed abort the window is gone already and its handle forgotten.
    if (!aborted_ && window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    owner_ = nullptr;
}

void ProgressWindow::OnInit(HWND window) {
    TLV_PositionWindow(window, owner_, placementCode_);
    SetWindowTextA(window, title_.c_str());
    SetTimer(window, kRedrawTimer, kRedrawPeriodMs, nullptr);
}

void ProgressWindow::OnAbortPressed() {
    int answer = MessageBoxA(window_, kConfirmText, kConfirmCaption, MB_ICONINFORMATION | MB_OKCANCEL);
    if (answer != IDOK || window_ == nullptr) return;
    aborted_ = true;
    DestroyWindow(window_);
}

INT_PTR CALLBACK ProgressWindow::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *self = reinterpret_cast<ProgressWindow *>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
        self->OnInit(window);
        return TRUE;
    }
    auto *self = reinterpret_cast<ProgressWindow *>(GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    switch (message) {
    case WM_TIMER:
        if (wParam != kRedrawTimer) return FALSE;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_ABORT_BUTTON || HIWORD(wParam) != BN_CLICKED) return FALSE;
        self->OnAbortPressed();
        return TRUE;
    case WM_DESTROY:
        KillTimer(window, kRedrawTimer);
        // However the window goes (a confirmed abort, its owner closing), its handle is not used again.
        if (self->window_ == window) self->window_ = nullptr;
        SetWindowLongPtrW(window, DWLP_USER, 0);
        return TRUE;
    }
    return FALSE;
}
