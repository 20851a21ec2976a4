// The range dialogs over names (range_dialogs.h): employers (DLG_QRY_NAME), referred by
// (DLG_QRY_REFBY), referred to (DLG_QRY_REFTO), procedure codes (DLG_QRY_PROC), dental insurance
// (DLG_QRY_INS) and medical insurance (DLG_QRY_INSMED).
#include "criteria/range_dialog_ids.h"
#include "criteria/range_dialogs.h"
#include "criteria/range_fields_win32.h"
#include "criteria/range_finders_win32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/edits_win32.h"

namespace {

// Runs six modal dialogs that each edit a from/to pair of names, most with further bounds or
// option boxes. An Edit function at the end copies the caller's values into a local struct, runs
// the dialog on it and copies the result back only after ui::kDialogOk. In between, OnInit fills
// the controls from the struct, OnCommand reacts in the controls, and OnOk checks them and reads
// them into the struct. The insurance dialogs break this pattern for plan identifiers, which go
// straight into the caller's record while the dialog is open. The dialogs share control numbers,
// so the helpers here serve several of them.
constexpr size_t kNameCharacters = 31;          // 32-byte name fields
// One below the field's 38 bytes, which leaves a byte for a terminating zero; 31 and 9 follow from
// 32 and 10 in the same way.
constexpr size_t kReferredByCharacters = 37;    // 38-byte referred-by names
constexpr size_t kProcedureCodeCharacters = 9;  // 10-byte procedure codes
constexpr size_t kPlanNameShown = 33;           // of a plan's name from the plan finder
// A WORD control number widened to int lies between 0 and 65535, so the comparisons with -1 in
// OnNamePairCommand never match.
constexpr int kNoClearButton = -1;              // a dialog whose names have no clear buttons

bool IsNameEdit(WORD control) { return control == IDC_RANGE_FROM_NAME || control == IDC_RANGE_TO_NAME; }
bool IsFinderButton(WORD control) { return control == IDC_RANGE_FROM_FIND || control == IDC_RANGE_TO_FIND; }
// These two edits hold dates in some dialogs and amounts in the dental one, so the caller must
// pick the matching Normalize function.
bool IsValueEdit(WORD control) { return control == IDC_RANGE_FROM_VALUE || control == IDC_RANGE_TO_VALUE; }

void LimitNames(HWND dialog, size_t characters) {
    ui::LimitEditText(dialog, IDC_RANGE_FROM_NAME, characters);
    ui::LimitEditText(dialog, IDC_RANGE_TO_NAME, characters);
}

// N is deduced from the range, so one body serves the 32-byte names, the 38-byte referred-by names
// and the 10-byte procedure codes.
template <size_t N>
void ShowNames(HWND dialog, const Range<FixedText<N>> &names) {
    ShowNameBound(dialog, IDC_RANGE_FROM_NAME, names.from.view());
    ShowNameBound(dialog, IDC_RANGE_TO_NAME, names.to.view());
}

void ShowOpenNames(HWND dialog) {
    ShowOpenName(dialog, IDC_RANGE_FROM_NAME);
    ShowOpenName(dialog, IDC_RANGE_TO_NAME);
}

void ShowDates(HWND dialog, const DateBounds &dates) {
    ShowDateBound(dialog, IDC_RANGE_FROM_VALUE, dates.from.get());
    ShowDateBound(dialog, IDC_RANGE_TO_VALUE, dates.to.get());
}

// Works for dates and amounts alike, since both use the same two edits. Unlike a name, a cleared
// value stays empty instead of showing "<ALL>".
void BlankValues(HWND dialog) {
    ui::SetControlText(dialog, IDC_RANGE_FROM_VALUE, "");
    ui::SetControlText(dialog, IDC_RANGE_TO_VALUE, "");
}

// What the name pair does by itself: an emptied name shows "<ALL>" again, and the clear buttons
// open their bound. true when the command was the pair's.
bool OnNamePairCommand(HWND dialog, WORD control, WORD notification, int clearFrom, int clearTo) {
    // Every notification of a name edit ends here with true, even one that changes nothing, so the
    // dialogs' own OnCommand code never sees the name edits.
    if (IsNameEdit(control)) {
        RefillEmptyNameEdit(dialog, control, notification);
        return true;
    }
    // The notification is not looked at for the clear buttons. With kNoClearButton for both,
    // neither line matches and the result is false, which lets the dialog go on with the command.
    if (control == clearFrom) ShowOpenName(dialog, IDC_RANGE_FROM_NAME);
    if (control == clearTo) ShowOpenName(dialog, IDC_RANGE_TO_NAME);
    return control == clearFrom || control == clearTo;
}

// ">>" of a name edit through a finder that answers non-zero with a name in the buffer.
template <typename Finder>
void FillNameFromFinder(HWND dialog, WORD findButton, Finder finder) {
    const int edit = NameEditOfFinder(findButton);
    char text[kFinderTextSize] = {};
    // The finder gets the same buffer for its starting text and its answer. Its type carries the
    // size: the finders take a reference to an array of exactly kFinderTextSize characters.
    FinderStartText(dialog, edit, text, sizeof text);
    // On 0 the edit keeps the text it had, whatever the finder left in the buffer.
    if (finder(text) != 0) ui::SetControlText(dialog, edit, text);
}

// The coverage boxes of the insurance dialogs: bit kInsurancePrimary, kInsuranceSecondary,
// kInsuranceNone.
struct CoverageBox {
    int control;
    uint8_t bit;
};
// Both ShowCoverage and ReadCoverage walk this table, so a box added here is shown and read back
// without further changes.
constexpr CoverageBox kCoverageBoxes[] = {
    {IDC_INS_PRIMARY, kInsurancePrimary}, {IDC_INS_SECONDARY, kInsuranceSecondary}, {IDC_INS_NONE, kInsuranceNone}};

void ShowCoverage(HWND dialog, uint8_t coverage) {
    for (const CoverageBox &box : kCoverageBoxes) ui::SetChecked(dialog, box.control, (coverage & box.bit) != 0);
}

// Builds the mask from zero, so a bit that has no box in the table does not survive an OK. With
// the primary and secondary boxes checked the result is kInsurancePrimary | kInsuranceSecondary.
uint8_t ReadCoverage(HWND dialog) {
    uint8_t coverage = 0;
    for (const CoverageBox &box : kCoverageBoxes)
        if (ui::IsChecked(dialog, box.control)) coverage = uint8_t(coverage | box.bit);
    return coverage;
}

// ---- Employer names (DLG_QRY_NAME)

struct EmployerRangeData {
    HWND owner = nullptr;
    // Only the pointer is kept. The text must last until OnInit has used it, which holds because
    // the Edit function does not return before the modal dialog ends.
    const char *title = nullptr;
    Range<FixedText<32>> names{};
};

// The plainest of the dialogs: one name pair, a clear button for each bound and the finders, with
// no value edits or options.
struct EmployerRangeDialog : ui::Screen<EmployerRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_NAME";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitNames(dialog, kNameCharacters);
        ShowNames(dialog, data.names);
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (OnNamePairCommand(dialog, control, notification, IDC_RANGE_CLEAR_FROM, IDC_RANGE_CLEAR_TO)) return;
        if (IsFinderButton(control))
            FillNameFromFinder(dialog, control, [dialog](char (&text)[kFinderTextSize]) {
                return FindEmployerName(dialog, text);
            });
    }
    static bool OnOk(HWND dialog, Data &data) {
        // CheckNameRange both judges the two edits and fills data.names; a false result holds back
        // the OK. The last argument selects how an open bound is treated, and only the referred-by
        // dialog passes AllText.
        return CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.names, OpenBound::Empty);
    }
};

