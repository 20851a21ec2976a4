// The letter editor's filter page apart from its controls: what it shows of a definition, the
// checks of its read-back and what that writes, the quick letter's read-back, its two lists and
// its look-ups, on a small practice.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "letters/filter_page.h"
#include "test_support/practice_session.h"

namespace {

using testsupport::PracticeSession;

// Each record here serves a case: OLD is inactive and must stay out of the provider list, the
// billing types are stored out of number order so that sorting shows, and the name of type 4 is
// longer than the fifty characters a list line keeps.
constexpr char kFixture[] = R"({
  "provider": [
    {"providerId": "DRS", "lastName": "Mitchell"},
    {"providerId": "HYG1", "lastName": "Lee"},
    {"providerId": "OLD", "lastName": "Gone", "inactiveFlag": 1}],
  "practice": [{"providerId": "-PR-", "practiceName": "Smile Dental"}],
  "billingTypeDefinition": [
    {"billingTypeNumber": 12, "name": "Insurance pending"},
    {"billingTypeNumber": 3, "name": "Cash"},
    {"billingTypeNumber": 4, "name": "A text longer than fifty characters, cut where the list ends"}],
  "medicalAlertDefinition": [{"alertNumber": 1, "name": "Latex allergy"}],
  "insurancePlan": [{"planId": 5, "planName": "Delta Dental"}]
})";

// The practice is a plain member, so each test starts on a new folder and database and a profile
// written by one test is not seen by the next. The assertion in SetUp keeps a test body from
// running when the practice could not be made.
class FilterPage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(practice.ready()) << practice.problem(); }

    void WriteProfile(const std::string &text) {
        // Binary mode keeps the "\r\n" of the text as given on every platform. The file is
        // truncated on opening, so a second call replaces the earlier settings rather than adding
        // to them.
        std::ofstream(practice.folder() + "/TOLVANE.INI", std::ios::binary) << text;
    }

    // A page that passes every check.
    static FilterPageValues GoodPage() {
        // The three names are what a page needs to be accepted; the other members keep their
        // defaults, which is why a test can set one of them and know that nothing else was chosen.
        FilterPageValues page;
        page.letterName = "Birthday Card";
        page.dataFileName = "bday.out";
        page.templateName = "bday.rtf";
        return page;
    }

    PracticeSession practice{kFixture};
};

// The record starts zeroed, so the fields beyond the three names are empty.
PatientRecord Patient(const char *last, const char *first, const char *middle) {
    PatientRecord patient{};
    patient.lastName.set(last);
    patient.firstName.set(first);
    patient.middleInitial.set(middle);
    return patient;
}

