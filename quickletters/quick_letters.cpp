// The quick-letters screen (quick_letters.h): the quick letters of category 20, run for the one
// current patient. What it decides apart from its controls is in quick_letter_engine.h.
#include "quickletters/quick_letters.h"

#include <string>

#include "alertpop.h"
#include "db/access_layer.h"
#include "letters/journal.h"
#include "letters/letter_definitions.h"
#include "letters/letter_list_win32.h"
#include "letters/program_library_win32.h"
#include "letters/working_copy.h"
#include "query/letter_query.h"
#include "query/progress_window_win32.h"
#include "quickletters/quick_letter_engine.h"
#include "quickletters/quick_letters_ids.h"
#include "shell/app_state.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "wordmerge/word_merge.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgConfirmDelete = 6104;
constexpr int16_t kMsgNameEmpty = 9166;
constexpr int16_t kMsgTemplateEmpty = 9167;
constexpr int16_t kMsgMergeFailed = 3219;
constexpr uint32_t kOkCancel = 1;
constexpr int16_t kPlaceAtReference = 11;  // TLV_PositionWindow

constexpr int16_t kRightNewLetter = 131;
constexpr int16_t kRightDeleteLetter = 135;
constexpr int16_t kRightEditLetter = 136;

// These two are the printFlag that RunQuickLetter hands on to the merge.
constexpr int16_t kBuildView = 0;
constexpr int16_t kPrint = 1;

// The patient into a cleared record; false when the file cannot be opened or the patient not read
// (the access layer has said why).
bool ReadPatient(HWND owner, int32_t patientId, PatientRecord &patient) {
    // Reading into a local leaves the caller's record untouched on failure; OnCommandValue relies
    // on this to keep the current patient.
    PatientRecord read{};
    if (DB_ReadByKeyOpenedEx(owner, 0, kPatientDescriptor, kPatientIdIndex, &patientId, sizeof patientId, &read,
                             sizeof read, nullptr) != 0)
        return false;
    patient = read;
    return true;
}

// ---- DLG_QLTR_NEW and DLG_QLTR_EDIT ----

struct QuickLetterDialogData {
    // The window that OnInit positions the dialog against.
    HWND screen = nullptr;
    QuickLetterValues values;
};

// Indexed by the choice number of PrivacyChoiceOf, so the order must stay 0 does-not-apply, 1
// patients, 2 referred-by; another order would check the wrong button.
constexpr int kPrivacyButtons[] = {IDC_QLTR_PRIVACY_NONE, IDC_QLTR_PRIVACY_PATIENTS, IDC_QLTR_PRIVACY_REFERRED};

// Both dialogs; Ids names the two edits of the one being run.
template <int NameEdit, int TemplateEdit>
struct QuickLetterDialog : ui::Screen<QuickLetterDialogData> {
    static bool OnInit(HWND dialog, Data &data) {
        TLV_PositionWindow(dialog, data.screen, kPlaceAtReference);
        ui::LimitEditText(dialog, NameEdit, kQuickLetterNameChars);
        ui::LimitEditText(dialog, TemplateEdit, kQuickLetterTemplateChars);
        ui::SetControlText(dialog, NameEdit, data.values.name);
        ui::SetControlText(dialog, TemplateEdit, data.values.templateName);
        ui::SetChecked(dialog, kPrivacyButtons[PrivacyChoiceOf(data.values.privacy)], true);
        return true;
    }

    // A name and a template are required; the focus goes back to the one missing.
    static bool OnOk(HWND dialog, Data &data) {
        // The cut repeats the limit set in OnInit, so a stored name has at most 31 characters
        // whatever the edit holds. The name is tested first: with both edits empty, only the
        // name's message appears.
        const std::string name = ui::ControlText(dialog, NameEdit).substr(0, kQuickLetterNameChars);
        if (name.empty()) return Refuse(dialog, kMsgNameEmpty, NameEdit);
        const std::string templateName = ui::ControlText(dialog, TemplateEdit).substr(0, kQuickLetterTemplateChars);
        if (templateName.empty()) return Refuse(dialog, kMsgTemplateEmpty, TemplateEdit);
        // Nothing is written to data until both texts have passed, so a refused OK leaves the
        // earlier values whole.
        data.values.name = name;
        data.values.templateName = templateName;
        // Choice 2 is what remains when neither of the other two buttons is checked.
        int choice = 2;
        if (ui::IsChecked(dialog, IDC_QLTR_PRIVACY_NONE))
            choice = 0;
        else if (ui::IsChecked(dialog, IDC_QLTR_PRIVACY_PATIENTS))
            choice = 1;
        // Going through the choice reduces the value to one constant: a stored 9 opens as choice 0
        // and is saved as kPrivacyNotApplied alone, even if the user changed nothing.
        data.values.privacy = PrivacyOfChoice(choice);
        return true;
    }

