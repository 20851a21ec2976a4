// The patient finder LB_DLG_PATFIND (patient_finder.h): the edit and its mode, the seven-line
// window onto the ordering with its scroll bar, the recent selections and the hand-over of the
// chosen patient.
#include "finders/patient_finder.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "finders/patient_finder_ids.h"
#include "finders/patient_search.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

using finders::PatientSearch;
using finders::ScrollDirection;
using finders::WindowLine;

// Runs the modal dialog in which a patient is found by typing, scrolling or picking a recent
// selection. A change of the edit searches anew and the scroll bar, arrow keys and page keys move
// the result; both paths update data.window and then have ShowWindowLines copy it into the list
// box. The line taken by OK, or the family member taken in the overview, passes through Choose
// into chosenText and chosenId, which FindPatient hands to its caller once the dialog has ended.
// One PatientFinderData on FindPatient's stack is shared by all handlers, and OnInit must read its
// search settings before anything is searched.
constexpr int16_t kMsgListOutOfMemory = 3040;
constexpr int16_t kMsgListFailed = 3178;
constexpr int16_t kMsgNothingSelected = 9002;
constexpr int16_t kMoreInfoRight = 143;
// The middle of the scroll range 0 to 6 set in OnInit. The bar does not show a real place in the
// ordering: the thumb rests here while there may be more lines on both sides.
constexpr int kThumbFull = 3;
// RemoveWindowSubclass finds a subclass by procedure and identifier together, so OnDestroy has to
// pass this same value.
constexpr UINT_PTR kKeyboardSubclass = 1;

// Carries startText in and chosenText and chosenId out; the rest is working state. chosenId stays
// 0 until Choose runs, which is how FindPatient recognizes a dialog closed without a choice.
struct PatientFinderData {
    std::string startText;
    // Handed back.
    std::string chosenText;
    int32_t chosenId = 0;
    // While the finder is open.
    PatientSearch search;
    // True only when both files were opened, so OnDestroy closes either both or none.
    bool filesOpen = false;  // the patient and address files, open while the finder is shown
    std::vector<WindowLine> window;
    // Kept apart from the list box's own selection, because using the recent list clears that
    // selection; it is put back when the edit or the main list gets the focus. -1 stands for no
    // line.
    int remembered = -1;  // the current line of the main list
};

// A row with a null label takes its label and heading from TLV_GetString(0) when ShowModeTexts
// runs.
struct ModeTexts {
    int16_t mode;
    const char *label;
    const char *heading;
};
constexpr ModeTexts kModeTexts[] = {
    {finders::kByLastName, "&Enter Last Name (Last, First MI):", "Status"},
    {finders::kByFirstName, "&Enter First Name (First MI Last):", "Status"},
    {finders::kByPreferredName, "&Enter Preferred Name:", "Preferred Name"},
    {finders::kByHomePhone, "&Enter Phone Number:", "Phone #"},
    {finders::kByChart, "&Enter Chart #:", "Chart #"},
    {finders::kBySocialSecurity, nullptr, nullptr},  // from the host's country-dependent strings
};

void ShowListFailure(HWND dialog, LRESULT failure) {
    TLV_MessageBox(dialog, 6, failure == LB_ERRSPACE ? kMsgListOutOfMemory : kMsgListFailed, 0, 0,
                   TLV_MB_SYSTEMMODAL);
}

// Enables the bar as well, so a search with results revives a bar that an empty edit had disabled.
void SetThumb(HWND dialog, int position) {
    HWND bar = GetDlgItem(dialog, IDC_PATFIND_SCROLL);
    EnableWindow(bar, TRUE);
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

void DisableScrollBar(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDC_PATFIND_SCROLL), FALSE); }

// The window's lines into the main list; the current line stays at its index.
void ShowWindowLines(HWND dialog, PatientFinderData &data, int current) {
    HWND list = GetDlgItem(dialog, IDC_PATFIND_LIST);
    // Drawing is held back while the list is rebuilt, which avoids flicker. Turning it on again
    // does not repaint by itself, hence the InvalidateRect further down.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int shown = 0;
    for (const WindowLine &line : data.window) {
        const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
        if (added < 0) {
            ShowListFailure(dialog, added);
            break;
        }
        SendMessageA(list, LB_SETITEMDATA, WPARAM(added), LPARAM(line.item));
        ++shown;
    }
    // After a failed insertion the window is cut to the lines the list accepted, so that list
    // indexes and window indexes keep matching and a later scroll starts from a visible line.
    data.window.resize(size_t(shown));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    // Clamps the wanted index to the lines present: 6 with four lines shown becomes 3, -1 with
    // lines shown becomes 0, and an empty list gives -1, which makes LB_SETCURSEL clear the
    // selection.
    data.remembered = shown == 0 ? -1 : std::min(std::max(current, 0), shown - 1);
    SendMessageA(list, LB_SETCURSEL, WPARAM(data.remembered), 0);
}

