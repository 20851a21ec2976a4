// "Select Prescription(s)" (DLG_QRY_RX): a date range and up to ten prescriptions of the practice's
// prescription file, or all of them. OK stores the choice of prescriptions before it checks the
// dates, so that a refused date range leaves the new choice in the record.
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "criteria/prescription_criteria_ids.h"
#include "db/records.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgEndingBeforeBeginning = 9136;
constexpr int16_t kDatabaseSessionMode = 1;
constexpr int kDateEditCharacters = 31;
constexpr int kDateTextRead = 11;  // "<ALL>" or a date
// Column positions for the list lines, in the dialog template units that LB_SETTABSTOPS expects,
// not in pixels.
constexpr int kTabStops[] = {0, 50, 150};

constexpr char kCaption[] = "Select Prescription(s)";
constexpr char kLimitCaption[] = "Prescription Limit";

// Points at the caller's own record, not at a copy. Whatever OnOk writes there stays, even when
// the dialog is cancelled afterwards.
struct PrescriptionData {
    LetterCriteria *record = nullptr;
};

void ShowDateOrAll(HWND dialog, int control, int32_t date) {
    char shown[kDateTextSize] = {};
    // A date of 0 means no bound. A date that cannot be formatted is shown the same way, and OK
    // then reads the edit back as 0.
    if (date == 0 || TLV_FormatNDate2000(shown, date) == 0) {
        ui::SetControlText(dialog, control, kAllText);
        return;
    }
    ui::SetControlText(dialog, control, shown);
}

// "<ALL>" is no bound; anything else is a date edit's text. false after the message.
bool ReadDateOrAll(HWND dialog, int control, int32_t *date) {
    // This read serves only to recognise "<ALL>", which must match exactly, letter case included.
    // For anything else ReadDateEdit is given the control itself, so a text cut to 11 characters
    // here is not what gets parsed.
    char text[kDateTextRead + 1] = {};
    GetDlgItemTextA(dialog, control, text, sizeof text);
    if (std::string(text) == kAllText) {
        *date = 0;
        return true;
    }
    return ReadDateEdit(dialog, control, date, false) != 0;
}

// The element at position n is the identifier of list line n, which lets saved identifiers be
// matched to line numbers.
std::vector<int32_t> LineIds(HWND dialog) {
    std::vector<int32_t> ids;
    const int count = ui::ListCount(dialog, IDC_RX_LIST);
    for (int line = 0; line < count; ++line) ids.push_back(int32_t(ui::ListData(dialog, IDC_RX_LIST, line)));
    return ids;
}

// Every prescription in the order of index 140, in a session of its own, the identifier as each
// line's item data. A line the list refuses ends the filling; item data it refuses does not.
void FillPrescriptionList(HWND dialog) {
    criteria::WaitCursor wait;
    const TDB_HANDLE session = TDB_StartSession(kDatabaseSessionMode);
    if (session == 0) {
        wait.Keep();
        criteria::ShowError(dialog, "TDB_StartSession() failed", kCaption);
        return;
    }
    const TDB_HANDLE file = TDB_OpenFile(session, kPrescriptionFile);
    if (file == 0) {
        // Only the session is open at this point. It is ended before the message, so that no
        // session stays open while the user reads it.
        TDB_EndSession(session);
        wait.Keep();
        criteria::ShowError(dialog, "TDB_OpenFile() failed", kCaption);
        return;
    }
    // Done only after the file has opened, so a failed open leaves the list as it was.
    ui::ListClear(dialog, IDC_RX_LIST);
    PrescriptionRecord prescription{};
    for (int16_t read = TDB_FirstRecEx(file, kDrugNameIndex, &prescription, sizeof prescription); read != 0;
         read = TDB_NextRecEx(file, kDrugNameIndex, &prescription, sizeof prescription)) {
        const int line = criteria::AddLine(dialog, IDC_RX_LIST, PrescriptionLine(prescription));
        if (line < 0) {
            // The file is closed before the session it belongs to, and both before the message box
            // can hold things up.
            TDB_CloseFile(file);
            TDB_EndSession(session);
            wait.Keep();
            criteria::ShowError(dialog, "Error populating listBox with data", kCaption);
            return;
        }
        if (!criteria::SetLineData(dialog, IDC_RX_LIST, line, LPARAM(prescription.prescriptionId.get())))
            criteria::ShowError(dialog, "Error: LB_SETITEMDATA", kCaption);
    }
    TDB_CloseFile(file);
    TDB_EndSession(session);
}

