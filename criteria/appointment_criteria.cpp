// "Select Appointment Range" (DLG_QRY_APPT): the appointment date range, what it means, the kind
// of patient sought, the missed appointments and up to ten appointment providers. The rules of
// which buttons are on and checked are the engine's (list_rules.h); this file reads the controls
// into an AppointmentView, lets the rules decide and shows what changed.
#include "criteria/appointment_criteria_ids.h"
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "db/records.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/placement.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgEndingBeforeBeginning = 9136;
constexpr int16_t kDatabaseSessionMode = 1;

constexpr char kFillCaption[] = "Fill \"Appt Provider(s):\"";
constexpr char kProviderLimitText[] = "A limit of 10 providers may be selected.";
constexpr char kProviderLimitCaption[] = "Provider Limit";

// The dates and the search kind are working copies, taken from the record before the dialog opens.
// The other criteria have no copy here: OnOk writes them straight through the record pointer.
struct AppointmentData {
    LetterCriteria *record = nullptr;
    HWND owner = nullptr;
    // Working storage: into the record only after a successful OK.
    int32_t fromDate = 0;
    int32_t toDate = 0;
    uint8_t searchKind = 0;
};

// Takes a snapshot of the dialog as a plain value: which buttons are checked, which switched
// controls are enabled and which provider lines are selected. The rules work on such values and
// touch no window, so a control whose state they need must be in one of the two control tables.
AppointmentView ReadView(HWND dialog) {
    AppointmentView view;
    for (int button : kAppointmentButtons) view.check(button, ui::IsChecked(dialog, button));
    for (int control : kAppointmentSwitchedControls)
        view.enable(control, IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE);
    view.selected = criteria::SelectedLines(dialog, IDC_APPT_PROVIDERS);
    return view;
}

// Shows what the rules changed. Emptied dates are also the dates the dialog holds: the edits and
// what OK stores must not differ.
void ShowView(HWND dialog, AppointmentData &data, const AppointmentView &before, const AppointmentView &after) {
    // Only differences are sent to the controls, so "before" has to be what the dialog shows at
    // this moment. With an older snapshot, a control that had changed since could keep the wrong
    // state.
    for (int button : kAppointmentButtons) {
        if (before.isChecked(button) != after.isChecked(button)) ui::SetChecked(dialog, button, after.isChecked(button));
    }
    for (int control : kAppointmentSwitchedControls) {
        if (before.isEnabled(control) != after.isEnabled(control))
            ui::EnableControl(dialog, control, after.isEnabled(control));
    }
    criteria::ShowSelection(dialog, IDC_APPT_PROVIDERS, before.selected, after.selected);
    // ReadView puts no dates into the view, so there is no difference to compare. The rules ask
    // for the emptying through this flag instead.
    if (after.datesEmptied) {
        ui::SetControlText(dialog, IDC_APPT_FROM, "");
        ui::SetControlText(dialog, IDC_APPT_TO, "");
        data.fromDate = 0;
        data.toDate = 0;
    }
}

// One full cycle for a user action: read the dialog, let the callable change a copy of the view,
// show the differences. The callable returns true when the provider limit was exceeded; actions
// that cannot exceed it return false.
template <typename Change>
void ChangeView(HWND dialog, AppointmentData &data, Change change) {
    const AppointmentView before = ReadView(dialog);
    AppointmentView after = before;
    const bool overLimit = change(after);
    ShowView(dialog, data, before, after);
    // The message comes after ShowView, so the list already shows the resulting selection while
    // the user reads it.
    if (overLimit) criteria::ShowWarning(dialog, kProviderLimitText, kProviderLimitCaption);
}

// A date of 0 means that none is given and shows as an empty edit, not as a formatted zero.
void ShowDate(HWND dialog, int control, int32_t date) {
    char shown[kDateTextSize] = {};
    if (date != 0) TLV_FormatNDate2000(shown, date);
    ui::SetControlText(dialog, control, shown);
}

// Step 1 of OK: both dates, one at least given. Each unreadable date has been reported already.
bool ReadDates(HWND dialog, AppointmentData &data) {
    int32_t from = 0;
    int32_t to = 0;
    // Both edits are read before anything is decided. Joining the two calls with && would skip the
    // second after a failure of the first, and the choice of focus below needs both answers.
    const bool fromRead = ReadDateEdit(dialog, IDC_APPT_FROM, &from, false) != 0;
    const bool toRead = ReadDateEdit(dialog, IDC_APPT_TO, &to, false) != 0;
    // One date is enough: with only the beginning given, the end is stored as 0. The notice also
    // appears when a date could not be read, even if the other one is good.
    if (!fromRead || !toRead || (from == 0 && to == 0)) {
        criteria::ShowNotice(dialog, "A Date Range must be entered", "Date Range Error");
        // The focus goes to the end date only if that alone was unreadable. With both unreadable,
        // or both empty, it goes to the beginning.
        ui::FocusControl(dialog, fromRead && !toRead ? IDC_APPT_TO : IDC_APPT_FROM);
        return false;
    }
    // Reached only when both reads succeeded, so a refused OK leaves the dates held in the dialog
    // data as they were.
    data.fromDate = from;
    data.toDate = to;
    return true;
}

