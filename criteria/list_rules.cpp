/*
 * Decides what the criteria dialogs show and store, working on plain structures instead of
 * controls. For appointments, a record and the provider lines become an AppointmentView, each
 * click changes that view, and three readers turn its checks back into record values. The other
 * lists format records into lines and keep the choices in ten slots or, for medical alerts, in a
 * bit set. The payment bounds keep an open bound and a typed zero apart, from the edit's text
 * through to the order check.
 */
#include "criteria/list_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "criteria/appointment_criteria_ids.h"
#include "tlv32.h"
#include "util/dates.h"
#include "util/formats.h"

const char kAllText[] = "<ALL>";
// StoreFirstChosenType splits this into a blank name, a blank description and the number 0, so
// having no choice needs no branch of its own.
const char kNoCareTypeLine[] = " \t \t0";

int SelectedCount(const std::vector<bool> &selected) {
    return int(std::count(selected.begin(), selected.end(), true));
}

bool UndoSelectionOverLimit(std::vector<bool> &selected, int caret) {
    // Ten selected lines pass. From eleven on, the line under the caret is taken as the one just
    // changed and is cleared; a caret outside the list clears nothing, but the answer is still
    // true.
    if (SelectedCount(selected) <= kSelectionLimit) return false;
    if (caret >= 0 && size_t(caret) < selected.size()) selected[size_t(caret)] = false;
    return true;
}

/* ---- Appointment dialog ---------------------------------------------------------------------- */

namespace {

// Paired by position with kSearchBits, so a button and its bit must be added or moved together.
// AppointmentSearchKindOf takes the first checked button in this order.
constexpr int kSearchButtons[] = {IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE,
                                  IDC_APPT_UNSCHEDULED};
// Each search button's bit in appointmentSearchKind, in the order above.
constexpr uint8_t kSearchBits[] = {kSearchProspective, kSearchWithAppointment, kSearchWithoutAppointment,
                                   kSearchUnscheduled};
// Paired by position with kMissedBits in the same way; both the opening of the dialog and
// MissedAppointmentsOf walk the two arrays with one index.
constexpr int kMissedButtons[] = {IDC_APPT_MISSED_0, IDC_APPT_MISSED_1, IDC_APPT_MISSED_2, IDC_APPT_MISSED_3,
                                  IDC_APPT_MISSED_NONE};
constexpr uint16_t kMissedBits[] = {kMissed0OrMore, kMissed1OrMore, kMissed2OrMore, kMissed3OrMore, kNoneMissed};

void DeselectAll(AppointmentView &view) { std::fill(view.selected.begin(), view.selected.end(), false); }

void SelectFirstLine(AppointmentView &view) {
    if (!view.selected.empty()) view.selected[0] = true;
}

// Only the enabled state changes. The checks stay, so MissedAppointmentsOf still reports the
// checked button of a disabled group.
void MissedGroupOff(AppointmentView &view) {
    view.enable(IDC_APPT_MISSED_GROUP, false);
    for (int button : kMissedButtons) view.enable(button, false);
}

void ProvidersOff(AppointmentView &view) {
    DeselectAll(view);
    view.enable(IDC_APPT_PROVIDERS, false);
    view.enable(IDC_APPT_ALL_PROVIDERS, false);
}

// The "All" button is left as it is; a caller that needs it off switches it off itself.
void SearchOff(AppointmentView &view) {
    for (int button : kSearchButtons) view.enable(button, false);
    DeselectAll(view);
    view.enable(IDC_APPT_PROVIDERS, false);
}

// Each click of a date-range or search button starts from this state and then takes away what does
// not apply.
void EverythingOn(AppointmentView &view) {
    view.enable(IDC_APPT_FROM);
    view.enable(IDC_APPT_TO);
    for (int button : kSearchButtons) view.enable(button);
    view.enable(IDC_APPT_MISSED_GROUP);
    for (int button : kMissedButtons) view.enable(button);
    view.enable(IDC_APPT_PROVIDERS);
    view.enable(IDC_APPT_ALL_PROVIDERS);
}

void DisableDates(AppointmentView &view) {
    view.enable(IDC_APPT_FROM, false);
    view.enable(IDC_APPT_TO, false);
}

// "None": no dates, existing patients with an appointment, any number missed.
void ShowNoDateRange(AppointmentView &view) {
    view.check(IDC_APPT_NO_DATES);
    view.check(IDC_APPT_DATE_RANGE, false);
    view.check(IDC_APPT_LAST_MISSED, false);
    for (int button : kSearchButtons) view.check(button, button == IDC_APPT_EXISTING);
    for (int button : kMissedButtons) view.check(button, button == IDC_APPT_MISSED_0);
    MissedGroupOff(view);
    SearchOff(view);
}

// A line's identifier as the four bytes it is compared and stored as: appointments and patients
// store an identifier without the blanks that pad a shorter one in the provider file (and in the
// line), so a slot holding them would never match an appointment of a 2- or 3-character provider.
RawText<4> ProviderBytes(const std::string &line) {
    std::string id = line.substr(0, 4);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    RawText<4> bytes;
    bytes.set(id);
    return bytes;
}

}  // namespace

