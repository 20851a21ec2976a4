// The letter category screens (category_screens.h): one screen in seven templates, told apart by
// the row of kCategoryScreens it was opened with.
#include "letters/category_screens.h"

#include "criteria/range_dialogs.h"
#include "letters/category_screen_ids.h"
#include "letters/create_merge_win32.h"
#include "letters/journal.h"
#include "letters/letter_definitions.h"
#include "letters/letter_editor.h"
#include "letters/letter_list_win32.h"
#include "letters/summaries_win32.h"
#include "letters/working_copy.h"
#include "query/letter_query.h"
#include "query/progress_window_win32.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "wordmerge/word_merge.h"

namespace {

constexpr int kTitleSize = 44;  // at most 43 characters
constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgConfirmDelete = 6104;
constexpr uint32_t kOkCancel = 1;
constexpr int kMergeToDocument = 0;  // WORD_MergeLetters' print flag: merge into a new document

// Access rights of the screen's buttons.
constexpr int16_t kRightNewLetter = 131;
constexpr int16_t kRightDeleteLetter = 135;
constexpr int16_t kRightEditLetter = 136;

// The main date range a screen narrows for its next run.
enum class MainRange { None, Birthday, FirstVisit, LastVisit, LastReferral, LastPayment };

struct CategoryScreen {
    int16_t category;
    const wchar_t *dialog;
    UINT title;        // string number
    MainRange range;
    int rangeBox;      // 0: no date range on this screen
    int rangeButton;
    UINT rangeTitle;   // string number of its range dialog's title
};

constexpr CategoryScreen kCategoryScreens[] = {
    {kCategoryBirthday, L"DLG_LTR_BIRTHDAY", IDS_BIRTHDAY_LETTERS, MainRange::Birthday, IDC_BIRTHDAY_RANGE,
     IDC_BIRTHDAY_RANGE_EDIT, IDS_BIRTHDAY_RANGE_TITLE},
    {kCategoryContinuingCare, L"DLG_LTR_RECALL", IDS_CONTINUING_CARE_LETTERS, MainRange::None, 0, 0, 0},
    {kCategoryReferral, L"DLG_LTR_REFERRAL", IDS_REFERRAL_LETTERS, MainRange::LastReferral, IDC_REFERRAL_RANGE,
     IDC_REFERRAL_RANGE_EDIT, IDS_REFERRAL_RANGE_TITLE},
    {kCategoryCollection, L"DLG_LTR_COLLECTION", IDS_COLLECTION_LETTERS, MainRange::LastPayment, IDC_PAYMENT_RANGE,
     IDC_PAYMENT_RANGE_EDIT, IDS_PAYMENT_RANGE_TITLE},
    {kCategoryInactivePatient, L"DLG_LTR_INACTIVE", IDS_INACTIVE_LETTERS, MainRange::LastVisit, IDC_LAST_VISIT_RANGE,
     IDC_LAST_VISIT_RANGE_EDIT, IDS_LAST_VISIT_RANGE_TITLE},
    {kCategoryWelcome, L"DLG_LTR_WELCOME", IDS_WELCOME_LETTERS, MainRange::FirstVisit, IDC_FIRST_VISIT_RANGE,
     IDC_FIRST_VISIT_RANGE_EDIT, IDS_FIRST_VISIT_RANGE_TITLE},
    {kCategoryMisc, L"DLG_LTR_MISC", IDS_MISC_LETTERS, MainRange::None, 0, 0, 0},
};

const CategoryScreen *FindCategoryScreen(int16_t category) {
    for (const CategoryScreen &screen : kCategoryScreens) {
        if (screen.category == category) return &screen;
    }
    return nullptr;
}

struct CategoryScreenData {
    const CategoryScreen *screen = nullptr;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    char title[kTitleSize] = {};
    int16_t journalCapture = 0;  // as the last Create/Merge options left it
};

HWND LetterList(HWND dialog) { return GetDlgItem(dialog, IDC_CATEGORY_LETTERS); }

int SelectedLine(HWND dialog) { return ui::ListSelection(dialog, IDC_CATEGORY_LETTERS); }

int32_t LetterIdOf(HWND dialog, int line) { return int32_t(ui::ListData(dialog, IDC_CATEGORY_LETTERS, line)); }

void ListCategory(HWND dialog, const CategoryScreenData &data, int position) {
    ListLetterDefinitions(LetterList(dialog), data.screen->category, LetterListFormat::CategoryScreen, position);
}

// The screen's date range from the working copy into its box, with its summary flags: the
// filter page's summary of the same box.
void ShowMainRange(HWND dialog, const CategoryScreen &screen) {
    FillFilterPage(dialog, workingCopy.currentCriteria, screen.category);
}

// The selected letter becomes the working copy; a letter that cannot be read leaves the box as it
// was (the access layer has said why).
void OnSelectionChange(HWND dialog, const CategoryScreenData &data) {
    const int line = SelectedLine(dialog);
    if (line < 0) return;
    if (ReadLetterDefinition(dialog, LetterIdOf(dialog, line)) == 0) ShowMainRange(dialog, *data.screen);
}

void OnEdit(HWND dialog, CategoryScreenData &data) {
    const int line = SelectedLine(dialog);
    if (line < 0) return;
    if (TLV_CheckAccess(dialog, kRightEditLetter, 0) == 1 &&
        EditLetterDefinition(dialog, data.instance, LetterIdOf(dialog, line), data.screen->category) != 0)
        ListCategory(dialog, data, line);
    OnSelectionChange(dialog, data);
}

void OnNew(HWND dialog, CategoryScreenData &data) {
    if (TLV_CheckAccess(dialog, kRightNewLetter, 0) != 1) return;
    const int position = SelectedLine(dialog);
    if (EditLetterDefinition(dialog, data.instance, 0, data.screen->category) == 0) return;
    ListCategory(dialog, data, position);
    OnSelectionChange(dialog, data);
}

void OnDelete(HWND dialog, CategoryScreenData &data) {
    const int line = SelectedLine(dialog);
    if (line < 0) return;
    if (TLV_CheckAccess(dialog, kRightDeleteLetter, 0) == 1 &&
        TLV_MessageBox(GetActiveWindow(), kMessageGroup, kMsgConfirmDelete, 0, 0, kOkCancel) != TLV_ANSWER_CANCEL) {
        // The line goes only with its record: a letter another station holds stays listed.
        const int16_t deleted = DeleteLetterDefinition(dialog, LetterIdOf(dialog, line));
        if (deleted == 0 || deleted == TDB_ERR_NOT_FOUND) SendMessageW(LetterList(dialog), LB_DELETESTRING, WPARAM(line), 0);
    }
    OnSelectionChange(dialog, data);
}

// The screen's range dialog on the working copy's main range.
int EditMainRange(HWND dialog, const CategoryScreen &screen, const char *title) {
    LetterCriteria &c = workingCopy.currentCriteria;
    switch (screen.range) {
    case MainRange::Birthday:
        return EditBirthdayRange(dialog, title, c.birthdayRange, c.birthdayRelative);
    case MainRange::FirstVisit:
        return EditDateRange(dialog, title, c.firstVisitDateRange, c.firstVisitRelative);
    case MainRange::LastVisit:
        return EditDateRange(dialog, title, c.lastVisitDateRange, c.lastVisitRelative);
    case MainRange::LastReferral:
        return EditDateRange(dialog, title, c.lastReferralDateRange, c.lastReferralRelative);
    case MainRange::LastPayment:
        return EditDateRange(dialog, title, c.lastPaymentDateRange, c.lastPaymentRelative);
    case MainRange::None:
        break;
    }
    return 0;
}

// ">>": the change goes into the working copy only, for the next Create/Merge; selecting another
// letter (or editing this one) reads the stored range again.
void OnEditMainRange(HWND dialog, CategoryScreenData &data) {
    char title[kTitleSize] = {};
    LoadStringA(data.instance, data.screen->rangeTitle, title, kTitleSize);
    if (EditMainRange(dialog, *data.screen, title) > 0) ShowMainRange(dialog, *data.screen);
}

void OnViewList(HWND dialog) {
    // The working copy is the selected letter only while a line is selected.
    if (SelectedLine(dialog) < 0) return;
    const std::string name = workingCopy.currentCriteria.dataFileName.str();
    if (DataFileExists(name, FileFolder::Export))
        ViewDataFile(dialog, name.c_str(), FileFolder::Export);
    else
        TLV_MessageBox(GetActiveWindow(), kMessageGroup, kMsgDataFileMissing, 0, 0, 0);
}

// Create/Merge's steps on this screen, over the working copy.
class ScreenRunSteps : public CreateMergeSteps {
public:
    ScreenRunSteps(HWND dialog, HINSTANCE instance) : dialog_(dialog), instance_(instance) {}