// Opening turns the record into a view and shows it; each later click or selection runs through
// ChangeView; OK reads the controls once more and checks them step by step. The handlers decide
// nothing about which buttons belong together, they only pass the view to the rules.
struct AppointmentDialog : ui::Screen<AppointmentData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_APPT";

    static bool OnInit(HWND dialog, Data &data) {
        CenterOnOwner(dialog, data.owner);
        ShowDate(dialog, IDC_APPT_FROM, data.fromDate);
        ShowDate(dialog, IDC_APPT_TO, data.toDate);
        // The list has to be filled before the opening view is built, because that view takes the
        // list's lines and marks the saved providers by line position.
        FillAppointmentProviderList(dialog, IDC_APPT_PROVIDERS);
        const AppointmentView opened =
            OpenAppointmentView(*data.record, criteria::ListLines(dialog, IDC_APPT_PROVIDERS));
        // The state the template gave the controls serves as "before", so only departures from it
        // are applied. It runs after ShowDate, so that an opening view that empties the dates has
        // the last word.
        ShowView(dialog, data, ReadView(dialog), opened);
        // The result follows the WM_INITDIALOG convention: true lets Windows set the default
        // focus, false goes with a focus set here. Returning true after FocusControl would move
        // the focus away from OK again.
        if (!opened.focusOk) return true;
        ui::FocusControl(dialog, IDOK);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        switch (control) {
        case IDC_APPT_FROM:
        case IDC_APPT_TO:
            // The helper expects the wParam of WM_COMMAND, so it is put together again: control
            // number in the low word, notification in the high word.
            NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
            break;
        case IDC_APPT_PROSPECTIVE:
        case IDC_APPT_EXISTING:
        case IDC_APPT_EXISTING_NONE:
        case IDC_APPT_UNSCHEDULED:
        case IDC_APPT_DATE_RANGE:
        case IDC_APPT_LAST_MISSED:
        case IDC_APPT_NO_DATES:
        case IDC_APPT_ALL_PROVIDERS:
            if (notification == BN_CLICKED) ChangeView(dialog, data, [&](AppointmentView &view) {
                ApplyAppointmentCommand(view, control);
                return false;
            });
            break;
        case IDC_APPT_PROVIDERS:
            // The list box has already changed its selection when this notification arrives, so
            // the snapshot includes the new line. The caret line tells the rule which line the
            // user acted on.
            if (notification == LBN_SELCHANGE) ChangeView(dialog, data, [&](AppointmentView &view) {
                return ApplyProviderSelectionChange(view, criteria::CaretLine(dialog, IDC_APPT_PROVIDERS));
            });
            break;
        case IDC_APPT_CLEAR:
            // Clearing changes the view and what the dialog shows or holds; the record is not
            // touched before OK.
            if (notification == BN_CLICKED) ChangeView(dialog, data, [](AppointmentView &view) {
                ClearAppointmentView(view);
                return false;
            });
            break;
        default:
            break;
        }
    }

    // Steps 3 and 4 write into the record as they run; the dates and the search kind wait for the
    // opener, which stores them only after the last step agreed.
    static bool OnOk(HWND dialog, Data &data) {
        LetterCriteria &record = *data.record;
        // With "None" checked the edits are not read, and the dates held in the data count as they
        // stand: 0 once ShowView has emptied them, otherwise the ones the dialog opened with.
        if (!ui::IsChecked(dialog, IDC_APPT_NO_DATES) && !ReadDates(dialog, data)) return false;

        const bool allProviders = ui::IsChecked(dialog, IDC_APPT_ALL_PROVIDERS);
        // The limit matters only when single providers are chosen. A true result means that the
        // selection was over the limit, so OK is refused and the user can look at the list again.
        if (!allProviders && criteria::UndoSelectionOverLimit(dialog, IDC_APPT_PROVIDERS)) {
            criteria::ShowWarning(dialog, kProviderLimitText, kProviderLimitCaption);
            ui::FocusControl(dialog, IDC_APPT_PROVIDERS);
            return false;
        }
        record.appointmentProviderChoice = allProviders ? kAllAppointmentProviders : kChosenAppointmentProviders;
        // With all providers chosen, the provider list stored in the record is left as it is; the
        // choice written above tells the two cases apart.
        if (!allProviders) SaveChosenProviders(dialog, IDC_APPT_PROVIDERS, record);

        // Read after the limit check, so that the view holds the selection that was accepted.
        const AppointmentView view = ReadView(dialog);
        record.appointmentDateMeaning = AppointmentDateMeaningOf(view);

        if (EndingBeforeBeginning(data.fromDate, data.toDate)) {
            TLV_MessageBox(dialog, kMessageGroup, kMsgEndingBeforeBeginning, 0, 0, TLV_MB_OK);
            ui::FocusControl(dialog, IDC_APPT_FROM);
            return false;
        }
        const uint8_t searchKind = AppointmentSearchKindOf(view);
        // A missing search kind (0) is accepted only if no date is held either. With a beginning
        // date and no search button checked, OK is refused; with both dates 0 it goes through.
        if (searchKind == 0 && (data.fromDate != 0 || data.toDate != 0)) {
            criteria::ShowNotice(dialog, "A 'Search' must be selected", "Select Error");
            ui::FocusControl(dialog, IDC_APPT_PROSPECTIVE);
            return false;
        }
        // Stored last, when no check can refuse any more.
        record.missedAppointmentFlags.set(MissedAppointmentsOf(view));
        data.searchKind = searchKind;
        return true;
    }
};

}  // namespace