void EmptyWindow(HWND dialog, PatientFinderData &data) {
    data.window.clear();
    ShowWindowLines(dialog, data, -1);
}

// Every change of the edit: the window around the typed text, or an empty list for no text.
void FillFromEdit(HWND dialog, PatientFinderData &data) {
    const std::string typed = ui::ControlText(dialog, IDC_PATFIND_EDIT);
    if (typed.empty()) {
        EmptyWindow(dialog, data);
        DisableScrollBar(dialog);
        return;
    }
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    finders::PatientWindow window = finders::FillPatientWindow(dialog, data.search, typed);
    data.window = std::move(window.lines);
    ShowWindowLines(dialog, data, window.selected);
    // Fewer than seven lines means the ordering ended inside the window or the fill broke off; the
    // bar is then left as it was.
    if (int(data.window.size()) == finders::kWindowLines) SetThumb(dialog, kThumbFull);
    SetCursor(previous);
}

// Moves the window; the current line keeps its index (the first line when none was current).
void Scroll(HWND dialog, PatientFinderData &data, ScrollDirection direction, int count) {
    // Read before ShowWindowLines resets the list, which would lose the selection.
    const int current = std::max(ui::ListSelection(dialog, IDC_PATFIND_LIST), 0);
    if (finders::ScrollPatientWindow(dialog, data.search, data.window, direction, count) > 0)
        ShowWindowLines(dialog, data, current);
    // A page request may come from dragging the thumb, so it is put back in the middle even when
    // no line moved. Single-line moves leave it alone.
    if (count == finders::kPageLines && !data.window.empty()) SetThumb(dialog, kThumbFull);
}

void Clear(HWND dialog, PatientFinderData &data) {
    HWND edit = GetDlgItem(dialog, IDC_PATFIND_EDIT);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Without a selection the whole text is selected and removed; with one, just the selected part
    // goes and the rest stays as the search text.
    if (start == end) SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
    // With text left over, the edit's change notification has already refilled the list. With none
    // left, the list is emptied here and the thumb goes to the top.
    if (GetWindowTextLengthA(edit) == 0) {
        EmptyWindow(dialog, data);
        SetThumb(dialog, 0);
    }
    SetFocus(edit);
}

void ShowModeTexts(HWND dialog, const PatientSearch &search) {
    std::string label, heading;
    for (const ModeTexts &texts : kModeTexts) {
        if (texts.mode != search.mode) continue;
        if (texts.label) {
            label = texts.label;
            heading = texts.heading;
        } else {
            label = std::string("&Enter ") + TLV_GetString(0) + ":";
            heading = TLV_GetString(0);
        }
    }
    // Searching by identifier overrides the label, while the column heading stays that of the
    // stored mode.
    if (search.byPatientId) label = "&Enter Patient ID:";
    ui::SetControlText(dialog, IDC_PATFIND_EDIT_LABEL, label);
    ui::SetControlText(dialog, IDC_PATFIND_MODE_HEADING, heading);
}

// The mode values double as the control identifiers of the radio buttons, so the buttons must stay
// numbered without gaps from last name to social security. The mode is set before Clear, because
// text that survives Clear is searched at once and must be searched in the new ordering.
void ChooseMode(HWND dialog, PatientFinderData &data, int16_t mode) {
    CheckRadioButton(dialog, IDC_PATFIND_BY_LAST, IDC_PATFIND_BY_SSN, mode);
    data.search.mode = mode;
    Clear(dialog, data);
    ShowModeTexts(dialog, data.search);
    ui::FocusControl(dialog, IDC_PATFIND_EDIT);
    finders::SavePatientSearchMode(mode);
}

// The line OK and More Info take: the main list's selected line, or else the recent list's.
std::string SelectedLine(HWND dialog) {
    // The main list wins if both lists have a selection; OnCommand normally keeps just one of them
    // selected. An empty result means that neither has one.
    int line = ui::ListSelection(dialog, IDC_PATFIND_LIST);
    if (line >= 0) return ui::ListText(dialog, IDC_PATFIND_LIST, line);
    line = ui::ListSelection(dialog, IDC_PATFIND_RECENT);
    if (line >= 0) return ui::ListText(dialog, IDC_PATFIND_RECENT, line);
    return {};
}