    bool AskMergeFiles() override { return ::AskMergeFiles(dialog_, instance_, workingCopy.definition) == 1; }
    int16_t RunQuery(LetterRunContext &context) override {
        ProgressWindow progress(instance_);
        ProgressDisplay *previous = CurrentProgressDisplay();
        SetProgressDisplay(&progress);
        const int16_t result = RunLetterQuery(dialog_, instance_, workingCopy.definition, context);
        SetProgressDisplay(previous);
        return result;
    }
    int16_t MergeLetters() override {
        return int16_t(WORD_MergeLetters(dialog_, instance_, workingCopy.definition, kMergeToDocument));
    }
    void ShowMergeFailed() override { TLV_MessageBox(dialog_, kMessageGroup, kMsgMergeFailed, 0, 0, 0); }
    void WriteJournal(const MatchJournalEntry *journal, int32_t count) override {
        JournalBatchOptions options;
        options.owner = dialog_;  // a batch that cannot be written is reported over the screen
        WriteJournalEntries(workingCopy.definition, journal, count, options);
    }

private:
    HWND dialog_;
    HINSTANCE instance_;
};

void OnCreateMerge(HWND dialog, CategoryScreenData &data) {
    if (SelectedLine(dialog) < 0) return;
    const CreateMergeOption option = AskCreateMergeOption(dialog, data.instance, data.journalCapture);
    ScreenRunSteps steps(dialog, data.instance);
    RunCreateMerge(option, data.journalCapture, steps);
}

// One screen over seven templates: OpenCategoryScreen runs the category's own template with the
// shared dialog procedure, since a screen's kTemplate is one name.
struct CategoryScreenDialog : ui::Screen<CategoryScreenData> {
    static bool OnInit(HWND dialog, Data &data) {
        CenterOnOwner(dialog, data.owner);
        static const INT tabStops[] = {135, 250};
        SendMessageW(LetterList(dialog), LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabStops));
        SetWindowTextA(dialog, data.title);
        ListCategory(dialog, data, 0);
        OnSelectionChange(dialog, data);
        ui::FocusControl(dialog, IDC_CATEGORY_LETTERS);
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        switch (control) {
        case IDC_CATEGORY_LETTERS:
            if (notification == LBN_SELCHANGE) OnSelectionChange(dialog, data);
            if (notification == LBN_DBLCLK) OnEdit(dialog, data);
            return;
        case IDC_CATEGORY_EDIT:
            return OnEdit(dialog, data);
        case IDC_CATEGORY_NEW:
            return OnNew(dialog, data);
        case IDC_CATEGORY_DELETE:
            return OnDelete(dialog, data);
        case IDC_CATEGORY_VIEW_LIST:
            return OnViewList(dialog);
        case IDC_CATEGORY_CREATE_MERGE:
            return OnCreateMerge(dialog, data);
        default:
            if (control == data.screen->rangeButton && data.screen->rangeButton != 0) OnEditMainRange(dialog, data);
            return;
        }
    }

    // The screen has no OK button: Enter (IDOK) closes nothing. Close and the close box are IDCANCEL.
    static bool OnOk(HWND, Data &) { return false; }
};

}  // namespace

void OpenCategoryScreen(HWND owner, HINSTANCE instance, int16_t category) {
    const CategoryScreen *screen = FindCategoryScreen(category);
    if (screen == nullptr) return;
    CategoryScreenData data;
    data.screen = screen;
    data.owner = owner;
    data.instance = instance;
    LoadStringA(instance, screen->title, data.title, kTitleSize);
    DialogBoxParamW(instance, screen->dialog, owner, &ui::DialogProcedure<CategoryScreenDialog>,
                    reinterpret_cast<LPARAM>(&data));
}