// Each case breaks one field of a page that otherwise passes, so the control number in the fault
// can come only from that field. A refusal must leave the criteria untouched, byte for byte.
TEST_F(FilterPage, RefusedPageNamesTheFieldAndItsMessageAndChangesNothing) {
    // The document folder counts towards the length of a file name. With 250 characters of folder,
    // the ten of "abcdefghij" make 260 and are refused, while the four of "bday" make 254 and
    // pass.
    WriteProfile("[GENERAL]\r\nDocPath=" + std::string(250, 'd') + "\r\n");
    struct Case {
        const char *what;
        void (*change)(FilterPageValues &);
        int control;
        int16_t message;
        const char *text;
    };
    // A fault is either a message number with an empty text, or number 0 with its own text.
    // "nul.out" is refused because Windows reserves the device name even when an extension follows
    // it.
    const Case cases[] = {
        {"range out of order", [](FilterPageValues &p) { p.nameFrom = "smith"; p.nameTo = "Adams"; }, 801, 9084, ""},
        {"no letter name", [](FilterPageValues &p) { p.letterName = ""; }, 860, 9143, ""},
        {"no data file", [](FilterPageValues &p) { p.dataFileName = ""; }, 861, 9144, ""},
        {"bad data file", [](FilterPageValues &p) { p.dataFileName = "b:day.out"; }, 861, 0, "Invalid File Name"},
        {"device data file", [](FilterPageValues &p) { p.dataFileName = "nul.out"; }, 861, 0, "Invalid File Name"},
        {"data file too long", [](FilterPageValues &p) { p.dataFileName = "abcdefghij"; }, 861, 0,
         "File name is too long"},
        {"no template", [](FilterPageValues &p) { p.templateName = ""; }, 862, 9145, ""},
        {"bad template", [](FilterPageValues &p) { p.templateName = "a|b.rtf"; }, 862, 0, "Invalid File Name"},
        {"template too long", [](FilterPageValues &p) { p.templateName = "abcdefghijk"; }, 862, 0,
         "File name is too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FilterPageValues page = GoodPage();
        // Both names are shortened before the case makes its change. With the names of GoodPage a
        // long folder could bring a length fault that hides the one under test.
        page.dataFileName = "bday";  // 250 + 4 < 260
        page.templateName = "b.rtf";
        c.change(page);
        LetterCriteria criteria{};
        // A fill that is not zero makes every write visible, also one that only clears a field.
        // With zeroed criteria an early clearing before the refusal would go unnoticed.
        std::memset(&criteria, 0x5A, sizeof criteria);
        const LetterCriteria before = criteria;
        FilterPageFault fault;
        EXPECT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 0);
        EXPECT_EQ(fault.control, c.control);
        EXPECT_EQ(fault.message, c.message);
        EXPECT_EQ(fault.text, c.text);
        // The caption is checked only for faults that carry their own text; those with a message
        // number leave it out of the test.
        if (!fault.text.empty()) {
            EXPECT_EQ(fault.caption, "Error");
        }
        EXPECT_EQ(std::memcmp(&criteria, &before, sizeof criteria), 0);
    }
}

// The same criteria are read back into several times, so the later steps also show that a value
// from an earlier read does not survive when the page no longer asks for it.
TEST_F(FilterPage, ReadBackWritesEveryFieldOfThePage) {
    FilterPageValues page = GoodPage();
    page.nameFrom = "a";          // one character: a capital
    page.nameTo = "baker   ";     // trailing blanks go
    page.allProviders = false;
    // The lines are given as the lists show them: the provider identifier padded to four
    // characters, the billing type as a number of two places before a colon.
    page.providerLines = {"DRS ", "HYG1"};
    page.allBillingTypes = false;
    page.billingTypeLines = {" 3: Cash", "12: Insurance pending"};
    page.guarantorsOnly = true;
    page.inactive = true;
    page.female = true;
    page.child = true;
    page.agingOver90 = true;
    page.negativeBalance = true;
    page.privacy = PrivacyChoice::ReferredByPatients;
    LetterCriteria criteria{};
    FilterPageFault fault;
    ASSERT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 1);

    EXPECT_EQ(criteria.nameFrom.str(), "A");
    EXPECT_EQ(criteria.nameTo.str(), "baker");
    // Bit 1 says that the beginning of the range is given and bit 2 that the ending is, so two
    // names make 3.
    EXPECT_EQ(criteria.nameRangeFlags, 3);
    ASSERT_EQ(criteria.providerCount, 2);
    // As patients store a provider: a shorter identifier ends with a zero byte, not the list's blank.
    EXPECT_EQ(std::memcmp(criteria.providers[0].bytes, "DRS\0", 4), 0);
    EXPECT_EQ(std::memcmp(criteria.providers[1].bytes, "HYG1", 4), 0);
    EXPECT_EQ(criteria.billingTypeCount, 2);
    EXPECT_EQ(criteria.billingTypes[0], 3);
    EXPECT_EQ(criteria.billingTypes[1], 12);
    EXPECT_EQ(criteria.guarantorsOnly, 1);
    EXPECT_EQ(criteria.statusFlags, kStatusInactive);
    EXPECT_EQ(criteria.genderFlags, kGenderFemale);
    EXPECT_EQ(criteria.positionFlags, kPositionChild);
    // Boxes of one group are combined in one byte: 8 for over 90 days and 0x40 for a negative
    // balance give 0x48.
    EXPECT_EQ(criteria.agingFlags, kAgingOver90 | kAgingNegativeBalance);
    EXPECT_EQ(criteria.privacyMode, kPrivacyReferringPatients);
    EXPECT_EQ(criteria.letterName.str(), "Birthday Card");
    EXPECT_EQ(criteria.dataFileName.str(), "bday.out");
    EXPECT_EQ(criteria.templateName.str(), "bday.rtf");

    // "<ALL>" at both ends is an open range; "All" ticked stores no list however many are selected.
    page.nameFrom = page.nameTo = "<ALL>";
    // The selected lines are still in the page from the first read. Ticking "All" must win over
    // them, and the counts of 2 must go back to 0.
    page.allProviders = page.allBillingTypes = true;
    ASSERT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 1);
    EXPECT_TRUE(criteria.nameFrom.empty());
    EXPECT_TRUE(criteria.nameTo.empty());
    EXPECT_EQ(criteria.nameRangeFlags, 0);
    EXPECT_EQ(criteria.providerCount, 0);
    EXPECT_EQ(criteria.billingTypeCount, 0);

    // A stored name of twelve characters, shown whole, comes back whole; a longer text is cut.
    page.templateName = "birthday.rtf";
    page.dataFileName = "thirteen.char";
    ASSERT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 1);
    EXPECT_EQ(criteria.templateName.str(), "birthday.rtf");
    EXPECT_EQ(criteria.dataFileName.str(), "thirteen.cha");

    // More than ten selected lines store the first ten.
    page.allProviders = false;
    // The eleven lines are the same provider, so the count of 10 also shows that repeated lines
    // are not merged.
    page.providerLines.assign(11, "DRS ");
    ASSERT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 1);
    EXPECT_EQ(criteria.providerCount, 10);
}

