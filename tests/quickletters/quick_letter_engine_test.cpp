// The quick-letters screen's decisions: a quick letter as stored and as run for the current
// patient, the title, the list lines, the privacy choices, and the order of run, merge and journal.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "quickletters/quick_letter_engine.h"
#include "test_support/environment.h"
#include "test_support/scratch_folder.h"

namespace {

// Fills in the fields these tests need and leaves the rest of the record zero. The id is always
// 42, even where a test switches to another patient, so such tests tell patients apart by name.
PatientRecord Patient(const char *last, const char *first, const char *middle, const char *preferred,
                      uint8_t privacy = 0) {
    PatientRecord patient{};
    patient.patientId.set(42);
    patient.lastName.set(last);
    patient.firstName.set(first);
    patient.middleInitial.set(middle);
    patient.preferredName.set(preferred);
    patient.privacyFlags = privacy;
    return patient;
}

// A configuration folder whose TOLVANE.INI gives the station (none when empty).
class StationProfile {
public:
    // Both members exist before this body runs, and the stream closes at its end, so the file is
    // complete before the profile is used. Binary mode keeps "\r\n" as written. An empty station
    // leaves an empty file.
    explicit StationProfile(const std::string &station) {
        std::ofstream ini(folder_.path() + "/TOLVANE.INI", std::ios::binary);
        if (!station.empty()) ini << "[NETWORK]\r\nStation=" << station << "\r\n";
    }

private:
    // Must be declared before config_, which takes this folder's path while it is being built.
    // Destruction runs in reverse, so the environment setting ends before the folder does.
    testsupport::ScratchFolder folder_{"quickletters"};
    testsupport::ScopedEnvironment config_{"TOLVANE_CONFIG", folder_.path()};
};

// Joins the three selections into 25 bytes, 16 from A, 2 from B and 7 from C, in the order
// kEveryField uses.
std::vector<uint8_t> SelectionBytes(const LetterCriteria &criteria) {
    std::vector<uint8_t> bytes(criteria.dataFieldsA.bytes, criteria.dataFieldsA.bytes + 16);
    bytes.insert(bytes.end(), criteria.dataFieldsB.bytes, criteria.dataFieldsB.bytes + 2);
    bytes.insert(bytes.end(), criteria.dataFieldsC.bytes, criteria.dataFieldsC.bytes + 7);
    return bytes;
}

// Several bytes are only partly filled and one is 0x00, so filling the selection with 0xFF would
// not give the same result.
const std::vector<uint8_t> kEveryField = {0xFF, 0xFF, 0x07, 0x1F, 0x03, 0xFF, 0x0F, 0x03, 0x0F,
                                          0x03, 0x03, 0xFF, 0x7F, 0x3F, 0x00, 0xFF, 0x7F, 0x0F,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F};

TEST(QuickLetter, StoredFormHoldsTheValuesStationFileEveryFieldAndThePatient) {
    // The file name takes two digits from the station: 7 is padded to 07, 105 keeps its last two
    // digits as 05, and no station gives 01.
    const struct {
        const char *station;
        const char *dataFile;
    } cases[] = {{"", "tvqlet01.out"}, {"7", "tvqlet07.out"}, {"12", "tvqlet12.out"}, {"105", "tvqlet05.out"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.station);
        StationProfile profile(c.station);
        LetterCriteria criteria{};
        std::memset(&criteria, 0x5A, sizeof criteria);  // nothing of what was there survives
        BuildQuickLetter(criteria, {"Thank you", "thanks.dot", kPrivacyReferringPatients, 0},
                         Patient("Smith", "Anna", "B", "Ann"));

        LetterCriteria expected{};
        expected.letterName.set("Thank you");
        expected.dataFileName.set(c.dataFile);
        expected.templateName.set("thanks.dot");
        expected.privacyMode = kPrivacyReferringPatients;
        expected.nameFrom.set("Smith, Anna B");
        expected.nameTo.set("Smith, Anna B");
        expected.nameRangeFlags = 3;
        // Both sides get their selection from the same function, so the memcmp alone would not
        // notice wrong bits in it. The comparison with kEveryField pins the actual values.
        SetQuickLetterSelection(expected);
        // Comparing the whole structure also catches bytes left over in fields that are not set
        // above.
        EXPECT_EQ(std::memcmp(&criteria, &expected, sizeof criteria), 0);
        EXPECT_EQ(SelectionBytes(criteria), kEveryField);
    }
}

TEST(QuickLetter, RunForAnotherPatientTakesThatPatientAndKeepsTheRest) {
    StationProfile profile("");
    LetterCriteria stored{};
    BuildQuickLetter(stored, {"Thank you", "thanks.dot", kPrivacyNotApplied, 0}, Patient("Smith", "Anna", "", ""));
    // This range and the cleared selection below are changes a run must undo: the employer range
    // has to come out empty and the full selection has to return.
    stored.employerRange.from.set("ACME");
    std::memset(stored.dataFieldsA.bytes, 0, 16);

    LetterCriteria run = stored;
    PrepareQuickLetterRun(run, Patient("Jones", "Bob", "C", ""));
    EXPECT_EQ(run.nameFrom.str(), "Jones, Bob C");
    EXPECT_EQ(run.nameTo.str(), "Jones, Bob C");
    EXPECT_EQ(run.employerRange.from.bytes[0], 0);
    EXPECT_EQ(SelectionBytes(run), kEveryField);
    EXPECT_EQ(run.letterName.str(), "Thank you");
    EXPECT_EQ(run.privacyMode, kPrivacyNotApplied);

    // A patient without a name opens the range and clears its flags.
    PrepareQuickLetterRun(run, Patient("", "", "", ""));
    // `run` still held "Jones, Bob C" from the call before, so this also shows that an empty name
    // replaces the old one.
    EXPECT_EQ(run.nameFrom.str(), "");
    EXPECT_EQ(run.nameRangeFlags, 0);
}

// The preferred name takes the place of the first name, and the limit cuts the name alone, not the
// whole title: with 5, "Smith, Anna" becomes "Smith". Privacy flags 0x02 and 0x80 each add the
// suffix.
TEST(QuickLetter, TitleShowsThePreferredNameAndPrivacyRequests) {
    const struct {
        PatientRecord patient;
        size_t limit;
        const char *title;
    } cases[] = {
        {Patient("Smith", "Anna", "B", "Ann"), kOpeningTitleNameLimit, "Quick Letters - (Smith, Ann B)"},
        {Patient("Smith", "Anna", "B", ""), kOpeningTitleNameLimit, "Quick Letters - (Smith, Anna B)"},
        {Patient("Smith", "Anna", "", "", 0x02), kOpeningTitleNameLimit,
         "Quick Letters - (Smith, Anna) - PRIVACY REQUESTS"},
        {Patient("Smith", "Anna", "", "", 0x80), kSwitchTitleNameLimit,
         "Quick Letters - (Smith, Anna) - PRIVACY REQUESTS"},
        {Patient("Smith", "Anna", "", ""), 5, "Quick Letters - (Smith)"},
    };
    for (const auto &c : cases) EXPECT_EQ(QuickLetterTitle(c.patient, c.limit), c.title);
}

TEST(QuickLetter, ListLineGoesOutAndComesBackByItsTabs) {
    const QuickLetterValues values{"Post-op care", "postop.dot", 8, 123456};
    const std::string line = FormatQuickLetterLine(values);
    EXPECT_EQ(line, "Post-op care\tpostop.dot\t8\t123456");
    const QuickLetterValues back = ParseQuickLetterLine(line);
    EXPECT_EQ(back.name, values.name);
    EXPECT_EQ(back.templateName, values.templateName);
    EXPECT_EQ(back.privacy, 8);
    EXPECT_EQ(back.letterId, 123456);
    // A line without tabs still parses, and the absent id reads as 0.
    EXPECT_EQ(ParseQuickLetterLine("only a name").letterId, 0);
}

TEST(QuickLetter, PrivacyChoicesAndSelectionAfterDelete) {
    const struct {
        // A combined value is settled by precedence: 9 is 8 + 1 and gives choice 0, so 1 wins over
        // 8, while 10 is 8 + 2 and gives choice 2, so 8 wins over 2. 0 falls to choice 1.
        int privacy;
        int choice;
    } cases[] = {{1, 0}, {2, 1}, {8, 2}, {9, 0}, {0, 1}, {10, 2}};
    for (const auto &c : cases) EXPECT_EQ(PrivacyChoiceOf(c.privacy), c.choice) << c.privacy;
    EXPECT_EQ(PrivacyOfChoice(0), 1);
    EXPECT_EQ(PrivacyOfChoice(1), 2);
    EXPECT_EQ(PrivacyOfChoice(2), 8);
    // The selection moves up one line but stops at 0, so deleting the first line does not give -1.
    EXPECT_EQ(SelectionAfterDelete(0), 0);
    EXPECT_EQ(SelectionAfterDelete(3), 2);
}

// Steps that record what the run asked for.
class RecordingSteps : public QuickLetterRunSteps {
public:
    // The defaults describe a run in which every step succeeds, so each case changes just the one
    // value it is about.
    bool loads = true;
    int16_t runResult = 1;
    int32_t kept = 1;
    int16_t mergeResult = 1;
    std::vector<std::string> calls;
    LetterRunContext seen;
    int32_t journaled = -1;