    // The result is false every time, so OnOk can show the message, move the focus and keep the
    // dialog open in one return statement.
    static bool Refuse(HWND dialog, int16_t message, int control) {
        TLV_MessageBox(dialog, kMessageGroup, message, 0, 0, 0);
        ui::FocusControl(dialog, control);
        return false;
    }
};

struct NewQuickLetterDialog : QuickLetterDialog<IDC_QLTR_NEW_NAME, IDC_QLTR_NEW_TEMPLATE> {
    static constexpr const wchar_t *kTemplate = L"DLG_QLTR_NEW";
};

struct EditQuickLetterDialog : QuickLetterDialog<IDC_QLTR_EDIT_NAME, IDC_QLTR_EDIT_TEMPLATE> {
    static constexpr const wchar_t *kTemplate = L"DLG_QLTR_EDIT";
};

// New: starts from nothing, "Applies for Patients or Guarantors" checked. 1 after OK.
int AskNewQuickLetter(HWND screen, HINSTANCE instance, QuickLetterValues &values) {
    QuickLetterDialogData data;
    data.screen = screen;
    if (ui::RunModal<NewQuickLetterDialog>(instance, screen, data) != ui::kDialogOk) return 0;
    values = data.values;
    return 1;
}

// Edit: shows the values and replaces them on OK. 1 after OK.
int AskEditQuickLetter(HWND screen, HINSTANCE instance, QuickLetterValues &values) {
    QuickLetterDialogData data;
    data.screen = screen;
    // The dialog works on a copy, so Cancel leaves the caller's values as they were.
    data.values = values;
    if (ui::RunModal<EditQuickLetterDialog>(instance, screen, data) != ui::kDialogOk) return 0;
    // Only the three edited values are taken over; letterId stays the caller's, and OnEdit needs
    // it for the rebuilt line.
    values.name = data.values.name;
    values.templateName = data.values.templateName;
    values.privacy = data.values.privacy;
    return 1;
}

// ---- DLG_QUICKLETTER ----

struct QuickLettersData {
    HINSTANCE instance = nullptr;
    // The number and the record below must describe the same patient: the run takes the number,
    // while the name range and the title take the record. OnInit and OnCommandValue keep them in
    // step.
    int32_t patientId = 0;
    PatientRecord patient{};
};

// Negative when no line is selected; callers test for that before they use the line.
int SelectedLine(HWND dialog) { return ui::ListSelection(dialog, IDC_QLTR_LIST); }

QuickLetterValues SelectedValues(HWND dialog, int line) {
    // The values are recovered from the line's own text, so every line in the list must have the
    // layout of FormatQuickLetterLine.
    return ParseQuickLetterLine(ui::ListText(dialog, IDC_QLTR_LIST, line));
}

void ShowTitle(HWND dialog, const PatientRecord &patient, size_t nameLimit) {
    SetWindowTextA(dialog, QuickLetterTitle(patient, nameLimit).c_str());
}

// The working copy over the letter's stored form, saved: an add for a new letter, else a rewrite.
bool SaveQuickLetter(HWND dialog, const QuickLetterValues &values, const PatientRecord &patient) {
    // The working copy is shared by all the screen's actions. The caller must prepare it first,
    // with BeginNewDefinition for a new letter or ReadLetterDefinition for a stored one, since
    // nothing passed here tells the two apart.
    LetterCriteria &criteria = workingCopy.currentCriteria;
    BuildQuickLetter(criteria, values, patient);
    // Success is 1 here, whereas ReadLetterDefinition and DeleteLetterDefinition report it as 0.
    return SaveLetterDefinition(dialog, kCategoryQuickLetter, criteria.letterName.bytes, criteria.dataFileName.bytes,
                                criteria) == 1;
}

void OnNew(HWND dialog, QuickLettersData &data) {
    QuickLetterValues values;
    // The right is checked before the dialog opens, so a user without it is not asked to fill one
    // in.
    if (TLV_CheckAccess(dialog, kRightNewLetter, 0) != 1 || AskNewQuickLetter(dialog, data.instance, values) != 1)
        return;
    BeginNewDefinition();
    // A letter that was not stored gets no line: it would name an identifier of another letter.
    if (!SaveQuickLetter(dialog, values, data.patient)) return;
    // The identifier exists only once the letter is stored, so it is fetched after the save and
    // before the line is formatted.
    values.letterId = workingCopy.lastAddedLetterId;
    const int line = ui::ListAdd(dialog, IDC_QLTR_LIST, FormatQuickLetterLine(values), values.letterId);
    ui::SetListSelection(dialog, IDC_QLTR_LIST, line);
}