// ---- Referred by (DLG_QRY_REFBY)

struct ReferredByRangeData {
    HWND owner = nullptr;
    const char *title = nullptr;
    Range<FixedText<38>> names{};
    DateBounds dates{};
    // One of three exclusive kinds, shown as radio buttons, unlike the two independent 0/1 flags
    // below.
    uint8_t searchKind = kNoReferredBySearch;
    uint8_t skipNonPersons = 0;
    uint8_t multipleReferrals = 0;
};

// A value that is neither of the two known kinds falls through to the "None" button, so one button
// is always checked at the start.
int SearchKindButton(uint8_t searchKind) {
    if (searchKind == kReferredByOther) return IDC_REFBY_OTHER;
    if (searchKind == kReferredByPatient) return IDC_REFBY_PATIENT;
    return IDC_REFBY_NONE;
}

// The reverse of SearchKindButton, with the same fallback: if neither of the first two buttons is
// checked, the answer is kNoReferredBySearch.
uint8_t CheckedSearchKind(HWND dialog) {
    if (ui::IsChecked(dialog, IDC_REFBY_OTHER)) return kReferredByOther;
    if (ui::IsChecked(dialog, IDC_REFBY_PATIENT)) return kReferredByPatient;
    return kNoReferredBySearch;
}

// With "None" there is nothing to search for: names, dates and options are out of reach (the
// clear buttons are not).
void ApplyNoneRule(HWND dialog) {
    const bool searching = !ui::IsChecked(dialog, IDC_REFBY_NONE);
    // The three radio buttons are not in this list, so the user can still leave "None" again.
    for (int control : {IDC_RANGE_FROM_NAME, IDC_RANGE_FROM_FIND, IDC_RANGE_TO_NAME, IDC_RANGE_TO_FIND,
                        IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, IDC_REFBY_MULTIPLE, IDC_REFBY_SKIP_NON_PERSONS})
        ui::EnableControl(dialog, control, searching);
}

