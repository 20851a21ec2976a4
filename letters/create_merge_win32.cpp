/*
 * Asks the user for the choices of a letter merge in two modal dialogs and starts the viewer for a
 * data file. AskCreateMergeOption and AskMergeFiles each fill a local data struct, run their
 * dialog on it and hand the result to the caller only when the dialog ends with kDialogOk. Inside
 * a dialog, OnInit moves the data into the controls, OnCommand reacts to buttons while it is open,
 * and OnOk reads the controls back and answers whether they can be accepted. ViewDataFile is
 * reached from the merge dialog's view button and can be called on its own.
 */
#include "letters/create_merge_win32.h"

#include <string>

#include "letters/create_merge_options_ids.h"
#include "letters/merge_files_ids.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kShowNormal = 1;   // TLV_RunProgram: SW_SHOWNORMAL
constexpr int32_t kStarted = 32;     // TLV_RunProgram: above this the program started

// GetActiveWindow picks the owner, so a message raised while a dialog is active belongs to that
// dialog and not to the window behind it.
void ShowMessage(int16_t number) { TLV_MessageBox(GetActiveWindow(), kMessageGroup, number, 0, 0, 0); }

// ---- DLG_LTR_ASKPRINT ----

struct CreateMergeOptionsData {
    HWND owner = nullptr;
    CreateMergeChoice choice;
};

// Pairs each option button with its meaning. OnCommand and OnOk both walk this table, so an option
// missing here would neither set the journal box nor be returned.
constexpr struct {
    int control;
    CreateMergeOption option;
} kOptionButtons[] = {
    {IDC_ASKPRINT_CREATE_AND_MERGE, CreateMergeOption::CreateAndMerge},
    {IDC_ASKPRINT_CREATE_ONLY, CreateMergeOption::CreateOnly},
    {IDC_ASKPRINT_MERGE_EXISTING, CreateMergeOption::MergeExisting},
};

struct CreateMergeOptionsDialog : ui::Screen<CreateMergeOptionsData> {
    static constexpr const wchar_t *kTemplate = L"DLG_LTR_ASKPRINT";

    static void ShowJournalBox(HWND dialog, const CreateMergeChoice &choice) {
        ui::SetChecked(dialog, IDC_ASKPRINT_ADD_TO_JOURNAL, choice.addToJournal);
        ui::EnableControl(dialog, IDC_ASKPRINT_ADD_TO_JOURNAL, choice.journalBoxEnabled);
    }

    // The first option is checked by hand while the journal box follows the default
    // CreateMergeChoice, so the two defaults have to agree. By the WM_INITDIALOG convention, false
    // keeps Windows from moving the focus that was just set.
    static bool OnInit(HWND dialog, Data &data) {
        CenterOnOwner(dialog, data.owner);
        ui::SetChecked(dialog, IDC_ASKPRINT_CREATE_AND_MERGE, true);
        ShowJournalBox(dialog, data.choice);
        ui::FocusControl(dialog, IDC_ASKPRINT_CREATE_AND_MERGE);
        return false;
    }

    // Choosing an option couples "Add to Journal" to it.
    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if (notification != BN_CLICKED) return;
        for (const auto &button : kOptionButtons) {
            // A click on the journal box matches no entry and passes through; its check reaches
            // data.choice only in OnOk.
            if (button.control != control) continue;
            ChooseCreateMergeOption(data.choice, button.option);
            ShowJournalBox(dialog, data.choice);
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        // The buttons themselves are read again here. With none checked the option stays
        // Cancelled, even though the dialog ends with OK.
        data.choice.option = CreateMergeOption::Cancelled;
        for (const auto &button : kOptionButtons) {
            if (ui::IsChecked(dialog, button.control)) data.choice.option = button.option;
        }
        data.choice.addToJournal = ui::IsChecked(dialog, IDC_ASKPRINT_ADD_TO_JOURNAL);
        return true;
    }
};

// ---- DLG_QRY_PRINT ----

struct MergeFilesData {
    HWND owner = nullptr;
    std::string letterName;
    FixedText<13> dataFileName{};
    FixedText<13> templateName{};
};

