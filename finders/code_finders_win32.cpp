// The procedure-code finder LB_PROCFIND and the city and zip finder LB_ZIPCODES (code_finders.h).
#include "finders/code_finders.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finders/code_finders_ids.h"
#include "finders/code_search.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/placement.h"

namespace {

using finders::ZipSearchMode;

// Shown when a list runs out of memory and also when either dialog cannot be created.
constexpr int16_t kMsgListOutOfMemory = 3040;
constexpr int16_t kMsgListFailed = 3178;
constexpr int16_t kMsgTooManyZips = 9188;
constexpr int16_t kMsgTooManyCities = 9227;
constexpr char kErrorCaption[] = "Error";
constexpr char kProcedureLineFailed[] =
    "An error has occured while filling the procedures list box.  Some of the procedure codes will not be shown.";
constexpr char kProcedureListFull[] =
    "The procedures list box has run out of memory.  Some of the procedure codes will not be shown.";
// Setting and removing the subclass must use this same id together with EditKeys, as Windows
// identifies a subclass by the pair.
constexpr UINT_PTR kKeyboardSubclass = 1;

// ---- Procedure codes ----

struct ProcedureFinderData {
    finders::CategoryTable table{};
    std::string code;
    // Stays 0 until a procedure line is accepted; FindProcedureCode takes 0 as no choice.
    uint32_t number = 0;
};

// Replaces the procedures list with those of one category. The category table goes to the search
// as well, not just the chosen number.
void FillProcedures(HWND dialog, int16_t category, const finders::CategoryTable &table) {
    HWND list = GetDlgItem(dialog, IDC_PROCFIND_PROCEDURES);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    for (const std::string &line : finders::ProceduresOfCategory(category, table)) {
        const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        // Lack of space ends the filling, since further lines would fail too. Another error costs
        // just its own line, and the loop goes on.
        if (added == LB_ERRSPACE) {
            TLV_ShowText(dialog, kProcedureListFull, kErrorCaption, TLV_MB_OK);
            break;
        }
        if (added < 0) TLV_ShowText(dialog, kProcedureLineFailed, kErrorCaption, TLV_MB_OK);
    }
    // The break above also leads here; without this the list would stay frozen. Lines added while
    // redrawing was off are not painted, hence the InvalidateRect.
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SetCursor(previous);
}

// Selecting a category fills the procedures; OK or a double-click turns the selected procedure
// line into the code and number kept in Data.
struct ProcedureFinder : ui::Screen<ProcedureFinderData> {
    static constexpr const wchar_t *kTemplate = L"LB_PROCFIND";