// Doctors and other sources come from the referral directory, patients from the patient finder,
// whose text starts with a marker character before the name.
void FindReferredBy(HWND dialog, WORD findButton) {
    // Two cases are enough here: with "None" checked, ApplyNoneRule has disabled both finder
    // buttons, so "not others" means patients.
    const bool others = ui::IsChecked(dialog, IDC_REFBY_OTHER);
    const int edit = NameEditOfFinder(findButton);
    char text[kFinderTextSize] = {};
    FinderStartText(dialog, edit, text, sizeof text);
    if (others) {
        if (FindReferralSourceName(dialog, text, false) != 0) ui::SetControlText(dialog, edit, text);
    } else if (FindPatientName(dialog, text) > 0) {
        // Skips the marker: a marker followed by "Smith" puts "Smith" into the edit. An empty text
        // has no marker to skip and is shown as it is. Unlike the referral directory, this finder
        // must answer above 0, so a negative result leaves the edit alone too.
        ui::SetControlText(dialog, edit, text[0] != '\0' ? text + 1 : text);
    }
}

// The radio buttons steer this dialog: they decide which finder ">>" opens, whether the other
// fields can be used, and whether OnOk reads the dates.
struct ReferredByRangeDialog : ui::Screen<ReferredByRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_REFBY";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitNames(dialog, kReferredByCharacters);
        // CheckRadioButton checks one button and clears the rest of the number range, so the
        // patient button's number must lie between those of the other two.
        CheckRadioButton(dialog, IDC_REFBY_OTHER, IDC_REFBY_NONE, SearchKindButton(data.searchKind));
        // Has to follow CheckRadioButton, because the rule reads the state of the "None" button
        // from the dialog.
        ApplyNoneRule(dialog);
        ShowDates(dialog, data.dates);
        ui::SetChecked(dialog, IDC_REFBY_MULTIPLE, data.multipleReferrals != 0);
        ui::SetChecked(dialog, IDC_REFBY_SKIP_NON_PERSONS, data.skipNonPersons != 0);
        ShowNames(dialog, data.names);
        ui::FocusControl(dialog, IDC_RANGE_FROM_NAME);
        // By the WM_INITDIALOG convention, false keeps the focus just set. The other dialogs here
        // set no focus and return true, which leaves the choice to Windows.
        return false;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (OnNamePairCommand(dialog, control, notification, IDC_RANGE_CLEAR_FROM, IDC_RANGE_CLEAR_TO)) return;
        switch (control) {
        case IDC_REFBY_OTHER:
        case IDC_REFBY_PATIENT:
        case IDC_REFBY_NONE:
            if (notification != BN_CLICKED) return;
            CheckRadioButton(dialog, IDC_REFBY_OTHER, IDC_REFBY_NONE, control);
            // A name picked from one source does not carry over to another, so each click opens
            // both bounds, even a click on the button already checked. The dates stay.
            ShowOpenNames(dialog);
            // Must come after the new button is checked, or the fields would be enabled by the old
            // choice.
            ApplyNoneRule(dialog);
            return;
        case IDC_RANGE_FROM_FIND:
        case IDC_RANGE_TO_FIND:
            return FindReferredBy(dialog, control);
        default:
            // The two words are packed again as in the wParam of WM_COMMAND, with the control in
            // the low word and the notification in the high one.
            if (IsValueEdit(control)) NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
            return;
        }
    }
    // With "None" the dates are not read: both stay 0.
    static bool OnOk(HWND dialog, Data &data) {
        // Zeroed before any check, since the date check below may be skipped. If a check then
        // refuses the OK nothing is lost: the edits still hold their text and the next OK reads
        // them again.
        data.dates.from.set(0);
        data.dates.to.set(0);
        // The names are checked with "None" as well; only the dates depend on the radio buttons.
        if (!CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.names, OpenBound::AllText))
            return false;
        if (!ui::IsChecked(dialog, IDC_REFBY_NONE) &&
            !CheckDateRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.dates, nullptr))
            return false;
        // Reached only when the checks have passed, so a refused OK leaves the kind and the two
        // flags in data unchanged.
        data.searchKind = CheckedSearchKind(dialog);
        data.multipleReferrals = ui::IsChecked(dialog, IDC_REFBY_MULTIPLE) ? 1 : 0;
        data.skipNonPersons = ui::IsChecked(dialog, IDC_REFBY_SKIP_NON_PERSONS) ? 1 : 0;
        return true;
    }
};

