/*
 * Moves range bounds between the edits of a dialog and the caller's fields. On opening, an empty
 * or zero bound is turned into what the user sees: the open-bound text for a name, a blank edit
 * for a date or an amount. On OK, a check reads both edits, has their order judged, and then
 * either writes both bounds or leaves the outputs untouched and returns false. Nothing is kept
 * between calls, so the edits hold the only state.
 */
#include "criteria/range_fields_win32.h"

#include <cstring>
#include <string>

#include "criteria/range_dialog_ids.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int16_t kMessageGroup = 6;
constexpr int kNameReadCharacters = 48;
constexpr int kFinderStartCharacters = 36;
constexpr char kAmountOrderText[] = "Invalid range. The Begining Amount must be less than the Ending Amount";
constexpr char kAmountOrderCaption[] = "Tolvane Reports";

// The edit's first `maximum` characters.
std::string EditText(HWND dialog, int control, int maximum) {
    // The buffer has one character more than the maximum for the terminator that GetDlgItemTextA
    // writes. The call returns the length without it, so the resize also gives an empty string for
    // an empty edit.
    std::string text(size_t(maximum) + 1, '\0');
    const UINT read = GetDlgItemTextA(dialog, control, &text[0], maximum + 1);
    text.resize(read);
    return text;
}

// Cuts the text to size - 1 characters and terminates it, so a 32-byte field keeps at most 31.
// size must be at least 1, because size - 1 would wrap round for 0.
void CopyBounded(char *out, size_t size, const std::string &text) {
    const size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

HINSTANCE RangeDialogResources() { return GetModuleHandleW(nullptr); }

void PlaceRangeDialog(HWND dialog, HWND owner, const char *title) {
    CenterOnOwner(dialog, owner);
    if (title != nullptr) SetWindowTextA(dialog, title);
}

void ShowNameBound(HWND dialog, int control, std::string_view name) {
    ui::SetControlText(dialog, control, name.empty() ? std::string(kAllText) : std::string(name));
}

void ShowDateBound(HWND dialog, int control, int32_t date) {
    char text[kDateTextSize] = {};
    if (date != 0) TLV_FormatNDate2000(text, date);
    ui::SetControlText(dialog, control, text);
}

void ShowAmountBound(HWND dialog, int control, int32_t amount) {
    ui::SetControlText(dialog, control, AmountEditText(amount));
}

void RefillEmptyNameEdit(HWND dialog, WORD control, WORD notification) {
    // The test is made only when the focus leaves, so a user can empty the edit and type a new
    // name without the text coming back meanwhile.
    if (notification != EN_KILLFOCUS) return;
    if (GetWindowTextLengthA(GetDlgItem(dialog, control)) == 0) ui::SetControlText(dialog, control, kAllText);
}

void RefuseWithHostMessage(HWND dialog, int control, int16_t message) {
    ui::FocusControl(dialog, control);
    TLV_MessageBox(dialog, kMessageGroup, message, 0, 0, TLV_MB_OK);
    ui::FocusControl(dialog, control);
}

void RefuseWithMessageBox(HWND dialog, int control, const char *text, const char *caption, UINT icon) {
    ui::FocusControl(dialog, control);
    MessageBoxA(dialog, text, caption, MB_OK | icon);
    ui::FocusControl(dialog, control);
}

void ShowOpenName(HWND dialog, int control) { ui::SetControlText(dialog, control, kAllText); }

int NameEditOfFinder(WORD findButton) {
    return findButton == IDC_RANGE_FROM_FIND ? IDC_RANGE_FROM_NAME : IDC_RANGE_TO_NAME;
}

void FinderStartText(HWND dialog, int edit, char *text, size_t size) {
    const std::string typed = EditText(dialog, edit, kFinderStartCharacters);
    CopyBounded(text, size, typed == kAllText ? std::string() : typed);
}

bool CheckNameRange(HWND dialog, int fromControl, int toControl, char *fromOut, char *toOut, OpenBound openBound,
                    size_t fieldWidth) {
    // The texts are judged before they are cut to the field, and what is stored is the form the
    // check gives back for openBound, not the raw edit text.
    const NameRangeCheck check = CheckNameRangeTexts(EditText(dialog, fromControl, kNameReadCharacters),
                                                     EditText(dialog, toControl, kNameReadCharacters), openBound,
                                                     fieldWidth);
    if (!check.accepted) {
        RefuseWithHostMessage(dialog, fromControl, kMsgNameRangeOrder);
        return false;
    }
    CopyBounded(fromOut, fieldWidth, check.from);
    CopyBounded(toOut, fieldWidth, check.to);
    return true;
}

bool CheckDateRange(HWND dialog, int fromControl, int toControl, Range<LeInt32> &out, uint8_t *relativeOut) {
    int32_t from = 0, to = 0;
    // A 0 from the reader ends the check at once and no further message is added here. Both edits
    // are read into locals, so a bad ending date leaves the caller's beginning date as it was.
    if (ReadDateEdit(dialog, fromControl, &from, false) == 0) return false;
    if (ReadDateEdit(dialog, toControl, &to, false) == 0) return false;
    if (!BoundsInOrder(from, to)) {
        RefuseWithHostMessage(dialog, fromControl, kMsgDateRangeOrder);
        return false;
    }
    out.from.set(from);
    out.to.set(to);
    // The flag is cleared only once the range is accepted; a refused range leaves it unchanged.
    if (relativeOut != nullptr) *relativeOut = 0;
    return true;
}

bool CheckAmountRange(HWND dialog, int fromControl, int toControl, Range<LeInt32> &out) {
    int32_t from = 0, to = 0;
    if (ReadMoneyEdit(dialog, fromControl, &from, false) == 0) return false;
    if (ReadMoneyEdit(dialog, toControl, &to, false) == 0) return false;
    // The comparison is made on the whole hundredths read from the edits, so no rounding enters
    // into it.
    if (!BoundsInOrder(from, to)) {
        RefuseWithMessageBox(dialog, fromControl, kAmountOrderText, kAmountOrderCaption, MB_ICONERROR);
        return false;
    }
    out.from.set(from);
    out.to.set(to);
    return true;
}
