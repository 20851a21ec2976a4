// The More Information dialog LB_DLG_MOREINFO (ShowPatientMoreInfo in patient_finder.h): the
// family of a patient, the appointments and fields of the selected member, Select and Dial.
#include <string>

#include "db/access_layer.h"
#include "finders/more_info.h"
#include "finders/patient_finder.h"
#include "finders/patient_finder_ids.h"
#include "finders/patient_search.h"
#include "labtrk.h"
#include "letters/program_library_win32.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

// The lab library's status function, looked up once per program run; nullptr when the library or
// the function is missing.
LABTRK_STATUS_FUNCTION LabStatusFunction() {
    // A flag of its own remembers that the search was made, so a missing library costs one attempt
    // and not one per appointment.
    static bool looked = false;
    static LABTRK_STATUS_FUNCTION function = nullptr;
    if (!looked) {
        looked = true;
        // The library is not released here, because the returned pointer leads into it.
        if (HMODULE library = LoadLibraryBesideProgram(LABTRK_LIBRARY_NAME))
            function = reinterpret_cast<LABTRK_STATUS_FUNCTION>(
                reinterpret_cast<void *>(GetProcAddress(library, LABTRK_STATUS_NAME)));
    }
    return function;
}

// The status shown: empty without the library, and when it answers 1 for an appointment whose
// lab-case flag is not set.
std::string LabStatus(const AppointmentRecord &appointment) {
    LABTRK_STATUS_FUNCTION function = LabStatusFunction();
    if (function == nullptr) return {};
    // Zeroed and one byte longer than LABTRK_STATUS_SIZE, so the text ends even when that many
    // characters are written without an end mark.
    char text[LABTRK_STATUS_SIZE + 1] = {};
    const int16_t result = function(appointment.appointmentId.get(), text);
    if (result == 1 && appointment.labCaseFlag == 0) return {};
    return text;
}

struct MoreInfoData {
    int32_t patientId = 0;
    bool dialDisabled = false;
    int32_t chosen = 0;
};

// The list keeps the patient identifier as item data; 0 means no selection, and the callers then
// do nothing.
int32_t SelectedMember(HWND dialog) {
    const int line = ui::ListSelection(dialog, IDC_MOREINFO_FAMILY);
    return line < 0 ? 0 : int32_t(ui::ListData(dialog, IDC_MOREINFO_FAMILY, line));
}

void ShowMember(HWND dialog, int32_t patientId) {
    ui::ListClear(dialog, IDC_MOREINFO_APPOINTMENTS);
    for (const finders::InfoLine &line : finders::AppointmentLines(patientId, TLV_SysDate(0, nullptr), LabStatus))
        if (ui::ListAdd(dialog, IDC_MOREINFO_APPOINTMENTS, line.text, line.item) < 0) break;
    finders::MemberFields fields;
    // The result can be ignored: on failure the fields are empty, and writing them clears the
    // previous member's values.
    finders::ReadMemberFields(patientId, fields);
    const struct {
        int control;
        const std::string &text;
    } shown[] = {{IDC_MOREINFO_IDENTIFIER, fields.identifier}, {IDC_MOREINFO_CHART, fields.chart},
                 {IDC_MOREINFO_STATUS, fields.status},         {IDC_MOREINFO_WORK_PHONE, fields.workPhone},
                 {IDC_MOREINFO_STREET, fields.street},         {IDC_MOREINFO_CITY, fields.city},
                 {IDC_MOREINFO_STATE, fields.state},           {IDC_MOREINFO_ZIP, fields.zip},
                 {IDC_MOREINFO_HOME_PHONE, fields.homePhone}};
    for (const auto &field : shown) ui::SetControlText(dialog, field.control, field.text);
}

void Dial(HWND dialog) {
    const int32_t patientId = SelectedMember(dialog);
    if (patientId == 0) return;
    // string::copy writes no end mark; copying at most 4 characters into 5 zeroed bytes leaves
    // one.
    char provider[5] = {};
    PatientRecord patient{};
    // The patient is read just for the first provider, and the file is closed before the dial
    // dialog is called. If the read fails, dialing goes on with an empty provider.
    if (DB_OpenFile(kPatientDescriptor) != 0) {
        if (finders::ReadPatientById(patientId, patient) == 0)
            patient.firstProviderId.str().copy(provider, sizeof provider - 1);
        DB_CloseFile(kPatientDescriptor);
    }
    TLV_DialPhoneDialog2(dialog, patientId, provider, 0, 0, "", "", 0);
}

