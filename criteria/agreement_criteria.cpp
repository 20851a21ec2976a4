// "Select Payment Agreement Ranges" (DLG_QRY_SELECT_PAY_AGREEMENT): when the agreement was made,
// how much of it and how many payments remain, its intervals and the payments missed. The amount
// and count edits tell an open bound ("<ALL>", stored 0) from an explicit zero ("0", stored
// 65535). There is no working copy: OK stores each pair once its checks have passed, so a later
// refusal keeps the earlier pairs stored.
#include "criteria/agreement_criteria_ids.h"
#include "criteria/list_criteria.h"
#include "criteria/list_dialogs_win32.h"
#include "criteria/list_rules.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int16_t kMsgInvalidAmount = 9012;
constexpr int16_t kMsgEndingBeforeBeginning = 9136;
constexpr int kDateEditCharacters = 11;
constexpr int kBoundEditCharacters = 7;

// Shared by the balance check and the payment count check, which tell the user which range is
// meant only through the caption.
constexpr char kOrderText[] = "Invalid range. The Begining Amount must be less than the Ending Amount";
constexpr char kTooManyPaymentsText[] = "Invalid range. Number of payments can not exceed 255";

// Ties a button to the flag it stands for, so that one table serves showing, clearing and reading
// a group.
struct ButtonBit {
    int control;
    uint16_t bit;
};
// These boxes are independent of one another: their bits are combined with OR into
// agreementIntervals.
constexpr ButtonBit kIntervalBoxes[] = {
    {IDC_AGR_MONTHLY, kMonthlyChosen},
    {IDC_AGR_SEMI_MONTHLY, kSemiMonthlyChosen},
    {IDC_AGR_BI_WEEKLY, kBiWeeklyChosen},
    {IDC_AGR_WEEKLY, kWeeklyChosen},
};
// The order matters when reading, because CheckedBits with firstOnly takes the first checked
// button in this table.
constexpr ButtonBit kMissedButtons[] = {
    {IDC_AGR_MISSED_0, kMissed0OrMore}, {IDC_AGR_MISSED_1, kMissed1OrMore}, {IDC_AGR_MISSED_2, kMissed2OrMore},
    {IDC_AGR_MISSED_3, kMissed3OrMore}, {IDC_AGR_MISSED_NONE, kNoneMissed},
};
constexpr int kBoundEdits[] = {IDC_AGR_DATE_FROM,    IDC_AGR_DATE_TO,       IDC_AGR_BALANCE_FROM,
                               IDC_AGR_BALANCE_TO,   IDC_AGR_PAYMENTS_FROM, IDC_AGR_PAYMENTS_TO};

// Points at the caller's record and does not own it; OnOk writes straight through this pointer.
struct AgreementData {
    LetterCriteria *record = nullptr;
};

std::string EditText(HWND dialog, int control) { return ui::ControlText(dialog, control); }

// A date that TLV_FormatNDate2000 cannot format is shown like an open bound, and ReadDateOrAll
// turns that text back into 0.
void ShowDateOrAll(HWND dialog, int control, int32_t date) {
    char shown[kDateTextSize] = {};
    if (date == 0 || TLV_FormatNDate2000(shown, date) == 0) {
        ui::SetControlText(dialog, control, kAllText);
        return;
    }
    ui::SetControlText(dialog, control, shown);
}

// The open-bound text is tested before the date is parsed, since it is not a date. It must match
// kAllText exactly; anything else goes to ReadDateEdit, whose zero result counts as a refusal.
bool ReadDateOrAll(HWND dialog, int control, int32_t *date) {
    if (EditText(dialog, control) == kAllText) {
        *date = 0;
        return true;
    }
    return ReadDateEdit(dialog, control, date, false) != 0;
}

// The focus moves after the error has been shown, so the user lands on the edit to correct.
void Refuse(HWND dialog, int control, const char *text, const char *caption) {
    criteria::ShowError(dialog, text, caption);
    ui::FocusControl(dialog, control);
}