    bool LoadSelectedLetter() override {
        calls.push_back("load");
        return loads;
    }
    int16_t RunQuery(LetterRunContext &context) override {
        calls.push_back("run");
        // Copies the three inputs at the moment of the call, which shows that they were set before
        // the query ran.
        seen.quickLetterMode = context.quickLetterMode;
        seen.quickLetterPatientId = context.quickLetterPatientId;
        seen.journalCapture = context.journalCapture;
        // Stands in for the query's journal: the count set below must match the entries filled
        // here, because RunQuickLetter decides by it whether to journal.
        for (int32_t i = 0; i < kept; ++i) context.matchJournal[i] = {0, context.quickLetterPatientId, 0};
        context.journalCount = kept;
        return runResult;
    }
    int16_t MergeLetters(int16_t printFlag) override {
        calls.push_back("merge " + std::to_string(printFlag));
        return mergeResult;
    }
    void ShowMergeFailed() override { calls.push_back("3219"); }
    void WriteJournal(const MatchJournalEntry *journal, int32_t count) override {
        calls.push_back("journal");
        journaled = count > 0 ? journal[0].patientId : -1;
    }
};

// Each step is a gate for the next: a failed load stops before the query, a run result of 0 stops
// before the merge, and a merge result of 0 shows 3219 in place of the journal. The print flag
// reaches the merge unchanged.
TEST(QuickLetter, RunMergesOnlyAfterARunAndJournalsOnlyAMergedLetter) {
    using Calls = std::vector<std::string>;
    {
        RecordingSteps steps;
        RunQuickLetter(42, 1, steps);
        EXPECT_EQ(steps.calls, (Calls{"load", "run", "merge 1", "journal"}));
        EXPECT_TRUE(steps.seen.quickLetterMode);
        EXPECT_EQ(steps.seen.quickLetterPatientId, 42);
        EXPECT_EQ(steps.seen.journalCapture, 1);
        EXPECT_EQ(steps.journaled, 42);
    }
    {
        RecordingSteps steps;
        steps.loads = false;
        RunQuickLetter(42, 0, steps);
        EXPECT_EQ(steps.calls, (Calls{"load"}));
    }
    {
        RecordingSteps steps;
        steps.runResult = 0;
        RunQuickLetter(42, 0, steps);
        EXPECT_EQ(steps.calls, (Calls{"load", "run"}));
    }
    {
        RecordingSteps steps;
        steps.mergeResult = 0;
        RunQuickLetter(42, 0, steps);
        EXPECT_EQ(steps.calls, (Calls{"load", "run", "merge 0", "3219"}));
    }
    {
        RecordingSteps steps;  // the patient was skipped (a privacy request): merged, nothing journaled
        // runResult stays 1, so the merge goes ahead on the result and not on the count; the empty
        // journal then keeps WriteJournal from being called.
        steps.kept = 0;
        RunQuickLetter(42, 0, steps);
        EXPECT_EQ(steps.calls, (Calls{"load", "run", "merge 0"}));
    }
}

}  // namespace
