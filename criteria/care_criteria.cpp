// "Select Continuing Care Ranges" (DLG_RECALLRANGE): the due-date and prior-treatment ranges,
// whether an attached appointment is required, and up to ten of the practice's continuing-care
// types. It works on the record itself: OK writes each value as it reads it.
#include "criteria/care_criteria_ids.h"
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "db/access_layer.h"
#include "db/records.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int kDateEditCharacters = 10;
constexpr int kNameTabStop = 60;         // dialog units
constexpr int kDescriptionTabStop = 130;

constexpr char kTypeLimitText[] = "A limit of 10 Continuing Care Types may be selected.";
constexpr char kTypeLimitCaption[] = "Continuing Care Type Limit";

constexpr int16_t kPracticeTypeKeyBytes = 4;  // the patient identifier 0: the practice's own types

struct CareData {
    LetterCriteria *record = nullptr;
};

// The order must match the fields in DateFields, since the loops use one index for both: index 2
// is the beginning of the prior-treatment range in either table.
constexpr int kDateEdits[] = {IDC_CARE_DUE_FROM, IDC_CARE_DUE_TO, IDC_CARE_PRIOR_FROM, IDC_CARE_PRIOR_TO};

// Returns a pointer into the record itself, valid as long as the record is. The index is not
// checked and must be below 4.
LeInt32 *DateFields(LetterCriteria &record, size_t edit) {
    LeInt32 *fields[] = {&record.ccDueDateRange.from, &record.ccDueDateRange.to, &record.ccPriorTreatmentRange.from,
                         &record.ccPriorTreatmentRange.to};
    return fields[edit];
}

void ShowDate(HWND dialog, int control, int32_t date) {
    char shown[kDateTextSize] = {};
    if (date != 0) TLV_FormatNDate2000(shown, date);
    ui::SetControlText(dialog, control, shown);
}

// A stored byte that is neither of the two appointment values opens as "include all".
// CheckedInclude is the way back, so such a byte becomes kCareAll with the next OK.
int IncludeButton(uint8_t include) {
    switch (include) {
    case kCareWithAppointment: return IDC_CARE_WITH_APPT;
    case kCareWithoutAppointment: return IDC_CARE_WITHOUT_APPT;
    default: return IDC_CARE_INCLUDE_ALL;
    }
}

uint8_t CheckedInclude(HWND dialog) {
    if (ui::IsChecked(dialog, IDC_CARE_WITH_APPT)) return kCareWithAppointment;
    if (ui::IsChecked(dialog, IDC_CARE_WITHOUT_APPT)) return kCareWithoutAppointment;
    return kCareAll;
}

// CheckRadioButton unchecks every control numbered from the first to the last and then checks the
// one given. The three include buttons must therefore keep consecutive numbers (595 to 597), with
// "all" lowest and "without appointment" highest.
void CheckInclude(HWND dialog, int button) {
    CheckRadioButton(dialog, IDC_CARE_INCLUDE_ALL, IDC_CARE_WITHOUT_APPT, button);
}

// Opening fills the controls from the record, commands change only the controls, and OK writes
// them back in the order dates, include byte, types. "All types" and the list belong together: the
// box selects or clears every line, and a message from the list unchecks the box.
struct CareDialog : ui::Screen<CareData> {
    static constexpr const wchar_t *kTemplate = L"DLG_RECALLRANGE";

    static bool OnInit(HWND dialog, Data &data) {
        const LetterCriteria &record = *data.record;
        const int tabStops[] = {kNameTabStop, kDescriptionTabStop};
        SendDlgItemMessageA(dialog, IDC_CARE_TYPES, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabStops));
        criteria::PlaceByParent(dialog);
        for (size_t edit = 0; edit < std::size(kDateEdits); ++edit) {
            // The edit and its record field are found through the same index, here and in OnOk.
            ShowDate(dialog, kDateEdits[edit], DateFields(*data.record, edit)->get());
            ui::LimitEditText(dialog, kDateEdits[edit], kDateEditCharacters);
        }
        CheckInclude(dialog, IncludeButton(record.ccInclude));
        // The lines must exist before the selection below can be restored. The saved types are
        // found through the item data that the filling attaches.
        FillContinuingCareTypeList(dialog, IDC_CARE_TYPES);
        // Only the value 1 means all types. Then every line is selected, even beyond ten, because
        // the limit applies only to types chosen singly.
        const bool all = record.ccAllTypes == 1;
        ui::SetChecked(dialog, IDC_CARE_ALL_TYPES, all);
        if (all)
            criteria::SelectEveryLine(dialog, IDC_CARE_TYPES, true);
        else
            SelectSavedTypes(dialog, IDC_CARE_TYPES, record);
        return true;
    }

    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        switch (control) {
        case IDC_CARE_DUE_FROM:
        case IDC_CARE_DUE_TO:
        case IDC_CARE_PRIOR_FROM:
        case IDC_CARE_PRIOR_TO:
            NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
            break;
        case IDC_CARE_TYPES:
            ui::SetChecked(dialog, IDC_CARE_ALL_TYPES, false);
            // The limit is checked on a change of selection only. The warning appears when the
            // helper reports that the selection was over the limit.
            if (notification == LBN_SELCHANGE && criteria::UndoSelectionOverLimit(dialog, IDC_CARE_TYPES))
                criteria::ShowWarning(dialog, kTypeLimitText, kTypeLimitCaption);
            break;
        case IDC_CARE_ALL_TYPES:
            if (notification == BN_CLICKED)
                criteria::SelectEveryLine(dialog, IDC_CARE_TYPES, ui::IsChecked(dialog, IDC_CARE_ALL_TYPES));
            break;
        case IDC_CARE_CLEAR:
            if (notification != BN_CLICKED) break;
            // Clearing works on the controls alone; the record keeps its values until OK.
            for (int edit : kDateEdits) ui::SetControlText(dialog, edit, "");
            CheckInclude(dialog, IDC_CARE_INCLUDE_ALL);
            // The list is read from the database again, which also gives it fresh lines. It
            // therefore comes before the final deselection.
            FillContinuingCareTypeList(dialog, IDC_CARE_TYPES);
            ui::SetChecked(dialog, IDC_CARE_ALL_TYPES, false);
            criteria::SelectEveryLine(dialog, IDC_CARE_TYPES, false);
            break;
        default:
            break;
        }
    }

    // Each value goes into the record as soon as it is read: an unreadable date leaves the dates
    // before it stored and its own field 0, and a refused selection leaves the dates and the
    // include byte stored.
    static bool OnOk(HWND dialog, Data &data) {
        LetterCriteria &record = *data.record;
        // The loop stops at the first unreadable date. If that is the third edit, both due dates
        // are already stored, the prior-treatment beginning is 0 and its end keeps the old value.
        for (size_t edit = 0; edit < std::size(kDateEdits); ++edit) {
            int32_t date = 0;
            const bool read = ReadDateEdit(dialog, kDateEdits[edit], &date, false) != 0;
            DateFields(record, edit)->set(read ? date : 0);
            if (!read) return false;
        }
        record.ccInclude = CheckedInclude(dialog);

        const bool all = ui::IsChecked(dialog, IDC_CARE_ALL_TYPES);
        // The limit is checked again at OK, but not with "all types" checked, since that selects
        // every line.
        if (!all && criteria::UndoSelectionOverLimit(dialog, IDC_CARE_TYPES)) {
            criteria::ShowWarning(dialog, kTypeLimitText, kTypeLimitCaption);
            ui::FocusControl(dialog, IDC_CARE_TYPES);
            return false;
        }
        // Written only after the selection has been accepted, so a refusal leaves both the flag
        // and the stored types alone.
        record.ccAllTypes = all ? 1 : 0;
        // Runs with "all types" checked as well. The record then also holds the numbers of the
        // first selected lines, and ccAllTypes tells that they are not the whole choice.
        SaveChosenTypes(dialog, IDC_CARE_TYPES, record);
        return true;
    }
};

}  // namespace