// ---- Referred to (DLG_QRY_REFTO)

struct ReferredToRangeData {
    HWND owner = nullptr;
    const char *title = nullptr;
    Range<FixedText<32>> names{};
    DateBounds dates{};
};

// Has two ways to clear: a button for each name bound, and IDC_RANGE_CLEAR for names and dates
// together.
struct ReferredToRangeDialog : ui::Screen<ReferredToRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_REFTO";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitNames(dialog, kNameCharacters);
        ShowNames(dialog, data.names);
        ShowDates(dialog, data.dates);
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        // The per-bound clear buttons have their own numbers in this template, not the
        // IDC_RANGE_CLEAR_FROM and IDC_RANGE_CLEAR_TO used by the employer and referred-by
        // dialogs.
        if (OnNamePairCommand(dialog, control, notification, IDC_REFTO_CLEAR_FROM, IDC_REFTO_CLEAR_TO)) return;
        if (IsFinderButton(control))
            FillNameFromFinder(dialog, control, [dialog](char (&text)[kFinderTextSize]) {
                return FindReferralSourceName(dialog, text, true);
            });
        if (IsValueEdit(control)) NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
        if (control == IDC_RANGE_CLEAR) {
            BlankValues(dialog);
            ShowOpenNames(dialog);
        }
    }
    static bool OnOk(HWND dialog, Data &data) {
        // The && stops at the first failure, so the dates are looked at only once the names are
        // accepted.
        return CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.names, OpenBound::Empty) &&
               CheckDateRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.dates, nullptr);
    }
};

