/*
 * The rules of the list criteria dialogs that are not about controls: the appointment dialog's
 * named states and commands, the selection limit, the list lines and how each is read back, the
 * slots the choices are stored in, and the payment agreement's encodings of open and zero bounds.
 *
 * The dialogs (list_criteria.h) read their controls into these structures, let the rules decide
 * and show the result; so every decision here is tested without a screen.
 *
 * Engine code: no windows.h.
 */
#ifndef CRITERIA_LIST_RULES_H
#define CRITERIA_LIST_RULES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"

/* Every list of these dialogs takes at most this many chosen lines. */
constexpr int kSelectionLimit = 10;
constexpr int kCriteriaSlots = 10;

/* The text an edit shows for an open bound. */
extern const char kAllText[];  // "<ALL>"

/* A multiple-selection list after a selection change: more than kSelectionLimit lines selected
 * undoes the change by deselecting the line under the caret. Answers whether it did. */
bool UndoSelectionOverLimit(std::vector<bool> &selected, int caret);
int SelectedCount(const std::vector<bool> &selected);

/* ---- Appointment dialog ---------------------------------------------------------------------- */

/* The state of the appointment dialog's controls, by control number (appointment_criteria_ids.h):
 * which buttons are checked, which controls are enabled, which provider lines are selected. A
 * control the map does not hold is unchecked and enabled. */
struct AppointmentView {
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::vector<bool> selected;   // one entry per provider line
    bool datesEmptied = false;    // both date edits are to be emptied
    bool focusOk = false;         // opening: the focus goes to OK

    bool isChecked(int control) const;
    bool isEnabled(int control) const;
    void check(int control, bool on = true) { checked[control] = on; }
    void enable(int control, bool on = true) { enabled[control] = on; }
};

/* The buttons whose check state and the controls whose enabled state the rules decide. */
extern const std::vector<int> kAppointmentButtons;
extern const std::vector<int> kAppointmentSwitchedControls;

/* The provider line text of a provider record ("%-.4s" of its identifier). */
std::string AppointmentProviderLine(const ProviderRecord &provider);
/* Which lines hold an identifier stored in the record's ten provider slots (each line's
 * identifier compared as four bytes). A slot holds the identifier as appointments store it:
 * without the blanks that pad a shorter one, zero bytes after it. */
std::vector<bool> SavedProviderLines(const std::vector<std::string> &lines, const LetterCriteria &record);
/* The selected lines' identifiers into the ten slots, zeroed first (at most ten stored). */
void StoreAppointmentProviders(LetterCriteria &record, const std::vector<std::string> &lines,
                               const std::vector<bool> &selected);

/* The dialog as it opens on the record with these provider lines. */
AppointmentView OpenAppointmentView(const LetterCriteria &record, const std::vector<std::string> &providerLines);
/* A click of a date-range meaning, search or "All" button (the button's own check state already
 * changed, as the system does it). */
void ApplyAppointmentCommand(AppointmentView &view, int control);
/* The provider list's selection changed with the caret on `caret`: answers whether the limit
 * undid it (the caller then warns). "All" is checked exactly when nothing was selected. */
bool ApplyProviderSelectionChange(AppointmentView &view, int caret);
/* Clear. */
void ClearAppointmentView(AppointmentView &view);

/* What OK reads from the buttons: the bit of the checked search button (0 when none), of the
 * checked missed-appointment button, and the date-range meaning (1000: 1, 1001: 2, otherwise 0). */
uint8_t AppointmentSearchKindOf(const AppointmentView &view);
uint16_t MissedAppointmentsOf(const AppointmentView &view);
uint8_t AppointmentDateMeaningOf(const AppointmentView &view);

/* The ordering rule of every date range: an ending date before the beginning is refused; an open
 * ending (0) and equal dates are not. */
bool EndingBeforeBeginning(int32_t from, int32_t to);

/* ---- Continuing-care dialog ------------------------------------------------------------------- */

/* "%s\t%s\t%d" of a type's name, description and number. */
std::string ContinuingCareTypeLine(const ContinuingCareTypeRecord &type);

/* The item data (type numbers) of the selected lines, in list order, into the ten slots, zeroed
 * first; at most ten are stored. */