const std::vector<int> kAppointmentButtons = {
    IDC_APPT_DATE_RANGE, IDC_APPT_LAST_MISSED, IDC_APPT_NO_DATES, IDC_APPT_PROSPECTIVE,  IDC_APPT_EXISTING,
    IDC_APPT_EXISTING_NONE, IDC_APPT_UNSCHEDULED, IDC_APPT_MISSED_0, IDC_APPT_MISSED_1, IDC_APPT_MISSED_2,
    IDC_APPT_MISSED_3, IDC_APPT_MISSED_NONE, IDC_APPT_ALL_PROVIDERS};
const std::vector<int> kAppointmentSwitchedControls = {
    IDC_APPT_FROM,     IDC_APPT_TO,       IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE,
    IDC_APPT_UNSCHEDULED, IDC_APPT_MISSED_GROUP, IDC_APPT_MISSED_0, IDC_APPT_MISSED_1, IDC_APPT_MISSED_2,
    IDC_APPT_MISSED_3, IDC_APPT_MISSED_NONE, IDC_APPT_PROVIDERS, IDC_APPT_ALL_PROVIDERS};

// Uses find because operator[] would insert an entry for a control that was merely asked about,
// and cannot be called on a const map.
bool AppointmentView::isChecked(int control) const {
    const auto found = checked.find(control);
    return found != checked.end() && found->second;
}

bool AppointmentView::isEnabled(int control) const {
    const auto found = enabled.find(control);
    return found == enabled.end() || found->second;
}

std::string AppointmentProviderLine(const ProviderRecord &provider) { return provider.providerId.str(); }

// All four bytes count: the line "AB  " matches a slot holding A, B and two zero bytes, not one
// holding A, B and two blanks.
std::vector<bool> SavedProviderLines(const std::vector<std::string> &lines, const LetterCriteria &record) {
    std::vector<bool> saved(lines.size(), false);
    for (size_t line = 0; line < lines.size(); ++line) {
        const RawText<4> bytes = ProviderBytes(lines[line]);
        for (const RawText<4> &slot : record.appointmentProviders) {
            if (std::memcmp(slot.bytes, bytes.bytes, sizeof bytes.bytes) == 0) saved[line] = true;
        }
    }
    return saved;
}

void StoreAppointmentProviders(LetterCriteria &record, const std::vector<std::string> &lines,
                               const std::vector<bool> &selected) {
    // Slots after the last choice must read as empty; without this, a shorter selection would
    // leave earlier providers behind it.
    std::memset(record.appointmentProviders, 0, sizeof record.appointmentProviders);
    int stored = 0;
    // Ends at the tenth stored provider and at the shorter of the two vectors, so neither is read
    // past its end when their lengths differ.
    for (size_t line = 0; line < lines.size() && line < selected.size() && stored < kCriteriaSlots; ++line) {
        if (selected[line]) record.appointmentProviders[stored++] = ProviderBytes(lines[line]);
    }
}