void OnEdit(HWND dialog, QuickLettersData &data) {
    const int line = SelectedLine(dialog);
    if (line < 0 || TLV_CheckAccess(dialog, kRightEditLetter, 0) != 1) return;
    QuickLetterValues values = SelectedValues(dialog, line);
    // This loads the definition that SaveQuickLetter will rewrite, so it must succeed before the
    // dialog is shown.
    if (ReadLetterDefinition(dialog, values.letterId) != 0) return;
    if (AskEditQuickLetter(dialog, data.instance, values) != 1) return;
    if (!SaveQuickLetter(dialog, values, data.patient)) return;
    HWND list = GetDlgItem(dialog, IDC_QLTR_LIST);
    // A list box has no message that replaces a line's text, so the line is deleted and inserted
    // again at the same index. This happens only after a successful save, so the list keeps
    // showing what is stored.
    SendMessageW(list, LB_DELETESTRING, WPARAM(line), 0);
    const std::string text = FormatQuickLetterLine(values);
    // LB_INSERTSTRING puts the text at the given index even in a sorted list, so the index stays
    // valid for the two calls below.
    SendMessageA(list, LB_INSERTSTRING, WPARAM(line), reinterpret_cast<LPARAM>(text.c_str()));
    // The item data went with the deleted line and has to be set again.
    SendMessageW(list, LB_SETITEMDATA, WPARAM(line), LPARAM(values.letterId));
    ui::SetListSelection(dialog, IDC_QLTR_LIST, line);
}

// The confirmation comes before the right: a user without it has still been asked.
void OnDelete(HWND dialog) {
    const int line = SelectedLine(dialog);
    if (line < 0) return;
    if (TLV_MessageBox(GetActiveWindow(), kMessageGroup, kMsgConfirmDelete, 0, 0, kOkCancel) == TLV_ANSWER_CANCEL) return;
    if (TLV_CheckAccess(dialog, kRightDeleteLetter, 0) != 1) return;
    // The line is removed only after the definition itself is gone; a failed delete leaves both.
    if (DeleteLetterDefinition(dialog, SelectedValues(dialog, line).letterId) != 0) return;
    SendMessageW(GetDlgItem(dialog, IDC_QLTR_LIST), LB_DELETESTRING, WPARAM(line), 0);
    if (ui::ListCount(dialog, IDC_QLTR_LIST) > 0)
        ui::SetListSelection(dialog, IDC_QLTR_LIST, SelectionAfterDelete(line));
}

// Print and Build/View on the screen, over the working copy.
class ScreenRunSteps : public QuickLetterRunSteps {
public:
    // The data is held by reference, so this object must not outlive the screen's data; OnCommand
    // creates one for a single run.
    ScreenRunSteps(HWND dialog, const QuickLettersData &data) : dialog_(dialog), data_(data) {}

    bool LoadSelectedLetter() override {
        const int line = SelectedLine(dialog_);
        if (line < 0) return false;
        // Clearing waits until a line is known to be selected, then the read fills the copy and
        // the preparation adapts it. The query, merge and journal steps all work on the result.
        ClearWorkingCopy();
        if (ReadLetterDefinition(dialog_, SelectedValues(dialog_, line).letterId) != 0) return false;
        // Only the working copy changes: a letter created for one patient runs for another without
        // its stored form being rewritten.
        PrepareQuickLetterRun(workingCopy.currentCriteria, data_.patient);
        return true;
    }
    int16_t RunQuery(LetterRunContext &context) override {
        ProgressWindow progress(data_.instance);
        ProgressDisplay *previous = CurrentProgressDisplay();
        // The progress window is a local, so the previous display must be put back before this
        // method returns; otherwise the global pointer would refer to a destroyed object.
        SetProgressDisplay(&progress);
        const int16_t result = RunLetterQuery(dialog_, data_.instance, workingCopy.definition, context);
        SetProgressDisplay(previous);
        return result;
    }
    int16_t MergeLetters(int16_t printFlag) override {
        return int16_t(WORD_MergeLetters(dialog_, data_.instance, workingCopy.definition, printFlag));
    }
    void ShowMergeFailed() override { TLV_MessageBox(dialog_, kMessageGroup, kMsgMergeFailed, 0, 0, 0); }
    // The entries belong to RunQuickLetter and are only read during this call.
    void WriteJournal(const MatchJournalEntry *journal, int32_t count) override {
        JournalBatchOptions options;
        options.caller = JournalCaller::QuickLetter;
        options.owner = dialog_;
        WriteJournalEntries(workingCopy.definition, journal, count, options);
    }

private:
    HWND dialog_;
    const QuickLettersData &data_;
};

void OnOpenTemplate(HWND dialog, const QuickLettersData &data) {
    const int line = SelectedLine(dialog);
    // The read replaces the working copy. That disturbs no other action, because each one loads or
    // begins its own definition before using it.
    if (line < 0 || ReadLetterDefinition(dialog, SelectedValues(dialog, line).letterId) != 0) return;
    WORD_OpenTemplate(dialog, data.instance, workingCopy.currentCriteria.templateName.bytes);
}

