// The note search dialog (DLG_QRY_NOTE) and the city and zip range dialog (DLG_QRY_NAME in city
// or zip mode), range_dialogs.h.
#include <string>

#include "criteria/range_dialog_ids.h"
#include "criteria/range_dialogs.h"
#include "criteria/range_fields_win32.h"
#include "criteria/range_finders_win32.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/formats.h"

namespace {

// ---- DLG_QRY_NOTE

constexpr size_t kNoteEditCharacters = 24;
// With the terminator, 23 characters fill the 24-byte text of a stored term.
constexpr int kNoteReadCharacters = 23;

// Working copy of the search. OnInit shows it, OnOk rewrites it through StoreNoteSearch, and
// EditNoteSearch copies it back only on OK, so any other way out leaves the caller's terms as they
// were.
struct NoteSearchData {
    HWND owner = nullptr;
    NoteSearchTerm terms[3]{};
};

// The second operator boxes go with the second text because a third term can only be joined to a
// second. The third edit and its label are not touched here, so a caller that disables the second
// term must also call EnableThirdTerm.
void EnableSecondTerm(HWND dialog, bool enabled) {
    for (int control : {IDC_NOTE_TEXT2, IDC_NOTE_LABEL2, IDC_NOTE_AND2, IDC_NOTE_OR2})
        ui::EnableControl(dialog, control, enabled);
}

void EnableThirdTerm(HWND dialog, bool enabled) {
    ui::EnableControl(dialog, IDC_NOTE_TEXT3, enabled);
    ui::EnableControl(dialog, IDC_NOTE_LABEL3, enabled);
}

// Checks the AND or OR box of a pair for a stored operator; true when the operator is set.
bool ShowOperator(HWND dialog, uint8_t logicOperator, int andBox, int orBox) {
    // Both boxes are written on each call, so a stored kNoteOperatorNone leaves the pair
    // unchecked.
    ui::SetChecked(dialog, andBox, logicOperator == kNoteOperatorAnd);
    ui::SetChecked(dialog, orBox, logicOperator == kNoteOperatorOr);
    return logicOperator != kNoteOperatorNone;
}

// AND is asked first and would win if both boxes were checked. The click handlers keep at most one
// box of a pair checked, so the order does not matter in normal use.
uint8_t CheckedOperator(HWND dialog, int andBox, int orBox) {
    if (ui::IsChecked(dialog, andBox)) return kNoteOperatorAnd;
    if (ui::IsChecked(dialog, orBox)) return kNoteOperatorOr;
    return kNoteOperatorNone;
}

// Unchecking a box drops the terms after it; checking one takes over from its partner, or opens
// the next term when neither was checked.
void OnFirstOperator(HWND dialog, int clicked, int partner) {
    // The state read here is taken as the one before the click: the handler sets the new state
    // itself and relies on boxes that do not toggle on their own. With AND checked and "pain" in
    // text 2, a click on OR moves the check and keeps "pain"; another click on OR unchecks it and
    // empties the text.
    if (ui::IsChecked(dialog, clicked)) {
        ui::SetChecked(dialog, clicked, false);
        ui::SetControlText(dialog, IDC_NOTE_TEXT2, "");
        EnableSecondTerm(dialog, false);
        // The third term hangs on the second, so its operator, text and controls go too. A box
        // left checked here would still be read by CheckedOperator on OK.
        ui::SetChecked(dialog, IDC_NOTE_AND2, false);
        ui::SetChecked(dialog, IDC_NOTE_OR2, false);
        ui::SetControlText(dialog, IDC_NOTE_TEXT3, "");
        EnableThirdTerm(dialog, false);
    } else if (ui::IsChecked(dialog, partner)) {
        ui::SetChecked(dialog, clicked, true);
        ui::SetChecked(dialog, partner, false);
    } else {
        ui::SetChecked(dialog, clicked, true);
        EnableSecondTerm(dialog, true);
    }
}

// Works like OnFirstOperator one step further down the chain: only the third term depends on this
// pair, so there are no later boxes to reset.
void OnSecondOperator(HWND dialog, int clicked, int partner) {
    if (ui::IsChecked(dialog, clicked)) {
        ui::SetChecked(dialog, clicked, false);
        ui::SetControlText(dialog, IDC_NOTE_TEXT3, "");
        EnableThirdTerm(dialog, false);
    } else if (ui::IsChecked(dialog, partner)) {
        ui::SetChecked(dialog, clicked, true);
        ui::SetChecked(dialog, partner, false);
    } else {
        ui::SetChecked(dialog, clicked, true);
        EnableThirdTerm(dialog, true);
    }
}

// GetDlgItemTextA cuts a longer text to the buffer and terminates it. The buffer starts zeroed, so
// a failed read gives an empty string.
std::string NoteText(HWND dialog, int control) {
    char text[kNoteReadCharacters + 1] = {};
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

// Up to three texts joined by two AND/OR pairs. The controls alone hold the state while the dialog
// is open; Data is read once in OnInit and written once in OnOk.
struct NoteSearchDialog : ui::Screen<NoteSearchData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_NOTE";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, nullptr);
        for (int edit : {IDC_NOTE_TEXT1, IDC_NOTE_TEXT2, IDC_NOTE_TEXT3})
            ui::LimitEditText(dialog, edit, kNoteEditCharacters);
        // An empty first text stands for no search at all, since StoreNoteSearch clears the whole
        // block when text 1 is too short. The later terms are therefore not looked at.
        if (data.terms[0].text.empty()) {
            EnableSecondTerm(dialog, false);
            EnableThirdTerm(dialog, false);
        } else {
            ui::SetControlText(dialog, IDC_NOTE_TEXT1, data.terms[0].text.str());
            const bool second = ShowOperator(dialog, data.terms[1].logicOperator, IDC_NOTE_AND1, IDC_NOTE_OR1);
            if (second) ui::SetControlText(dialog, IDC_NOTE_TEXT2, data.terms[1].text.str());
            // A third term stands only behind a second.
            if (second && ShowOperator(dialog, data.terms[2].logicOperator, IDC_NOTE_AND2, IDC_NOTE_OR2))
                ui::SetControlText(dialog, IDC_NOTE_TEXT3, data.terms[2].text.str());
            else
                EnableThirdTerm(dialog, false);
        }
        ui::FocusControl(dialog, IDC_NOTE_TEXT1);
        // Follows the WM_INITDIALOG convention: false says the focus has already been placed,
        // while true would let the system move it to its default control.
        return false;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        // Edits send their change and focus notifications through here as well; only clicks matter
        // to this dialog.
        if (notification != BN_CLICKED) return;
        switch (control) {
        case IDC_NOTE_AND1:
            return OnFirstOperator(dialog, IDC_NOTE_AND1, IDC_NOTE_OR1);
        case IDC_NOTE_OR1:
            return OnFirstOperator(dialog, IDC_NOTE_OR1, IDC_NOTE_AND1);
        case IDC_NOTE_AND2:
            return OnSecondOperator(dialog, IDC_NOTE_AND2, IDC_NOTE_OR2);
        case IDC_NOTE_OR2:
            return OnSecondOperator(dialog, IDC_NOTE_OR2, IDC_NOTE_AND2);
        case IDC_RANGE_CLEAR:
            // Clears the controls only. The stored terms change when OK is pressed, and an empty
            // text 1 then clears the whole block.
            for (int edit : {IDC_NOTE_TEXT1, IDC_NOTE_TEXT2, IDC_NOTE_TEXT3}) ui::SetControlText(dialog, edit, "");
            for (int box : {IDC_NOTE_AND1, IDC_NOTE_OR1, IDC_NOTE_AND2, IDC_NOTE_OR2}) ui::SetChecked(dialog, box, false);
            EnableSecondTerm(dialog, false);
            EnableThirdTerm(dialog, false);
            return;
        default:
            return;
        }
    }
    // Accepts whatever was typed: a term that is too short or lacks its operator is dropped by
    // StoreNoteSearch rather than refused with a message.
    static bool OnOk(HWND dialog, Data &data) {
        NoteSearchEntry entry;
        entry.texts[0] = NoteText(dialog, IDC_NOTE_TEXT1);
        entry.texts[1] = NoteText(dialog, IDC_NOTE_TEXT2);
        entry.texts[2] = NoteText(dialog, IDC_NOTE_TEXT3);
        entry.firstOperator = CheckedOperator(dialog, IDC_NOTE_AND1, IDC_NOTE_OR1);
        entry.secondOperator = CheckedOperator(dialog, IDC_NOTE_AND2, IDC_NOTE_OR2);
        StoreNoteSearch(entry, data.terms);
        return true;
    }
};