// Restores the state in a fixed order: the date meaning, then the search and missed buttons, then
// the providers, then the date edits. The later steps ask the view which meaning the first one
// checked.
AppointmentView OpenAppointmentView(const LetterCriteria &record, const std::vector<std::string> &providerLines) {
    AppointmentView view;
    view.selected.assign(providerLines.size(), false);

    const uint8_t meaning = record.appointmentDateMeaning;
    // The bits are tested in this order, so the appointment date wins when both are set, and the
    // dialog opens as "None" when neither is.
    if (meaning & kMeaningAppointmentDate) {
        view.check(IDC_APPT_DATE_RANGE);
    } else {
        if (meaning & kMeaningLastMissed) {
            view.check(IDC_APPT_LAST_MISSED);
            SearchOff(view);
            view.check(IDC_APPT_ALL_PROVIDERS);
        } else {
            ShowNoDateRange(view);
        }
        // Choosing providers goes with an appointment date range alone, so both other meanings
        // switch this button off.
        view.enable(IDC_APPT_ALL_PROVIDERS, false);
    }

    // For "None", ShowNoDateRange has already fixed the search and missed buttons; the record's
    // own bits could check others beside them.
    if (!view.isChecked(IDC_APPT_NO_DATES)) {
        const uint8_t kind = record.appointmentSearchKind;
        // A prospective search goes with a disabled missed group and a search without appointment
        // with disabled providers, the same pairs that ApplyAppointmentCommand keeps after a
        // click.
        if (kind & kSearchProspective) {
            view.check(IDC_APPT_PROSPECTIVE);
            MissedGroupOff(view);
        }
        if (kind & kSearchWithAppointment) view.check(IDC_APPT_EXISTING);
        if (kind & kSearchWithoutAppointment) {
            view.check(IDC_APPT_EXISTING_NONE);
            ProvidersOff(view);
        }
        if (kind & kSearchUnscheduled) view.check(IDC_APPT_UNSCHEDULED);
        const uint16_t missed = record.missedAppointmentFlags.get();
        for (size_t i = 0; i < std::size(kMissedButtons); ++i) {
            if (missed & kMissedBits[i]) view.check(kMissedButtons[i]);
        }
    }

    if (view.isChecked(IDC_APPT_DATE_RANGE)) {
        // Any other choice value counts as all providers, and the stored slots are then not looked
        // at.
        if (record.appointmentProviderChoice == kChosenAppointmentProviders) {
            view.check(IDC_APPT_ALL_PROVIDERS, false);
            const std::vector<bool> saved = SavedProviderLines(providerLines, record);
            for (size_t line = 0; line < saved.size(); ++line) {
                if (saved[line]) view.selected[line] = true;
            }
        } else {
            view.check(IDC_APPT_ALL_PROVIDERS);
        }
    }

    // Disabled date edits cannot take the focus, so the view asks for it to go to OK.
    if (view.isChecked(IDC_APPT_NO_DATES)) {
        view.focusOk = true;
        DisableDates(view);
    }
    return view;
}