struct QuickLettersScreen : ui::Screen<QuickLettersData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QUICKLETTER";

    static bool OnInit(HWND dialog, Data &data) {
        if (!ReadPatient(dialog, data.patientId, data.patient)) {
            // With no patient there is nothing to run letters for, so the screen closes before its
            // window is published in quickLettersWindow.
            EndDialog(dialog, IDCANCEL);
            return false;
        }
        ShowTitle(dialog, data.patient, kOpeningTitleNameLimit);
        // List box tab stops count in dialog units, a quarter of the average character width each:
        // the template name is set at 120 and the privacy value at 180.
        static const INT tabStops[] = {120, 180};
        SendDlgItemMessageW(dialog, IDC_QLTR_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabStops));
        ListLetterDefinitions(GetDlgItem(dialog, IDC_QLTR_LIST), kCategoryQuickLetter, LetterListFormat::QuickLetters, 0);
        ClearWorkingCopy();
        ui::FocusControl(dialog, IDC_QLTR_LIST);
        // Published last, so a patient change can be forwarded only to a screen whose patient and
        // list are loaded.
        quickLettersWindow = dialog;
        // False keeps the focus just given to the list; true would let the dialog manager choose
        // the control.
        return false;
    }

    // A patient change forwarded by the main window; a patient that cannot be read leaves the
    // current one in place.
    static bool OnCommandValue(HWND dialog, Data &data, WORD control, LPARAM value) {
        // The patient number travels in the command's value, where an ordinary control command
        // carries a window handle.
        if (control != IDC_QLTR_SWITCH_PATIENT) return false;
        if (ReadPatient(dialog, int32_t(value), data.patient)) {
            // The number changes only together with the record, so a failed read leaves the old
            // pair and the old title.
            data.patientId = int32_t(value);
            ShowTitle(dialog, data.patient, kSwitchTitleNameLimit);
        }
        SetFocus(dialog);
        return true;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        switch (control) {
        case IDC_QLTR_LIST:
            // A double-click is a shortcut for Edit; the list's other notifications are ignored.
            if (notification == LBN_DBLCLK) OnEdit(dialog, data);
            return;
        case IDC_QLTR_NEW:
            return OnNew(dialog, data);
        case IDC_QLTR_EDIT:
            return OnEdit(dialog, data);
        case IDC_QLTR_DELETE:
            return OnDelete(dialog);
        case IDC_QLTR_PRINT:
        case IDC_QLTR_BUILD_VIEW: {
            ScreenRunSteps steps(dialog, data);
            // Both buttons share one path and differ only in the flag: 572 passes 1, 576 passes 0.
            return RunQuickLetter(data.patientId, control == IDC_QLTR_PRINT ? kPrint : kBuildView, steps);
        }
        case IDC_QLTR_OPEN_TEMPLATE:
            return OnOpenTemplate(dialog, data);
        default:
            return;
        }
    }

    // The screen has no OK button: Enter (IDOK) closes nothing. Close and the close box are IDCANCEL.
    static bool OnOk(HWND, Data &) { return false; }

    // Cleared as the window goes, so no patient change is sent to a dead handle.
    static void OnDestroy(HWND, Data &) { quickLettersWindow = nullptr; }
};

// The suite's alert pop-up for the patient, when the library is installed.
void PopUpPatientAlerts(HWND owner, int32_t patientId) {
    HMODULE library = LoadLibraryBesideProgram(ALERTPOP_LIBRARY_NAME);
    if (library == nullptr) return;
    using PopUp = int16_t (*)(void *, int32_t, int32_t);
    // GetProcAddress returns a generic function pointer; the type given here must match the
    // library's export exactly, or the call would pass its arguments wrongly.
    auto popUp = reinterpret_cast<PopUp>(reinterpret_cast<void *>(GetProcAddress(library, ALERTPOP_POPUP_NAME)));
    if (popUp != nullptr) popUp(owner, patientId, ALERTPOP_FROM_LETTERS);
    // The function pointer is invalid once the library is unloaded, so the call has to come first.
    FreeLibrary(library);
}

}  // namespace

void RunQuickLetters(HWND owner, HINSTANCE instance, int32_t patientId) {
    // The alerts come before the screen opens, and use only the number because the patient's
    // record is not read until OnInit.
    PopUpPatientAlerts(owner, patientId);
    QuickLettersData data;
    data.instance = instance;
    data.patientId = patientId;
    // RunModal returns only after the screen has closed, so the data can live on this stack frame.
    ui::RunModal<QuickLettersScreen>(instance, owner, data);
    quickLettersWindow = nullptr;
}