// ---- DLG_QRY_NAME for cities and zip codes

constexpr size_t kPlaceEditCharacters = 25;
constexpr int kCityReadCharacters = 25;
constexpr int kZipReadCharacters = 14;
constexpr char kCityTitle[] = "Select City Range";
constexpr char kZipTitle[] = "Select Zip Code Range";
constexpr char kPostalCodeTitle[] = "Select Postal Code Range";
constexpr char kPostCodeTitle[] = "Select Post Code Range";
constexpr char kCityOrderText[] = "Invalid City Range.";
constexpr char kZipOrderText[] = "Invalid Zip Code Range.";
constexpr int32_t kUnitedStates = 1;
constexpr int32_t kCanada = 2;

// Carries either a city or a zip range, depending on mode. The two texts are replaced together,
// and only after both bounds have passed their checks, so a refused OK leaves them unchanged.
struct PlaceRangeData {
    HWND owner = nullptr;
    PlaceMode mode = PlaceMode::City;
    std::string from;  // the stored bounds, "<ALL>" for an open one
    std::string to;
};

// Any country other than the two named constants gets the post code title.
const char *ZipTitle() {
    const int32_t country = TLV_GetCountryCode();
    if (country == kUnitedStates) return kZipTitle;
    return country == kCanada ? kPostalCodeTitle : kPostCodeTitle;
}