// Writes the bound only when the text is accepted. On refusal the user has already been told and
// the focus placed, so the caller just returns false.
bool ReadBalance(HWND dialog, int control, int32_t *bound) {
    const AgreementBound read = ReadAgreementBalance(EditText(dialog, control));
    if (read.outcome == BoundOutcome::Refused) {
        TLV_MessageBox(dialog, kMessageGroup, kMsgInvalidAmount, 0, 0, TLV_MB_OK);
        ui::FocusControl(dialog, control);
        return false;
    }
    *bound = read.value;
    return true;
}

// Follows the same contract as ReadBalance, but reports through Refuse with a text of its own
// instead of a numbered message.
bool ReadCount(HWND dialog, int control, int32_t *bound) {
    const AgreementBound read = ReadAgreementCount(EditText(dialog, control));
    if (read.outcome == BoundOutcome::Refused) {
        Refuse(dialog, control, kTooManyPaymentsText, "Enter Remaining # of Pmts");
        return false;
    }
    *bound = read.value;
    return true;
}

// ORs together the bits of the checked buttons, or returns just the first one found when firstOnly
// is set. With Monthly and Weekly checked, the interval table gives kMonthlyChosen |
// kWeeklyChosen. Nothing checked gives 0.
uint16_t CheckedBits(HWND dialog, const ButtonBit *buttons, size_t count, bool firstOnly) {
    uint16_t bits = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!ui::IsChecked(dialog, buttons[i].control)) continue;
        bits = uint16_t(bits | buttons[i].bit);
        if (firstOnly) break;
    }
    return bits;
}

// Sets every button of the group, not only the chosen one, so the former choice is cleared. The
// comparison is for equality, so a value that is not exactly one button's bit leaves them all
// unchecked.
void CheckMissed(HWND dialog, uint16_t bit) {
    for (const ButtonBit &button : kMissedButtons) ui::SetChecked(dialog, button.control, button.bit == bit);
}