// Nothing is copied back after the dialog, because CareData points at the caller's record and OnOk
// has already written there.
int EditContinuingCareCriteria(HWND owner, LetterCriteria &record) {
    CareData data;
    data.record = &record;
    return ui::RunModal<CareDialog>(criteria::Resources(), owner, data);
}

// The practice's types (patient identifier 0) through the shared session, one line each with the
// type number as item data. Any failure but a held record, and the end of the set, end the list.
void FillContinuingCareTypeList(HWND dialog, int list) {
    // Emptied first because the Clear button fills the same list again; otherwise each type would
    // appear twice. If the file cannot be opened, the list stays empty.
    ui::ListClear(dialog, list);
    criteria::ListRedrawPause pause(dialog, list);
    if (DB_OpenFile(kContinuingCareTypeDescriptor) == 0) return;
    const RecordKey practice = IdKey(0);
    ContinuingCareTypeRecord type{};
    int16_t result = criteria::ReadWhileHeld([&] {
        // The key is built from identifier 0, and the set is limited to its first 4 bytes. All
        // records that share this identifier belong to the set, whatever follows in their keys.
        return DBL_FirstInSet(kCareTypeIndex, practice.data(), practice.size(), type, kPracticeTypeKeyBytes);
    });
    while (result == 0) {
        const int line = criteria::AddLine(dialog, list, ContinuingCareTypeLine(type));
        // The type number must be attached to its line, because saving and restoring the selection
        // go by item data and not by text. If attaching fails, the error is shown but the line
        // stays and the filling goes on.
        if (line >= 0 && !criteria::SetLineData(dialog, list, line, LPARAM(type.typeNumber.get())))
            criteria::ShowError(dialog, "Error: LB_SETITEMDATA", "QRY_FillRecallTypeLB");
        result = criteria::ReadWhileHeld([&] { return DBL_NextInSet(kCareTypeIndex, type); });
    }
    // Both the end of the set and a read error leave the loop and arrive here, so each successful
    // opening is matched by one closing.
    DB_CloseFile(kContinuingCareTypeDescriptor);
}

// The first ten selected lines' type numbers, and the first selected line as the single type.
void SaveChosenTypes(HWND dialog, int list, LetterCriteria &record) {
    std::vector<int32_t> numbers;
    for (LPARAM data : criteria::SelectedData(dialog, list)) numbers.push_back(int32_t(data));
    // The numbers are passed in list order and without a check of their count; the storing
    // function does the limiting.
    StoreChosenTypeNumbers(record, numbers);
    const std::vector<int> selected = ui::ListSelections(dialog, list);
    // Without a selection the placeholder line is stored, so the single type from an earlier
    // choice does not survive.
    StoreFirstChosenType(record, selected.empty() ? kNoCareTypeLine : ui::ListText(dialog, list, selected.front()));
}

// Replaces the current selection with the saved one and returns whether any saved type was found
// in the list. With lines numbered 3, 7 and 9 and only 7 saved, the middle line is selected and
// the result is true.
bool SelectSavedTypes(HWND dialog, int list, const LetterCriteria &record) {
    std::vector<int32_t> numbers;
    const int count = ui::ListCount(dialog, list);
    for (int line = 0; line < count; ++line) numbers.push_back(int32_t(ui::ListData(dialog, list, line)));
    const std::vector<bool> saved = SavedTypeLines(numbers, record);
    criteria::ShowSelection(dialog, list, criteria::SelectedLines(dialog, list), saved);
    return SelectedCount(saved) > 0;
}