// An empty stored bound is open and is shown as "<ALL>", the same text that a stored "<ALL>"
// gives.
std::string ShownCity(const std::string &stored) { return stored.empty() ? std::string(kAllText) : stored; }

std::string ShownZip(const std::string &stored) {
    // "<ALL>" is not a zip and must not reach FormatZip, so both forms of an open bound leave
    // early.
    if (stored.empty() || stored == kAllText) return kAllText;
    char shown[kPlaceEditCharacters + 1];
    FormatZip(shown, sizeof shown, stored.c_str());
    return shown;
}

std::string PlaceText(HWND dialog, int control, int maximum) {
    // The extra character is room for the terminator that GetDlgItemTextA writes: a maximum of 14
    // needs 15 bytes. The returned length leaves the terminator out, so the resize trims the
    // string to the text itself, or to nothing when the read fails.
    std::string text(size_t(maximum) + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, control, &text[0], maximum + 1));
    return text;
}

// The caption of the zip message stays the zip one under the postal and post code titles.
bool RefusePlaceRange(HWND dialog, PlaceMode mode, int focus) {
    // The result is always false, so that a reading function can show the message and pass on its
    // refusal in one return statement.
    const bool city = mode == PlaceMode::City;
    RefuseWithMessageBox(dialog, focus, city ? kCityOrderText : kZipOrderText, city ? kCityTitle : kZipTitle,
                         MB_ICONEXCLAMATION);
    return false;
}

// Zip bounds are stored without separators, as the addresses keep their zips; one that cannot be
// stored in its field is refused with the range message.
bool ReadZipBounds(HWND dialog, PlaceRangeData &data) {
    // Read once and used for both bounds, so that they are parsed under the same country rules and
    // can be compared.
    const int16_t countryMode = TLV_GetCountryMode(0);
    std::string from, to;
    if (!StoredZipBound(PlaceText(dialog, IDC_RANGE_FROM_NAME, kZipReadCharacters), countryMode, from))
        return RefusePlaceRange(dialog, PlaceMode::Zip, IDC_RANGE_FROM_NAME);
    if (!StoredZipBound(PlaceText(dialog, IDC_RANGE_TO_NAME, kZipReadCharacters), countryMode, to))
        return RefusePlaceRange(dialog, PlaceMode::Zip, IDC_RANGE_TO_NAME);
    // The comparison runs on the stored forms, not on what the edits show. A beginning of
    // "12345-6789" is compared as "123456789" and comes after an ending of "12345", because the
    // longer of two texts with the same start sorts later; that range is refused.
    if (!ZipRangeInOrder(from, to)) return RefusePlaceRange(dialog, PlaceMode::Zip, IDC_RANGE_TO_NAME);
    // Assigned only now, so that a refused ending does not leave a new beginning beside the old
    // ending.
    data.from = from;
    data.to = to;
    return true;
}