struct AgreementDialog : ui::Screen<AgreementData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_SELECT_PAY_AGREEMENT";

    static bool OnInit(HWND dialog, Data &data) {
        const LetterCriteria &record = *data.record;
        ui::LimitEditText(dialog, IDC_AGR_DATE_FROM, kDateEditCharacters);
        ui::LimitEditText(dialog, IDC_AGR_DATE_TO, kDateEditCharacters);
        for (int edit : {IDC_AGR_BALANCE_FROM, IDC_AGR_BALANCE_TO, IDC_AGR_PAYMENTS_FROM, IDC_AGR_PAYMENTS_TO})
            ui::LimitEditText(dialog, edit, kBoundEditCharacters);
        ShowDateOrAll(dialog, IDC_AGR_DATE_FROM, record.agreementDateRange.from.get());
        ShowDateOrAll(dialog, IDC_AGR_DATE_TO, record.agreementDateRange.to.get());
        ui::SetControlText(dialog, IDC_AGR_BALANCE_FROM, AgreementBalanceText(record.agreementBalanceRange.from.get()));
        ui::SetControlText(dialog, IDC_AGR_BALANCE_TO, AgreementBalanceText(record.agreementBalanceRange.to.get()));
        ui::SetControlText(dialog, IDC_AGR_PAYMENTS_FROM, AgreementCountText(record.remainingPaymentsRange.from.get()));
        ui::SetControlText(dialog, IDC_AGR_PAYMENTS_TO, AgreementCountText(record.remainingPaymentsRange.to.get()));
        // The stored flags pass through MissedPaymentsShown first because CheckMissed needs the
        // bit of a single button.
        CheckMissed(dialog, MissedPaymentsShown(record.missedPaymentFlags.get()));
        const uint16_t intervals = record.agreementIntervals.get();
        for (const ButtonBit &box : kIntervalBoxes) ui::SetChecked(dialog, box.control, (intervals & box.bit) != 0);
        criteria::PlaceByParent(dialog);
        return true;
    }

    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        switch (control) {
        case IDC_AGR_DATE_FROM:
        case IDC_AGR_DATE_TO:
            // Packs the control and notification back into one WPARAM, control in the low word,
            // which is the form the normalizing helpers take.
            NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
            break;
        case IDC_AGR_BALANCE_FROM:
        case IDC_AGR_BALANCE_TO:
            NormalizeMoneyEdit(dialog, MAKEWPARAM(control, notification));
            break;
        case IDC_AGR_CLEAR:
            if (notification != BN_CLICKED) break;
            // Clear changes only the controls; the record keeps its old values until OK.
            for (int edit : kBoundEdits) ui::SetControlText(dialog, edit, kAllText);
            for (const ButtonBit &box : kIntervalBoxes) ui::SetChecked(dialog, box.control, false);
            CheckMissed(dialog, kMissed0OrMore);
            break;
        default:
            break;
        }
    }

    // Works through dates, balances and payment counts in that order, each pair being read,
    // checked and then stored. The missed payments and intervals have no check of their own and
    // come last, so they are stored only once all three ranges have passed.
    static bool OnOk(HWND dialog, Data &data) {
        LetterCriteria &record = *data.record;
        int32_t dateFrom = 0;
        int32_t dateTo = 0;
        // The || stops at the first edit refused, so the second is not read and the user deals
        // with one problem at a time.
        if (!ReadDateOrAll(dialog, IDC_AGR_DATE_FROM, &dateFrom) || !ReadDateOrAll(dialog, IDC_AGR_DATE_TO, &dateTo))
            return false;
        if (EndingBeforeBeginning(dateFrom, dateTo)) {
            TLV_MessageBox(dialog, kMessageGroup, kMsgEndingBeforeBeginning, 0, 0, TLV_MB_OK);
            ui::FocusControl(dialog, IDC_AGR_DATE_TO);
            return false;
        }
        record.agreementDateRange.from.set(dateFrom);
        record.agreementDateRange.to.set(dateTo);

        int32_t balanceFrom = 0;
        int32_t balanceTo = 0;
        if (!ReadBalance(dialog, IDC_AGR_BALANCE_FROM, &balanceFrom) || !ReadBalance(dialog, IDC_AGR_BALANCE_TO, &balanceTo))
            return false;
        if (!AgreementBalancesInOrder(balanceFrom, balanceTo)) {
            Refuse(dialog, IDC_AGR_BALANCE_TO, kOrderText, "Enter Balance Remaining");
            return false;
        }
        record.agreementBalanceRange.from.set(balanceFrom);
        record.agreementBalanceRange.to.set(balanceTo);

        int32_t paymentsFrom = 0;
        int32_t paymentsTo = 0;
        if (!ReadCount(dialog, IDC_AGR_PAYMENTS_FROM, &paymentsFrom) || !ReadCount(dialog, IDC_AGR_PAYMENTS_TO, &paymentsTo))
            return false;
        // The comparison is left to a helper because stored counts do not sort by size: "0" is
        // stored as 65535 and "12" as 12, so comparing the stored numbers would call the range 0
        // to 12 reversed.
        if (!AgreementCountsInOrder(paymentsFrom, paymentsTo)) {
            Refuse(dialog, IDC_AGR_PAYMENTS_TO, kOrderText, "Select # of Pmts Missed");
            return false;
        }
        record.remainingPaymentsRange.from.set(uint16_t(paymentsFrom));
        record.remainingPaymentsRange.to.set(uint16_t(paymentsTo));
        // The missed choice is one bit, hence firstOnly; the intervals below may be several.
        record.missedPaymentFlags.set(CheckedBits(dialog, kMissedButtons, std::size(kMissedButtons), true));
        record.agreementIntervals.set(CheckedBits(dialog, kIntervalBoxes, std::size(kIntervalBoxes), false));
        return true;
    }
};

}  // namespace

// The data can live on the stack because the dialog is modal and ends before this returns.
// Cancelling after a refused OK does not undo the pairs already stored, so a caller that needs the
// old criteria must keep its own copy.
int EditPaymentAgreementCriteria(HWND owner, LetterCriteria &record) {
    AgreementData data;
    data.record = &record;
    return ui::RunModal<AgreementDialog>(criteria::Resources(), owner, data);
}