    static bool OnInit(HWND dialog, Data &data) {
        static const INT kTabStops[] = {44, 200};
        SendDlgItemMessageA(dialog, IDC_PROCFIND_PROCEDURES, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kTabStops));
        data.table.fill(0);
        size_t listed = 0;
        for (const finders::ProcedureCategory &category : finders::ReadProcedureCategories()) {
            if (ui::ListAdd(dialog, IDC_PROCFIND_CATEGORIES, category.name) < 0) break;
            data.table[++listed] = category.number;
        }
        SendDlgItemMessageA(dialog, IDC_PROCFIND_CATEGORIES, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("[None]"));
        ui::FocusControl(dialog, IDC_PROCFIND_CATEGORIES);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if (control == IDC_PROCFIND_CATEGORIES && notification == LBN_SELCHANGE) {
            const int line = ui::ListSelection(dialog, IDC_PROCFIND_CATEGORIES);
            // The line serves directly as the table index; a negative line means no selection.
            if (line >= 0 && size_t(line) < data.table.size()) FillProcedures(dialog, data.table[size_t(line)], data.table);
        } else if (control == IDC_PROCFIND_PROCEDURES && notification == LBN_DBLCLK) {
            // Posted rather than handled here, so the list finishes its double-click first and the
            // choice takes the same way as the OK button.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        const int line = ui::ListSelection(dialog, IDC_PROCFIND_PROCEDURES);
        // OK without a selected line still closes the dialog, with number left at 0.
        if (line < 0) return true;
        // Code and number are read back from the displayed text, so the format of the lines must
        // remain one that ReadProcedureLine can take apart.
        const finders::ProcedureChoice choice = finders::ReadProcedureLine(ui::ListText(dialog, IDC_PROCFIND_PROCEDURES, line));
        data.code = choice.code;
        data.number = choice.number;
        return true;
    }
};

// ---- Cities and zip codes ----

struct ZipFinderData {
    // The caller sets the mode and the owner's title before the dialog runs; chosen comes back
    // from OnOk and stays empty without a choice.
    ZipSearchMode mode = ZipSearchMode::City;
    std::string ownerTitle;
    std::string chosen;
};

// The lines into the list, the first selected; a list failure is shown and ends the filling.
void ShowZipLines(HWND dialog, const finders::ZipLines &found) {
    HWND list = GetDlgItem(dialog, IDC_ZIPFIND_LIST);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < found.lines.size(); ++i) {
        const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.lines[i].c_str()));
        // Both list errors are negative: LB_ERRSPACE is lack of memory, and anything else gets the
        // general message.
        if (added < 0) {
            TLV_MessageBox(dialog, 6, added == LB_ERRSPACE ? kMsgListOutOfMemory : kMsgListFailed, 0, 0,
                           TLV_MB_SYSTEMMODAL);
            break;
        }
        // Uses the index the list returned, not i, because a sorted list may place the line
        // elsewhere. The positions must run parallel to the lines.
        SendMessageA(list, LB_SETITEMDATA, WPARAM(added), LPARAM(found.positions[i]));
    }
    // On an empty list this selects nothing and does no harm. Setting the selection by message
    // sends no LBN_SELCHANGE.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void ListAll(HWND dialog, ZipFinderData &data) {
    const finders::ZipLines found = finders::ListAllZips(dialog, data.mode);
    ShowZipLines(dialog, found);
    if (found.limitReached) {
        // The titles are compared exactly, so renaming a range dialog silences its message. For
        // any other owner the list is filled up to the limit without a word.
        if (data.ownerTitle == "Select City Range") TLV_MessageBox(dialog, 6, kMsgTooManyCities, 0, 0, TLV_MB_OK);
        else if (data.ownerTitle == "Select Zip Code Range") TLV_MessageBox(dialog, 6, kMsgTooManyZips, 0, 0, TLV_MB_OK);
    }
    ui::FocusControl(dialog, IDC_ZIPFIND_EDIT);
}

// Runs at each change of the edit that leaves more than blanks, replacing the list with what the
// search finds.
void Search(HWND dialog, ZipFinderData &data) {
    const finders::ZipLines found = finders::SearchZips(dialog, data.mode, ui::ControlText(dialog, IDC_ZIPFIND_EDIT));
    ShowZipLines(dialog, found);
    if (found.limitReached) TLV_MessageBox(dialog, 6, kMsgTooManyZips, 0, 0, TLV_MB_OK);
    if (!found.lines.empty()) ui::FocusControl(dialog, IDC_ZIPFIND_EDIT);
}

// The edit passes Page Up, Page Down, Up and Down on to the list.
LRESULT CALLBACK EditKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The list moves its selection while the focus stays in the edit, so the user can go on
    // typing. The edit does not see these keys, and its caret stays put.
    if (message == WM_KEYDOWN && (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP || wParam == VK_DOWN))
        return SendMessageA(GetDlgItem(GetParent(edit), IDC_ZIPFIND_LIST), message, wParam, lParam);
    return DefSubclassProc(edit, message, wParam, lParam);
}

struct ZipFinder : ui::Screen<ZipFinderData> {
    static constexpr const wchar_t *kTemplate = L"LB_ZIPCODES";