// Guards the mapping from box to bit in both directions: a swapped bit in the read-back or in the
// fill would make a letter select the wrong patients without any message.
TEST_F(FilterPage, EachBoxSetsItsOwnBit) {
    struct Box {
        // Pointers to members let one loop set a box by name on the page and read the byte it
        // belongs to in the criteria.
        bool FilterPageValues::*box;
        uint8_t LetterCriteria::*field;
        uint8_t bit;
    };
    // The aging bits jump from 8 to 0x20: no box of this table sets 0x10.
    const Box boxes[] = {
        {&FilterPageValues::patient, &LetterCriteria::statusFlags, 1},
        {&FilterPageValues::nonPatient, &LetterCriteria::statusFlags, 2},
        {&FilterPageValues::inactive, &LetterCriteria::statusFlags, 4},
        {&FilterPageValues::male, &LetterCriteria::genderFlags, 1},
        {&FilterPageValues::female, &LetterCriteria::genderFlags, 2},
        {&FilterPageValues::single, &LetterCriteria::positionFlags, 1},
        {&FilterPageValues::married, &LetterCriteria::positionFlags, 2},
        {&FilterPageValues::child, &LetterCriteria::positionFlags, 4},
        {&FilterPageValues::other, &LetterCriteria::positionFlags, 8},
        {&FilterPageValues::aging30, &LetterCriteria::agingFlags, 1},
        {&FilterPageValues::aging60, &LetterCriteria::agingFlags, 2},
        {&FilterPageValues::aging90, &LetterCriteria::agingFlags, 4},
        {&FilterPageValues::agingOver90, &LetterCriteria::agingFlags, 8},
        {&FilterPageValues::zeroBalance, &LetterCriteria::agingFlags, 0x20},
        {&FilterPageValues::negativeBalance, &LetterCriteria::agingFlags, 0x40},
    };
    for (const Box &box : boxes) {
        FilterPageValues page = GoodPage();
        page.*box.box = true;
        LetterCriteria criteria{};
        FilterPageFault fault;
        ASSERT_EQ(ReadFilterPageValues(&page, criteria, kFilterPageLetterEditor, nullptr, fault), 1);
        // Joining the four bytes catches a box that sets its own bit and also one in another
        // group. The single male box, for example, must give 1 in total and not 1 with a second
        // bit beside it.
        const uint8_t all = uint8_t(criteria.statusFlags | criteria.genderFlags | criteria.positionFlags |
                                    criteria.agingFlags);
        EXPECT_EQ(criteria.*box.field, box.bit);
        EXPECT_EQ(all, box.bit) << "one bit in all four bytes";
        // And the page shows the box checked again.
        EXPECT_TRUE(FilterPageFillOf(criteria).values.*box.box);
    }
}

