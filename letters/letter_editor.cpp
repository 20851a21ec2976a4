// The letter editor (letter_editor.h): the frame with its tab control, and the filter page. The
// page is a child dialog of the frame, the data-fields page another; both live as long as the
// frame, so that what either holds survives switching tabs and OK reads both.
#include "letters/letter_editor.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "criteria/list_criteria.h"
#include "criteria/range_dialogs.h"
#include "finders/patient_finder.h"
#include "letters/data_fields_page.h"
#include "letters/filter_page.h"
#include "letters/letter_definitions.h"
#include "letters/category_screen_ids.h"
#include "letters/letter_editor_ids.h"
#include "letters/summaries_win32.h"
#include "letters/working_copy.h"
#include "query/patient_filters.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/placement.h"
#include "wordmerge/word_merge.h"

namespace {

// ReadFilterPage passes this group with a fault's message number to TLV_MessageBox; a fault
// without a number brings its own text and caption instead.
constexpr int16_t kMessageGroup = 6;
constexpr int kTitleSize = 44;  // a criteria dialog's title: at most 43 characters

// The tab values serve both as insert positions in AddTab and as the selection index that
// PageOfTab compares, so they must stay the zero-based order of the tabs.
constexpr int kFilterPageTab = 0;
constexpr int kDataFieldsTab = 1;

// The texts spell the limit out, while the checks compare with kListSelectionLimit: a change to
// that constant needs a change to both limit texts.
constexpr char kProviderLimitText[] = "A limit of 10 providers may be selected.";
constexpr char kProviderLimitCaption[] = "Provider Limit";
constexpr char kBillingTypeLimitText[] = "A limit of 10 Billing Types may be selected.";
constexpr char kBillingTypeLimitCaption[] = "Billing Type Limit";
constexpr char kNoDataText[] = "No Data Selected!";
constexpr char kNoDataCaption[] = "Data Select";

// ---- Summary boxes ----

// Every summary box of the page, in the order the page fills them.
constexpr int kSummaryBoxes[] = {
    IDC_SUMMARY_BIRTHDAY,     IDC_SUMMARY_FIRST_VISIT,    IDC_SUMMARY_LAST_VISIT,   IDC_SUMMARY_CONTINUING_CARE,
    IDC_SUMMARY_LAST_REFERRAL, IDC_SUMMARY_LAST_PAYMENT,  IDC_SUMMARY_STATEMENT,    IDC_SUMMARY_BALANCE,
    IDC_SUMMARY_PAYMENT_PLAN, IDC_SUMMARY_CONSENT,        IDC_SUMMARY_EMPLOYER,     IDC_SUMMARY_REFERRED_BY,
    IDC_SUMMARY_REFERRED_TO,  IDC_SUMMARY_DENTAL_INS,     IDC_SUMMARY_MEDICAL_INS,  IDC_SUMMARY_CITY,
    IDC_SUMMARY_ZIP,          IDC_SUMMARY_MEDICAL_ALERTS, IDC_SUMMARY_NOTES,        IDC_SUMMARY_PROCEDURES,
    IDC_SUMMARY_APPOINTMENTS, IDC_SUMMARY_FEE_SCHEDULE,   IDC_SUMMARY_AGREEMENT,    IDC_SUMMARY_PRESCRIPTIONS,
};

// One summary box from the criteria, with its summary flags. The one home of every box's text:
// the page's fill and the refresh after a criteria dialog both come here.
void ShowSummary(HWND page, int box, LetterCriteria &c) {
    // The functions called here return nothing, so "return" only ends the switch. A box number
    // without a case leaves the page as it is.
    switch (box) {
    case IDC_SUMMARY_BIRTHDAY:
        return ShowBirthdaySummary(page, box, c.birthdayRange, c.birthdayRelative, c.birthdayFlags);
    case IDC_SUMMARY_FIRST_VISIT:
        return ShowDateRangeSummary(page, box, c.firstVisitDateRange, c.firstVisitRelative, c.firstVisitFlags);
    case IDC_SUMMARY_LAST_VISIT:
        return ShowDateRangeSummary(page, box, c.lastVisitDateRange, c.lastVisitRelative, c.lastVisitFlags);
    case IDC_SUMMARY_CONTINUING_CARE:
        return ui::SetControlText(page, box, ContinuingCareText(c));
    case IDC_SUMMARY_LAST_REFERRAL:
        return ShowDateRangeSummary(page, box, c.lastReferralDateRange, c.lastReferralRelative, c.lastReferralFlags);
    case IDC_SUMMARY_LAST_PAYMENT:
        return ShowDateRangeSummary(page, box, c.lastPaymentDateRange, c.lastPaymentRelative, c.lastPaymentFlags);
    case IDC_SUMMARY_STATEMENT:
        return ShowDateRangeSummary(page, box, c.statementDateRange, c.statementRelative, c.statementDateFlags);
    case IDC_SUMMARY_BALANCE:
        return ShowAmountSummary(page, box, c.balanceRange, c.balanceFlags);
    case IDC_SUMMARY_PAYMENT_PLAN:
        return ShowAmountSummary(page, box, c.paymentPlanBalanceRange, c.paymentPlanBalanceFlags);
    case IDC_SUMMARY_CONSENT:
        return ShowDateRangeSummary(page, box, c.consentDateRange, c.consentRelative, c.consentFlags);
    case IDC_SUMMARY_EMPLOYER:
        return ShowNameRangeSummary(page, box, c.employerRange, c.employerFlags);
    case IDC_SUMMARY_REFERRED_BY:
        return ShowReferredBySummary(page, box, c.referredByRange, c.referredByDateRange, ReferredBySearchKind(c),
                                     c.referredByFlags);
    case IDC_SUMMARY_REFERRED_TO:
        return ShowReferredToSummary(page, box, c.referredToRange, c.referredToDateRange, c.referredToFlags);
    case IDC_SUMMARY_DENTAL_INS:
        // One byte holds two things: the high four bits are the search kind, and the whole byte
        // goes along as the flags. With 0x25 the kind passed is 0x25 >> 4 = 2.
        return ShowDentalInsuranceSummary(page, box, c.dentalPlanRange, c.remainingBenefitsRange,
                                          uint8_t(c.dentalInsFlags >> 4), c.dentalInsFlags);
    case IDC_SUMMARY_MEDICAL_INS:
        // The criteria keep only plan identifiers, so both names are looked up anew each time this
        // box is shown.
        return ShowMedicalInsuranceSummary(page, box, InsurancePlanName(page, c.medicalPlanIdRange.from.get()),
                                           InsurancePlanName(page, c.medicalPlanIdRange.to.get()),
                                           uint8_t(c.medicalInsFlags >> 4), c.medicalInsFlags);
    case IDC_SUMMARY_CITY:
        return ShowNameRangeSummary(page, box, c.cityRange, c.cityFlags);
    case IDC_SUMMARY_ZIP:
        return ShowNameRangeSummary(page, box, c.zipRange, c.zipFlags);
    case IDC_SUMMARY_MEDICAL_ALERTS:
        return ShowMedicalAlertSummary(page, box, c.medicalAlertMask, c.medicalAlertsActive);
    case IDC_SUMMARY_NOTES:
        return ShowNoteSummary(page, box, c.noteSearch, c.noteTermCount);
    case IDC_SUMMARY_PROCEDURES:
        return ShowProcedureSummary(page, box, c.procedureDateRange, c.procedureCodeRange, c.procedureStatus,
                                    c.procedureFlags);
    case IDC_SUMMARY_APPOINTMENTS:
        return ShowAppointmentSummary(page, box, c.appointmentDateRange, c.appointmentSearchKind,
                                      c.appointmentDateMeaning, c.missedAppointmentFlags.get(),
                                      c.appointmentDateFlags);
    case IDC_SUMMARY_FEE_SCHEDULE:
        return ShowFeeScheduleSummary(page, box, c.feeSchedules);
    case IDC_SUMMARY_AGREEMENT:
        // Without agreement criteria the box is emptied explicitly; otherwise a refresh after the
        // criteria were taken out would leave the old text standing.
        if (HasAgreementCriteria(c)) return ShowAgreementSummary(page, box, c.agreementDateRange);
        return ui::SetControlText(page, box, "");
    case IDC_SUMMARY_PRESCRIPTIONS:
        // Without the suite's prescription program there are no prescriptions to filter by.
        if (PrescriptionProgramInstalled()) ShowPrescriptionSummary(page, box, c.drugs, c.allDrugs, c.prescriptionDateRange);
        return;
    default:
        return;
    }
}

// The date-range box a category screen shows, at the same number as on the page.
int CategoryRangeBox(int16_t category) {
    switch (category) {
    case kCategoryBirthday:
        return IDC_SUMMARY_BIRTHDAY;
    case kCategoryReferral:
        return IDC_SUMMARY_LAST_REFERRAL;
    case kCategoryCollection:
        return IDC_SUMMARY_LAST_PAYMENT;
    case kCategoryInactivePatient:
        return IDC_SUMMARY_LAST_VISIT;
    case kCategoryWelcome:
        return IDC_SUMMARY_FIRST_VISIT;
    default:
        // 0 means that the category has no range box. FillFilterPage tests for it and then shows
        // nothing.
        return 0;
    }
}

// ---- The criteria dialogs behind ">>" ----

// The summary box of each ">>" button.
struct CriteriaButton {
    int button;
    int box;
};

// A new ">>" button needs an entry here, a case in OpenCriteriaDialog and, for its box, a case in
// ShowSummary. The medical insurance button is listed so that it is recognised, but
// OnCriteriaButton sends it to OnMedicalInsurance before OpenCriteriaDialog is reached.
constexpr CriteriaButton kCriteriaButtons[] = {
    {IDC_EDIT_APPOINTMENTS, IDC_SUMMARY_APPOINTMENTS},   {IDC_EDIT_BALANCE, IDC_SUMMARY_BALANCE},
    {IDC_EDIT_BIRTHDAY, IDC_SUMMARY_BIRTHDAY},           {IDC_EDIT_CITY, IDC_SUMMARY_CITY},
    {IDC_EDIT_CONSENT, IDC_SUMMARY_CONSENT},             {IDC_EDIT_CONTINUING_CARE, IDC_SUMMARY_CONTINUING_CARE},
    {IDC_EDIT_DENTAL_INS, IDC_SUMMARY_DENTAL_INS},       {IDC_EDIT_EMPLOYER, IDC_SUMMARY_EMPLOYER},
    {IDC_EDIT_PAYMENT_PLAN, IDC_SUMMARY_PAYMENT_PLAN},   {IDC_EDIT_FEE_SCHEDULE, IDC_SUMMARY_FEE_SCHEDULE},
    {IDC_EDIT_FIRST_VISIT, IDC_SUMMARY_FIRST_VISIT},     {IDC_EDIT_STATEMENT, IDC_SUMMARY_STATEMENT},
    {IDC_EDIT_LAST_PAYMENT, IDC_SUMMARY_LAST_PAYMENT},   {IDC_EDIT_LAST_REFERRAL, IDC_SUMMARY_LAST_REFERRAL},
    {IDC_EDIT_LAST_VISIT, IDC_SUMMARY_LAST_VISIT},       {IDC_EDIT_MEDICAL_ALERTS, IDC_SUMMARY_MEDICAL_ALERTS},
    {IDC_EDIT_MEDICAL_INS, IDC_SUMMARY_MEDICAL_INS},     {IDC_EDIT_NOTES, IDC_SUMMARY_NOTES},
    {IDC_EDIT_AGREEMENT, IDC_SUMMARY_AGREEMENT},         {IDC_EDIT_PRESCRIPTIONS, IDC_SUMMARY_PRESCRIPTIONS},
    {IDC_EDIT_PROCEDURES, IDC_SUMMARY_PROCEDURES},       {IDC_EDIT_REFERRED_BY, IDC_SUMMARY_REFERRED_BY},
    {IDC_EDIT_REFERRED_TO, IDC_SUMMARY_REFERRED_TO},     {IDC_EDIT_ZIP, IDC_SUMMARY_ZIP},
};

// The result points into the constant table and stays valid. nullptr means that the control is no
// ">>" button, which is how the page's OnCommand ignores other clicks.
const CriteriaButton *FindCriteriaButton(int control) {
    for (const CriteriaButton &entry : kCriteriaButtons) {
        if (entry.button == control) return &entry;
    }
    return nullptr;
}

// The buffer starts zeroed, so a string that cannot be loaded gives an empty title. LoadStringA
// cuts a longer one to fit and still terminates it.
std::string LoadTitle(HINSTANCE instance, UINT number) {
    char title[kTitleSize] = {};
    LoadStringA(instance, number, title, kTitleSize);
    return title;
}

// A search kind the dialog handed back, kept in the high four bits of the filter's flags byte,
// where its summary reads it.
void KeepSearchKind(uint8_t &flags, uint8_t kind) { flags = uint8_t((flags & 0x0F) | (kind << 4)); }

// Opens the criteria dialog of a ">>" button on the working copy's fields: the one place where
// each button meets its dialog. Its result as the dialog gives it (above 0: OK).
int OpenCriteriaDialog(HWND page, HINSTANCE instance, int button, LetterCriteria &c) {
    // Each call makes a temporary string. It lives to the end of the full expression, so the
    // c_str() taken from it stays valid for as long as the called dialog function runs.
    const auto title = [&](UINT number) { return LoadTitle(instance, number); };
    switch (button) {
    case IDC_EDIT_BALANCE:
        return EditAmountRange(page, title(IDS_BALANCE_RANGE_TITLE).c_str(), c.balanceRange);
    case IDC_EDIT_PAYMENT_PLAN:
        return EditAmountRange(page, title(IDS_PAYMENT_PLAN_RANGE_TITLE).c_str(), c.paymentPlanBalanceRange);
    case IDC_EDIT_BIRTHDAY:
        return EditBirthdayRange(page, title(IDS_BIRTHDAY_RANGE_TITLE).c_str(), c.birthdayRange, c.birthdayRelative);
    case IDC_EDIT_CONSENT:
        return EditDateRange(page, title(IDS_CONSENT_RANGE_TITLE).c_str(), c.consentDateRange, c.consentRelative);
    case IDC_EDIT_FIRST_VISIT:
        return EditDateRange(page, title(IDS_FIRST_VISIT_RANGE_TITLE).c_str(), c.firstVisitDateRange,
                             c.firstVisitRelative);
    case IDC_EDIT_LAST_VISIT:
        return EditDateRange(page, title(IDS_LAST_VISIT_RANGE_TITLE).c_str(), c.lastVisitDateRange,
                             c.lastVisitRelative);
    case IDC_EDIT_LAST_REFERRAL:
        return EditDateRange(page, title(IDS_REFERRAL_RANGE_TITLE).c_str(), c.lastReferralDateRange,
                             c.lastReferralRelative);
    case IDC_EDIT_LAST_PAYMENT:
        return EditDateRange(page, title(IDS_PAYMENT_RANGE_TITLE).c_str(), c.lastPaymentDateRange,
                             c.lastPaymentRelative);
    case IDC_EDIT_STATEMENT:
        return EditDateRange(page, title(IDS_STATEMENT_RANGE_TITLE).c_str(), c.statementDateRange,
                             c.statementRelative);
    case IDC_EDIT_EMPLOYER:
        return EditEmployerRange(page, title(IDS_EMPLOYER_RANGE_TITLE).c_str(), c.employerRange);
    case IDC_EDIT_REFERRED_BY: {
        // The dialog works on a copy of the search kind, because the flags byte also carries other
        // bits in its low half.
        uint8_t kind = ReferredBySearchKind(c);
        const int result = EditReferredByRange(page, title(IDS_REFERRED_BY_RANGE_TITLE).c_str(), c.referredByRange,
                                               c.referredByDateRange, kind, c.skipNonPersons,
                                               c.multipleReferralsPerLetter);
        // The kind goes back into the flags only after OK, so a cancelled dialog leaves the byte
        // alone. For example, flags 0x13 and a new kind 4 give (0x13 & 0x0F) | 0x40 = 0x43.
        if (result > 0) KeepSearchKind(c.referredByFlags, kind);
        return result;
    }
    case IDC_EDIT_REFERRED_TO:
        return EditReferredToRange(page, title(IDS_REFERRED_TO_RANGE_TITLE).c_str(), c.referredToRange,
                                   c.referredToDateRange);
    case IDC_EDIT_DENTAL_INS: {
        // The same handling as for referred-by: the kind is taken from the high half, edited as a
        // copy and stored after OK. Flags 0x25 with kind 3 handed back become 0x35.
        uint8_t kind = uint8_t(c.dentalInsFlags >> 4);
        const int result = EditDentalInsuranceRange(page, title(IDS_DENTAL_INS_RANGE_TITLE).c_str(), c.dentalPlanRange,
                                                    c.remainingBenefitsRange, kind, c);
        if (result > 0) KeepSearchKind(c.dentalInsFlags, kind);
        return result;
    }
    case IDC_EDIT_NOTES:
        return EditNoteSearch(page, c.noteSearch);
    case IDC_EDIT_PROCEDURES:
        return EditProcedureRange(page, c.procedureCodeRange, c.procedureDateRange, c.procedureStatus);
    case IDC_EDIT_CITY:
        return EditCityRange(page, c);
    case IDC_EDIT_ZIP:
        return EditZipRange(page, c);
    case IDC_EDIT_APPOINTMENTS:
        return EditAppointmentCriteria(page, c);
    case IDC_EDIT_CONTINUING_CARE:
        return EditContinuingCareCriteria(page, c);
    case IDC_EDIT_FEE_SCHEDULE:
        return EditFeeScheduleCriteria(page, c);
    case IDC_EDIT_MEDICAL_ALERTS:
        return EditMedicalAlertCriteria(page, c.medicalAlertMask);
    case IDC_EDIT_AGREEMENT:
        return EditPaymentAgreementCriteria(page, c);
    case IDC_EDIT_PRESCRIPTIONS:
        return EditPrescriptionCriteria(page, c);
    default:
        // 0 counts as "not confirmed", so the caller neither refreshes a box nor touches the
        // data-fields page.
        return 0;
    }
}

// The medical insurance range is stored as plan identifiers only: the dialog shows the plans'
// names, and after OK the summary shows the names the dialog ended with (a name typed by hand
// changes only the summary).
void OnMedicalInsurance(HWND page, HINSTANCE instance, LetterCriteria &c) {
    // These names are local to this call. They start from the stored identifiers and are then
    // changed by the dialog, apart from the identifiers in the criteria.
    Range<FixedText<32>> names{};
    names.from.set(InsurancePlanName(page, c.medicalPlanIdRange.from.get()));
    names.to.set(InsurancePlanName(page, c.medicalPlanIdRange.to.get()));
    uint8_t kind = uint8_t(c.medicalInsFlags >> 4);
    // Any result that is not above 0 leaves the summary box with the text it had.
    if (EditMedicalInsuranceRange(page, LoadTitle(instance, IDS_MEDICAL_INS_RANGE_TITLE).c_str(), names, kind, c) <= 0)
        return;
    // The box is written directly rather than through ShowSummary, which would look the names up
    // again from the identifiers and so lose a name typed by hand.
    ShowMedicalInsuranceSummary(page, IDC_SUMMARY_MEDICAL_INS, names.from.view(), names.to.view(), kind,
                                c.medicalInsFlags);
}

// ---- Page values ----

struct CheckBox {
    int control;
    // A pointer to the member, not a value: the same entry can read the field when the page is
    // filled and write it when the page is read, as v.*box.value.
    bool FilterPageValues::*value;
};

// ShowPageValues and PageValues both walk this table, so a check box added here is shown and read
// back without further code. One left out would take part in neither.
constexpr CheckBox kCheckBoxes[] = {
    {IDC_FILTER_GUARANTORS_ONLY, &FilterPageValues::guarantorsOnly},
    {IDC_FILTER_STATUS_PATIENT, &FilterPageValues::patient},
    {IDC_FILTER_STATUS_INACTIVE, &FilterPageValues::inactive},
    {IDC_FILTER_STATUS_NON_PATIENT, &FilterPageValues::nonPatient},
    {IDC_FILTER_MALE, &FilterPageValues::male},
    {IDC_FILTER_FEMALE, &FilterPageValues::female},
    {IDC_FILTER_SINGLE, &FilterPageValues::single},
    {IDC_FILTER_MARRIED, &FilterPageValues::married},
    {IDC_FILTER_CHILD, &FilterPageValues::child},
    {IDC_FILTER_OTHER, &FilterPageValues::other},
    {IDC_FILTER_AGING_30, &FilterPageValues::aging30},
    {IDC_FILTER_AGING_60, &FilterPageValues::aging60},
    {IDC_FILTER_AGING_90, &FilterPageValues::aging90},
    {IDC_FILTER_AGING_OVER_90, &FilterPageValues::agingOver90},
    {IDC_FILTER_ZERO_BALANCE, &FilterPageValues::zeroBalance},
    {IDC_FILTER_NEGATIVE_BALANCE, &FilterPageValues::negativeBalance},
};

// The opposite of the choice made in PageValues. A value outside the three enumerators also ends
// at the patients button, so one button of the group always gets checked.
int PrivacyButtonOf(PrivacyChoice choice) {
    switch (choice) {
    case PrivacyChoice::NotApplied:
        return IDC_FILTER_PRIVACY_NONE;
    case PrivacyChoice::ReferredByPatients:
        return IDC_FILTER_PRIVACY_REFERRED;
    case PrivacyChoice::PatientsAndGuarantors:
        break;
    }
    return IDC_FILTER_PRIVACY_PATIENTS;
}

// The letter's names sit on the frame, the page's parent.
HWND FrameOf(HWND page) { return GetParent(page); }

// GetDlgItem and the functions built on it find only direct children. ReadFilterPage therefore
// needs to know whether a faulty control belongs to the frame or to the page before it can set the
// focus.
bool IsFrameControl(int control) {
    return control == IDC_EDITOR_LETTER_NAME || control == IDC_EDITOR_DATA_FILE || control == IDC_EDITOR_TEMPLATE;
}

// Gives the full text of the selected lines rather than their positions, so the values no longer
// depend on the list control once they are read.
std::vector<std::string> SelectedLines(HWND page, int list) {
    std::vector<std::string> lines;
    for (int line : ui::ListSelections(page, list)) lines.push_back(ui::ListText(page, list, line));
    return lines;
}

// Selects, for each prefix in turn, the first line that begins with it.
void SelectLinesBeginningWith(HWND page, int list, const std::vector<std::string> &prefixes) {
    // Nothing is deselected first: the matches add to whatever is selected already. A prefix that
    // no line begins with is passed over silently.
    const int count = ui::ListCount(page, list);
    for (const std::string &prefix : prefixes) {
        for (int line = 0; line < count; ++line) {
            // A line shorter than the prefix does not match. The first match in list order wins:
            // prefix "AB1" takes "AB10" if that line stands before "AB1". An empty prefix would
            // match the first line.
            if (ui::ListText(page, list, line).compare(0, prefix.size(), prefix) == 0) {
                ui::SetListLineSelected(page, list, line, true);
                break;
            }
        }
    }
}

// The provider and billing type lists must be filled before this runs, because the stored choices
// are found by searching the lines. The letter's three names go to the frame, everything else to
// the page.
void ShowPageValues(HWND page, const FilterPageFill &fill) {
    const FilterPageValues &v = fill.values;
    ui::SetControlText(page, IDC_FILTER_NAME_FROM, v.nameFrom);
    ui::SetControlText(page, IDC_FILTER_NAME_TO, v.nameTo);
    SelectLinesBeginningWith(page, IDC_FILTER_PROVIDERS, fill.providerPrefixes);
    // The "All" box is set from the values, not left to SyncListAndAll: selecting lines by message
    // sends no LBN_SELCHANGE, so nothing else would bring the box into line with its list.
    ui::SetChecked(page, IDC_FILTER_ALL_PROVIDERS, v.allProviders);
    SelectLinesBeginningWith(page, IDC_FILTER_BILLING_TYPES, fill.billingTypePrefixes);
    ui::SetChecked(page, IDC_FILTER_ALL_BILLING_TYPES, v.allBillingTypes);
    const HWND frame = FrameOf(page);
    ui::SetControlText(frame, IDC_EDITOR_LETTER_NAME, v.letterName);
    ui::SetControlText(frame, IDC_EDITOR_DATA_FILE, v.dataFileName);
    ui::SetControlText(frame, IDC_EDITOR_TEMPLATE, v.templateName);
    for (const CheckBox &box : kCheckBoxes) ui::SetChecked(page, box.control, v.*box.value);
    // CheckRadioButton clears every button numbered from the first to the last identifier given.
    // The privacy buttons must therefore be numbered without strangers between them, "none" lowest
    // and "referred" highest.
    CheckRadioButton(page, IDC_FILTER_PRIVACY_NONE, IDC_FILTER_PRIVACY_REFERRED, PrivacyButtonOf(v.privacy));
}

// Takes a plain snapshot of the page and of the frame's three names. Nothing is checked or stored
// here; ReadFilterPageValues does that with the result.
FilterPageValues PageValues(HWND page) {
    FilterPageValues v;
    v.nameFrom = ui::ControlText(page, IDC_FILTER_NAME_FROM);
    v.nameTo = ui::ControlText(page, IDC_FILTER_NAME_TO);
    v.allProviders = ui::IsChecked(page, IDC_FILTER_ALL_PROVIDERS);
    v.providerLines = SelectedLines(page, IDC_FILTER_PROVIDERS);
    v.allBillingTypes = ui::IsChecked(page, IDC_FILTER_ALL_BILLING_TYPES);
    v.billingTypeLines = SelectedLines(page, IDC_FILTER_BILLING_TYPES);
    const HWND frame = FrameOf(page);
    v.letterName = ui::ControlText(frame, IDC_EDITOR_LETTER_NAME);
    v.dataFileName = ui::ControlText(frame, IDC_EDITOR_DATA_FILE);
    v.templateName = ui::ControlText(frame, IDC_EDITOR_TEMPLATE);
    for (const CheckBox &box : kCheckBoxes) v.*box.value = ui::IsChecked(page, box.control);
    // The last of the three choices is inferred, not tested: if neither of the first two buttons
    // is checked, the value is ReferredByPatients.
    if (ui::IsChecked(page, IDC_FILTER_PRIVACY_NONE))
        v.privacy = PrivacyChoice::NotApplied;
    else if (ui::IsChecked(page, IDC_FILTER_PRIVACY_PATIENTS))
        v.privacy = PrivacyChoice::PatientsAndGuarantors;
    else
        v.privacy = PrivacyChoice::ReferredByPatients;
    return v;
}

// ---- The lists and their "All" boxes ----

struct ListLimit {
    int list;
    const char *text;
    const char *caption;
};

// nullptr means a list without a limit text. RefuseOverLimit would then still take the line back,
// but without a message.
const ListLimit *LimitOf(int list) {
    static constexpr ListLimit kLimits[] = {
        {IDC_FILTER_PROVIDERS, kProviderLimitText, kProviderLimitCaption},
        {IDC_FILTER_BILLING_TYPES, kBillingTypeLimitText, kBillingTypeLimitCaption},
    };
    for (const ListLimit &limit : kLimits) {
        if (limit.list == list) return &limit;
    }
    return nullptr;
}

// Counts only in a multiple-selection list. A single-selection list answers LB_ERR (-1), which
// would pass every limit test and never equal 0.
int SelectedCount(HWND page, int list) { return int(SendDlgItemMessageW(page, list, LB_GETSELCOUNT, 0, 0)); }

// Takes back the line the user just selected (the caret's) and says why.
void RefuseOverLimit(HWND page, int list) {
    // In a multiple-selection list the caret is on the line last acted on, so it identifies the
    // line to take back without comparing old and new selections.
    const int caret = int(SendDlgItemMessageW(page, list, LB_GETCARETINDEX, 0, 0));
    ui::SetListLineSelected(page, list, caret, false);
    // The page is only a child window, so the message belongs to the active top-level window
    // instead. The selection is already corrected when the message appears.
    if (const ListLimit *limit = LimitOf(list))
        MessageBoxA(GetActiveWindow(), limit->text, limit->caption, MB_OK | MB_ICONWARNING);
}

// For LB_SETSEL, -1 as the line means every line of the list. The message works only on
// multiple-selection lists.
void DeselectAll(HWND page, int list) { SendDlgItemMessageW(page, list, LB_SETSEL, FALSE, -1); }

// ---- The filter page ----

struct FilterPageData {
    HINSTANCE instance = nullptr;
    // Null while this page is being created, since the frame creates the data-fields page after
    // it. OnCriteriaButton tests it before use.
    HWND dataFieldsPage = nullptr;
    // Chooses in OnInit between fresh defaults and the criteria already in the working copy.
    bool newDefinition = false;
    // Decides the label of the zip field and whether medical insurance is offered.
    int32_t countryCode = 1;
};

// A name edit that is left empty means the whole range.
void RefillOpenName(HWND page, int edit) {
    if (ui::ControlText(page, edit).empty()) ui::SetControlText(page, edit, kOpenNameRangeText);
}

// ">>" of a name: the patient finder, starting from the name typed ("<ALL>" starts from nothing);
// the name chosen follows the finder's marker character.
void OnFindPatient(HWND page, int edit) {
    char text[kPatientFinderTextSize] = {};
    const std::string typed = ui::ControlText(page, edit).substr(0, kPatientFinderTextChars);
    // std::string::copy adds no terminator. The zeroed buffer and the one byte held back guarantee
    // it, whatever the length of the typed name.
    if (typed != kOpenNameRangeText) typed.copy(text, sizeof text - 1);
    // The test for an empty text also protects the step past the marker: text + 1 would otherwise
    // point behind the terminator. If the finder gives "xSmith", the edit gets "Smith".
    if (FindPatient(page, text, sizeof text) > 0 && text[0] != '\0') ui::SetControlText(page, edit, text + 1);
    // The focus returns to the edit after a cancelled search too, so the user can go on typing.
    ui::FocusControl(page, edit);
}

// ">>" of a summary: the dialog on the working copy, then the box again; after the referred-by
// dialog the data-fields page follows its letter-per-referrer option. The continuing-care box is
// refreshed however its dialog ended.
void OnCriteriaButton(HWND page, FilterPageData &data, const CriteriaButton &entry) {
    // The dialogs change the working copy at once, not a copy kept by the page. What they store is
    // therefore already in place when the frame's OnOk reads the rest.
    LetterCriteria &c = workingCopy.currentCriteria;
    // Medical insurance is handled apart, because its summary is drawn from names that exist only
    // while its own handler runs.
    if (entry.button == IDC_EDIT_MEDICAL_INS) return OnMedicalInsurance(page, data.instance, c);
    const int result = OpenCriteriaDialog(page, data.instance, entry.button, c);
    if (result > 0 || entry.button == IDC_EDIT_CONTINUING_CARE) ShowSummary(page, entry.box, c);
    if (result > 0 && entry.button == IDC_EDIT_REFERRED_BY && data.dataFieldsPage != nullptr)
        SetReferrerModeBoxes(data.dataFieldsPage, c.multipleReferralsPerLetter != 0);
}

struct FilterPage : ui::Screen<FilterPageData> {
    static constexpr bool kModeless = true;