// ---- Procedure codes (DLG_QRY_PROC)

struct ProcedureRangeData {
    HWND owner = nullptr;
    Range<FixedText<10>> codes{};
    DateBounds dates{};
    // A mask of the kStatusBoxes bits; several can be set at once.
    uint8_t status = 0;
};

struct StatusBox {
    int control;
    uint8_t bit;
};
// Drives the showing, clearing and reading of the boxes, so these three steps cover the same set
// of statuses.
constexpr StatusBox kStatusBoxes[] = {{IDC_PROC_PLANNED, kProcedurePlanned},
                                      {IDC_PROC_COMPLETED, kProcedureCompleted},
                                      {IDC_PROC_EXISTING, kProcedureExisting},
                                      {IDC_PROC_CONDITION, kProcedureCondition}};

// Its names are procedure codes. It takes no title from the caller and has no clear buttons for
// single bounds, only one Clear for everything.
struct ProcedureRangeDialog : ui::Screen<ProcedureRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_PROC";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, nullptr);
        LimitNames(dialog, kProcedureCodeCharacters);
        for (const StatusBox &box : kStatusBoxes) ui::SetChecked(dialog, box.control, (data.status & box.bit) != 0);
        ShowNames(dialog, data.codes);
        ShowDates(dialog, data.dates);
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (OnNamePairCommand(dialog, control, notification, kNoClearButton, kNoClearButton)) return;
        if (IsFinderButton(control))
            FillNameFromFinder(dialog, control, [dialog](char (&text)[kFinderTextSize]) {
                // FillNameFromFinder takes any non-zero answer as a hit, so a negative result has
                // to be turned into 0 here, or the buffer would be shown as if a code had been
                // chosen.
                return FindProcedureCodeText(dialog, text) > 0 ? 1 : 0;
            });
        if (IsValueEdit(control)) NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
        if (control == IDC_RANGE_CLEAR) {
            for (const StatusBox &box : kStatusBoxes) ui::SetChecked(dialog, box.control, false);
            BlankValues(dialog);
            ShowOpenNames(dialog);
        }
    }
    static bool OnOk(HWND dialog, Data &data) {
        if (!CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.codes, OpenBound::Empty) ||
            !CheckDateRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.dates, nullptr))
            return false;
        // Starts from zero so that unchecked boxes drop their bits: a stored planned status with
        // only the completed box now checked becomes just kProcedureCompleted. It waits for both
        // checks, so a refused OK leaves the status alone.
        data.status = 0;
        for (const StatusBox &box : kStatusBoxes)
            if (ui::IsChecked(dialog, box.control)) data.status = uint8_t(data.status | box.bit);
        return true;
    }
};

// ---- Dental and medical insurance (DLG_QRY_INS, DLG_QRY_INSMED)

struct InsuranceRangeData {
    // Shared by the dental and medical dialogs. All fields but the record are working copies that
    // a Cancel throws away.
    HWND owner = nullptr;
    const char *title = nullptr;
    Range<FixedText<32>> planNames{};
    MoneyBounds benefits{};            // dental only
    uint8_t coverage = 0;
    // Must be set before the dialog runs, since the plan finder and the medical Clear write
    // through it; both Edit functions point it at the caller's criteria. The struct does not own
    // it.
    LetterCriteria *record = nullptr;  // the plan identifiers are written here at once
};