bool ReadCityBounds(HWND dialog, PlaceRangeData &data) {
    const std::string from = PlaceText(dialog, IDC_RANGE_FROM_NAME, kCityReadCharacters);
    const std::string to = PlaceText(dialog, IDC_RANGE_TO_NAME, kCityReadCharacters);
    // Letter case counts in this order: "austin" to "Boston" is refused, because 'a' (97) comes
    // after 'B' (66). Unlike zips, city texts are kept exactly as read.
    if (!CityRangeInOrder(from, to)) return RefusePlaceRange(dialog, PlaceMode::City, IDC_RANGE_TO_NAME);
    data.from = from;
    data.to = to;
    return true;
}

// One template serves both modes. Data.mode selects the title, the display form of the bounds, the
// finder and the check that OnOk runs; the buttons and edits are the same.
struct CityZipRangeDialog : ui::Screen<PlaceRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_NAME";

    static bool OnInit(HWND dialog, Data &data) {
        const bool city = data.mode == PlaceMode::City;
        PlaceRangeDialog(dialog, data.owner, city ? kCityTitle : ZipTitle());
        ui::LimitEditText(dialog, IDC_RANGE_FROM_NAME, kPlaceEditCharacters);
        ui::LimitEditText(dialog, IDC_RANGE_TO_NAME, kPlaceEditCharacters);
        // Zips are put into their display form here, and ReadZipBounds takes the separators out
        // again on OK. Cities need no conversion either way.
        ui::SetControlText(dialog, IDC_RANGE_FROM_NAME, city ? ShownCity(data.from) : ShownZip(data.from));
        ui::SetControlText(dialog, IDC_RANGE_TO_NAME, city ? ShownCity(data.to) : ShownZip(data.to));
        return true;
    }
    static void OnCommand(HWND dialog, Data &data, WORD control, WORD notification) {
        switch (control) {
        case IDC_RANGE_FROM_NAME:
        case IDC_RANGE_TO_NAME:
            // The notification is passed along because this case is reached for every notification
            // the edits send, not for one kind only.
            return RefillEmptyNameEdit(dialog, control, notification);
        case IDC_RANGE_FROM_FIND:
        case IDC_RANGE_TO_FIND:
            return FindPlaceInto(dialog, data.mode, NameEditOfFinder(control));
        case IDC_RANGE_CLEAR_FROM:
            return ShowOpenName(dialog, IDC_RANGE_FROM_NAME);
        case IDC_RANGE_CLEAR_TO:
            return ShowOpenName(dialog, IDC_RANGE_TO_NAME);
        default:
            return;
        }
    }
    static bool OnOk(HWND dialog, Data &data) {
        return data.mode == PlaceMode::City ? ReadCityBounds(dialog, data) : ReadZipBounds(dialog, data);
    }
};

// N is deduced from the range passed in, so the city and zip fields may differ in width and still
// share this code.
template <size_t N>
int EditPlaceRange(HWND owner, PlaceMode mode, Range<FixedText<N>> &bounds) {
    PlaceRangeData data;
    data.owner = owner;
    data.mode = mode;
    data.from = bounds.from.str();
    data.to = bounds.to.str();
    const int result = ui::RunModal<CityZipRangeDialog>(RangeDialogResources(), owner, data);
    // Any result but OK returns before the record is written, so the caller's bounds stay as they
    // were.
    if (result != ui::kDialogOk) return result;
    bounds.from.set(data.from);
    bounds.to.set(data.to);
    return result;
}

}  // namespace

int EditNoteSearch(HWND owner, NoteSearchTerm (&noteSearch)[3]) {
    NoteSearchData data;
    data.owner = owner;
    for (int term = 0; term < 3; ++term) data.terms[term] = noteSearch[term];
    const int result = ui::RunModal<NoteSearchDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    // The terms are copied back as a set of three, including those that StoreNoteSearch cleared,
    // so no old term survives behind a shorter search.
    for (int term = 0; term < 3; ++term) noteSearch[term] = data.terms[term];
    return result;
}

int EditCityRange(HWND owner, LetterCriteria &criteria) {
    return EditPlaceRange(owner, PlaceMode::City, criteria.cityRange);
}

int EditZipRange(HWND owner, LetterCriteria &criteria) { return EditPlaceRange(owner, PlaceMode::Zip, criteria.zipRange); }
