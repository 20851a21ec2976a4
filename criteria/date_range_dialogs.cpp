// The range dialogs over dates, birthdays and amounts (range_dialogs.h): DLG_QRY_DATE,
// DLG_QRY_RUNDATE and its day-first form DLG_QRY_RUNDATE_CAN, and DLG_QRY_AMOUNT.
#include <array>

#include "criteria/range_dialog_ids.h"
#include "criteria/range_dialogs.h"
#include "criteria/range_fields_win32.h"
#include "query/query_state.h"
#include "tlv32.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "util/edits_win32.h"

namespace {

constexpr int kDateEditCharacters = 31;
constexpr int kAmountEditCharacters = 10;
constexpr int kMonthDayCharacters = 2;
constexpr int kYearCharacters = 4;
constexpr int32_t kMonthFirstCountry = 1;  // "iCountry" of the month-first birthday template

// The date and the amount template use the same two control numbers for their edits, so this pair
// of helpers serves both dialogs.
void LimitPair(HWND dialog, size_t characters) {
    ui::LimitEditText(dialog, IDC_RANGE_FROM_VALUE, characters);
    ui::LimitEditText(dialog, IDC_RANGE_TO_VALUE, characters);
}

void BlankPair(HWND dialog) {
    ui::SetControlText(dialog, IDC_RANGE_FROM_VALUE, "");
    ui::SetControlText(dialog, IDC_RANGE_TO_VALUE, "");
}

bool IsValueEdit(WORD control) { return control == IDC_RANGE_FROM_VALUE || control == IDC_RANGE_TO_VALUE; }

// ---- DLG_QRY_DATE

struct DateRangeData {
    HWND owner = nullptr;
    const char *title = nullptr;
    DateBounds dates{};
    uint8_t relative = 0;
};

// Shows the two bounds, tidies an edit as its notifications arrive and leaves reading and checking
// to CheckDateRange at OK. Clear only blanks the edits; the bounds in the data stay until OK.
struct DateRangeDialog : ui::Screen<DateRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_DATE";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitPair(dialog, kDateEditCharacters);
        ShowDateBound(dialog, IDC_RANGE_FROM_VALUE, data.dates.from.get());
        ShowDateBound(dialog, IDC_RANGE_TO_VALUE, data.dates.to.get());
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (IsValueEdit(control)) NormalizeDateEdit(dialog, MAKEWPARAM(control, notification));
        if (control == IDC_RANGE_CLEAR) BlankPair(dialog);
    }
    static bool OnOk(HWND dialog, Data &data) {
        // The result decides whether the dialog closes. The check writes into the dialog's own
        // copies, so whatever it stores before a refusal does not reach the caller if the user
        // then cancels.
        return CheckDateRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.dates, &data.relative);
    }
};

// ---- DLG_QRY_AMOUNT

struct AmountRangeData {
    HWND owner = nullptr;
    const char *title = nullptr;
    MoneyBounds amounts{};
};

struct AmountRangeDialog : ui::Screen<AmountRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_AMOUNT";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        LimitPair(dialog, kAmountEditCharacters);
        ShowAmountBound(dialog, IDC_RANGE_FROM_VALUE, data.amounts.from.get());
        ShowAmountBound(dialog, IDC_RANGE_TO_VALUE, data.amounts.to.get());
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (IsValueEdit(control)) NormalizeMoneyEdit(dialog, MAKEWPARAM(control, notification));
        if (control == IDC_RANGE_CLEAR) BlankPair(dialog);
    }
    static bool OnOk(HWND dialog, Data &data) {
        return CheckAmountRange(dialog, IDC_RANGE_FROM_VALUE, IDC_RANGE_TO_VALUE, data.amounts);
    }
};

// ---- DLG_QRY_RUNDATE and DLG_QRY_RUNDATE_CAN

// The edit of each birthday value, in the record's order.
constexpr int kBirthdayEdits[6] = {IDC_BIRTHDAY_FROM_MONTH, IDC_BIRTHDAY_TO_MONTH, IDC_BIRTHDAY_FROM_DAY,
                                   IDC_BIRTHDAY_TO_DAY,     IDC_BIRTHDAY_FROM_YEAR, IDC_BIRTHDAY_TO_YEAR};

bool IsYearEdit(int value) { return value == kBirthdayFromYear || value == kBirthdayToYear; }

struct BirthdayRangeData {
    HWND owner = nullptr;
    const char *title = nullptr;
    BirthdayValues values{};
    bool searchAsDateRange = false;
};