    static bool OnInit(HWND page, Data &data) {
        // A provisional place in the parent; PlacePages sets the final position and size once both
        // pages exist.
        SetWindowPos(page, nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const HWND frame = FrameOf(page);
        // The frame's edits can be reached from here because the dialog manager creates a dialog's
        // controls before WM_INITDIALOG, and the frame creates this page while handling that
        // message.
        ui::LimitEditText(frame, IDC_EDITOR_LETTER_NAME, kLetterNameChars);
        ui::LimitEditText(frame, IDC_EDITOR_DATA_FILE, kFileNameChars);
        ui::LimitEditText(frame, IDC_EDITOR_TEMPLATE, kFileNameChars);
        ui::LimitEditText(page, IDC_FILTER_NAME_FROM, kNameRangeEditChars);
        ui::LimitEditText(page, IDC_FILTER_NAME_TO, kNameRangeEditChars);
        // Both lists are filled before any values are shown, since ShowPageValues selects the
        // stored providers and billing types by searching their lines.
        FillProviderList(page, IDC_FILTER_PROVIDERS, kProviderKindProvider);
        FillBillingTypeList(page, kBillingTypeDefinition, IDC_FILTER_BILLING_TYPES);

        // A reference, so the defaults for a new letter go straight into the shared working copy,
        // where the data-fields page then finds them.
        LetterCriteria &c = workingCopy.currentCriteria;
        if (data.newDefinition) {
            // A new letter starts open: every patient, the usual address fields; no summary yet.
            ApplyNewDefinitionDefaults(c);
            ShowPageValues(page, FilterPageFillOf(c));
        } else {
            // kCategoryMisc is passed whatever category is being edited: it is the value for which
            // FillFilterPage fills the whole page. Any other would show one range box at most.
            FillFilterPage(page, c, kCategoryMisc);
        }

        ui::SetControlText(page, IDC_LABEL_ZIP, ZipLabelFor(data.countryCode));
        if (!OffersMedicalInsurance(data.countryCode)) {
            ui::EnableControl(page, IDC_LABEL_MEDICAL_INS, false);
            ui::EnableControl(page, IDC_EDIT_MEDICAL_INS, false);
        }
        // Goes with ShowSummary, which leaves the prescriptions box untouched under the same
        // condition.
        ui::EnableControl(page, IDC_EDIT_PRESCRIPTIONS, PrescriptionProgramInstalled());
        return false;
    }

    static void OnCommand(HWND page, Data &data, WORD control, WORD notification) {
        switch (control) {
        case IDC_FILTER_NAME_FROM:
        case IDC_FILTER_NAME_TO:
            // The text is put back on leaving the edit, not on each change; otherwise the field
            // could not be cleared in order to type a new name.
            if (notification == EN_KILLFOCUS) RefillOpenName(page, control);
            return;
        case IDC_FILTER_FIND_FROM:
        case IDC_FILTER_FIND_TO:
            if (notification == BN_CLICKED)
                OnFindPatient(page, control == IDC_FILTER_FIND_FROM ? IDC_FILTER_NAME_FROM : IDC_FILTER_NAME_TO);
            return;
        case IDC_FILTER_PROVIDERS:
        case IDC_FILTER_BILLING_TYPES:
            // The "All" box must be numbered directly after its list. This line, the click on
            // "All" below and ListsWithinLimits all count on that, so renumbering one control of a
            // pair breaks them.
            if (notification == LBN_SELCHANGE) SyncListAndAll(page, control, control + 1, LBN_SELCHANGE);
            return;
        case IDC_FILTER_ALL_PROVIDERS:
        case IDC_FILTER_ALL_BILLING_TYPES:
            if (notification == BN_CLICKED) SyncListAndAll(page, control - 1, control, BN_CLICKED);
            return;
        default:
            break;
        }
        // Everything below concerns button clicks. Other notifications of the remaining controls
        // end here.
        if (notification != BN_CLICKED) return;
        if (const CriteriaButton *entry = FindCriteriaButton(control)) OnCriteriaButton(page, data, *entry);
    }
};

// ---- The frame ----

struct LetterEditorData {
    HINSTANCE instance = nullptr;
    int16_t category = 0;
    bool newDefinition = false;
    int32_t countryCode = 1;
    // Both page handles are null before creation, after a failed creation and once the frame is
    // destroyed. The functions that use them test for null, and OnOk refuses to go on without
    // both.
    HWND filterPage = nullptr;
    HWND dataFieldsPage = nullptr;
    // Held by value in the frame's data, because the filter page is given its address and goes on
    // using it after OnInit. It must not go away before the page does.
    FilterPageData filterPageData;
};

void AddTab(HWND tabs, int position, const char *text) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    // TCITEMA wants a writable pointer even for an insertion, where the control only reads the
    // text. The cast therefore lets nothing be changed.
    item.pszText = const_cast<char *>(text);
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(position), reinterpret_cast<LPARAM>(&item));
}