    static bool OnInit(HWND dialog, Data &data) {
        // The search mode comes from the caller, so the user gets no buttons to change it. The
        // city or zip button is still checked below, though hidden.
        for (int hidden : {IDC_ZIPFIND_BY_GROUP, IDC_ZIPFIND_BY_CITY, IDC_ZIPFIND_BY_ZIP, IDC_ZIPFIND_DELETE, IDC_ZIPFIND_NEW})
            ui::ShowControl(dialog, hidden, false);
        CenterOnOwner(dialog, GetWindow(dialog, GW_OWNER));
        const int32_t country = TLV_GetCountryCode();
        if (data.mode == ZipSearchMode::City) {
            SetWindowTextA(dialog, "City Information");
            ui::SetChecked(dialog, IDC_ZIPFIND_BY_CITY, true);
            static const INT kCityTabs[] = {110, 130, 173};
            SendDlgItemMessageA(dialog, IDC_ZIPFIND_LIST, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(kCityTabs));
            ui::SetControlText(dialog, IDC_ZIPFIND_LABEL, "&Enter: City");
        } else {
            // The country alters the wording only. Country 2 has its own title, but shares the
            // "PC" label below with the countries other than 1.
            SetWindowTextA(dialog, country == 1   ? "Zip Code Information"
                                   : country == 2 ? "Postal Code Information"
                                                  : "Post Code Information");
            ui::SetChecked(dialog, IDC_ZIPFIND_BY_ZIP, true);
            static const INT kZipTabs[] = {43, 153, 173};
            SendDlgItemMessageA(dialog, IDC_ZIPFIND_LIST, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(kZipTabs));
            ui::SetControlText(dialog, IDC_ZIPFIND_LABEL, country == 1 ? "&Enter: Zip" : "&Enter: PC");
        }
        ui::LimitEditText(dialog, IDC_ZIPFIND_EDIT, 30);
        SetWindowSubclass(GetDlgItem(dialog, IDC_ZIPFIND_EDIT), EditKeys, kKeyboardSubclass, 0);
        // Comes last, so the title, tab stops and key handling are in place before the lines
        // appear or a limit message is shown.
        ListAll(dialog, data);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if (control == IDC_ZIPFIND_EDIT && notification == EN_CHANGE) {
            // An edit that is empty or holds only blanks clears the list instead of searching.
            // With " N" the search runs and receives the text as typed, leading blank included.
            if (ui::ControlText(dialog, IDC_ZIPFIND_EDIT).find_first_not_of(' ') == std::string::npos)
                ui::ListClear(dialog, IDC_ZIPFIND_LIST);
            else
                Search(dialog, data);
        } else if (control == IDC_ZIPFIND_LIST_ALL && notification == BN_CLICKED) {
            ListAll(dialog, data);
        } else if (control == IDC_ZIPFIND_LIST && notification == LBN_DBLCLK) {
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        const int line = ui::ListSelection(dialog, IDC_ZIPFIND_LIST);
        // The first field of the line is the result, so lines must begin with the city in City
        // mode and with the zip in Zip mode.
        if (line >= 0) data.chosen = finders::FirstFieldOf(ui::ListText(dialog, IDC_ZIPFIND_LIST, line));
        return true;
    }

    static void OnDestroy(HWND dialog, Data &) {
        // Windows requires a subclass to be removed before its window is destroyed.
        RemoveWindowSubclass(GetDlgItem(dialog, IDC_ZIPFIND_EDIT), EditKeys, kKeyboardSubclass);
    }
};

// Longer titles are cut to 127 characters. The zeroed buffer makes a window without a title give
// an empty string.
std::string WindowTitle(HWND window) {
    char title[128] = {};
    GetWindowTextA(window, title, int(sizeof title));
    return title;
}

}  // namespace

int32_t FindProcedureCode(HWND owner, char *code, size_t codeSize) {
    // Without room for even the terminator, no dialog is opened.
    if (code == nullptr || codeSize == 0) return 0;
    ProcedureFinderData data;
    const int ended = ui::RunModal<ProcedureFinder>(GetModuleHandleW(nullptr), owner, data);
    if (ended == ui::kDialogNotCreated) {
        TLV_MessageBox(owner, 6, kMsgListOutOfMemory, 0, 0, TLV_MB_SYSTEMMODAL);
        return 0;
    }
    // Cancel and OK without a choice end alike, with the caller's buffer untouched.
    if (ended != ui::kDialogOk || data.number == 0) return 0;
    // Leaves one byte for the terminator, which string::copy does not write: a buffer of 10 takes
    // at most 9 characters.
    const size_t length = std::min(data.code.size(), codeSize - 1);
    data.code.copy(code, length);
    code[length] = '\0';
    return int32_t(data.number);
}

int FindCityOrZip(HWND owner, int mode, int targetEdit) {
    ZipFinderData data;
    // Any mode other than kFindZip searches by city.
    data.mode = mode == kFindZip ? ZipSearchMode::Zip : ZipSearchMode::City;
    // Read before the dialog runs, because OnInit already lists the lines and may need the title
    // for the limit message.
    data.ownerTitle = WindowTitle(owner);
    const int ended = ui::RunModal<ZipFinder>(GetModuleHandleW(nullptr), owner, data);
    if (ended == ui::kDialogNotCreated) {
        TLV_MessageBox(owner, 6, kMsgListOutOfMemory, 0, 0, TLV_MB_SYSTEMMODAL);
        return ended;
    }
    if (ended != ui::kDialogOk || data.chosen.empty()) return 0;
    // Setting the text also sends the owner an EN_CHANGE, as if the user had typed the choice.
    SetDlgItemTextA(owner, targetEdit, data.chosen.c_str());
    return 1;
}