// The fill goes the other way from the read-back: flags and counts decide what is shown, and text
// or entries they do not cover are ignored.
TEST_F(FilterPage, FillShowsTheStoredDefinition) {
    LetterCriteria c{};
    c.nameFrom.set("Adams");
    c.nameTo.set("stale text");
    c.nameRangeFlags = 1;  // the ending is not given: it shows "<ALL>"
    c.providerCount = 3;
    // Identifiers come out as prefixes without padding, whatever their length, to be matched
    // against the beginning of the list's lines.
    c.providers[0].set("DRS");
    c.providers[1].set("HYG1");
    c.providers[2].set("X");
    c.billingTypeCount = 2;
    c.billingTypes[0] = 3;
    c.billingTypes[1] = 12;
    // With both bits set, the page can show only one choice, and "not applied" takes precedence
    // over the referring patients.
    c.privacyMode = kPrivacyNotApplied | kPrivacyReferringPatients;
    FilterPageFill fill = FilterPageFillOf(c);
    EXPECT_EQ(fill.values.nameFrom, "Adams");
    EXPECT_EQ(fill.values.nameTo, "<ALL>");
    EXPECT_FALSE(fill.values.allProviders);
    EXPECT_EQ(fill.providerPrefixes, (std::vector<std::string>{"DRS", "HYG1", "X"}));
    // The number is padded to two places and the colon belongs to the prefix, so " 3: " finds " 3:
    // Cash" and cannot match a line of another number.
    EXPECT_EQ(fill.billingTypePrefixes, (std::vector<std::string>{" 3: ", "12: "}));
    EXPECT_EQ(fill.values.privacy, PrivacyChoice::NotApplied);

    c.privacyMode = kPrivacyReferringPatients;
    EXPECT_EQ(FilterPageFillOf(c).values.privacy, PrivacyChoice::ReferredByPatients);
    c.privacyMode = 0;
    EXPECT_EQ(FilterPageFillOf(c).values.privacy, PrivacyChoice::PatientsAndGuarantors);
    // Only the counts are reset; the identifiers and numbers are still in their arrays. A count of
    // 0 must read as "All" and give no prefixes.
    c.providerCount = 0;
    c.billingTypeCount = 0;
    fill = FilterPageFillOf(c);
    EXPECT_TRUE(fill.values.allProviders);
    EXPECT_TRUE(fill.providerPrefixes.empty());
    EXPECT_TRUE(fill.values.allBillingTypes);
    EXPECT_TRUE(fill.billingTypePrefixes.empty());
}