// The pages over the tab control's display area, in the frame's coordinates.
void PlacePages(HWND editor, const LetterEditorData &data) {
    const HWND tabs = GetDlgItem(editor, IDC_EDITOR_TABS);
    // Three steps lead to the place: the tab control's client area, cut down to the part below its
    // tabs, then mapped to the frame. With the tab control's client origin at (8, 40) and a
    // display area from (4, 24) to (396, 300), the pages go to (12, 64) at 392 by 276.
    RECT area;
    GetClientRect(tabs, &area);
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The count of 2 makes MapWindowPoints treat the rectangle as its two corner points.
    MapWindowPoints(tabs, editor, reinterpret_cast<POINT *>(&area), 2);
    // Above the tab control, which clips its drawing against them, and after the frame's own
    // controls in tab order.
    HWND after = GetWindow(tabs, GW_HWNDPREV);
    // Each page is inserted behind the previous one, which gives the order filter page,
    // data-fields page, tab control. If nothing stood before the tab control, "after" is null,
    // which SetWindowPos takes as the top.
    for (HWND page : {data.filterPage, data.dataFieldsPage}) {
        if (page == nullptr) continue;
        SetWindowPos(page, after, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
        after = page;
    }
}

HWND PageOfTab(const LetterEditorData &data, int tab) {
    // Every value but the data-fields tab leads to the filter page, including the -1 that the tab
    // control gives when no tab is selected.
    return tab == kDataFieldsTab ? data.dataFieldsPage : data.filterPage;
}

void ShowTabPage(const LetterEditorData &data, int tab, bool shown) {
    if (HWND page = PageOfTab(data, tab)) ShowWindow(page, shown ? SW_SHOW : SW_HIDE);
}

int CurrentTab(HWND editor) { return int(SendDlgItemMessageW(editor, IDC_EDITOR_TABS, TCM_GETCURSEL, 0, 0)); }

// OK's first check: the list limits, providers first.
bool ListsWithinLimits(HWND page) {
    for (int list : {IDC_FILTER_PROVIDERS, IDC_FILTER_BILLING_TYPES}) {
        // A ticked "All" makes the count irrelevant, and a count equal to the limit is still
        // allowed.
        if (ui::IsChecked(page, list + 1) || SelectedCount(page, list) <= kListSelectionLimit) continue;
        // One line is taken back per attempt. If the count is still over the limit after that, the
        // next OK stops here again.
        RefuseOverLimit(page, list);
        ui::FocusControl(page, list);
        return false;
    }
    return true;
}

struct LetterEditorFrame : ui::Screen<LetterEditorData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_PATIENT_REPORT_TAB";

    static bool OnInit(HWND editor, Data &data) {
        const HWND tabs = GetDlgItem(editor, IDC_EDITOR_TABS);
        AddTab(tabs, kFilterPageTab, "Patient Filters");
        AddTab(tabs, kDataFieldsTab, "Data Fields");

        // The page's data must be complete before CreateDialogParamW, because the page's OnInit
        // runs inside that call and reads it.
        data.filterPageData.instance = data.instance;
        data.filterPageData.newDefinition = data.newDefinition;
        data.filterPageData.countryCode = data.countryCode;
        // The filter page first: it gives a new letter its merge fields, which the data-fields
        // page then shows.
        data.filterPage = CreateDialogParamW(data.instance, MAKEINTRESOURCEW(IDD_FILTER_PAGE), editor,
                                             &ui::DialogProcedure<FilterPage>,
                                             reinterpret_cast<LPARAM>(&data.filterPageData));
        data.dataFieldsPage =
            CreateDataFieldsPage(editor, data.instance, data.countryCode, workingCopy.currentCriteria);
        // Only now is there a handle to pass on. The filter page needs it no earlier than its
        // first referred-by dialog.
        data.filterPageData.dataFieldsPage = data.dataFieldsPage;
        PlacePages(editor, data);
        // The editor is taller than most of its owners and than a small screen's work area: open
        // it over its owner, but never with its caption or buttons off the screen.
        CenterOnOwner(editor, GetParent(editor));
        KeepOnWorkArea(editor);
        // The tab control starts on the first tab inserted, so the filter page is shown to match
        // it and the other hidden. From here on the tab notifications swap them.
        ShowTabPage(data, kFilterPageTab, true);
        ShowTabPage(data, kDataFieldsTab, false);
        ui::FocusControl(editor, IDC_EDITOR_LETTER_NAME);
        return false;
    }

    static void OnCommand(HWND editor, Data &data, WORD control, WORD notification) {
        if (control != IDC_EDITOR_OPEN_TEMPLATE || notification != BN_CLICKED) return;
        // One byte more than the limit that the filter page sets on this edit, for the terminator.
        char templateName[kFileNameChars + 1] = {};
        ui::CopyControlText(editor, IDC_EDITOR_TEMPLATE, templateName, sizeof templateName);
        // Opens the template named in the edit at this moment, whether or not the letter has been
        // saved with it.
        WORD_OpenTemplate(editor, data.instance, templateName);
    }

    // True lets the editor close, false keeps it open for a correction. The checks run from list
    // limits to data fields to filter page, and saving comes only after all have passed.
    static bool OnOk(HWND editor, Data &data) {
        if (data.filterPage == nullptr || data.dataFieldsPage == nullptr || !ListsWithinLimits(data.filterPage))
            return false;
        LetterCriteria &c = workingCopy.currentCriteria;
        DataFieldSelection fields{};
        if (ReadDataFields(data.dataFieldsPage, fields, kDataFieldsForEditor) == 0) {
            MessageBoxA(editor, kNoDataText, kNoDataCaption, MB_OK);
            return false;
        }
        // The fields are stored before the filter page has been accepted. If that page is then
        // refused, the editor stays open, and the next OK reads and stores the fields again.
        StoreDataFieldSelection(c, fields);
        // ReadFilterPage has already shown the message and set the focus when it does not return
        // 1, so nothing more is reported here.
        if (ReadFilterPage(data.filterPage, c, kFilterPageLetterEditor, nullptr) != 1) return false;
        // A save that fails has been reported; the editor closes all the same and the list shows
        // what is stored.
        SaveLetterDefinition(editor, data.category, c.letterName.bytes, c.dataFileName.bytes, c);
        return true;
    }

    static void OnDestroy(HWND, Data &data) {
        // The pages are child windows and go down with the frame. Clearing the handles keeps a
        // late call from using a destroyed window.
        data.filterPage = nullptr;
        data.dataFieldsPage = nullptr;
    }
};

}  // namespace