void StoreChosenTypeNumbers(LetterCriteria &record, const std::vector<int32_t> &selectedNumbers);
/* Which lines' type numbers are stored in the slots. */
std::vector<bool> SavedTypeLines(const std::vector<int32_t> &lineNumbers, const LetterCriteria &record);
/* The first chosen type from its line's text (" \t \t0" when none is chosen): name, description
 * (at most 30 characters) and number, split at the tabs. */
void StoreFirstChosenType(LetterCriteria &record, const std::string &line);
extern const char kNoCareTypeLine[];  // " \t \t0"

/* ---- Fee-schedule dialog ---------------------------------------------------------------------- */

/* The line of schedule `number`: the number preceded by two blanks for each digit it has fewer than
 * three, a period, three blanks and the name ("    5.   STD"), so that the sorted order is the
 * numeric order. */
std::string FeeScheduleLine(int32_t number, const char *name);
/* The number before the line's first "." (0 when there is none). */
int32_t FeeScheduleNumberOfLine(const std::string &line);
/* Whether a line's schedule is stored: the slots are compared in order, stopping at the first
 * slot greater than the number. */
bool FeeScheduleStored(int32_t number, const LetterCriteria &record);
/* The selected lines' numbers (ascending, list order) into the ten slots, zeroed first. */
void StoreFeeSchedules(LetterCriteria &record, const std::vector<int32_t> &selectedNumbers);

/* ---- Prescription dialog ---------------------------------------------------------------------- */

/* The set-up date in the standard form, a tab, the description and a tab and the drug name (each
 * at most 24 characters). */
std::string PrescriptionLine(const PrescriptionRecord &prescription);
/* The "All" byte and, without it, the selected identifiers (at most ten) into the ten slots,
 * zeroed first. With "All" the slots keep what they held. */
void StoreChosenPrescriptions(LetterCriteria &record, bool all, const std::vector<int32_t> &selectedIds);
/* Which lines' identifiers are stored in the slots. */
std::vector<bool> SavedPrescriptionLines(const std::vector<int32_t> &lineIds, const LetterCriteria &record);

/* ---- Medical-alert dialog --------------------------------------------------------------------- */

constexpr int32_t kFirstAlertNumber = 1;
constexpr int32_t kLastAlertNumber = 64;
/* Where the alert number starts in a line: the name takes the 45 characters before it. */
constexpr size_t kAlertNumberColumn = 45;

/* The alert name left-justified in 45 characters, then the number in decimal. */
std::string MedicalAlertLine(const MedicalAlertDefinitionRecord &alert);
/* The number from the 46th character on (0 when the line is shorter). */
int32_t AlertNumberOfLine(const std::string &line);
/* The alert set of the selected lines' numbers; numbers outside 1 to 64 are left out. */
BitSet<8> AlertSetOf(const std::vector<int32_t> &selectedNumbers);
bool AlertChosen(const BitSet<8> &alerts, int32_t number);

/* ---- Payment-agreement dialog ----------------------------------------------------------------- */

/* The texts the bound edits show: "<ALL>" for 0 (no bound), "0" for kExplicitZeroBound, otherwise
 * the amount in the money form or the count in decimal. */
std::string AgreementBalanceText(int32_t bound);
std::string AgreementCountText(uint16_t bound);

enum class BoundOutcome : uint8_t { Accepted, Refused };

struct AgreementBound {
    BoundOutcome outcome = BoundOutcome::Accepted;
    int32_t value = 0;
};

/* A balance edit's text: "<ALL>" is no bound; otherwise the money parser reads it (a refusal is
 * host message 9012) and 0, also from an empty edit, is the explicit zero. */
AgreementBound ReadAgreementBalance(const std::string &text);
/* A payment-count edit's text: "<ALL>" and empty are no bound; otherwise its decimal value, of
 * which above 255 (and below 0) is refused and 0 (also text that is not a number) is the explicit
 * zero. */
AgreementBound ReadAgreementCount(const std::string &text);
constexpr int32_t kMostRemainingPayments = 255;

/* The order checks of the two bound pairs (explicit zeros taken as 0). */
bool AgreementBalancesInOrder(int32_t from, int32_t to);
bool AgreementCountsInOrder(int32_t from, int32_t to);

/* The missed-payments radio button's bit to check at opening: the lowest set bit of the field, 1
 * when none is set. */
uint16_t MissedPaymentsShown(uint16_t missedFlags);

#endif /* CRITERIA_LIST_RULES_H */
