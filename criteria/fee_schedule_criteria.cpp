// "Select Fee Schedule" (DLG_QRY_SELECT_FEE_SCHEDULE): which of the patient's fee schedules count
// (provider's, insurance plan's, patient's default) and up to ten schedule numbers out of 999.
// The names come from the program-wide fee-schedule table; the record is written only on OK.
#include <algorithm>

#include "criteria/fee_schedule_criteria_ids.h"
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "mergefile/fee_schedule_names.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

constexpr char kScheduleLimitText[] = "A limit of 10 Fee Schedules may be selected.";
constexpr char kScheduleLimitCaption[] = "Fee Schedule Limit";

struct SourceBox {
    int control;
    uint16_t bit;
};
constexpr SourceBox kSourceBoxes[] = {
    {IDC_FEE_PROVIDER_DEFAULT, kProviderSchedule},
    {IDC_FEE_PLAN_DEFAULT, kPlanSchedule},
    {IDC_FEE_PATIENT_DEFAULT, kPatientSchedule},
};

struct FeeScheduleData {
    LetterCriteria record{};
};

// One line for every number from 1 to 999, named where the schedule exists.
void FillScheduleList(HWND dialog) {
    criteria::WaitCursor wait;
    ui::ListClear(dialog, IDC_FEE_SCHEDULES);
    criteria::ListRedrawPause pause(dialog, IDC_FEE_SCHEDULES);
    char name[kFeeScheduleNameSize];
    for (int16_t number = NextFeeSchedule(name, sizeof name, 1); number > 0;
         number = NextFeeSchedule(name, sizeof name, 0))
        criteria::AddLine(dialog, IDC_FEE_SCHEDULES, FeeScheduleLine(number, name));
}

std::vector<int32_t> SelectedNumbers(HWND dialog) {
    std::vector<int32_t> numbers;
    for (int line : ui::ListSelections(dialog, IDC_FEE_SCHEDULES))
        numbers.push_back(FeeScheduleNumberOfLine(ui::ListText(dialog, IDC_FEE_SCHEDULES, line)));
    return numbers;
}

struct FeeScheduleDialog : ui::Screen<FeeScheduleData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_SELECT_FEE_SCHEDULE";

    // The boxes show the sources only for a filter that has a schedule: sources stored without one
    // open unchecked.
    static bool OnInit(HWND dialog, Data &data) {
        const LetterCriteria &record = data.record;
        if (record.feeSchedules[0].get() != 0) {
            const uint16_t sources = record.feeScheduleSources.get();
            for (const SourceBox &box : kSourceBoxes) ui::SetChecked(dialog, box.control, (sources & box.bit) != 0);
        }
        FillScheduleList(dialog);
        const int count = ui::ListCount(dialog, IDC_FEE_SCHEDULES);
        for (int line = 0; line < count; ++line) {
            const int32_t number = FeeScheduleNumberOfLine(ui::ListText(dialog, IDC_FEE_SCHEDULES, line));
            if (FeeScheduleStored(number, record)) ui::SetListLineSelected(dialog, IDC_FEE_SCHEDULES, line, true);
        }
        criteria::PlaceByParent(dialog);
        return true;
    }

    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (control == IDC_FEE_SCHEDULES && notification == LBN_SELCHANGE) {
            if (criteria::UndoSelectionOverLimit(dialog, IDC_FEE_SCHEDULES))
                criteria::ShowWarning(dialog, kScheduleLimitText, kScheduleLimitCaption);
        } else if (control == IDC_FEE_CLEAR && notification == BN_CLICKED) {
            criteria::SelectEveryLine(dialog, IDC_FEE_SCHEDULES, false);
            for (const SourceBox &box : kSourceBoxes) ui::SetChecked(dialog, box.control, false);
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        uint16_t sources = 0;
        for (const SourceBox &box : kSourceBoxes) {
            if (ui::IsChecked(dialog, box.control)) sources = uint16_t(sources | box.bit);
        }
        data.record.feeScheduleSources.set(sources);
        StoreFeeSchedules(data.record, SelectedNumbers(dialog));
        return true;
    }
};

}  // namespace

int EditFeeScheduleCriteria(HWND owner, LetterCriteria &record) {
    FeeScheduleData data;
    data.record = record;
    const int result = ui::RunModal<FeeScheduleDialog>(criteria::Resources(), owner, data);
    if (result == ui::kDialogOk) {
        record.feeScheduleSources = data.record.feeScheduleSources;
        std::copy(std::begin(data.record.feeSchedules), std::end(data.record.feeSchedules), record.feeSchedules);
    }
    return result;
}