// Works in two passes: the first switch enables everything, the second takes away what the clicked
// button rules out. No case therefore has to undo what an earlier click disabled. The search
// buttons can share this start because they are themselves disabled while the meaning is "None" or
// last missed.
void ApplyAppointmentCommand(AppointmentView &view, int control) {
    switch (control) {
    case IDC_APPT_PROSPECTIVE:
    case IDC_APPT_EXISTING:
    case IDC_APPT_EXISTING_NONE:
    case IDC_APPT_UNSCHEDULED:
    case IDC_APPT_DATE_RANGE:
    case IDC_APPT_LAST_MISSED:
    case IDC_APPT_NO_DATES:
        EverythingOn(view);
        break;
    case IDC_APPT_ALL_PROVIDERS:
        // Checking "All" leaves no line selected, and unchecking it selects the first line, so a
        // choice of providers starts with one. Nothing is enabled or disabled here, hence the
        // return before the second switch.
        DeselectAll(view);
        if (!view.isChecked(IDC_APPT_ALL_PROVIDERS)) SelectFirstLine(view);
        return;
    default:
        return;
    }
    switch (control) {
    case IDC_APPT_PROSPECTIVE:
        MissedGroupOff(view);
        break;
    case IDC_APPT_EXISTING_NONE:
        DeselectAll(view);
        view.enable(IDC_APPT_PROVIDERS, false);
        view.enable(IDC_APPT_ALL_PROVIDERS, false);
        break;
    case IDC_APPT_DATE_RANGE:
        // The search buttons keep their checks while another meaning is clicked, so what they rule
        // out has to be applied again after EverythingOn. If Prospective is still checked, for
        // example, the missed group goes off once more.
        if (view.isChecked(IDC_APPT_PROSPECTIVE)) MissedGroupOff(view);
        if (view.isChecked(IDC_APPT_EXISTING_NONE)) ProvidersOff(view);
        if (!view.isChecked(IDC_APPT_ALL_PROVIDERS)) SelectFirstLine(view);
        break;
    case IDC_APPT_LAST_MISSED:
        SearchOff(view);
        view.check(IDC_APPT_ALL_PROVIDERS);
        // EverythingOn has just enabled this button and SearchOff does not touch it.
        view.enable(IDC_APPT_ALL_PROVIDERS, false);
        break;
    case IDC_APPT_NO_DATES:
        DisableDates(view);
        for (int button : kSearchButtons) view.enable(button, false);
        MissedGroupOff(view);
        ProvidersOff(view);
        // A request to the caller, since the view holds no date text. The search and missed checks
        // stay, ready for a return to a date range.
        view.datesEmptied = true;
        break;
    default:
        break;
    }
}

bool ApplyProviderSelectionChange(AppointmentView &view, int caret) {
    // Deselecting the last line checks "All" again, the counterpart of unchecking "All", which
    // selects the first line. The limit cannot empty the list, because it acts from eleven lines
    // up and clears one.
    const bool nothingSelected = SelectedCount(view.selected) == 0;
    const bool undone = UndoSelectionOverLimit(view.selected, caret);
    view.check(IDC_APPT_ALL_PROVIDERS, nothingSelected);
    return undone;
}

// All checks are taken off before the defaults are set, so no earlier choice remains beside them.
// Read back, the view then gives kMeaningNone, kSearchWithAppointment and kMissed0OrMore.
void ClearAppointmentView(AppointmentView &view) {
    for (int button : kSearchButtons) view.check(button, false);
    view.datesEmptied = true;
    view.check(IDC_APPT_DATE_RANGE, false);
    view.check(IDC_APPT_LAST_MISSED, false);
    for (int button : kMissedButtons) view.check(button, false);
    view.check(IDC_APPT_ALL_PROVIDERS);
    view.check(IDC_APPT_NO_DATES);
    view.check(IDC_APPT_EXISTING);
    view.check(IDC_APPT_MISSED_0);
    for (int button : kSearchButtons) view.enable(button, false);
    ProvidersOff(view);
    DisableDates(view);
    MissedGroupOff(view);
}

// Looks at checks and not at enabled states, so a button that "None" has disabled still supplies
// its bit.
uint8_t AppointmentSearchKindOf(const AppointmentView &view) {
    for (size_t i = 0; i < std::size(kSearchButtons); ++i) {
        if (view.isChecked(kSearchButtons[i])) return kSearchBits[i];
    }
    return 0;
}