struct MergeFilesDialog : ui::Screen<MergeFilesData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_PRINT";

    // Reads one of the two names into field and checks it; on a problem shows its message and
    // puts the focus back on the box.
    static bool ReadName(HWND dialog, int control, FileFolder folder, FixedText<13> &field) {
        // Read into a local first, so that a refused name leaves field with its earlier value.
        FixedText<13> name{};
        ui::CopyControlText(dialog, control, name.bytes, sizeof name.bytes);
        // 0 means the name can be used; any other result is itself the number of the message to
        // show.
        const int16_t problem = CheckMergeFileName(name.view(), folder);
        if (problem != 0) {
            ShowMessage(problem);
            ui::FocusControl(dialog, control);
            return false;
        }
        field = name;
        return true;
    }

    static bool OnInit(HWND dialog, Data &data) {
        CenterOnOwner(dialog, data.owner);
        SetWindowTextA(dialog, ("Merge Letters (" + data.letterName + ")").c_str());
        for (int control : {IDC_MERGE_DATA_FILE, IDC_MERGE_TEMPLATE})
            ui::LimitEditText(dialog, control, kMergeFileNameChars);
        ui::SetControlText(dialog, IDC_MERGE_DATA_FILE, data.dataFileName.str());
        ui::SetControlText(dialog, IDC_MERGE_TEMPLATE, data.templateName.str());
        ui::FocusControl(dialog, IDC_MERGE_TEMPLATE);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD) {
        if (control != IDC_MERGE_VIEW_DATA_FILE) return;
        // An accepted name is kept in data even if the user then cancels; the definition is
        // untouched, since AskMergeFiles copies only after OK.
        if (ReadName(dialog, IDC_MERGE_DATA_FILE, FileFolder::Export, data.dataFileName))
            ViewDataFile(dialog, data.dataFileName.bytes, FileFolder::Export);
    }

    // "Merge": both names must name files that exist, the data file's first.
    static bool OnOk(HWND dialog, Data &data) {
        // && stops at the first refused name, so one message appears at a time. A data file name
        // accepted before the template is refused stays in data for the next try.
        return ReadName(dialog, IDC_MERGE_DATA_FILE, FileFolder::Export, data.dataFileName) &&
               ReadName(dialog, IDC_MERGE_TEMPLATE, FileFolder::Templates, data.templateName);
    }
};

}  // namespace

CreateMergeOption AskCreateMergeOption(HWND owner, HINSTANCE instance, int16_t &journalCapture) {
    CreateMergeOptionsData data;
    data.owner = owner;
    // Any result other than kDialogOk counts as Cancelled, and journalCapture is not written.
    if (ui::RunModal<CreateMergeOptionsDialog>(instance, owner, data) != ui::kDialogOk)
        return CreateMergeOption::Cancelled;
    journalCapture = JournalCaptureOf(data.choice);
    return data.choice.option;
}

int16_t AskMergeFiles(HWND owner, HINSTANCE instance, LetterDefinition &definition) {
    LetterCriteria &criteria = definition.criteria;
    MergeFilesData data;
    data.owner = owner;
    data.letterName = criteria.letterName.str();
    data.dataFileName.set(criteria.dataFileName.view());
    data.templateName.set(criteria.templateName.view());
    if (ui::RunModal<MergeFilesDialog>(instance, owner, data) != ui::kDialogOk) return 0;
    criteria.dataFileName.set(data.dataFileName.view());
    criteria.templateName.set(data.templateName.view());
    return 1;
}

void ViewDataFile(HWND owner, const char *fileName, FileFolder folder) {
    const std::string command = ViewDataFileCommand(DataFilePath(fileName, folder));
    // An empty command starts nothing and takes the failure path below: ERROR_FILE_NOT_FOUND is 2,
    // which is less than 32, so the message appears with 2 as its result.
    const int32_t started = command.empty() ? ERROR_FILE_NOT_FOUND : TLV_RunProgram(command.c_str(), kShowNormal);
    if (started < kStarted) TLV_MessageBox(owner, kMessageGroup, kMsgDataFileMissing, started, 0, 0);
}
