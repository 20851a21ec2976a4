#include "query/progress_window_win32.h"

#include "query/progress_window_ids.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"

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

struct ProgressDialog : ui::Screen<ProgressWindowData> {
    static constexpr const wchar_t *kTemplate = L"DLG_ABORT_ABORT";
    static constexpr bool kModeless = true;

    static bool OnInit(HWND window, Data &data) {
        data.window = window;
        TLV_PositionWindow(window, data.owner, data.placementCode);
        SetWindowTextA(window, data.title.c_str());
        SetTimer(window, kRedrawTimer, kRedrawPeriodMs, nullptr);
        return true;
    }

    static bool OnTimer(HWND window, Data &, UINT_PTR timer) {
        if (timer != kRedrawTimer) return false;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return true;
    }

    // Abort asks first; OK stops the run and takes the window away.
    static void OnCommand(HWND window, Data &data, WORD control, WORD notification) {
        if (control != IDC_ABORT_BUTTON || notification != BN_CLICKED) return;
        const int answer = MessageBoxA(window, kConfirmText, kConfirmCaption, MB_ICONINFORMATION | MB_OKCANCEL);
        if (answer != IDOK || data.window == nullptr) return;  // the window may have gone meanwhile
        data.aborted = true;
        DestroyWindow(data.window);
    }

    // However the window goes (a confirmed abort, its owner closing), its handle is not used again.
    static void OnDestroy(HWND window, Data &data) {
        KillTimer(window, kRedrawTimer);
        if (data.window == window) data.window = nullptr;
    }
};

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE resources) : resources_(resources) {}

ProgressWindow::~ProgressWindow() {
    if (data_.window != nullptr || data_.owner != nullptr) Close(data_.owner);
}

int16_t ProgressWindow::Open(ProgressOwner owner, const char *title, int16_t placementFlag) {
    if (data_.window != nullptr || data_.owner != nullptr) Close(data_.owner);  // one window at a time
    data_.aborted = false;
    data_.owner = static_cast<HWND>(owner);
    data_.placementCode = placementFlag == kProgressPlaceOverOwner ? kPlacementOverOwner : kPlacementOther;
    data_.title = title != nullptr && title[0] != '\0' ? title : kDefaultTitle;

    data_.window = ui::OpenModeless<ProgressDialog>(resources_, data_.owner, data_);
    if (data_.window == nullptr) {
        Close(owner);
        return 0;
    }
    ui::EnableControl(data_.window, IDC_ABORT_BUTTON, data_.abortEnabled);
    ui::ShowControl(data_.window, IDC_ABORT_BUTTON, data_.abortEnabled);
    if (data_.owner != nullptr) EnableWindow(data_.owner, FALSE);
    return 1;
}

void ProgressWindow::SetText(const char *text, int16_t line) {
    if (data_.window == nullptr) return;
    const int control = line == kProgressUpperLine ? IDC_ABORT_UPPER_LINE : IDC_ABORT_LOWER_LINE;
    ui::SetControlText(data_.window, control, text != nullptr ? text : "");
}

int16_t ProgressWindow::Aborted() {
    MSG message;
    for (int passed = 0; !data_.aborted && passed < kMessageBudget; ++passed) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
        if (message.message == WM_QUIT) {
            // Not ours to take: put it back for the program's own loop once the run is over.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (data_.window != nullptr && IsDialogMessageW(data_.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return data_.aborted ? 1 : 0;
}

void ProgressWindow::Close(ProgressOwner owner) {
    // The owner first, so that it, not some other program, becomes active when the window goes.
    if (owner != nullptr) EnableWindow(static_cast<HWND>(owner), TRUE);
    // After a confirmed abort the window is gone already and its handle forgotten.
    if (!data_.aborted && data_.window != nullptr) DestroyWindow(data_.window);
    data_.window = nullptr;
    data_.owner = nullptr;
}