// The tab control tells its frame through WM_NOTIFY, which the shared procedure leaves alone.
static INT_PTR CALLBACK LetterEditorProcedure(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
        // The pointer is null until the shared procedure has set it for this dialog, and
        // notifications can arrive before that; hence the test below.
        auto *data = reinterpret_cast<LetterEditorData *>(GetWindowLongPtrW(editor, DWLP_USER));
        if (data != nullptr && header->idFrom == IDC_EDITOR_TABS) {
            // During TCN_SELCHANGING the control still reports the old tab, during TCN_SELCHANGE
            // already the new one. The same call to CurrentTab thus hides the page being left and
            // shows the page being entered.
            if (header->code == TCN_SELCHANGING) ShowTabPage(*data, CurrentTab(editor), false);
            if (header->code == TCN_SELCHANGE) ShowTabPage(*data, CurrentTab(editor), true);
            SetWindowLongPtrW(editor, DWLP_MSGRESULT, FALSE);  // the change may go ahead
            // TRUE says that the message was handled and that its answer is the one stored in
            // DWLP_MSGRESULT; a dialog procedure cannot return that answer directly.
            return TRUE;
        }
    }
    return ui::DialogProcedure<LetterEditorFrame>(editor, message, wParam, lParam);
}

int16_t EditLetterDefinition(HWND owner, HINSTANCE instance, int32_t letterId, int16_t category) {
    // Runs once per process, at the first call, and before any dialog is created: the template's
    // tab control can only be made when its window class is registered.
    static const bool tabsRegistered = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)tabsRegistered;
    return RunEditingSession(owner, letterId, category, [&](int16_t editedCategory) -> int16_t {
        // Lives on the callback's stack. That is long enough because DialogBoxParamW returns only
        // after the frame and its pages are gone.
        LetterEditorData data;
        data.instance = instance;
        data.category = editedCategory;
        data.newDefinition = workingCopy.isNewDefinition;
        data.countryCode = TLV_GetCountryCode();
        const INT_PTR ended = DialogBoxParamW(instance, LetterEditorFrame::kTemplate, owner, &LetterEditorProcedure,
                                              reinterpret_cast<LPARAM>(&data));
        // Cancel counts as 0, and so does a dialog that could not be created, for which
        // DialogBoxParamW gives -1 or 0.
        return ended == IDOK ? 1 : 0;
    });
}

