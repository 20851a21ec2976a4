// The rules of the list criteria dialogs without a screen: the appointment dialog's states, the
// selection limit, the list lines and their read-back, the slots, and the payment agreement's
// bound encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "criteria/appointment_criteria_ids.h"
#include "criteria/list_rules.h"
#include "tlv32.h"

namespace {

// Each line is padded to four characters, so a stored code such as "EF" has to be matched against
// "EF  ". Selections compared with this list need exactly four flags, one per line.
const std::vector<std::string> kProviderLines = {"AB  ", "CD  ", "EF  ", "X   "};

// Zeroes the whole record, so meaning, kind, missed flags and provider slots start out as 0 and a
// test sets just the fields it is about.
LetterCriteria BlankCriteria() {
    LetterCriteria record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// The switched controls that the view has disabled, in the list's order.
std::vector<int> Disabled(const AppointmentView &view) {
    // The result keeps the order of kAppointmentSwitchedControls and is not sorted, so expected
    // lists must be written in that same order or the comparison fails.
    std::vector<int> off;
    for (int control : kAppointmentSwitchedControls) {
        if (!view.isEnabled(control)) off.push_back(control);
    }
    return off;
}

// Collects the checked buttons and sorts them by control id, which makes the result independent of
// the order of kAppointmentButtons. Expected lists therefore have to be in ascending id order, or
// be sorted before comparing.
std::vector<int> Checked(const AppointmentView &view) {
    std::vector<int> on;
    for (int button : kAppointmentButtons) {
        if (view.isChecked(button)) on.push_back(button);
    }
    std::sort(on.begin(), on.end());
    return on;
}

// Written in the order Disabled() returns. The three date meaning buttons are not in this list, as
// they are not among the controls the tests expect to see switched off.
const std::vector<int> kEverythingOff = {
    IDC_APPT_FROM,      IDC_APPT_TO,       IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE,
    IDC_APPT_UNSCHEDULED, IDC_APPT_MISSED_GROUP, IDC_APPT_MISSED_0, IDC_APPT_MISSED_1, IDC_APPT_MISSED_2,
    IDC_APPT_MISSED_3, IDC_APPT_MISSED_NONE, IDC_APPT_PROVIDERS, IDC_APPT_ALL_PROVIDERS};
// The part of kEverythingOff that goes off for prospective patients: the group and its five
// buttons, again in the order of Disabled().
const std::vector<int> kMissedOff = {IDC_APPT_MISSED_GROUP, IDC_APPT_MISSED_0, IDC_APPT_MISSED_1,
                                     IDC_APPT_MISSED_2,     IDC_APPT_MISSED_3, IDC_APPT_MISSED_NONE};

TEST(AppointmentView, NoFilterOpensOnNoneWithExistingPatientsAndEverythingElseOff) {
    const LetterCriteria record = BlankCriteria();
    const AppointmentView view = OpenAppointmentView(record, kProviderLines);
    // The record holds 0 for the missed flags and the search kind, yet the view comes up with
    // "existing" and "0 or more" checked. Those are defaults put in by the opening, not values
    // read from the record.
    EXPECT_EQ(Checked(view), (std::vector<int>{IDC_APPT_EXISTING, IDC_APPT_MISSED_0, IDC_APPT_NO_DATES}));
    EXPECT_EQ(Disabled(view), kEverythingOff);
    EXPECT_TRUE(view.focusOk);
    EXPECT_EQ(SelectedCount(view.selected), 0);
    // What OK then stores.
    EXPECT_EQ(AppointmentSearchKindOf(view), kSearchWithAppointment);
    EXPECT_EQ(AppointmentDateMeaningOf(view), kMeaningNone);
    EXPECT_EQ(MissedAppointmentsOf(view), kMissed0OrMore);
}

TEST(AppointmentView, OpeningFollowsMeaningKindMissedAndProviders) {
    struct Case {
        const char *what;
        uint8_t meaning, kind, choice;
        uint16_t missed;
        // May be written in any order, because the loop sorts a copy before comparing.
        std::vector<int> checked;
        // Compared as it stands, so it must follow the order of the switched controls.
        std::vector<int> disabled;
        std::vector<bool> selected;
    };
    // The loop puts the same two providers into the record for each case, so the differences in
    // `selected` come from the choice and the meaning alone. With "all providers" or "last missed"
    // the filled slots are ignored. With "no appointment" they are still selected although the
    // list is disabled. Missed flags of 0 leave the missed buttons unchecked for prospective
    // patients, unlike the blank record, where "0 or more" is filled in.
    const std::vector<Case> cases = {
        {"appointment dates, existing, two chosen providers", kMeaningAppointmentDate, kSearchWithAppointment,
         kChosenAppointmentProviders, kMissed2OrMore,
         {IDC_APPT_EXISTING, IDC_APPT_MISSED_2, IDC_APPT_DATE_RANGE}, {}, {true, false, true, false}},
        {"appointment dates, all providers", kMeaningAppointmentDate, kSearchUnscheduled, kAllAppointmentProviders,
         kMissed0OrMore, {IDC_APPT_MISSED_0, IDC_APPT_DATE_RANGE, IDC_APPT_UNSCHEDULED, IDC_APPT_ALL_PROVIDERS}, {},
         {false, false, false, false}},
        {"prospective patients: no missed group", kMeaningAppointmentDate, kSearchProspective,
         kAllAppointmentProviders, 0, {IDC_APPT_PROSPECTIVE, IDC_APPT_DATE_RANGE, IDC_APPT_ALL_PROVIDERS},
         kMissedOff, {false, false, false, false}},
        {"no appointment: providers off, stored ones selected all the same", kMeaningAppointmentDate,
         kSearchWithoutAppointment, kChosenAppointmentProviders, kNoneMissed,
         {IDC_APPT_EXISTING_NONE, IDC_APPT_MISSED_NONE, IDC_APPT_DATE_RANGE},
         {IDC_APPT_PROVIDERS, IDC_APPT_ALL_PROVIDERS}, {true, false, true, false}},
        {"last missed: search off, All forced", kMeaningLastMissed, kSearchWithAppointment,
         kChosenAppointmentProviders, kMissed1OrMore,
         {IDC_APPT_EXISTING, IDC_APPT_MISSED_1, IDC_APPT_LAST_MISSED, IDC_APPT_ALL_PROVIDERS},
         {IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE, IDC_APPT_UNSCHEDULED, IDC_APPT_PROVIDERS,
          IDC_APPT_ALL_PROVIDERS},
         {false, false, false, false}},
    };
    for (const Case &c : cases) {
        LetterCriteria record = BlankCriteria();
        record.appointmentDateMeaning = c.meaning;
        record.appointmentSearchKind = c.kind;
        record.appointmentProviderChoice = c.choice;
        record.missedAppointmentFlags.set(c.missed);
        record.appointmentProviders[0].set("EF");
        record.appointmentProviders[1].set("AB");
        const AppointmentView view = OpenAppointmentView(record, kProviderLines);
        std::vector<int> expected = c.checked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Checked(view), expected) << c.what;
        EXPECT_EQ(Disabled(view), c.disabled) << c.what;
        EXPECT_EQ(view.selected, c.selected) << c.what;
        // Focus goes to OK just when the view opens without a date filter; each case here has one.
        EXPECT_FALSE(view.focusOk) << c.what;
    }
}

// A view as a person leaves it: appointment dates, existing patients, All unchecked.
AppointmentView OpenOnAppointmentDates() {
    // The provider choice is "chosen" but no slot is filled, so the All box starts unchecked and
    // tests set `selected` themselves.
    LetterCriteria record = BlankCriteria();
    record.appointmentDateMeaning = kMeaningAppointmentDate;
    record.appointmentSearchKind = kSearchWithAppointment;
    record.appointmentProviderChoice = kChosenAppointmentProviders;
    record.missedAppointmentFlags.set(kMissed0OrMore);
    return OpenAppointmentView(record, kProviderLines);
}

// The system's own part of a click: the radio button checked, the others of its group not.
void ClickRadio(AppointmentView &view, int button, std::initializer_list<int> group) {
    // The check marks must be moved before the command is applied, because ApplyAppointmentCommand
    // works from the state of the view. The button has to belong to the group passed in; otherwise
    // the loop would uncheck the whole group and leave nothing checked.
    for (int other : group) view.check(other, other == button);
    ApplyAppointmentCommand(view, button);
}

const std::initializer_list<int> kMeaningGroup = {IDC_APPT_DATE_RANGE, IDC_APPT_LAST_MISSED, IDC_APPT_NO_DATES};
const std::initializer_list<int> kSearchGroup = {IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE,
                                                 IDC_APPT_UNSCHEDULED};

TEST(AppointmentView, SearchButtonsTurnTheirGroupsOff) {
    AppointmentView view = OpenOnAppointmentDates();
    // Two providers are selected beforehand so that the count of 0 after the click proves the
    // selection was cleared. Opening a record with the same search kind behaves differently: there
    // the stored providers stay selected in the disabled list.
    view.selected = {true, true, false, false};
    ClickRadio(view, IDC_APPT_EXISTING_NONE, kSearchGroup);
    EXPECT_EQ(Disabled(view), (std::vector<int>{IDC_APPT_PROVIDERS, IDC_APPT_ALL_PROVIDERS}));
    EXPECT_EQ(SelectedCount(view.selected), 0);

    // The previous click left the provider controls off. They are missing from the expected list
    // here, so a search button must first undo what its predecessor switched off.
    ClickRadio(view, IDC_APPT_PROSPECTIVE, kSearchGroup);
    EXPECT_EQ(Disabled(view), kMissedOff) << "everything comes on again, then the missed group goes off";

    ClickRadio(view, IDC_APPT_EXISTING, kSearchGroup);
    EXPECT_TRUE(Disabled(view).empty());
}

TEST(AppointmentView, DateMeaningButtons) {
    AppointmentView view = OpenOnAppointmentDates();
    // The All box was unchecked before, so this shows that the command itself checks it. The
    // disabled controls are the same as when a record with this meaning is opened.
    ClickRadio(view, IDC_APPT_LAST_MISSED, kMeaningGroup);
    EXPECT_TRUE(view.isChecked(IDC_APPT_ALL_PROVIDERS));
    EXPECT_EQ(Disabled(view), (std::vector<int>{IDC_APPT_PROSPECTIVE, IDC_APPT_EXISTING, IDC_APPT_EXISTING_NONE,
                                                IDC_APPT_UNSCHEDULED, IDC_APPT_PROVIDERS, IDC_APPT_ALL_PROVIDERS}));

    ClickRadio(view, IDC_APPT_NO_DATES, kMeaningGroup);
    EXPECT_TRUE(view.datesEmptied);
    EXPECT_EQ(Disabled(view), kEverythingOff);

    // Back to appointment dates with All unchecked: the first provider is chosen for the user.
    view.check(IDC_APPT_ALL_PROVIDERS, false);
    ClickRadio(view, IDC_APPT_DATE_RANGE, kMeaningGroup);
    EXPECT_TRUE(Disabled(view).empty());
    EXPECT_EQ(view.selected, (std::vector<bool>{true, false, false, false}));

    // The search buttons are changed directly, without applying their command. The click on the
    // date range then has to work out the missed group's state from the checked search button;
    // simply switching everything on would leave the group enabled.
    view.check(IDC_APPT_PROSPECTIVE);
    view.check(IDC_APPT_EXISTING, false);
    ClickRadio(view, IDC_APPT_DATE_RANGE, kMeaningGroup);
    EXPECT_EQ(Disabled(view), kMissedOff);
}

TEST(AppointmentView, AllBoxAndProviderSelection) {
    AppointmentView view = OpenOnAppointmentDates();
    view.selected = {false, true, true, false};
    view.check(IDC_APPT_ALL_PROVIDERS, true);  // the user checked it
    ApplyAppointmentCommand(view, IDC_APPT_ALL_PROVIDERS);
    EXPECT_EQ(SelectedCount(view.selected), 0);
    view.check(IDC_APPT_ALL_PROVIDERS, false);  // and unchecked it again
    ApplyAppointmentCommand(view, IDC_APPT_ALL_PROVIDERS);
    EXPECT_EQ(view.selected, (std::vector<bool>{true, false, false, false}));

    // Nothing selected checks All; a selection unchecks it.
    view.selected.assign(4, false);
    EXPECT_FALSE(ApplyProviderSelectionChange(view, 0));
    EXPECT_TRUE(view.isChecked(IDC_APPT_ALL_PROVIDERS));
    view.selected[2] = true;
    EXPECT_FALSE(ApplyProviderSelectionChange(view, 2));
    EXPECT_FALSE(view.isChecked(IDC_APPT_ALL_PROVIDERS));
}

TEST(AppointmentView, AnEleventhProviderIsDeselectedAtTheCaret) {
    AppointmentView view = OpenOnAppointmentDates();
    // The view's selection is resized to twelve lines, independent of the four provider lines it
    // was opened with, because more than ten are needed to reach the limit.
    view.selected.assign(12, false);
    for (int line = 0; line < 11; ++line) view.selected[size_t(line)] = true;
    EXPECT_TRUE(ApplyProviderSelectionChange(view, 7));
    EXPECT_EQ(SelectedCount(view.selected), 10);
    EXPECT_FALSE(view.selected[7]);
    EXPECT_FALSE(view.isChecked(IDC_APPT_ALL_PROVIDERS));

    view.selected.assign(12, true);
    view.selected[11] = false;
    EXPECT_TRUE(ApplyProviderSelectionChange(view, 3)) << "ten are allowed, eleven are not";
    view.selected.assign(12, false);
    // Exactly ten lines are selected, the greatest number allowed, so the call returns false and
    // nothing is deselected even though the caret line is selected.
    for (int line = 0; line < 10; ++line) view.selected[size_t(line)] = true;
    EXPECT_FALSE(ApplyProviderSelectionChange(view, 3));
    EXPECT_EQ(SelectedCount(view.selected), 10);
}

TEST(AppointmentView, ClearLeavesNoneWithExistingPatientsAndAllProviders) {
    AppointmentView view = OpenOnAppointmentDates();
    view.selected = {true, false, true, false};
    // The result differs from opening a blank record in one button: All is checked here as well.
    // Both views give the same three values to store.
    ClearAppointmentView(view);
    EXPECT_EQ(Checked(view),
              (std::vector<int>{IDC_APPT_EXISTING, IDC_APPT_MISSED_0, IDC_APPT_ALL_PROVIDERS, IDC_APPT_NO_DATES}));
    EXPECT_EQ(Disabled(view), kEverythingOff);
    EXPECT_TRUE(view.datesEmptied);
    EXPECT_EQ(SelectedCount(view.selected), 0);
    EXPECT_EQ(AppointmentSearchKindOf(view), kSearchWithAppointment);
    EXPECT_EQ(AppointmentDateMeaningOf(view), kMeaningNone);
    EXPECT_EQ(MissedAppointmentsOf(view), kMissed0OrMore);
}

TEST(AppointmentProviders, StoredAsFourBytesAndFoundAgain) {
    // The lines cover one, two and four characters. "HI J" has a blank inside, which must survive
    // when the padding at the end is removed.
    const std::vector<std::string> lines = {"AB  ", "C   ", "DEFG", "HI J"};
    LetterCriteria record = BlankCriteria();
    // Filling the slots with 0x55 makes leftover bytes visible. After zeroed memory, a store that
    // skipped the unused slots or the end of a short code would still pass.
    std::memset(record.appointmentProviders, 0x55, sizeof record.appointmentProviders);
    StoreAppointmentProviders(record, lines, {true, false, true, true});
    // As an appointment stores its provider: no padding blanks, zero bytes after a short one.
    EXPECT_EQ(std::string(record.appointmentProviders[0].bytes, 4), std::string("AB\0\0", 4));
    EXPECT_EQ(std::string(record.appointmentProviders[1].bytes, 4), "DEFG");
    EXPECT_EQ(std::string(record.appointmentProviders[2].bytes, 4), "HI J");
    for (int slot = 3; slot < kCriteriaSlots; ++slot)
        EXPECT_TRUE(record.appointmentProviders[slot].empty()) << "slot " << slot << " zeroed";
    EXPECT_EQ(SavedProviderLines(lines, record), (std::vector<bool>{true, false, true, true}));
    record.appointmentProviders[3].set("C   ");  // a slot stored with the blanks matches no line
    EXPECT_EQ(SavedProviderLines(lines, record), (std::vector<bool>{true, false, true, true}));

    // At most ten are stored.
    std::vector<std::string> many;
    // The codes run from "P10" to "P21". Slot 9 holds the tenth, 10 + 9 = 19, and the last two
    // lines are dropped.
    for (int i = 0; i < 12; ++i) many.push_back("P" + std::to_string(10 + i));
    StoreAppointmentProviders(record, many, std::vector<bool>(12, true));
    EXPECT_EQ(record.appointmentProviders[9].str(), "P19");
}

// The arguments are beginning and ending. Equal dates are in order, and an ending of 0 stands for
// "not given": 0 is less than 100 as a number, yet the pair (100, 0) is accepted.
TEST(DateRangeOrder, EndingBeforeBeginningIsRefusedOnly) {
    EXPECT_TRUE(EndingBeforeBeginning(100, 99));
    EXPECT_FALSE(EndingBeforeBeginning(100, 100));
    EXPECT_FALSE(EndingBeforeBeginning(100, 0));
    EXPECT_FALSE(EndingBeforeBeginning(0, 5));
}

TEST(ContinuingCareChoice, FirstChosenTypeFromItsLine) {
    ContinuingCareTypeRecord type{};
    type.typeNumber.set(3);
    type.typeName.set("RECALL");
    type.typeDescription.set("Six month recall");
    // The line is name, description and number separated by tabs. Storing a choice reads the
    // fields back out of this text, so the order and the tabs must stay in step with
    // StoreFirstChosenType.
    const std::string line = ContinuingCareTypeLine(type);
    EXPECT_EQ(line, "RECALL\tSix month recall\t3");

    LetterCriteria record = BlankCriteria();
    StoreFirstChosenType(record, line);
    EXPECT_EQ(record.ccFirstType.get(), 3);
    EXPECT_EQ(record.ccFirstTypeName.str(), "RECALL");
    EXPECT_EQ(record.ccFirstTypeDescription.str(), "Six month recall");

    // The entry for no type replaces the earlier choice: the number becomes 0 and both texts
    // become a single blank, not an empty string.
    StoreFirstChosenType(record, kNoCareTypeLine);
    EXPECT_EQ(record.ccFirstType.get(), 0);
    EXPECT_EQ(record.ccFirstTypeName.str(), " ");
    EXPECT_EQ(record.ccFirstTypeDescription.str(), " ");

    // The description of 40 characters is cut to 30 for the record. The number behind it is still
    // read as 12, so the cut applies to the stored field and not to the line before it is split.
    StoreFirstChosenType(record, "PERIO\t" + std::string(40, 'd') + "\t12");
    EXPECT_EQ(record.ccFirstTypeDescription.str(), std::string(30, 'd'));
    EXPECT_EQ(record.ccFirstType.get(), 12);
}

TEST(ContinuingCareChoice, TypeNumbersInListOrderAtMostTen) {
    LetterCriteria record = BlankCriteria();
    // A leftover in the last slot shows that storing two numbers also zeroes the slots behind
    // them.
    record.ccTypes[9].set(77);
    StoreChosenTypeNumbers(record, {4, 2});
    EXPECT_EQ(record.ccTypes[0].get(), 4);
    EXPECT_EQ(record.ccTypes[1].get(), 2);
    EXPECT_EQ(record.ccTypes[9].get(), 0);
    // The slots hold 4 and then 2, and both lines are found. The slot order does not matter here,
    // unlike with the fee schedules.
    EXPECT_EQ(SavedTypeLines({1, 2, 3, 4}, record), (std::vector<bool>{false, true, false, true}));

    std::vector<int32_t> twelve;
    for (int32_t n = 1; n <= 12; ++n) twelve.push_back(n);
    // Of the numbers 1 to 12 the first ten are kept, so slot 9 holds 10.
    StoreChosenTypeNumbers(record, twelve);
    EXPECT_EQ(record.ccTypes[9].get(), 10);
}

TEST(FeeScheduleLines, NumberedSoThatTextOrderIsNumberOrder) {
    // Each digit missing from three is made up by two blanks: four before 5, two before 12, none
    // before 999. A blank sorts before a digit, so "    9." comes before "  10." and "  99."
    // before "100.".
    EXPECT_EQ(FeeScheduleLine(5, "STD"), "    5.   STD");
    EXPECT_EQ(FeeScheduleLine(12, ""), "  12.   ");
    EXPECT_EQ(FeeScheduleLine(999, "PPO"), "999.   PPO");
    std::vector<std::string> lines;
    // Every seventh line gets a name and the others none, to show that the text after the number
    // does not disturb the order.
    for (int32_t n = 1; n <= 999; ++n) lines.push_back(FeeScheduleLine(n, n % 7 == 0 ? "Z" : ""));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // Line n stands at index n - 1. The numbers picked are the ends of each digit count, where the
    // width of the padding changes.
    for (int32_t n : {1, 9, 10, 99, 100, 999}) EXPECT_EQ(FeeScheduleNumberOfLine(lines[size_t(n - 1)]), n);
}

TEST(FeeScheduleLines, StoredSlotsSelectTheirLinesInAscendingOrder) {
    LetterCriteria record = BlankCriteria();
    StoreFeeSchedules(record, {3, 12});
    EXPECT_EQ(record.feeSchedules[0].get(), 3);
    EXPECT_EQ(record.feeSchedules[1].get(), 12);
    std::vector<int32_t> chosen;
    // Tries each number from 1 to 999, so a wrong match on an unused zero slot would show up as
    // well.
    for (int32_t n = 1; n <= 999; ++n) {
        if (FeeScheduleStored(n, record)) chosen.push_back(n);
    }
    EXPECT_EQ(chosen, (std::vector<int32_t>{3, 12}));
    // The slots are read in ascending order: a greater slot ends the search.
    record.feeSchedules[0].set(12);
    // With the slots holding 12 and then 3, the search for 3 stops at 12 because 12 is greater. 12
    // itself is found in the first slot. Whoever fills the slots must therefore do so in ascending
    // order, or stored schedules will not be selected again.
    record.feeSchedules[1].set(3);
    EXPECT_FALSE(FeeScheduleStored(3, record));
    EXPECT_TRUE(FeeScheduleStored(12, record));
}

TEST(PrescriptionChoice, LinesAndSlots) {
    PrescriptionRecord prescription{};
    prescription.prescriptionId.set(41);
    prescription.setUpDate.set(TLV_DateIn(2025, 3, 7));
    // The description of 30 characters and the drug name of 27 are each cut to 24 in the line, so
    // the drug ends at "capsu".
    prescription.description.set(std::string(30, 'D'));
    prescription.drugName.set("Amoxicillin 500 mg capsules");
    EXPECT_EQ(PrescriptionLine(prescription), "03/07/2025\t" + std::string(24, 'D') + "\tAmoxicillin 500 mg capsu");
    // A date of 0 gives an empty first column, but its tab stays, so the other columns keep their
    // places.
    prescription.setUpDate.set(0);
    EXPECT_EQ(PrescriptionLine(prescription).substr(0, 1), "\t");

    LetterCriteria record = BlankCriteria();
    record.drugs[0].set(5);
    // The list {1, 2} is passed along with All and must be ignored: slot 0 still holds 5. Code
    // that reads the slots has to look at allDrugs first.
    StoreChosenPrescriptions(record, true, {1, 2});
    EXPECT_EQ(record.allDrugs, 1);
    EXPECT_EQ(record.drugs[0].get(), 5) << "with All the slots keep what they held";
    std::vector<int32_t> twelve;
    for (int32_t n = 101; n <= 112; ++n) twelve.push_back(n);
    // The first ten of 101 to 112 are stored, so slot 9 holds 110. That is why 111 is not found
    // below, while 101 is.
    StoreChosenPrescriptions(record, false, twelve);
    EXPECT_EQ(record.allDrugs, 0);
    EXPECT_EQ(record.drugs[0].get(), 101);
    EXPECT_EQ(record.drugs[9].get(), 110);
    EXPECT_EQ(SavedPrescriptionLines({100, 101, 111}, record), (std::vector<bool>{false, true, false}));
}

TEST(MedicalAlertLines, NumberBeyondTheNameAndBackAgain) {
    MedicalAlertDefinitionRecord alert{};
    alert.alertNumber = 7;
    alert.name.set("Penicillin");
    const std::string line = MedicalAlertLine(alert);
    // The name is padded to 45 characters, 10 letters and 35 blanks here, and the number follows.
    // AlertNumberOfLine relies on that fixed position.
    EXPECT_EQ(line, "Penicillin" + std::string(35, ' ') + "7");
    EXPECT_EQ(AlertNumberOfLine(line), 7);

    // A name longer than its 45 characters does not push the number out of its place.
    alert.alertNumber = 40;
    alert.name.set(std::string(60, 'L'));
    EXPECT_EQ(AlertNumberOfLine(MedicalAlertLine(alert)), 40);
    // A line too short to reach the number's position gives 0, which is not a valid alert number
    // and is dropped by AlertSetOf.
    EXPECT_EQ(AlertNumberOfLine("short"), 0);

    // Numbers run from 1 to 64, so 0 and 65 are left out. Number n is bit (n - 1) % 8 of byte (n -
    // 1) / 8: 2 is bit 1 of byte 0 (0x02), 40 is bit 7 of byte 4 (0x80), and 64 is bit 7 of byte
    // 7.
    const BitSet<8> alerts = AlertSetOf({2, 40, 0, 65, 64});
    for (int32_t n = 1; n <= 64; ++n) EXPECT_EQ(AlertChosen(alerts, n), n == 2 || n == 40 || n == 64) << n;
    EXPECT_EQ(alerts.bytes[0], 0x02);
    EXPECT_EQ(alerts.bytes[4], 0x80);
    EXPECT_EQ(alerts.bytes[7], 0x80);
}

// A stored 0 means that there is no bound, so a bound of zero needs a code of its own,
// kExplicitZeroBound. Other balances are in hundredths: 10000 is shown as $100.00.
TEST(AgreementBounds, ShownAsAllZeroOrValue) {
    EXPECT_EQ(AgreementBalanceText(0), "<ALL>");
    EXPECT_EQ(AgreementBalanceText(kExplicitZeroBound), "0");
    EXPECT_EQ(AgreementBalanceText(10000), "$100.00");
    EXPECT_EQ(AgreementCountText(0), "<ALL>");
    EXPECT_EQ(AgreementCountText(kExplicitZeroBound), "0");
    EXPECT_EQ(AgreementCountText(12), "12");
}

TEST(AgreementBounds, TypedBalancesAndCounts) {
    struct Case {
        const char *typed;
        BoundOutcome outcome;
        int32_t value;
    };
    // An empty balance is a bound of zero, and text that is not a number is refused. The word for
    // no bound must match in case, so "<all>" is refused. Amounts may carry a dollar sign and a
    // comma: "$1,250" gives 125000.
    const Case balances[] = {
        {"<ALL>", BoundOutcome::Accepted, 0},        {"0", BoundOutcome::Accepted, kExplicitZeroBound},
        {"", BoundOutcome::Accepted, kExplicitZeroBound}, {"100.00", BoundOutcome::Accepted, 10000},
        {"$1,250", BoundOutcome::Accepted, 125000},  {"abc", BoundOutcome::Refused, 0},
        {"<all>", BoundOutcome::Refused, 0},
    };
    for (const Case &c : balances) {
        // A refused entry also has the value 0, the same as an accepted "<ALL>". The outcome must
        // be looked at before the value is used.
        const AgreementBound read = ReadAgreementBalance(c.typed);
        EXPECT_EQ(read.outcome, c.outcome) << c.typed;
        EXPECT_EQ(read.value, c.value) << c.typed;
    }
    // Counts treat odd input differently from balances: an empty text means no bound and "abc" is
    // read as a bound of zero. The range ends at 255. The low 16 bits of 65536 are all zero, so
    // the range has to be checked on the full number; after narrowing it would look like 0.
    const Case counts[] = {
        {"<ALL>", BoundOutcome::Accepted, 0},   {"", BoundOutcome::Accepted, 0},
        {"0", BoundOutcome::Accepted, kExplicitZeroBound}, {"abc", BoundOutcome::Accepted, kExplicitZeroBound},
        {"255", BoundOutcome::Accepted, 255},   {"12", BoundOutcome::Accepted, 12},
        {"256", BoundOutcome::Refused, 0},      {"65536", BoundOutcome::Refused, 0},
        {"-1", BoundOutcome::Refused, 0},
    };
    for (const Case &c : counts) {
        const AgreementBound read = ReadAgreementCount(c.typed);
        EXPECT_EQ(read.outcome, c.outcome) << c.typed;
        EXPECT_EQ(read.value, c.value) << c.typed;
    }
}

TEST(AgreementBounds, OrderOfEachPair) {
    const int32_t zero = kExplicitZeroBound;
    struct Case {
        int32_t from, to;
        bool balances, counts;
    };
    // A 0 on either side means no bound and is in order with anything, as in (10000, 0). The
    // explicit zero counts as the amount 0 and not as its code, so (10000, zero) is out of order
    // while (zero, zero) is fine. Equal bounds are allowed.
    const Case cases[] = {
        {0, 0, true, true},          {zero, 0, true, true},    {10000, zero, false, false},
        {zero, zero, true, true},    {0, zero, true, true},    {10000, 5000, false, false},
        {5000, 10000, true, true},   {10000, 0, true, true},   {12, 6, false, false},
        {12, 12, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AgreementBalancesInOrder(c.from, c.to), c.balances) << c.from << " to " << c.to;
        EXPECT_EQ(AgreementCountsInOrder(c.from, c.to), c.counts) << c.from << " to " << c.to;
    }
}

// The stored flags may have several bits set, but one button can be shown. With "1 or more" and "3
// or more" both set, the lower bit wins and "1 or more" is shown. No bits at all falls back to "0
// or more".
TEST(AgreementBounds, MissedPaymentsShowTheLowestBit) {
    EXPECT_EQ(MissedPaymentsShown(0), kMissed0OrMore);
    EXPECT_EQ(MissedPaymentsShown(kMissed1OrMore | kMissed3OrMore), kMissed1OrMore);
    EXPECT_EQ(MissedPaymentsShown(kNoneMissed), kNoneMissed);
}

}  // namespace