uint16_t MissedAppointmentsOf(const AppointmentView &view) {
    for (size_t i = 0; i < std::size(kMissedButtons); ++i) {
        if (view.isChecked(kMissedButtons[i])) return kMissedBits[i];
    }
    return 0;
}

uint8_t AppointmentDateMeaningOf(const AppointmentView &view) {
    if (view.isChecked(IDC_APPT_DATE_RANGE)) return kMeaningAppointmentDate;
    if (view.isChecked(IDC_APPT_LAST_MISSED)) return kMeaningLastMissed;
    return kMeaningNone;
}

// An open beginning is 0, which no positive ending falls below, so it needs no test of its own.
// From 200 to 100 is refused; from 200 to 200 and from 200 to 0 pass.
bool EndingBeforeBeginning(int32_t from, int32_t to) { return to != 0 && to < from; }

/* ---- Continuing-care dialog ------------------------------------------------------------------- */

std::string ContinuingCareTypeLine(const ContinuingCareTypeRecord &type) {
    return type.typeName.str() + "\t" + type.typeDescription.str() + "\t" + std::to_string(type.typeNumber.get());
}

void StoreChosenTypeNumbers(LetterCriteria &record, const std::vector<int32_t> &selectedNumbers) {
    // Clears the numbers of an earlier, longer selection, which would otherwise remain in the
    // slots after the new ones.
    std::memset(record.ccTypes, 0, sizeof record.ccTypes);
    for (size_t i = 0; i < selectedNumbers.size() && i < size_t(kCriteriaSlots); ++i)
        record.ccTypes[i].set(selectedNumbers[i]);
}

// The slots follow the list order, which need not be numeric, so each one is compared and there is
// no early stop as in FeeScheduleStored.
std::vector<bool> SavedTypeLines(const std::vector<int32_t> &lineNumbers, const LetterCriteria &record) {
    std::vector<bool> saved(lineNumbers.size(), false);
    for (size_t line = 0; line < lineNumbers.size(); ++line) {
        for (const LeInt32 &slot : record.ccTypes) {
            if (slot.get() == lineNumbers[line]) saved[line] = true;
        }
    }
    return saved;
}

// The line "Exam\tYearly\t7" has its tabs at 4 and 11: the name is the first 4 characters, the
// description the 11 - 4 - 1 = 6 from position 5, and the number what follows position 11. With no
// tab at all, the whole line is the name and the number is 0.
void StoreFirstChosenType(LetterCriteria &record, const std::string &line) {
    const size_t firstTab = line.find('\t');
    const size_t secondTab = firstTab == std::string::npos ? std::string::npos : line.find('\t', firstTab + 1);
    const std::string name = line.substr(0, firstTab);
    // Without a second tab the length is a huge value, which substr cuts to the rest of the line.
    // Without a first tab, firstTab + 1 would wrap to 0 and repeat the whole line as the
    // description, hence the test.
    const std::string description =
        firstTab == std::string::npos ? std::string() : line.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string number = secondTab == std::string::npos ? std::string() : line.substr(secondTab + 1);
    record.ccFirstTypeName.set(name);
    record.ccFirstTypeDescription.set(description);
    // atoi gives 0 for an empty text. This field takes 16 bits, unlike the 32-bit slots that
    // StoreChosenTypeNumbers fills.
    record.ccFirstType.set(int16_t(std::atoi(number.c_str())));
}

/* ---- Fee-schedule dialog ---------------------------------------------------------------------- */

std::string FeeScheduleLine(int32_t number, const char *name) {
    const std::string digits = std::to_string(number);
    // The number 5 lacks two digits and gets four blanks, 42 gets two, 123 none. The comparison
    // keeps the unsigned subtraction from wrapping for numbers of four or more digits.
    const size_t missing = digits.size() < 3 ? 3 - digits.size() : 0;
    return std::string(2 * missing, ' ') + digits + ".   " + (name != nullptr ? name : "");
}

int32_t FeeScheduleNumberOfLine(const std::string &line) {
    // atoi skips the leading blanks, so "    5.   STD" gives 5.
    return int32_t(std::atoi(line.substr(0, line.find('.')).c_str()));
}