// ">>": the chosen plan's identifier goes into the record at once; Cancel does not take it back.
void FindPlan(HWND dialog, InsuranceRangeData &data, WORD findButton, InsurancePlanKind kind) {
    const int edit = NameEditOfFinder(findButton);
    char text[kFinderTextSize] = {};
    FinderStartText(dialog, edit, text, sizeof text);
    const int32_t planId = FindInsurancePlanName(dialog, text, kind);
    // An identifier of 0 means that no plan was chosen: the edit and the record both stay as they
    // were.
    if (planId == 0) return;
    // Cuts the name to its first 33 characters, at indexes 0 to 32. A shorter name is unaffected,
    // as its own terminating zero comes earlier.
    text[kPlanNameShown] = '\0';
    ui::SetControlText(dialog, edit, text);
    // The kind picks the pair and the edit picks the bound: the "from" finder of the dental dialog
    // sets dentalPlanIdRange.from and leaves the other three identifiers alone.
    Range<LeInt32> &ids = kind == InsurancePlanKind::Dental ? data.record->dentalPlanIdRange
                                                             : data.record->medicalPlanIdRange;
    (edit == IDC_RANGE_FROM_NAME ? ids.from : ids.to).set(planId);
}

// Name pair, coverage boxes and a benefit range in money. Here the shared value edits hold
// amounts, so they go through the amount helpers instead of the date ones.
struct DentalInsuranceRangeDialog : ui::Screen<InsuranceRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_INS";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitNames(dialog, kNameCharacters);
        ShowCoverage(dialog, data.coverage);
        ShowNames(dialog, data.planNames);
        ShowAmountBound(dialog, IDC_RANGE_FROM_VALUE, data.benefits.from.get());
        ShowAmountBound(dialog, IDC_RANGE_TO_VALUE, data.benefits.to.get());
        return true;
    }
    // Clear leaves the plan identifiers as they are.
    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        // Without clear buttons for single bounds, this call takes only the commands of the name
        // edits; finders, amounts and Clear go on below.
        if (OnNamePairCommand(dialog, control, notification, kNoClearButton, kNoClearButton)) return;
        if (IsFinderButton(control)) FindPlan(dialog, data, control, InsurancePlanKind::Dental);
        if (IsValueEdit(control)) NormalizeMoneyEdit(dialog, MAKEWPARAM(control, notification));
        if (control == IDC_RANGE_CLEAR) {
            // A mask of 0 unchecks all three boxes, the "none" box included.
            ShowCoverage(dialog, 0);
            BlankValues(dialog);
            ShowOpenNames(dialog);
        }
    }
    static bool OnOk(HWND dialog, Data &data) {
        if (!CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.planNames, OpenBound::Empty) ||
            !CheckAmountRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.benefits))
            return false;
        // Read only after names and amounts have passed, so a refused OK does not change the
        // coverage in data.
        data.coverage = ReadCoverage(dialog);
        return true;
    }
};

// The dental dialog without the money range: the benefits in the shared data stay at their default
// and are neither shown nor read back.
struct MedicalInsuranceRangeDialog : ui::Screen<InsuranceRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_INSMED";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitNames(dialog, kNameCharacters);
        ShowCoverage(dialog, data.coverage);
        ShowNames(dialog, data.planNames);
        return true;
    }
    // The record keeps the medical range only as the plan identifiers: Clear zeroes them at once.
    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if (OnNamePairCommand(dialog, control, notification, kNoClearButton, kNoClearButton)) return;
        if (IsFinderButton(control)) FindPlan(dialog, data, control, InsurancePlanKind::Medical);
        if (control == IDC_RANGE_CLEAR) {
            ShowCoverage(dialog, 0);
            ShowOpenNames(dialog);
            // These writes bypass the working copy, so they remain even if the dialog is then
            // cancelled, while the cleared names and coverage are dropped in that case.
            data.record->medicalPlanIdRange.from.set(0);
            data.record->medicalPlanIdRange.to.set(0);
        }
    }
    static bool OnOk(HWND dialog, Data &data) {
        if (!CheckNameRange(dialog, IDC_RANGE_FROM_NAME, IDC_RANGE_TO_NAME, data.planNames, OpenBound::Empty))
            return false;
        data.coverage = ReadCoverage(dialog);
        return true;
    }
};

}  // namespace