// The list lines carry prescription identifiers as item data: FillPrescriptionList puts them
// there, OnInit uses them to restore the saved choice and OnOk collects them from the selected
// lines.
struct PrescriptionDialog : ui::Screen<PrescriptionData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_RX";

    static bool OnInit(HWND dialog, Data &data) {
        const LetterCriteria &record = *data.record;
        SendDlgItemMessageA(dialog, IDC_RX_LIST, LB_SETTABSTOPS, WPARAM(std::size(kTabStops)),
                            reinterpret_cast<LPARAM>(kTabStops));
        ui::LimitEditText(dialog, IDC_RX_FROM, kDateEditCharacters);
        ui::LimitEditText(dialog, IDC_RX_TO, kDateEditCharacters);
        ShowDateOrAll(dialog, IDC_RX_FROM, record.prescriptionDateRange.from.get());
        ShowDateOrAll(dialog, IDC_RX_TO, record.prescriptionDateRange.to.get());
        // The list must be filled before the selection is restored, since both branches below work
        // on existing lines.
        FillPrescriptionList(dialog);
        const bool all = record.allDrugs == 1;
        ui::SetChecked(dialog, IDC_RX_ALL, all);
        if (all) {
            criteria::SelectEveryLine(dialog, IDC_RX_LIST, true);
        } else {
            // The saved choice is resolved against the identifiers now in the list, because line
            // positions can change whenever the prescription file does.
            criteria::ShowSelection(dialog, IDC_RX_LIST, criteria::SelectedLines(dialog, IDC_RX_LIST),
                                    SavedPrescriptionLines(LineIds(dialog), record));
        }
        criteria::PlaceByParent(dialog);
        return true;
    }

    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        switch (control) {
        case IDC_RX_FROM:
        case IDC_RX_TO:
            // NormalizeDateEdit takes a WM_COMMAND style WPARAM, so the control and its
            // notification are packed together again.
            NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
            break;
        case IDC_RX_LIST:
            ui::SetChecked(dialog, IDC_RX_ALL, false);
            // A list box sends LBN_SELCHANGE for the user's changes, not for selections set by
            // message, so taking back the selection does not lead into this case again.
            if (notification == LBN_SELCHANGE && criteria::UndoSelectionOverLimit(dialog, IDC_RX_LIST))
                criteria::ShowWarning(dialog, "A limit of 10 Prescriptions may be selected.", kLimitCaption);
            break;
        case IDC_RX_ALL:
            if (notification == BN_CLICKED)
                criteria::SelectEveryLine(dialog, IDC_RX_LIST, ui::IsChecked(dialog, IDC_RX_ALL));
            break;
        case IDC_RX_CLEAR:
            if (notification != BN_CLICKED) break;
            // Only the controls are reset; the record keeps its values until OK.
            ui::SetControlText(dialog, IDC_RX_FROM, kAllText);
            ui::SetControlText(dialog, IDC_RX_TO, kAllText);
            ui::SetChecked(dialog, IDC_RX_ALL, false);
            criteria::SelectEveryLine(dialog, IDC_RX_LIST, false);
            break;
        default:
            break;
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        LetterCriteria &record = *data.record;
        const bool all = ui::IsChecked(dialog, IDC_RX_ALL);
        // The limit applies to a hand-made choice only. The test on all comes first because
        // UndoSelectionOverLimit changes the selection, and must not cut down the one made by the
        // "all" box.
        if (!all && criteria::UndoSelectionOverLimit(dialog, IDC_RX_LIST)) {
            criteria::ShowWarning(dialog, "A limit of 10 Prescription may be selected.", kLimitCaption);
            ui::FocusControl(dialog, IDC_RX_LIST);
            return false;
        }
        std::vector<int32_t> ids;
        for (LPARAM id : criteria::SelectedData(dialog, IDC_RX_LIST)) ids.push_back(int32_t(id));
        StoreChosenPrescriptions(record, all, ids);

        int32_t from = 0;
        int32_t to = 0;
        // A refused beginning stops the evaluation, so the ending is not read and the user gets
        // one message at a time. Both dates stay in local variables until the order test has
        // passed, which keeps the stored pair consistent.
        if (!ReadDateOrAll(dialog, IDC_RX_FROM, &from) || !ReadDateOrAll(dialog, IDC_RX_TO, &to)) return false;
        if (EndingBeforeBeginning(from, to)) {
            TLV_MessageBox(dialog, kMessageGroup, kMsgEndingBeforeBeginning, 0, 0, TLV_MB_OK);
            ui::FocusControl(dialog, IDC_RX_TO);
            return false;
        }
        record.prescriptionDateRange.from.set(from);
        record.prescriptionDateRange.to.set(to);
        return true;
    }
};

}  // namespace

int EditPrescriptionCriteria(HWND owner, LetterCriteria &record) {
    PrescriptionData data;
    data.record = &record;
    // Nothing is copied back here: the dialog has worked on the record directly, and the local
    // data only has to live until the modal run returns.
    return ui::RunModal<PrescriptionDialog>(criteria::Resources(), owner, data);
}