// Reads each edit over its own room only (two characters for a month or day, four for a year), so
// that no typed value is larger than its field can hold.
std::array<uint32_t, 6> ReadBirthdayEdits(HWND dialog) {
    std::array<uint32_t, 6> typed{};
    for (int value = 0; value < 6; ++value) {
        char text[kYearCharacters + 1] = {};
        const int room = IsYearEdit(value) ? kYearCharacters : kMonthDayCharacters;
        GetDlgItemTextA(dialog, kBirthdayEdits[value], text, room + 1);
        typed[size_t(value)] = ReadBirthdayNumber(text);
    }
    return typed;
}

struct BirthdayRangeDialog : ui::Screen<BirthdayRangeData> {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_RUNDATE";

    static bool OnInit(HWND dialog, Data &data) {
        PlaceRangeDialog(dialog, data.owner, data.title);
        for (int value = 0; value < 6; ++value) {
            const int edit = kBirthdayEdits[value];
            ui::LimitEditText(dialog, edit, IsYearEdit(value) ? kYearCharacters : kMonthDayCharacters);
            const int16_t shown = data.values[size_t(value)];
            ui::SetControlText(dialog, edit, shown != 0 ? std::to_string(shown) : std::string());
        }
        ui::SetChecked(dialog, IDC_BIRTHDAY_AS_DATE_RANGE, data.searchAsDateRange);
        return true;
    }
    static void OnCommand(HWND dialog, Data &, WORD control, WORD notification) {
        if (control == IDC_BIRTHDAY_FROM_YEAR || control == IDC_BIRTHDAY_TO_YEAR)
            ExpandYearField(dialog, MAKEWPARAM(control, notification));
        if (control != IDC_RANGE_CLEAR) return;
        for (int edit : kBirthdayEdits) ui::SetControlText(dialog, edit, "");
        ui::SetChecked(dialog, IDC_BIRTHDAY_AS_DATE_RANGE, false);
    }
    // The day-first template has no "Search as Date Range": its box reads as unchecked.
    static bool OnOk(HWND dialog, Data &data) {
        const bool asDateRange = ui::IsChecked(dialog, IDC_BIRTHDAY_AS_DATE_RANGE);
        const BirthdayCheck check = CheckBirthdayValues(ReadBirthdayEdits(dialog), asDateRange);
        if (!check.accepted) {
            RefuseWithHostMessage(dialog, kBirthdayEdits[check.focus], check.message);
            return false;
        }
        data.values = check.stored;
        data.searchAsDateRange = asDateRange;
        return true;
    }
};

struct DayFirstBirthdayRangeDialog : BirthdayRangeDialog {
    static constexpr const wchar_t *kTemplate = L"DLG_QRY_RUNDATE_CAN";
};

}  // namespace

int EditDateRange(HWND owner, const char *title, DateBounds &dates, uint8_t &relative) {
    DateRangeData data;
    data.owner = owner;
    data.title = title;
    data.dates = dates;
    data.relative = relative;
    const int result = ui::RunModal<DateRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    dates = data.dates;
    relative = data.relative;
    return result;
}

int EditAmountRange(HWND owner, const char *title, MoneyBounds &amounts) {
    AmountRangeData data;
    data.owner = owner;
    data.title = title;
    data.amounts = amounts;
    const int result = ui::RunModal<AmountRangeDialog>(RangeDialogResources(), owner, data);
    if (result == ui::kDialogOk) amounts = data.amounts;
    return result;
}

int EditBirthdayRange(HWND owner, const char *title, LeInt16 (&birthdayRange)[6], uint8_t &relative) {
    BirthdayRangeData data;
    data.owner = owner;
    data.title = title;
    for (size_t value = 0; value < 6; ++value) data.values[value] = birthdayRange[value].get();
    data.searchAsDateRange = BirthdaySearchAsDateRange;
    const bool monthFirst = TLV_GetCountryCode() == kMonthFirstCountry;
    const int result = monthFirst ? ui::RunModal<BirthdayRangeDialog>(RangeDialogResources(), owner, data)
                                  : ui::RunModal<DayFirstBirthdayRangeDialog>(RangeDialogResources(), owner, data);
    if (result != ui::kDialogOk) return result;
    for (size_t value = 0; value < 6; ++value) birthdayRange[value].set(data.values[value]);
    relative = 0;
    BirthdaySearchAsDateRange = data.searchAsDateRange;
    return result;
}