// Returns the dialog's result unchanged, including ui::kDialogNotCreated, and shows no message
// itself, so the caller has to tell failure from Cancel. The names change only after OK.
int EditEmployerRange(HWND owner, const char *title, Range<FixedText<32>> &names) {
    EmployerRangeData data;
    data.owner = owner;
    data.title = title;
    data.names = names;
    const int result = ui::RunModal<EmployerRangeDialog>(RangeDialogResources(), owner, data);
    if (result == ui::kDialogOk) names = data.names;
    return result;
}

// The five references are both input and output. They are written together after OK and left alone
// otherwise, so the caller never sees new names beside an old search kind.
int EditReferredByRange(HWND owner, const char *title, Range<FixedText<38>> &names, DateBounds &dates,
                        uint8_t &searchKind, uint8_t &skipNonPersons, uint8_t &multipleReferrals) {
    ReferredByRangeData data;
    data.owner = owner;
    data.title = title;
    data.names = names;
    data.dates = dates;
    data.searchKind = searchKind;
    data.skipNonPersons = skipNonPersons;
    data.multipleReferrals = multipleReferrals;
    const int result = ui::RunModal<ReferredByRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    names = data.names;
    dates = data.dates;
    searchKind = data.searchKind;
    skipNonPersons = data.skipNonPersons;
    multipleReferrals = data.multipleReferrals;
    return result;
}

// Names and dates are replaced as a pair or not at all.
int EditReferredToRange(HWND owner, const char *title, Range<FixedText<32>> &names, DateBounds &dates) {
    ReferredToRangeData data;
    data.owner = owner;
    data.title = title;
    data.names = names;
    data.dates = dates;
    const int result = ui::RunModal<ReferredToRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    names = data.names;
    dates = data.dates;
    return result;
}

// Codes, dates and status go back together. A status of 0 after OK means that no status box was
// checked.
int EditProcedureRange(HWND owner, Range<FixedText<10>> &codes, DateBounds &dates, uint8_t &status) {
    ProcedureRangeData data;
    data.owner = owner;
    data.codes = codes;
    data.dates = dates;
    data.status = status;
    const int result = ui::RunModal<ProcedureRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    codes = data.codes;
    dates = data.dates;
    status = data.status;
    return result;
}

// Planned names, benefits and coverage follow the OK, but criteria does not: a plan chosen with
// ">>" has already changed dentalPlanIdRange, even when the result is not ui::kDialogOk.
int EditDentalInsuranceRange(HWND owner, const char *title, Range<FixedText<32>> &planNames, MoneyBounds &benefits,
                             uint8_t &coverage, LetterCriteria &criteria) {
    InsuranceRangeData data;
    data.owner = owner;
    data.title = title;
    data.planNames = planNames;
    data.benefits = benefits;
    data.coverage = coverage;
    // The address of the caller's own record, not of a copy. That is why the identifiers need no
    // copying back below.
    data.record = &criteria;
    const int result = ui::RunModal<DentalInsuranceRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    planNames = data.planNames;
    benefits = data.benefits;
    coverage = data.coverage;
    return result;
}

// As with the dental range, criteria can change without an OK, here through Clear as well as
// through the finders. A caller that must undo this has to keep its own copy of
// medicalPlanIdRange.
int EditMedicalInsuranceRange(HWND owner, const char *title, Range<FixedText<32>> &planNames, uint8_t &coverage,
                              LetterCriteria &criteria) {
    InsuranceRangeData data;
    data.owner = owner;
    data.title = title;
    data.planNames = planNames;
    data.coverage = coverage;
    data.record = &criteria;
    const int result = ui::RunModal<MedicalInsuranceRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    planNames = data.planNames;
    coverage = data.coverage;
    return result;
}