bool FeeScheduleStored(int32_t number, const LetterCriteria &record) {
    for (const LeInt32 &slot : record.feeSchedules) {
        // This stop relies on ascending slots, which StoreFeeSchedules leaves when it is given
        // ascending numbers. With 3, 8 and then zeros stored, 5 ends at the 8; 9 runs on through
        // the zeros and ends as not stored.
        if (slot.get() > number) return false;
        if (slot.get() == number) return true;
    }
    return false;
}

void StoreFeeSchedules(LetterCriteria &record, const std::vector<int32_t> &selectedNumbers) {
    std::memset(record.feeSchedules, 0, sizeof record.feeSchedules);
    for (size_t i = 0; i < selectedNumbers.size() && i < size_t(kCriteriaSlots); ++i)
        record.feeSchedules[i].set(selectedNumbers[i]);
}

/* ---- Prescription dialog ---------------------------------------------------------------------- */

namespace {

constexpr size_t kPrescriptionTextShown = 24;

// Copies the text, so the line does not depend on the record behind the view; a text shorter than
// the limit comes through whole.
std::string Shown(std::string_view text, size_t most) { return std::string(text.substr(0, most)); }

}  // namespace

std::string PrescriptionLine(const PrescriptionRecord &prescription) {
    char date[kDateTextSize] = {};
    const int32_t setUp = prescription.setUpDate.get();
    // A date of 0 is not formatted: the buffer stays empty and the line begins with its tab, which
    // keeps the other columns in place.
    if (setUp != 0) TLV_FormatNDate2000(date, setUp);
    return std::string(date) + "\t" + Shown(prescription.description.view(), kPrescriptionTextShown) + "\t" +
           Shown(prescription.drugName.view(), kPrescriptionTextShown);
}

void StoreChosenPrescriptions(LetterCriteria &record, bool all, const std::vector<int32_t> &selectedIds) {
    record.allDrugs = all ? 1 : 0;
    // Leaving before the slots are cleared is what preserves an earlier choice under "All".
    if (all) return;
    std::memset(record.drugs, 0, sizeof record.drugs);
    for (size_t i = 0; i < selectedIds.size() && i < size_t(kCriteriaSlots); ++i) record.drugs[i].set(selectedIds[i]);
}

// Compares the slots alone and does not look at allDrugs, so a choice kept under "All" is still
// marked here.
std::vector<bool> SavedPrescriptionLines(const std::vector<int32_t> &lineIds, const LetterCriteria &record) {
    std::vector<bool> saved(lineIds.size(), false);
    for (size_t line = 0; line < lineIds.size(); ++line) {
        for (const LeInt32 &slot : record.drugs) {
            if (slot.get() == lineIds[line]) saved[line] = true;
        }
    }
    return saved;
}

/* ---- Medical-alert dialog --------------------------------------------------------------------- */

// A longer name is cut to its 45 characters: otherwise it would push the number out of the place
// the line is read back from, and the alert could not be chosen.
std::string MedicalAlertLine(const MedicalAlertDefinitionRecord &alert) {
    // Cut and then padded, the name fills exactly 45 characters: one of 5 characters is followed
    // by 40 blanks, and the number starts at index 45.
    std::string line = Shown(alert.name.view(), kAlertNumberColumn);
    line.resize(kAlertNumberColumn, ' ');
    return line + std::to_string(alert.alertNumber);
}

int32_t AlertNumberOfLine(const std::string &line) {
    // Keeps the read below inside the text. The 0 lies outside 1 to 64, so AlertSetOf leaves it
    // out.
    if (line.size() <= kAlertNumberColumn) return 0;
    return int32_t(std::atoi(line.c_str() + kAlertNumberColumn));
}