// Serves two kinds of window: a category screen, which has just one date-range box, and the full
// filter page, which is filled for kCategoryMisc. For the full page the two lists must have been
// filled beforehand.
void FillFilterPage(HWND page, LetterCriteria &criteria, int16_t category) {
    if (category != kCategoryMisc) {
        if (const int box = CategoryRangeBox(category)) ShowSummary(page, box, criteria);
        return;
    }
    ShowPageValues(page, FilterPageFillOf(criteria));
    for (int box : kSummaryBoxes) ShowSummary(page, box, criteria);
}

// Returns 1 when the criteria were accepted. Otherwise the user has been told why, the focus is on
// the control at fault, and the result is 0.
int ReadFilterPage(HWND page, LetterCriteria &criteria, int kind, const PatientRecord *patient) {
    FilterPageFault fault;
    // A quick letter has no page to read, so a null pointer stands in for the values. The result
    // is passed on as it is, and no message or focus change follows.
    if (kind == kFilterPageQuickLetter) return ReadFilterPageValues(nullptr, criteria, kind, patient, fault);
    const FilterPageValues values = PageValues(page);
    if (ReadFilterPageValues(&values, criteria, kind, patient, fault) == 1) return 1;
    const HWND owner = GetActiveWindow();
    // A fault comes in one of two forms: a number to be looked up in the message group, or, when
    // the number is 0, a ready text with its caption.
    if (fault.message != 0)
        TLV_MessageBox(owner, kMessageGroup, fault.message, 0, 0, TLV_MB_OK);
    else
        MessageBoxA(owner, fault.text.c_str(), fault.caption.c_str(), MB_OK);
    ui::FocusControl(IsFrameControl(fault.control) ? FrameOf(page) : page, fault.control);
    return 0;
}