// OnInit fills the family list and shows the patient handed in. OnCommand then follows the
// selection and leaves the choice in data.chosen, which ShowPatientMoreInfo reads after the dialog
// ends.
struct MoreInfo : ui::Screen<MoreInfoData> {
    static constexpr const wchar_t *kTemplate = L"LB_DLG_MOREINFO";

    static bool OnInit(HWND dialog, Data &data) {
        const std::string stateLabel = TLV_GetString(1);
        ui::SetControlText(dialog, IDC_MOREINFO_STATE_LABEL, stateLabel);
        if (stateLabel.empty()) ui::ShowControl(dialog, IDC_MOREINFO_STATE_LABEL, false);
        ui::SetControlText(dialog, IDC_MOREINFO_ZIP_LABEL, TLV_GetString(2));
        ui::SetControlText(dialog, IDC_MOREINFO_ID_LABEL, TLV_GetString(0));
        static const INT kFamilyTabs[] = {30, 117, 137, 150, 160};
        // These stops belong to the tab counts in AppointmentLine: for a scheduled appointment,
        // time, provider, care and lab text are laid out for 65, 97, 118 and 227. The 5 passed
        // below is the length of both arrays.
        static const INT kAppointmentTabs[] = {65, 97, 118, 150, 227};
        SendDlgItemMessageA(dialog, IDC_MOREINFO_FAMILY, LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(kFamilyTabs));
        SendDlgItemMessageA(dialog, IDC_MOREINFO_APPOINTMENTS, LB_SETTABSTOPS, 5,
                            reinterpret_cast<LPARAM>(kAppointmentTabs));
        int selected = -1;
        for (const finders::InfoLine &line : finders::FamilyLines(data.patientId, TLV_SysDate(0, nullptr), &selected))
            if (ui::ListAdd(dialog, IDC_MOREINFO_FAMILY, line.text, line.item) < 0) break;
        // The index counts the lines of FamilyLines, so it fits the list as long as they stand
        // there in the same order; -1 means no line to select.
        ui::SetListSelection(dialog, IDC_MOREINFO_FAMILY, selected);
        // Uses the identifier handed in and not the selection, so the member is shown even when
        // the family list is empty.
        ShowMember(dialog, data.patientId);
        if (data.dialDisabled) ui::EnableControl(dialog, IDC_MOREINFO_DIAL, false);
        ui::FocusControl(dialog, IDC_MOREINFO_FAMILY);
        // As with WM_INITDIALOG, false keeps the focus just set.
        return false;
    }

    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        if (control == IDC_MOREINFO_FAMILY && notification == LBN_SELCHANGE) {
            if (const int32_t member = SelectedMember(dialog)) ShowMember(dialog, member);
        } else if ((control == IDC_MOREINFO_FAMILY && notification == LBN_DBLCLK) ||
                   (control == IDC_MOREINFO_SELECT && notification == BN_CLICKED)) {
            // Without a selection chosen becomes 0 and the dialog stays open.
            if ((data.chosen = SelectedMember(dialog)) != 0) EndDialog(dialog, IDOK);
        } else if (control == IDC_MOREINFO_DIAL && notification == BN_CLICKED) {
            Dial(dialog);
        }
    }
};

}  // namespace

// Returns 1 and replaces *patientId when a member was chosen. On 0, be it after a cancel, a null
// pointer or a dialog that could not be created, the caller's identifier is left as it was.
int16_t ShowPatientMoreInfo(HWND owner, int32_t *patientId, bool dialDisabled) {
    if (patientId == nullptr) return 0;
    MoreInfoData data;
    data.patientId = *patientId;
    data.dialDisabled = dialDisabled;
    const int ended = ui::RunModal<MoreInfo>(GetModuleHandleW(nullptr), owner, data);
    if (ended == ui::kDialogNotCreated) {
        TLV_MessageBox(owner, 6, 3040, 0, 0, TLV_MB_SYSTEMMODAL);
        return 0;
    }
    if (ended != ui::kDialogOk || data.chosen == 0) return 0;
    *patientId = data.chosen;
    return 1;
}