BitSet<8> AlertSetOf(const std::vector<int32_t> &selectedNumbers) {
    BitSet<8> alerts{};
    for (int32_t number : selectedNumbers) {
        // Alert 1 is bit 0 and alert 64 is bit 63. The range is tested first because 0 would
        // become a huge index once 0 - 1 is converted to size_t.
        if (number >= kFirstAlertNumber && number <= kLastAlertNumber) alerts.set(size_t(number - 1));
    }
    return alerts;
}

bool AlertChosen(const BitSet<8> &alerts, int32_t number) {
    // The range tests stand before test() so that it is not asked for a bit outside the set.
    return number >= kFirstAlertNumber && number <= kLastAlertNumber && alerts.test(size_t(number - 1));
}

/* ---- Payment-agreement dialog ----------------------------------------------------------------- */

std::string AgreementBalanceText(int32_t bound) {
    // An open bound has to be caught before formatting, where it would look like an amount of
    // zero.
    if (bound == 0) return kAllText;
    if (bound == kExplicitZeroBound) return "0";
    char shown[32] = {};
    TLV_FormatMoney(shown, bound);
    return shown;
}

std::string AgreementCountText(uint16_t bound) {
    if (bound == 0) return kAllText;
    if (bound == kExplicitZeroBound) return "0";
    return std::to_string(bound);
}

AgreementBound ReadAgreementBalance(const std::string &text) {
    if (text == kAllText) return {BoundOutcome::Accepted, 0};
    int32_t amount = 0;
    if (TryParseMoney(text.c_str(), &amount) == 0) return {BoundOutcome::Refused, 0};
    // A typed zero cannot be stored as 0, which means no bound, so it gets its own code;
    // AgreementBalanceText turns that code back into "0".
    return {BoundOutcome::Accepted, amount == 0 ? int32_t(kExplicitZeroBound) : amount};
}

// The count is the text's leading decimal number, whole: taken as 16 bits, 65536 typed would have
// become 0 payments and -65535 one payment.
AgreementBound ReadAgreementCount(const std::string &text) {
    if (text.empty() || text == kAllText) return {BoundOutcome::Accepted, 0};
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long count = std::strtol(text.c_str(), nullptr, 10);
    // The full value is checked before it is narrowed: 255 passes, 256 and -1 are refused. "12
    // left" gives 12, and "abc" gives 0 and so the explicit zero.
    if (errno == ERANGE || count < 0 || count > kMostRemainingPayments) return {BoundOutcome::Refused, 0};
    return {BoundOutcome::Accepted, count == 0 ? int32_t(kExplicitZeroBound) : int32_t(count)};
}

namespace {

// Turns the code into a number that can be compared. An open beginning is already 0 and so
// compares like an explicit zero.
int32_t ZeroForExplicitZero(int32_t bound) { return bound == kExplicitZeroBound ? 0 : bound; }

}  // namespace

bool AgreementBalancesInOrder(int32_t from, int32_t to) {
    const int32_t beginning = ZeroForExplicitZero(from);
    // With an explicit zero as the ending, an open or zero beginning passes and a beginning of 100
    // is refused. An open ending reaches the last line and sets no limit.
    if (to == kExplicitZeroBound) return beginning == 0;
    if (to != 0) return beginning <= to;
    return true;
}

bool AgreementCountsInOrder(int32_t from, int32_t to) {
    // Has to test the raw value: after ZeroForExplicitZero an open ending and an explicit zero
    // look alike, and 5 to open would be refused like 5 to 0.
    if (to == 0) return true;
    return ZeroForExplicitZero(from) <= ZeroForExplicitZero(to);
}

uint16_t MissedPaymentsShown(uint16_t missedFlags) {
    // The order of this list decides when several bits are set: the first match is returned, so
    // one radio button is checked.
    for (uint16_t bit : {kMissed0OrMore, kMissed1OrMore, kMissed2OrMore, kMissed3OrMore, kNoneMissed}) {
        if (missedFlags & bit) return bit;
    }
    return kMissed0OrMore;
}