// Covers the check of the range by itself: "<ALL>" becomes an empty end, a single letter becomes a
// capital, and trailing blanks go before the two ends are compared.
TEST_F(FilterPage, NameRangeEndsAreNormalisedAndOrderedIgnoringCase) {
    // A result of 0 means that the range is refused; the stored texts of such a case are
    // placeholders and are not compared.
    const struct {
        const char *from, *to;
        int result;
        const char *storedFrom, *storedTo;
    } cases[] = {
        {"<ALL>", "<ALL>", 1, "", ""},
        {"adams", "Baker", 1, "adams", "Baker"},
        {"Baker", "adams", 0, "", ""},
        {"Baker", "baker", 1, "Baker", "baker"},
        {"<ALL>", "Smith", 1, "", "Smith"},
        {"Smith", "<ALL>", 1, "Smith", ""},
        {"b", "<ALL>", 1, "B", ""},
        {"", "", 1, "", ""},
        {"Jones   ", "  ", 0, "", ""},  // a blank ending keeps one blank, before any name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        // Both ends are zeroed anew for each case, so a stored text cannot come from the case
        // before.
        FixedText<38> from{}, to{};
        EXPECT_EQ(CheckPatientNameRange(c.from, c.to, from, to), c.result);
        if (c.result == 1) {
            EXPECT_EQ(from.str(), c.storedFrom);
            EXPECT_EQ(to.str(), c.storedTo);
        }
    }
    // Cut to the field's 37 characters.
    FixedText<38> from{}, to{};
    ASSERT_EQ(CheckPatientNameRange(std::string(59, 'a'), "<ALL>", from, to), 1);
    // The field has 38 bytes, one of them for the ending zero. Of the 59 letters given, 37 remain
    // and the text is cut, not refused.
    EXPECT_EQ(from.str(), std::string(37, 'a'));
}

// A quick letter is for one patient, so no page is passed: the name range is made from the patient
// record and the other selections are cleared, or they would shut out the very patient chosen.
TEST_F(FilterPage, QuickLetterReadsThePatientAndClearsTheRest) {
    LetterCriteria criteria{};
    // The fill stands for criteria left from other use. Fields that come out as 0 were cleared by
    // the call, and a field that still holds 0x5A was not touched.
    std::memset(&criteria, 0x5A, sizeof criteria);
    criteria.letterName.set("Thank you");
    FilterPageFault fault;
    // The joined name is 20 + 2 + 15 + 1 + 1 = 39 characters long, two more than the field holds.
    // The cut at 37 takes off the blank and the middle initial.
    const PatientRecord patient = Patient("Abcdefghijklmnopqrst", "Abcdefghijklmno", "Z");
    ASSERT_EQ(ReadFilterPageValues(nullptr, criteria, kFilterPageQuickLetter, &patient, fault), 1);
    EXPECT_EQ(criteria.nameFrom.str(), std::string("Abcdefghijklmnopqrst, Abcdefghijklmno Z").substr(0, 37));
    // Both ends hold the same name and both flags are set, so the range is that one name.
    EXPECT_EQ(criteria.nameTo.str(), criteria.nameFrom.str());
    EXPECT_EQ(criteria.nameRangeFlags, 3);
    EXPECT_EQ(criteria.employerRange.from.bytes[0], 0);
    for (uint8_t value : {criteria.providerCount, criteria.billingTypeCount, criteria.guarantorsOnly,
                          criteria.statusFlags, criteria.genderFlags, criteria.positionFlags, criteria.agingFlags})
        EXPECT_EQ(value, 0);
    // What the page does not read stays.
    EXPECT_EQ(criteria.letterName.str(), "Thank you");
    EXPECT_EQ(criteria.privacyMode, 0x5A);

    // Without a patient the range is open. The criteria still hold the name from the first call,
    // so this also checks that it is removed.
    ASSERT_EQ(ReadFilterPageValues(nullptr, criteria, kFilterPageQuickLetter, nullptr, fault), 1);
    EXPECT_TRUE(criteria.nameFrom.empty());
    EXPECT_TRUE(criteria.nameTo.empty());
    EXPECT_EQ(criteria.nameRangeFlags, 0);
}