// Expects a line laid out by BuildPatientLine. The first field keeps its marker character, so
// "*Last, First" is handed back with the asterisk.
void Choose(PatientFinderData &data, const std::string &line, int32_t patientId) {
    TLV_AddRecentPatient(line.c_str(), patientId);
    data.chosenText = finders::FirstFieldOfLine(line);
    data.chosenId = patientId;
}

// The keys the edit passes on to the main list, and the keys the list turns into moves.
LRESULT CALLBACK KeyboardProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR reference) {
    if (message != WM_KEYDOWN || (wParam != VK_PRIOR && wParam != VK_NEXT && wParam != VK_UP && wParam != VK_DOWN))
        return DefSubclassProc(control, message, wParam, lParam);
    HWND dialog = GetParent(control);
    HWND list = GetDlgItem(dialog, IDC_PATFIND_LIST);
    // The edit forwards the key to the list, where it enters this procedure a second time with
    // control equal to list. The focus stays in the edit, so typing can go on.
    if (control != list) return SendMessageA(list, message, wParam, lParam);
    // Points to FindPatient's local data, which outlives the dialog's controls.
    auto *data = reinterpret_cast<PatientFinderData *>(reference);
    const int current = ui::ListSelection(dialog, IDC_PATFIND_LIST);
    const int last = finders::kWindowLines - 1;
    if (wParam == VK_PRIOR || wParam == VK_NEXT) {
        Scroll(dialog, *data, wParam == VK_NEXT ? ScrollDirection::Down : ScrollDirection::Up, finders::kPageLines);
        return 0;
    }
    // At the first or last line the list box has nowhere to go, so the window moves by one patient
    // beneath a selection that keeps its index.
    if (wParam == VK_UP && current == 0) {
        Scroll(dialog, *data, ScrollDirection::Up, 1);
        return 0;
    }
    if (wParam == VK_DOWN && current == last) {
        Scroll(dialog, *data, ScrollDirection::Down, 1);
        return 0;
    }
    // Up and Down inside the window are left to the list box, which moves its own selection.
    return DefSubclassProc(control, message, wParam, lParam);
}

// Top and bottom move by one page like the page requests, since there is no jump to the ends of
// the ordering. Thumb tracking falls to the default, so a drag acts once, on release.
void OnScrollBar(HWND dialog, PatientFinderData &data, WORD request, WORD position) {
    switch (request) {
    case SB_LINEUP: Scroll(dialog, data, ScrollDirection::Up, 1); break;
    case SB_LINEDOWN: Scroll(dialog, data, ScrollDirection::Down, 1); break;
    case SB_PAGEUP:
    case SB_TOP: Scroll(dialog, data, ScrollDirection::Up, finders::kPageLines); break;
    case SB_PAGEDOWN:
    case SB_BOTTOM: Scroll(dialog, data, ScrollDirection::Down, finders::kPageLines); break;
    case SB_THUMBPOSITION:
        // Only the side of the middle counts: 4 and 6 both page down, 0 and 2 both page up, and 3
        // merely sets the thumb again.
        if (position > kThumbFull) Scroll(dialog, data, ScrollDirection::Down, finders::kPageLines);
        else if (position < kThumbFull) Scroll(dialog, data, ScrollDirection::Up, finders::kPageLines);
        else SetThumb(dialog, kThumbFull);
        break;
    default: break;
    }
}

void OpenMoreInfo(HWND dialog, PatientFinderData &data) {
    if (TLV_CheckAccess(dialog, kMoreInfoRight, 0) <= 0) return;
    const std::string line = SelectedLine(dialog);
    if (line.empty()) {
        TLV_MessageBox(dialog, 6, kMsgNothingSelected, 0, 0, TLV_MB_OK);
        return;
    }
    int32_t patientId = finders::PatientIdOfLine(line);
    const bool dialDisabled = TDB_GetAccessMode(DBL_GetSession()) == 2;
    if (ShowPatientMoreInfo(dialog, &patientId, dialDisabled) > 0) {
        // The overview gives back just an identifier. The member's record is read and made into a
        // line of the current mode, so that Choose gets the same kind of line as from the lists.
        PatientRecord patient{};
        if (DB_OpenFile(kPatientDescriptor) != 0) {
            const int16_t result = finders::ReadPatientById(patientId, patient);
            DB_CloseFile(kPatientDescriptor);
            if (result == 0) {
                Choose(data, finders::BuildPatientLine(data.search, patient,
                                                       finders::HomePhoneOfAddress(patient.addressId.get())),
                       patientId);
                EndDialog(dialog, IDOK);
                return;
            }
        }
    }
    ui::FocusControl(dialog, IDC_PATFIND_EDIT);
}