// Copies the dates and the search kind into the dialog data and back again only after kDialogOk.
// Any result is handed to the caller unchanged.
int EditAppointmentCriteria(HWND owner, LetterCriteria &record) {
    AppointmentData data;
    data.record = &record;
    data.owner = owner;
    data.fromDate = record.appointmentDateRange.from.get();
    data.toDate = record.appointmentDateRange.to.get();
    data.searchKind = record.appointmentSearchKind;
    const int result = ui::RunModal<AppointmentDialog>(criteria::Resources(), owner, data);
    if (result == ui::kDialogOk) {
        record.appointmentDateRange.from.set(data.fromDate);
        record.appointmentDateRange.to.set(data.toDate);
        record.appointmentSearchKind = data.searchKind;
    }
    return result;
}

// Every active provider (kind 1) in the order of index 7, in a session of its own. A failure ends
// the filling where it is and says so; the dialog stays usable with what was listed.
void FillAppointmentProviderList(HWND dialog, int list) {
    // The list is not emptied first, so a second call on the same list would add every provider
    // again.
    criteria::WaitCursor wait;
    const TDB_HANDLE session = TDB_StartSession(kDatabaseSessionMode);
    if (session == 0) {
        criteria::ShowError(dialog, "TDB_StartSession() failed", kFillCaption);
        return;
    }
    const TDB_HANDLE file = TDB_OpenFile(session, kProviderFile);
    if (file == 0) {
        TDB_EndSession(session);
        criteria::ShowError(dialog, "TDB_OpenFile() failed", kFillCaption);
        return;
    }
    bool added = true;
    ProviderRecord provider{};
    // A read result of 0 ends the loop, and so does a line that could not be added. The next read
    // sits in the loop header, so the "continue" below still moves on to the next record.
    for (int16_t read = TDB_FirstRecEx(file, kProviderIndex, &provider, sizeof provider); read != 0 && added;
         read = TDB_NextRecEx(file, kProviderIndex, &provider, sizeof provider)) {
        if (provider.kind != kProviderKindProvider || provider.inactiveFlag != 0) continue;
        added = criteria::AddLine(dialog, list, AppointmentProviderLine(provider)) >= 0;
    }
    // File first, then the session it was opened in. Both are closed before the error is shown, so
    // the database is not kept open while the message waits for the user.
    TDB_CloseFile(file);
    TDB_EndSession(session);
    if (!added) criteria::ShowError(dialog, "Error populating listBox with data", kFillCaption);
}

// Passes the text of every line together with a selection flag for each line. The two lists match
// by position, so nothing may change the list box between the two calls.
void SaveChosenProviders(HWND dialog, int list, LetterCriteria &record) {
    StoreAppointmentProviders(record, criteria::ListLines(dialog, list), criteria::SelectedLines(dialog, list));
}

void SelectSavedProviders(HWND dialog, int list, const LetterCriteria &record) {
    const std::vector<bool> before = criteria::SelectedLines(dialog, list);
    std::vector<bool> after = before;
    const std::vector<bool> saved = SavedProviderLines(criteria::ListLines(dialog, list), record);
    for (size_t line = 0; line < saved.size() && line < after.size(); ++line) {
        if (saved[line]) after[line] = true;
    }
    criteria::ShowSelection(dialog, list, before, after);
}
