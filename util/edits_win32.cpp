// Thin Win32 side of the date, year, money and capitalised edits: read, write back, focus, report.
#include "util/edits_win32.h"

#include <string>

#include "tlv32.h"
#include "util/dates.h"
#include "util/formats.h"

namespace {

constexpr int16_t kMessageGroup = 6;

// WM_COMMAND packs the notification code into the high word of its WPARAM and the control number
// into the low word.
bool LostFocus(WPARAM notificationAndControl) { return HIWORD(notificationAndControl) == EN_KILLFOCUS; }
int ControlOf(WPARAM notificationAndControl) { return LOWORD(notificationAndControl); }

// What each edit hands its rule: a date its first 10 characters ("01/15/2024xyz" is a date), a
// year its first 8, a capitalised text its first 254.
constexpr int kDateEditCharacters = 10;
constexpr int kYearEditCharacters = 8;
constexpr int kCapitalizedEditCharacters = 254;

// The edit's whole text. The money edits take it whole: reading only a fixed number of characters
// would hand their rule a cut entry ("               12345" read as 19 characters is "1234") and
// accept another amount.
std::string EditText(HWND dialog, int control) {
    // A control that does not exist counts as length 0, so the caller gets an empty text.
    HWND edit = GetDlgItem(dialog, control);
    const int length = edit != nullptr ? GetWindowTextLengthA(edit) : 0;
    // The extra character is room for the terminator, which GetDlgItemTextA counts in its limit;
    // the resize then cuts the string to what was really copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const UINT read = GetDlgItemTextA(dialog, control, &text[0], length + 1);
    text.resize(read);
    return text;
}

// The edit's first `maximum` characters.
std::string EditText(HWND dialog, int control, int maximum) {
    std::string text(static_cast<std::size_t>(maximum) + 1, '\0');
    const UINT read = GetDlgItemTextA(dialog, control, &text[0], maximum + 1);
    text.resize(read);
    return text;
}

// The range 0 to -1 selects the whole text, so the next key typed replaces the refused entry.
void FocusAndSelect(HWND dialog, int control) {
    HWND edit = GetDlgItem(dialog, control);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

}  // namespace

// The text is written back even when no year was expanded, because trimming may have changed it.
// In 2024 the pivot is 44, so "43" becomes 2043 and "44" becomes 1944.
void ExpandYearField(HWND dialog, WPARAM notificationAndControl) {
    if (!LostFocus(notificationAndControl)) return;
    const int control = ControlOf(notificationAndControl);
    SetDlgItemTextA(dialog, control, ExpandYearText(EditText(dialog, control, kYearEditCharacters).c_str()).c_str());
}

// An entry the rule refuses stays as typed and nothing is reported here; the message comes from
// ReadDateEdit.
void NormalizeDateEdit(HWND dialog, WPARAM notificationAndControl) {
    if (!LostFocus(notificationAndControl)) return;
    const int control = ControlOf(notificationAndControl);
    char shown[kDateTextSize];
    if (NormalizeDateText(EditText(dialog, control, kDateEditCharacters).c_str(), shown) != 0)
        SetDlgItemTextA(dialog, control, shown);
}

int16_t ReadDateEdit(HWND dialog, int32_t control, int32_t *date, bool required) {
    const DateEntry entry = ReadDateText(EditText(dialog, control, kDateEditCharacters).c_str(), required);
    // Written before the outcome is looked at, so that the user sees the normalised text behind
    // any message.
    if (entry.rewritten) SetDlgItemTextA(dialog, control, entry.shown);
    switch (entry.outcome) {
    case DateEntryOutcome::Accepted:
        *date = entry.date;
        return 1;
    // Handled apart from the other refusals because *date must keep its old value here, while
    // ReportFieldError sets it to 0.
    case DateEntryOutcome::TwoDigitYearLeft:
        TLV_MessageBox(dialog, kMessageGroup, entry.message, 0, 0, TLV_MB_OK);
        FocusAndSelect(dialog, control);
        return 0;
    default:
        ReportFieldError(dialog, control, date, entry.message);
        return 0;
    }
}

// The message box is modal, so focus and selection are set only once the user has closed it.
void ReportFieldError(HWND dialog, int32_t control, int32_t *value, int16_t message) {
    TLV_MessageBox(dialog, kMessageGroup, message, 0, 0, TLV_MB_OK);
    FocusAndSelect(dialog, control);
    *value = 0;
}

void NormalizeMoneyEdit(HWND dialog, WPARAM notificationAndControl) {
    if (!LostFocus(notificationAndControl)) return;
    const int control = ControlOf(notificationAndControl);
    char normalized[kMoneyTextSize];
    // An empty text is accepted as empty, so an emptied edit stays empty instead of turning into a
    // zero amount.
    if (NormalizeMoneyText(normalized, EditText(dialog, control).c_str()) != 0) {
        SetDlgItemTextA(dialog, control, normalized);
    }
}

// Callers must test the return value, not the amount: 0 is stored for a refused entry, but also
// for an accepted empty optional one. Unlike ReadDateEdit, this leaves the edit's text as it is.
int16_t ReadMoneyEdit(HWND dialog, int32_t control, int32_t *amount, bool required) {
    const MoneyEntry entry = ReadMoneyText(EditText(dialog, control).c_str(), required);
    if (entry.outcome == MoneyEntryOutcome::Accepted) {
        *amount = entry.amount;
        return 1;
    }
    TLV_MessageBox(GetActiveWindow(), kMessageGroup, entry.message, 0, 0, TLV_MB_OK);
    FocusAndSelect(dialog, control);
    *amount = 0;
    return 0;
}

void CapitalizeEdit(HWND dialog, WPARAM notificationAndControl) {
    if (!LostFocus(notificationAndControl)) return;
    const int control = ControlOf(notificationAndControl);
    std::string text = EditText(dialog, control, kCapitalizedEditCharacters);
    // Works in place, which is possible because removing blanks and changing case never lengthen
    // the text. The string keeps its old size afterwards, so the shortened text is passed on
    // through c_str() and ends at its terminator.
    CapitalizeText(&text[0]);
    SetDlgItemTextA(dialog, control, text.c_str());
}
