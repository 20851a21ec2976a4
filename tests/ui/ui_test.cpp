// The dialog pattern (ui/dialog.h) and the control helpers (ui/controls.h) on a small dialog of
// the test's own: the test thread runs the screen as a screen's opener would, while a second
// thread finds the dialog and works its controls the way a person does.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/placement.h"
#include "ui_test_ids.h"
#include "uiauto.h"

namespace {

// Opens a real note dialog and checks what passes between its controls and a NoteData owned by the
// test. The modal tests block in ui::RunModal, so a second thread finds the window, works it and
// closes it, and is joined before the results are compared. The modeless tests need no second
// thread: they send messages to the window directly and destroy it while its data is still alive.
struct NoteData {
    std::string text;
    bool urgent = false;
    int colour = 0;  // line of the colour box
};

// A colour is stored as its line in the box, so this order gives the numbers their meaning: 0 is
// red and 2 is blue.
const char *const kColours[] = {"red", "green", "blue"};

struct NoteDialog : ui::Screen<NoteData> {
    static constexpr const wchar_t *kTemplate = L"UI_TEST_NOTE";

    static bool OnInit(HWND dialog, Data &data) {
        ui::SetControlText(dialog, IDC_NOTE_TEXT, data.text);
        ui::SetChecked(dialog, IDC_NOTE_URGENT, data.urgent);
        // The lines must be in the box before one is selected, since a line that does not exist
        // cannot be chosen.
        for (const char *colour : kColours) ui::ComboAdd(dialog, IDC_NOTE_COLOUR, colour);
        ui::SetComboSelection(dialog, IDC_NOTE_COLOUR, data.colour);
        return true;
    }
    // An empty note is refused: the dialog stays open.
    static bool OnOk(HWND dialog, Data &data) {
        // The fields are written before the note is judged, even when it is then refused. The
        // refused-OK case below still expects the opener's first note after a Cancel, so these
        // writes must not reach the opener's data until an OK is accepted.
        data.text = ui::ControlText(dialog, IDC_NOTE_TEXT);
        data.urgent = ui::IsChecked(dialog, IDC_NOTE_URGENT);
        data.colour = ui::ComboSelection(dialog, IDC_NOTE_COLOUR);
        return !data.text.empty();
    }
};

uiauto::WindowQuery NoteQuery() {
    uiauto::WindowQuery query;
    // This is the window class Windows gives to dialog boxes. The process number keeps out a
    // dialog with the same title from another test run on the same desktop.
    query.className = L"#32770";
    query.title = L"Note";
    query.processId = GetCurrentProcessId();
    return query;
}

// Changes every control from the first note's values.
void EditEverything(HWND dialog) {
    uiauto::SetControlText(dialog, IDC_NOTE_TEXT, L"call back");
    // The click toggles the box, so it ends up checked only because the first note is not urgent.
    uiauto::ClickButtonAndWait(dialog, IDC_NOTE_URGENT);
    SendDlgItemMessageW(dialog, IDC_NOTE_COLOUR, CB_SETCURSEL, 2, 0);
}

struct ModalCase {
    const char *name;
    std::function<void(HWND)> person;  // what is done to the open dialog; it must close it
    int result;
    NoteData after;
};

TEST(DialogPattern, OkHandsTheControlsBackAndEverythingElseLeavesTheDataAsItWas) {
    const NoteData first{"first note", false, 0};
    // Differs from the first note in all three fields, so a control that is not handed back, or
    // one that leaks through a Cancel, is noticed.
    const NoteData edited{"call back", true, 2};
    const ModalCase cases[] = {
        {"OK", [](HWND d) { EditEverything(d); uiauto::ClickButton(d, IDOK); }, ui::kDialogOk, edited},
        {"Cancel", [](HWND d) { EditEverything(d); uiauto::ClickButton(d, IDCANCEL); }, ui::kDialogCancelled, first},
        {"the close box", [](HWND d) { EditEverything(d); PostMessageW(d, WM_CLOSE, 0, 0); }, ui::kDialogCancelled,
         first},
        {"a refused OK, then Cancel",
         [](HWND d) {
             uiauto::SetControlText(d, IDC_NOTE_TEXT, L"");
             // Waits until the press has been handled, at most 5000 milliseconds. A plain click
             // could let the visibility check run before the refusal had happened.
             EXPECT_EQ(uiauto::ClickButtonAndWait(d, IDOK, 5000), uiauto::PressResult::Finished);
             EXPECT_TRUE(IsWindowVisible(d)) << "the refused OK keeps the dialog open";
             uiauto::ClickButton(d, IDCANCEL);
         },
         ui::kDialogCancelled, first},
    };
    for (const ModalCase &c : cases) {
        SCOPED_TRACE(c.name);
        NoteData data = first;
        // The thread has to be running before RunModal, which returns only when the dialog closes.
        // It borrows the loop's variables by reference, which holds because it is joined in the
        // same round.
        std::thread person([&] {
            HWND dialog = uiauto::WaitForWindow(NoteQuery());
            if (dialog == nullptr) return;
            c.person(dialog);
        });
        const int result = ui::RunModal<NoteDialog>(GetModuleHandleW(nullptr), nullptr, data);
        person.join();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(data.text, c.after.text);
        EXPECT_EQ(data.urgent, c.after.urgent);
        EXPECT_EQ(data.colour, c.after.colour);
    }
}

// Takes over the callbacks and hides only the template name, so the missing template is the sole
// difference from the working dialog.
struct MissingDialog : NoteDialog {
    static constexpr const wchar_t *kTemplate = L"NO_SUCH_TEMPLATE";
};

TEST(DialogPattern, AMissingTemplateAnswersNotCreatedAndLeavesTheData) {
    NoteData data{"kept", true, 1};
    // No window appears, so no second thread is needed to close one.
    EXPECT_EQ(ui::RunModal<MissingDialog>(GetModuleHandleW(nullptr), nullptr, data), ui::kDialogNotCreated);
    EXPECT_EQ(data.text, "kept");
}

// The same template as a modeless screen, whose data is the opener's own.
struct NoteWindow : ui::Screen<NoteData> {
    static constexpr const wchar_t *kTemplate = L"UI_TEST_NOTE";
    static constexpr bool kModeless = true;
    static bool OnInit(HWND dialog, Data &data) {
        // The colour box is left empty here, unlike in NoteDialog; the later checks for no
        // selection and for exactly two lines rely on that.
        ui::SetControlText(dialog, IDC_NOTE_TEXT, data.text);
        return true;
    }
    static void OnCommand(HWND, Data &data, WORD control, WORD) {
        // The change goes straight into the opener's data, without a copy in between, so the test
        // can see it while the window is still open.
        if (control == IDOK) data.text = "OK reached the screen";
    }
};

TEST(ControlHelpers, ListsCombosEditsAndCheckBoxesReadBackWhatWasPut) {
    NoteData data{"modeless"};
    HWND dialog = ui::OpenModeless<NoteWindow>(GetModuleHandleW(nullptr), nullptr, data);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(ui::ControlText(dialog, IDC_NOTE_TEXT), "modeless");
    // A message sent to a window of the same thread is handled before the call returns, so the
    // data can be checked on the next line.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(data.text, "OK reached the screen") << "a modeless screen's OK is one of its commands";
    EXPECT_TRUE(IsWindow(dialog));

    // Room for five characters and the terminating zero, so Johnston is cut to Johns.
    char field[6];
    ui::SetControlText(dialog, IDC_NOTE_TEXT, "Johnston");
    ui::CopyControlText(dialog, IDC_NOTE_TEXT, field, sizeof field);
    EXPECT_STREQ(field, "Johns") << "cut to the field's room, terminated";
    ui::LimitEditText(dialog, IDC_NOTE_TEXT, 3);
    // The limit holds for entered text, not for text set as a whole, and Johnston is already
    // longer than 3. So the field is emptied first, and the letters are then put in as a replaced
    // selection, which obeys the limit as typing does.
    SendDlgItemMessageA(dialog, IDC_NOTE_TEXT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendDlgItemMessageA(dialog, IDC_NOTE_TEXT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abcdef"));
    EXPECT_EQ(ui::ControlText(dialog, IDC_NOTE_TEXT), "abc") << "typing stops at the limit";

    ui::SetChecked(dialog, IDC_NOTE_URGENT, true);
    EXPECT_TRUE(ui::IsChecked(dialog, IDC_NOTE_URGENT));
    ui::SetChecked(dialog, IDC_NOTE_URGENT, false);
    EXPECT_FALSE(ui::IsChecked(dialog, IDC_NOTE_URGENT));

    // The list sorts nothing (no LBS_SORT): lines stay in the order added, each with its number.
    const std::vector<std::pair<std::string, LPARAM>> lines = {{"Adams", 1001}, {"Baker", 1002}, {"Cole", 1003}};
    for (const auto &line : lines) ui::ListAdd(dialog, IDC_NOTE_LIST, line.first, line.second);
    ASSERT_EQ(ui::ListCount(dialog, IDC_NOTE_LIST), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui::ListText(dialog, IDC_NOTE_LIST, i), lines[size_t(i)].first);
        EXPECT_EQ(ui::ListData(dialog, IDC_NOTE_LIST, i), lines[size_t(i)].second);
    }
    EXPECT_TRUE(ui::ListSelections(dialog, IDC_NOTE_LIST).empty());
    ui::SetListLineSelected(dialog, IDC_NOTE_LIST, 0, true);
    ui::SetListLineSelected(dialog, IDC_NOTE_LIST, 2, true);
    EXPECT_EQ(ui::ListSelections(dialog, IDC_NOTE_LIST), (std::vector<int>{0, 2}));
    ui::ListClear(dialog, IDC_NOTE_LIST);
    EXPECT_EQ(ui::ListCount(dialog, IDC_NOTE_LIST), 0);

    EXPECT_EQ(ui::ComboSelection(dialog, IDC_NOTE_COLOUR), -1) << "nothing chosen yet";
    // The attached numbers 7 and 8 differ from the line numbers 0 and 1, so a helper that confused
    // the two would be caught.
    ui::ComboAdd(dialog, IDC_NOTE_COLOUR, "red", 7);
    ui::ComboAdd(dialog, IDC_NOTE_COLOUR, "green", 8);
    ui::SetComboSelection(dialog, IDC_NOTE_COLOUR, 1);
    EXPECT_EQ(ui::ComboSelection(dialog, IDC_NOTE_COLOUR), 1);
    EXPECT_EQ(ui::ComboText(dialog, IDC_NOTE_COLOUR, 1), "green");
    EXPECT_EQ(ui::ComboData(dialog, IDC_NOTE_COLOUR, 1), 8);
    EXPECT_EQ(ui::ComboCount(dialog, IDC_NOTE_COLOUR), 2);

    DestroyWindow(dialog);
}

// A dialog past the edge of the work area comes back inside it whole; one that fits stays put.
TEST(Placement, KeepOnWorkAreaBringsADialogBackOnTheScreen) {
    NoteData data{"placed"};
    HWND dialog = ui::OpenModeless<NoteWindow>(GetModuleHandleW(nullptr), nullptr, data);
    ASSERT_NE(dialog, nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor));
    // The work area leaves out the taskbar, so being inside it is stricter than being on the
    // screen. It is taken from the monitor the dialog is on.
    const RECT work = monitor.rcWork;
    RECT own{};
    GetWindowRect(dialog, &own);
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // Moves the dialog without resizing it, lets KeepOnWorkArea correct the place, and answers
    // with where it ended up. The width and height measured above therefore stay valid for every
    // call.
    auto placeAt = [&](LONG left, LONG top) {
        SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        KeepOnWorkArea(dialog);
        RECT now{};
        GetWindowRect(dialog, &now);
        return now;
    };

    // Half the width and two thirds of the height hang over. A dialog of 300 by 150 would stick
    // out 150 to the right and 100 below, and must come back by just that much.
    RECT moved = placeAt(work.right - width / 2, work.bottom - height / 3);
    EXPECT_EQ(moved.right, work.right) << "pulled back to the right edge";
    EXPECT_EQ(moved.bottom, work.bottom) << "pulled back up to the bottom edge";

    moved = placeAt(work.left - 40, work.top - 25);
    EXPECT_EQ(moved.left, work.left);
    EXPECT_EQ(moved.top, work.top) << "the caption can be reached";

    // This needs a work area at least 10 wider and 20 taller than the dialog; otherwise even this
    // place would be corrected.
    moved = placeAt(work.left + 10, work.top + 20);
    EXPECT_EQ(moved.left, work.left + 10) << "a dialog inside the work area is not moved";
    EXPECT_EQ(moved.top, work.top + 20);

    DestroyWindow(dialog);
}

}  // namespace