// The lists come from the database and the two parsers turn a line back into its key, so the
// format of a line has to change on both sides together.
TEST_F(FilterPage, ListsHoldActiveProvidersAndEveryBillingType) {
    EXPECT_EQ(ReadProviderLines(nullptr), (std::vector<std::string>{"DRS ", "HYG1"}));
    // The lines come in number order although type 12 is stored first. The name of type 4 is cut
    // to 50 characters, to which the number, colon and blank are added.
    EXPECT_EQ(ReadBillingTypeLines(nullptr),
              (std::vector<std::string>{" 3: Cash", " 4: A text longer than fifty characters, cut where the",
                                        "12: Insurance pending"}));
    EXPECT_TRUE(practice.messages.empty());
    // The padding blank is not part of the identifier and is removed on the way back.
    EXPECT_EQ(ProviderIdOfLine("DRS "), "DRS");
    EXPECT_EQ(BillingTypeOfLine(" 4: A text"), 4);
    EXPECT_EQ(BillingTypeOfLine("12: Insurance pending"), 12);
}

// The labels depend on the country number alone, so no practice is needed. Numbers without a label
// of their own, here 0 and 44, get the same result as 1.
TEST(FilterPageVariants, ZipLabelAndMedicalInsuranceByCountry) {
    const struct {
        int32_t country;
        const char *zipLabel;
        bool medicalInsurance;
    } cases[] = {{1, "Zip Code:", true},     {0, "Zip Code:", true},   {2, "Postal Code:", false},
                 {61, "Post Code:", false},  {64, "Post Code:", false}, {44, "Zip Code:", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        EXPECT_STREQ(ZipLabelFor(c.country), c.zipLabel);
        EXPECT_EQ(OffersMedicalInsurance(c.country), c.medicalInsurance);
    }
}

// Three look-ups that answer with an empty text or false when there is nothing to show, and raise
// no message for it.
TEST_F(FilterPage, LookUpsOfTheSummaries) {
    EXPECT_EQ(InsurancePlanName(nullptr, 5), "Delta Dental");
    EXPECT_EQ(InsurancePlanName(nullptr, 6), "");
    EXPECT_EQ(InsurancePlanName(nullptr, 0), "");
    EXPECT_TRUE(practice.messages.empty()) << "a missing plan is not an error";

    // The prescription program is looked for in the "ExePath" folder, joined without a separator.
    const std::string programs = practice.folder() + "/programs/";
    // The conditions are met one at a time: first no profile, then a profile naming a folder that
    // does not exist, then the folder with the program in it.
    EXPECT_FALSE(PrescriptionProgramInstalled());
    WriteProfile("[GENERAL]\r\nExePath=" + programs + "\r\n");
    EXPECT_FALSE(PrescriptionProgramInstalled());
    std::filesystem::create_directory(programs);
    // Two bytes are enough for the program to count as installed, so the test needs no real
    // executable.
    std::ofstream(programs + "TlvRx.exe") << "MZ";
    EXPECT_TRUE(PrescriptionProgramInstalled());
    // Without the closing slash the joined path ends in "programsTlvRx.exe", which does not exist,
    // although the program is still in its folder.
    WriteProfile("[GENERAL]\r\nExePath=" + practice.folder() + "/programs\r\n");
    EXPECT_FALSE(PrescriptionProgramInstalled());

    LetterCriteria c{};
    // The name of the first type is set before any type is chosen, to show that the name alone
    // gives no text.
    c.ccFirstTypeName.set("RECALL");
    EXPECT_EQ(ContinuingCareText(c), "");
    c.ccTypes[0].set(4);
    EXPECT_EQ(ContinuingCareText(c), "RECALL");
    c.ccTypes[1].set(5);
    EXPECT_EQ(ContinuingCareText(c), "MULTIPLE ");
    // Two types are still set here, so "all types" takes precedence over the count. The closing
    // blank of "MULTIPLE " and "ALL " is part of the result.
    c.ccAllTypes = 1;
    EXPECT_EQ(ContinuingCareText(c), "ALL ");
}

}  // namespace