struct PatientFinder : ui::Screen<PatientFinderData> {
    static constexpr const wchar_t *kTemplate = L"LB_DLG_PATFIND";

    static bool OnInit(HWND dialog, Data &data) {
        // The finder's reads find their files open (and their statements prepared) while it is
        // shown; each fill still opens and closes them itself.
        data.filesOpen = DB_OpenFile(kPatientDescriptor) != 0;
        // If the second file does not open, the first is closed again. The finder still works
        // then, as the fills open the files for themselves.
        if (data.filesOpen && DB_OpenFile(kAddressDescriptor) == 0) {
            DB_CloseFile(kPatientDescriptor);
            data.filesOpen = false;
        }
        data.search = finders::ReadPatientSearch();
        HWND bar = GetDlgItem(dialog, IDC_PATFIND_SCROLL);
        SetScrollRange(bar, SB_CTL, 0, 6, FALSE);
        // The stops are in dialog units and place the fields after the name: birth date at 120,
        // provider at 168, the mode's column at 196 and the identifier at 596.
        static const INT kTabStops[] = {120, 168, 196, 596, 796};
        SendDlgItemMessageA(dialog, IDC_PATFIND_LIST, LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(kTabStops));
        SendDlgItemMessageA(dialog, IDC_PATFIND_RECENT, LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(kTabStops));
        // Runs while the edit is still empty, so its Clear costs no search and cannot wipe the
        // starting text set further down.
        ChooseMode(dialog, data, data.search.mode);

        const std::vector<finders::RecentPatient> recent = finders::RefreshRecentPatients(dialog, data.search);
        for (const finders::RecentPatient &patient : recent)
            SendDlgItemMessageA(dialog, IDC_PATFIND_RECENT, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(patient.line.c_str()));
        ui::SetControlText(dialog, IDC_PATFIND_BY_SSN, TLV_GetString(10));

        ui::ShowControl(dialog, IDC_PATFIND_NEW_PATIENT, false);
        ui::ShowControl(dialog, IDC_PATFIND_ARCHIVED, false);
        if (data.search.byPatientId) {
            ui::EnableControl(dialog, IDC_PATFIND_BY_GROUP, false);
            for (int mode = IDC_PATFIND_BY_LAST; mode <= IDC_PATFIND_BY_SSN; ++mode)
                ui::EnableControl(dialog, mode, false);
            ShowModeTexts(dialog, data.search);
        }
        SetWindowSubclass(GetDlgItem(dialog, IDC_PATFIND_EDIT), KeyboardProcedure, kKeyboardSubclass,
                          reinterpret_cast<DWORD_PTR>(&data));
        SetWindowSubclass(GetDlgItem(dialog, IDC_PATFIND_LIST), KeyboardProcedure, kKeyboardSubclass,
                          reinterpret_cast<DWORD_PTR>(&data));

        // The edit starts with the caller's text, else with the newest recent patient's search
        // text (selected); the modes but the two name modes start empty.
        if (!data.startText.empty()) {
            // Setting the text raises EN_CHANGE, and through it OnCommand fills the list; no
            // separate search is needed here.
            ui::SetControlText(dialog, IDC_PATFIND_EDIT, data.startText);
        } else if (!recent.empty()) {
            ui::SetControlText(dialog, IDC_PATFIND_EDIT, finders::SearchTextOfLine(data.search.mode, recent[0].line));
            SendDlgItemMessageA(dialog, IDC_PATFIND_EDIT, EM_SETSEL, 0, -1);
        } else {
            DisableScrollBar(dialog);
        }
        if (data.search.mode != finders::kByLastName && data.search.mode != finders::kByFirstName) Clear(dialog, data);
        ui::FocusControl(dialog, IDC_PATFIND_EDIT);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if ((control >= IDC_PATFIND_FIRST_LETTER && control <= IDC_PATFIND_LAST_LETTER) ||
            (control >= IDC_PATFIND_FIRST_DIGIT && control <= IDC_PATFIND_LAST_DIGIT) || control == IDC_PATFIND_COMMA) {
            TypeCharacter(dialog, control);
            return;
        }
        if (control >= IDC_PATFIND_BY_LAST && control <= IDC_PATFIND_BY_SSN) {
            if (notification == BN_CLICKED) ChooseMode(dialog, data, int16_t(control));
            return;
        }
        switch (control) {
        case IDC_PATFIND_EDIT:
            if (notification == EN_CHANGE) FillFromEdit(dialog, data);
            // Going back to the edit drops the recent selection and restores the main one, so OK
            // takes the line the typed text led to.
            if (notification == EN_SETFOCUS) {
                ui::SetListSelection(dialog, IDC_PATFIND_RECENT, -1);
                ui::SetListSelection(dialog, IDC_PATFIND_LIST, data.remembered);
            }
            break;
        case IDC_PATFIND_LIST:
            if (notification == LBN_SELCHANGE) {
                ui::SetListSelection(dialog, IDC_PATFIND_RECENT, -1);
                data.remembered = ui::ListSelection(dialog, IDC_PATFIND_LIST);
            } else if (notification == LBN_SETFOCUS) {
                ui::SetListSelection(dialog, IDC_PATFIND_LIST, data.remembered);
            } else if (notification == LBN_DBLCLK) {
                // Posted, not sent, so that the list box finishes handling the double click before
                // the dialog closes.
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
            break;
        case IDC_PATFIND_RECENT:
            // Any notification from this list, gaining the focus included, clears the main
            // selection; otherwise SelectedLine would prefer the main list. data.remembered keeps
            // the index for later.
            ui::SetListSelection(dialog, IDC_PATFIND_LIST, -1);
            if (notification == LBN_DBLCLK) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            break;
        case IDC_PATFIND_CLEAR: Clear(dialog, data); break;
        case IDC_PATFIND_MORE_INFO: OpenMoreInfo(dialog, data); break;
        default: break;
        }
    }

    static bool OnMessage(HWND dialog, Data &data, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_VSCROLL || reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_PATFIND_SCROLL))
            return false;
        OnScrollBar(dialog, data, LOWORD(wParam), HIWORD(wParam));
        return true;
    }

    static bool OnOk(HWND dialog, Data &data) {
        const std::string line = SelectedLine(dialog);
        // With no line selected chosenId stays 0, and FindPatient reports that nothing was chosen.
        if (!line.empty()) Choose(data, line, finders::PatientIdOfLine(line));
        return true;
    }

    static void OnDestroy(HWND dialog, Data &data) {
        RemoveWindowSubclass(GetDlgItem(dialog, IDC_PATFIND_EDIT), KeyboardProcedure, kKeyboardSubclass);
        RemoveWindowSubclass(GetDlgItem(dialog, IDC_PATFIND_LIST), KeyboardProcedure, kKeyboardSubclass);
        if (!data.filesOpen) return;
        DB_CloseFile(kAddressDescriptor);
        DB_CloseFile(kPatientDescriptor);
        data.filesOpen = false;
    }

    // A letter, digit or comma button types its character where the edit's caret is.
    static void TypeCharacter(HWND dialog, WORD control) {
        char typed[2] = {0, 0};
        if (control >= IDC_PATFIND_FIRST_LETTER && control <= IDC_PATFIND_LAST_LETTER)
            typed[0] = char('A' + (control - IDC_PATFIND_FIRST_LETTER));
        else if (control >= IDC_PATFIND_FIRST_DIGIT && control <= IDC_PATFIND_LAST_DIGIT)
            typed[0] = char('0' + (control - IDC_PATFIND_FIRST_DIGIT));
        else
            typed[0] = ',';
        ui::FocusControl(dialog, IDC_PATFIND_EDIT);
        // Replaces the selected text if there is any and otherwise inserts at the caret. The
        // change then starts a search just as a typed key does.
        SendDlgItemMessageA(dialog, IDC_PATFIND_EDIT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
    }
};

}  // namespace

int32_t FindPatient(HWND owner, char *text, size_t textSize) {
    if (text == nullptr || textSize == 0) return 0;
    PatientFinderData data;
    // strnlen keeps the read inside the buffer even when the text has no terminator.
    data.startText.assign(text, strnlen(text, textSize));
    const int ended = ui::RunModal<PatientFinder>(GetModuleHandleW(nullptr), owner, data);
    if (ended == ui::kDialogNotCreated) {
        TLV_MessageBox(owner, 6, kMsgListOutOfMemory, 0, 0, TLV_MB_SYSTEMMODAL);
        return ended;
    }
    if (ended != ui::kDialogOk || data.chosenId <= 0) return 0;
    // One byte is kept for the terminator, so a buffer of 40 takes at most 39 characters. The
    // buffer is not written before this point, which leaves it unchanged when nothing was chosen.
    const size_t length = std::min(data.chosenText.size(), textSize - 1);
    data.chosenText.copy(text, length);
    text[length] = '\0';
    return data.chosenId;
}
