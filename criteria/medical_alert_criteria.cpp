// "Select Medical Alerts" (LB_DLG_MED_ALERT): any of the practice's medical alerts, kept as a
// 64-bit set. The dialog works on a copy of the set, which reaches the caller only after OK; a
// list that cannot be read closes the dialog as cancelled.
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "criteria/medical_alert_criteria_ids.h"
#include "db/access_layer.h"
#include "db/records.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgNoMemoryForWindow = 3040;
constexpr int16_t kMsgAlertsUnreadable = 3058;
constexpr int16_t kAlertKeyBytes = 1;  // the definition type: medical alerts

struct AlertData {
    BitSet<8> alerts{};
};

// The practice's medical-alert definitions through the shared session. false when the file could
// not be opened, or a read failed (said with message 3058 and the result) or the file could not
// be closed again.
bool FillAlertList(HWND dialog) {
    criteria::ListRedrawPause pause(dialog, IDC_ALERT_LIST);
    ui::ListClear(dialog, IDC_ALERT_LIST);
    criteria::WaitCursor wait;
    if (DB_OpenFile(kPracticeDefinitionDescriptor) == 0) return false;
    const RecordKey key = PracticeDefinitionKey(kMedicalAlertDefinition, 0);
    MedicalAlertDefinitionRecord alert{};
    int16_t result = criteria::ReadWhileHeld(
        [&] { return DBL_FirstInSet(kPracticeDefinitionIndex, key.data(), key.size(), alert, kAlertKeyBytes); });
    while (result == 0) {
        criteria::AddLine(dialog, IDC_ALERT_LIST, MedicalAlertLine(alert));
        result = criteria::ReadWhileHeld([&] { return DBL_NextInSet(kPracticeDefinitionIndex, alert); });
    }
    const bool readToTheEnd = result == TDB_ERR_NOT_FOUND;
    if (!readToTheEnd) TLV_MessageBox(dialog, kMessageGroup, kMsgAlertsUnreadable, result, 0, TLV_MB_OK);
    const bool closed = DBL_CloseFile(kPracticeDefinitionDescriptor) == 0;
    return readToTheEnd && closed;
}

struct AlertDialog : ui::Screen<AlertData> {
    static constexpr const wchar_t *kTemplate = L"LB_DLG_MED_ALERT";

    static bool OnInit(HWND dialog, Data &data) {
        if (!FillAlertList(dialog)) {
            EndDialog(dialog, IDCANCEL);
            return false;
        }
        const int count = ui::ListCount(dialog, IDC_ALERT_LIST);
        for (int line = 0; line < count; ++line) {
            if (AlertChosen(data.alerts, AlertNumberOfLine(ui::ListText(dialog, IDC_ALERT_LIST, line))))
                ui::SetListLineSelected(dialog, IDC_ALERT_LIST, line, true);
        }
        ui::FocusControl(dialog, IDC_ALERT_LIST);
        return false;
    }

    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (control == IDC_ALERT_CLEAR && notification == BN_CLICKED) {
            criteria::SelectEveryLine(dialog, IDC_ALERT_LIST, false);
        } else if (control == IDC_ALERT_LIST && notification == LBN_DBLCLK) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        }
    }

    static bool OnOk(HWND dialog, Data &data) {
        std::vector<int32_t> numbers;
        for (int line : ui::ListSelections(dialog, IDC_ALERT_LIST))
            numbers.push_back(AlertNumberOfLine(ui::ListText(dialog, IDC_ALERT_LIST, line)));
        data.alerts = AlertSetOf(numbers);
        return true;
    }
};

}  // namespace

int EditMedicalAlertCriteria(HWND owner, BitSet<8> &alerts) {
    AlertData data;
    data.alerts = alerts;
    const int result = ui::RunModal<AlertDialog>(criteria::Resources(), owner, data);
    if (result == ui::kDialogNotCreated)
        TLV_MessageBox(owner, kMessageGroup, kMsgNoMemoryForWindow, 0, 0, TLV_MB_SYSTEMMODAL);
    if (result != ui::kDialogOk) return 0;
    alerts = data.alerts;
    return 1;
}
