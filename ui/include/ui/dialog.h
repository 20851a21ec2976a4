// One way to write a screen: a data struct per dialog, a screen struct of handlers over it, and an
// opener. The dialog procedure is shared (DialogProcedure below): it keeps the data's address with
// the window and dispatches to the screen's handlers, so that no screen keeps state in globals or
// writes a procedure of its own.
//
//   // What the opener fills and gets back.
//   struct RecallRangeData { int16_t fromMonth = 0, toMonth = 0; };
//
//   struct RecallRangeDialog : ui::Screen<RecallRangeData> {
//       static constexpr const wchar_t *kTemplate = L"DLG_RECALL_RANGE";
//       static bool OnInit(HWND dialog, Data &data);    // the controls from the data
//       static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification);
//       static bool OnOk(HWND dialog, Data &data);      // the controls into the data; false stays open
//   };
//
//   int OpenRecallRange(HWND owner, RecallRangeData &range) {
//       return ui::RunModal<RecallRangeDialog>(appInstance, owner, range);
//   }
//
// A modal screen works on a copy of the data: OK (IDOK, after OnOk agreed) hands the copy back,
// Cancel (IDCANCEL, the close box, Escape) discards it. The opener answers kDialogOk,
// kDialogCancelled or kDialogNotCreated (the program's convention: above 0 is success, 0 no change,
// below 0 no dialog). A modeless screen (kModeless) works on the opener's data itself, which must
// outlive the window; IDOK and IDCANCEL reach its OnCommand like any other control.
//
// Control numbers live in one header per dialog beside its code (#define lines only, so that the
// resource compiler reads it too); docs/screens.md shows a whole screen and its UI test.
//
// Windows build only (user interface layer); nothing of the program, so every screen can use it.
#ifndef UI_DIALOG_H
#define UI_DIALOG_H

#include <windows.h>

namespace ui {

constexpr int kDialogOk = 1;
constexpr int kDialogCancelled = 0;
constexpr int kDialogNotCreated = -1;

// The handlers a screen does not write itself. A screen derives from Screen<its data> and hides
// those it needs with its own static functions of the same signature.
template <class DataType>
struct Screen {
    using Data = DataType;
    static constexpr bool kModeless = false;

    // true lets the dialog manager focus the first control; false when OnInit set the focus.
    static bool OnInit(HWND, Data &) { return true; }
    // Every WM_COMMAND but a modal screen's IDOK and IDCANCEL.
    static void OnCommand(HWND, Data &, WORD /*control*/, WORD /*notification*/) {}
    // A command whose lParam carries a value rather than a control's window (a command another
    // window posts): true when the screen took it, else it goes on to OnCommand.
    static bool OnCommandValue(HWND, Data &, WORD /*control*/, LPARAM /*value*/) { return false; }
    // Copies the controls into the data; false keeps the dialog open (a field was refused).
    static bool OnOk(HWND, Data &) { return true; }
    // true when the timer was the screen's.
    static bool OnTimer(HWND, Data &, UINT_PTR /*timer*/) { return false; }
    // The window goes, however it goes; the data is still there.
    static void OnDestroy(HWND, Data &) {}
    // Any other message (a scroll bar's WM_VSCROLL, ...): true when the screen took it.
    static bool OnMessage(HWND, Data &, UINT /*message*/, WPARAM, LPARAM) { return false; }
};

template <class S>
INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using Data = typename S::Data;
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return S::OnInit(dialog, *reinterpret_cast<Data *>(lParam)) ? TRUE : FALSE;
    }
    Data *data = reinterpret_cast<Data *>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (data == nullptr) return FALSE;  // messages before WM_INITDIALOG or after WM_DESTROY
    switch (message) {
    case WM_COMMAND: {
        const WORD control = LOWORD(wParam);
        if (!S::kModeless && control == IDOK) {
            if (S::OnOk(dialog, *data)) EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (!S::kModeless && control == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (!S::OnCommandValue(dialog, *data, control, lParam)) S::OnCommand(dialog, *data, control, HIWORD(wParam));
        return TRUE;
    }
    case WM_TIMER:
        return S::OnTimer(dialog, *data, UINT_PTR(wParam)) ? TRUE : FALSE;
    case WM_DESTROY:
        S::OnDestroy(dialog, *data);
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        return FALSE;  // the dialog manager's own clean-up still runs
    default:
        return S::OnMessage(dialog, *data, message, wParam, lParam) ? TRUE : FALSE;
    }
}

// Runs the modal screen over a copy of data; on OK the copy becomes data.
template <class S>
int RunModal(HINSTANCE resources, HWND owner, typename S::Data &data) {
    static_assert(!S::kModeless, "a modeless screen is opened with OpenModeless");
    typename S::Data working = data;
    const INT_PTR ended = DialogBoxParamW(resources, S::kTemplate, owner, &DialogProcedure<S>,
                                          reinterpret_cast<LPARAM>(&working));
    if (ended == -1) return kDialogNotCreated;
    if (ended != IDOK) return kDialogCancelled;
    data = working;
    return kDialogOk;
}

// Creates the modeless screen over data (which must outlive the window); nullptr when it could
// not be created.
template <class S>
HWND OpenModeless(HINSTANCE resources, HWND owner, typename S::Data &data) {
    static_assert(S::kModeless, "a modal screen is run with RunModal");
    return CreateDialogParamW(resources, S::kTemplate, owner, &DialogProcedure<S>, reinterpret_cast<LPARAM>(&data));
}

}  // namespace ui

#endif