// Lines are added to what the list already holds, so a second call on the same list would show
// each provider twice.
void FillProviderList(HWND page, int list, int) {
    for (const std::string &line : ReadProviderLines(page)) ui::ListAdd(page, list, line);
}

// The list is the last argument here but the second one in FillProviderList. Both neighbours are
// plain integers, so the compiler does not notice a swap.
void FillBillingTypeList(HWND page, int, int list) {
    for (const std::string &line : ReadBillingTypeLines(page)) ui::ListAdd(page, list, line);
}

// Keeps a list and its "All" box in step from either side: LBN_SELCHANGE means the list was
// changed and the box follows, any other command means the box was clicked and the list follows.
// The changes made here are sent as messages and do not call it again.
void SyncListAndAll(HWND page, int list, int allBox, WORD command) {
    if (command == LBN_SELCHANGE) {
        if (SelectedCount(page, list) > kListSelectionLimit) {
            RefuseOverLimit(page, list);
            // Lines are still selected after the refusal, so "All" has to be off.
            ui::SetChecked(page, allBox, false);
        } else {
            // Taking away the last selected line ticks "All" by itself; selecting a first line
            // unticks it.
            ui::SetChecked(page, allBox, SelectedCount(page, list) == 0);
        }
        return;
    }
    // "All" is not toggled by the system: ticking it clears the list, and untaking it starts a
    // choice at the first line.
    const bool wasChecked = ui::IsChecked(page, allBox);
    // Both directions begin with an empty selection, so unticking "All" leaves just the first line
    // selected and no remains of an earlier choice.
    DeselectAll(page, list);
    if (wasChecked) {
        ui::SetListLineSelected(page, list, 0, true);
        ui::SetChecked(page, allBox, false);
    } else {
        ui::SetChecked(page, allBox, true);
    }
}
