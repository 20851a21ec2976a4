// A letter run over the demo practice reads a related file only when an active filter needs it:
// each filter alone, then every filter at once, counted per file by the database library.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "filters_test_support.h"
#include "query/explain.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "test_support/letter_run.h"
#include "seed_practice.h"

namespace {

using filters_test::D;
using filters_test::SetRange;

// Every related file a patient run can read; the patient file itself is always walked.
constexpr int16_t kRelatedFiles[] = {kProcedureCodeFile, kProviderFile,   kAppointmentFile,   kEmployerFile,
                                     kNoteFile,          kAddressFile,    kCoverageFile,      kLedgerFile,
                                     kPaymentPlanFile,   kAccountFile,    kCareTypeFile,      kCareRecordFile,
                                     kPaymentAgreementFile, kPrescriptionGivenFile, kPrescriptionFile,
                                     kReferralSourceFile, kReferralLinkFile, kInsurancePlanFile, kZipCodeFile,
                                     kFeeScheduleFile,   kPracticeDefinitionFile, kJournalFile};

// The demo practice of 300 patients as of its own day, with the run's export folder, messages
// answered OK and no progress to watch.
struct SeededDemo {
    // The folder has to stay the first member: members are built in the order of declaration, and
    // two of the environment settings take their paths from it. Destruction runs in reverse, so
    // the folder also outlives them.
    testsupport::ScratchFolder folder{"letters-reads"};
    testsupport::ScopedEnvironment today{"TOLVANE_TODAY", "2025-06-02"};
    testsupport::ScopedEnvironment config{"TOLVANE_CONFIG", folder.path()};
    testsupport::ScopedEnvironment exported{"TOLVANE_EXPORT", folder.file("export")};
    testsupport::MessageCapture messages;
    SilentProgress progress;
};

class SeededPractice : public ::testing::Test {
protected:
    // Seeding 300 patients is done once for the suite. The demo object comes first, because its
    // constructors put the day and the folders into the environment that the seeding, the session
    // and the runs then work under.
    static void SetUpTestSuite() {
        demo_ = new SeededDemo;
        std::filesystem::create_directories(std::filesystem::u8path(demo_->folder.file("export")));
        seed::SeedOptions options;
        options.patients = 300;
        seed::SeedSummary summary;
        std::string error;
        // The session is started only when seeding succeeded, since && stops at the first failure;
        // a return of 0 from DBL_StartSession counts as success. The outcome is kept for SetUp,
        // which fails each test with the recorded problem.
        ready_ = seed::SeedPractice(demo_->folder.file("practice"), options, summary, error) && DBL_StartSession() == 0;
        problem_ = error;
        // The display is a pointer into demo_, so it must be detached before demo_ is deleted.
        SetProgressDisplay(&demo_->progress);
    }
    // The order matters: the progress pointer is cleared while its object still exists, and the
    // session ends before the demo object, with its folder and environment settings, goes away.
    static void TearDownTestSuite() {
        SetProgressDisplay(nullptr);
        DBL_EndSession();
        delete demo_;
        demo_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ready_) << problem_; }

    // What one run cost and produced. byFile has an entry for each file in kRelatedFiles, zeros
    // included, so a file that was not read can be told from one that is not watched.
    struct Reads {
        std::map<int16_t, int32_t> byFile;
        int32_t examined = 0;
        int32_t written = 0;
    };

    // Runs a definition that writes the last name only, with the filters set by setFilters.
    static Reads Run(const std::function<void(LetterCriteria &)> &setFilters) {
        LetterDefinition definition = testsupport::NewDefinition("reads.txt");
        setFilters(definition.criteria);
        // The library's counters add up over runs, so they are cleared just before this one. They
        // are copied into the result straight after it, before another run can clear them.
        TDB_StatReset();
        const testsupport::RunOutcome outcome = testsupport::RunDefinition(definition);
        Reads reads;
        for (int16_t file : kRelatedFiles) reads.byFile[file] = TDB_StatRecordsRead(file);
        reads.examined = outcome.context.examinedCount;
        reads.written = outcome.context.writtenCount;
        return reads;
    }

    static SeededDemo *demo_;
    static bool ready_;
    static std::string problem_;
};

SeededDemo *SeededPractice::demo_ = nullptr;
bool SeededPractice::ready_ = false;
std::string SeededPractice::problem_;

// The output stage looks up the referral sources of every kept patient (its letter's journal entry
// names one), whatever the filters.
const std::set<int16_t> kOutputStageFiles = {kReferralSourceFile, kReferralLinkFile};

// One row serves several tests: files is for the read counts, explained for the explanation test.
// The names in explained are compared as whole strings with the filter names reported to Tested,
// so renaming a filter in the query means changing it here too.
struct FilterCase {
    const char *what;
    std::function<void(LetterCriteria &)> set;
    std::set<int16_t> files;  // the related files the filter needs
    std::set<std::string> explained;  // the names its tests give in an explanation
};

// A row added here joins all three tests that loop over the table. Its filter must read each file
// it names, and must leave out some patient from 1001 to 1060, unless the explanation test
// replaces it with a narrower case.
const FilterCase kFilterCases[] = {
    {"birthday", [](LetterCriteria &c) { c.birthdayRange[kBirthdayFromMonth].set(6); c.birthdayRange[kBirthdayToMonth].set(6); c.birthdayFlags = 1; }, {}, {"birthday"}},
    {"status, gender, position, providers, alerts", [](LetterCriteria &c) {
         c.statusFlags = 1; c.genderFlags = 2; c.positionFlags = 1 | 2; c.medicalAlertsActive = 1;
         c.medicalAlertMask.bytes[0] = 0xFF; c.medicalAlertMask.bytes[1] = 0xFF; c.guarantorsOnly = 0;
     }, {}, {"status", "gender", "family position", "medical alerts"}},
    {"consent and first visit", [](LetterCriteria &c) {
         // The 0 for the upper date is not used as a bound: flags 1 applies the lower one only.
         // The other rows that pass 0 to SetRange as the upper value work the same way.
         SetRange(c.consentDateRange, D(2000, 1, 1), 0); c.consentFlags = 1;
         SetRange(c.firstVisitDateRange, D(2000, 1, 1), 0); c.firstVisitFlags = 1;
     }, {}, {"consent date", "first visit"}},
    {"last visit", [](LetterCriteria &c) { SetRange(c.lastVisitDateRange, D(2024, 6, 1), 0); c.lastVisitFlags = 1; },
     {kLedgerFile}, {"last visit"}},
    {"last referral", [](LetterCriteria &c) { SetRange(c.lastReferralDateRange, D(2000, 1, 1), 0); c.lastReferralFlags = 1; },
     {kReferralSourceFile, kReferralLinkFile}, {"last referral"}},
    {"procedures", [](LetterCriteria &c) { c.procedureStatus = 2; c.procedureFlags = 4; c.procedureCodeRange.from.set("D1"); },
     {kLedgerFile, kProcedureCodeFile}, {"procedures"}},
    {"appointments", [](LetterCriteria &c) {
         c.appointmentDateMeaning = 1; c.appointmentSearchKind = 2; SetRange(c.appointmentDateRange, D(2025, 6, 1), 0);
         c.appointmentDateFlags = 1;
     }, {kAppointmentFile}, {"appointment"}},
    {"account", [](LetterCriteria &c) { c.agingFlags = 1 | 2 | 4 | 8; c.balanceFlags = 1; SetRange(c.balanceRange, 1, 0); },
     {kAccountFile}, {"aging", "balance", "account"}},
    {"FD payment plan", [](LetterCriteria &c) { c.paymentPlanBalanceFlags = 1; SetRange(c.paymentPlanBalanceRange, 1, 0); },
     {kPaymentPlanFile}, {"payment plan balance"}},
    {"zip and city", [](LetterCriteria &c) {
         c.zipFlags = 1; c.zipRange.from.set("0"); c.cityFlags = 1; c.cityRange.from.set("A");
     }, {kAddressFile}, {"zip", "city"}},
    {"employer", [](LetterCriteria &c) { c.employerFlags = 1; c.employerRange.from.set("A"); }, {kEmployerFile}, {"employer"}},
    {"dental insurance", [](LetterCriteria &c) {
         c.dentalInsFlags = 16 | 32 | 4; c.remainingBenefitsRange.from.set(1);
     }, {kCoverageFile, kInsurancePlanFile}, {"dental insurance"}},
    {"medical insurance", [](LetterCriteria &c) {
         c.medicalInsFlags = 16 | 1; c.medicalPlanIdRange.from.set(1); c.medicalPlanIdRange.to.set(999999);
     }, {kCoverageFile, kInsurancePlanFile}, {"medical insurance"}},
    {"last statement", [](LetterCriteria &c) { c.statementDateRange.from.set(D(2000, 1, 1)); }, {kAccountFile}, {"statement date"}},
    {"fee schedule", [](LetterCriteria &c) { for (int i = 0; i < 6; ++i) c.feeSchedules[i].set(i + 1); },
     {kCoverageFile, kInsurancePlanFile, kProviderFile}, {"fee schedule"}},
    {"prescriptions", [](LetterCriteria &c) { c.allDrugs = 1; }, {kPrescriptionGivenFile}, {"prescriptions"}},
    {"note", [](LetterCriteria &c) { c.noteTermCount = 1; c.noteSearch[0].text.set("e"); }, {kNoteFile}, {"note search"}},
    {"continuing care", [](LetterCriteria &c) {
         c.ccFirstType.set(1); c.ccAllTypes = 1; for (int i = 0; i < 10; ++i) c.ccTypes[i].set(i + 1);
     }, {kCareRecordFile, kAppointmentFile, kCareTypeFile}, {"continuing care"}},
    {"payment agreement", [](LetterCriteria &c) { c.agreementBalanceRange.from.set(0xFFFF); c.missedPaymentFlags.set(1); },
     {kPaymentAgreementFile, kLedgerFile}, {"payment agreement", "agreement date", "payment interval", "agreement balance", "remaining payments", "missed payments"}},
};

// Each row is checked in both directions: files it does not name must show 0 reads, and files it
// names must show some. The two files of the output stage are exempt from the first check, because
// kept patients cause reads there under any filter.
TEST_F(SeededPractice, EachFilterReadsOnlyTheFilesItNeeds) {
    for (const FilterCase &test : kFilterCases) {
        const Reads reads = Run(test.set);
        // A full count shows that the run walked the whole practice. A run that stopped early
        // would also show few reads and could pass the zero checks wrongly.
        EXPECT_EQ(reads.examined, 300) << test.what;
        for (const auto &[file, count] : reads.byFile) {
            if (test.files.count(file) == 0 && kOutputStageFiles.count(file) == 0) {
                EXPECT_EQ(count, 0) << test.what << ": file " << file << " read " << count << " times";
            }
        }
        // at() throws for a missing key, so a file named in a row must also be listed in
        // kRelatedFiles.
        for (int16_t file : test.files) EXPECT_GT(reads.byFile.at(file), 0) << test.what << ": file " << file;
    }
}

TEST_F(SeededPractice, RecordsOfOneCandidateAreReadOnce) {
    // Zip and city share the address; the account filters and the statement date each look the
    // account up once a patient (archived patients are skipped before).
    Reads reads = Run([](LetterCriteria &c) {
        c.zipFlags = 1; c.zipRange.from.set("0"); c.cityFlags = 1; c.cityRange.from.set("A");
    });
    // The bound is one read per patient examined. If zip and city each read the address for
    // themselves, 300 patients could cost up to 600 reads. It is not an equality, because patients
    // skipped earlier cost no read at all.
    EXPECT_LE(reads.byFile[kAddressFile], reads.examined);
    // Some patient has to be kept, so that the low count is not merely the result of everybody
    // being dropped before the look-up.
    EXPECT_GT(reads.written, 0);
    reads = Run([](LetterCriteria &c) { c.agingFlags = 1 | 2 | 4 | 8 | 32 | 64; });
    EXPECT_LE(reads.byFile[kAccountFile], reads.examined);
    EXPECT_GT(reads.written, 0);
    // One look-up of the agreement a patient; ledger entries only of the agreements found.
    reads = Run([](LetterCriteria &c) { c.agreementBalanceRange.from.set(0xFFFF); c.missedPaymentFlags.set(1); });
    EXPECT_LE(reads.byFile[kPaymentAgreementFile], reads.examined);
    EXPECT_GT(reads.written, 0);
}

// The rows are applied one after another to the same criteria, and the files they need are
// collected on the way. What remains to be checked is the prescription, zip code, fee schedule,
// practice definition and journal files, which no row names. There is no check that needed files
// are read, since one filter can drop a patient before another filter's file is reached.
TEST_F(SeededPractice, EveryFilterAtOnceReadsNothingNoFilterNeeds) {
    std::set<int16_t> needed;
    const Reads reads = Run([&](LetterCriteria &c) {
        for (const FilterCase &test : kFilterCases) {
            test.set(c);
            needed.insert(test.files.begin(), test.files.end());
        }
    });
    EXPECT_EQ(reads.examined, 300);
    for (const auto &[file, count] : reads.byFile) {
        if (needed.count(file) == 0 && kOutputStageFiles.count(file) == 0) {
            EXPECT_EQ(count, 0) << "file " << file << " read " << count << " times";
        }
    }
}

// Why a patient got no letter: for each filter family, the explanation of a patient agrees with
// what the run did for that patient, and a patient the run left out is stopped by a test of that
// family (or by the status and privacy tests every run makes).
class RecordedExplanation : public RunExplanation {
public:
    // lastFailed is overwritten by each failing test, so after a query it names the last one that
    // failed. It stays empty when none did, which the explanation test relies on to notice a
    // patient left out without a reason.
    void Tested(const std::string &filter, const std::string &compared, bool passes) override {
        tests.push_back(filter + ": " + compared + (passes ? ": passes" : ": fails"));
        if (!passes) lastFailed = filter;
    }
    void Output(const std::string &text) override { output.push_back(text); }

    std::vector<std::string> tests, output;
    std::string lastFailed;
};

// The cases of the table whose filter lets every patient of the demo through, made narrower.
const FilterCase kNarrowerCases[] = {
    {"zip from 62704", [](LetterCriteria &c) { c.zipFlags = 1; c.zipRange.from.set("62704"); }, {}, {"zip"}},
    {"fee schedule 1", [](LetterCriteria &c) { c.feeSchedules[0].set(1); }, {}, {"fee schedule"}},
};

// An ordinary run first tells which patients get a letter; then each of 60 patients is explained
// by a query of its own, and the two answers have to agree.
TEST_F(SeededPractice, AnExplainedPatientIsStoppedByTheFilterThatLeftItOut) {
    const std::string dataFile = demo_->folder.file("export") + "/explain.txt";
    std::vector<FilterCase> cases;
    // The two rows left out keep every demo patient and so could not stop anybody; narrower cases
    // take their place below. Comparing with a std::string makes this a comparison of text and not
    // of pointers.
    for (const FilterCase &test : kFilterCases)
        if (test.what != std::string("zip and city") && test.what != std::string("fee schedule")) cases.push_back(test);
    cases.insert(cases.end(), std::begin(kNarrowerCases), std::end(kNarrowerCases));
    for (const FilterCase &test : cases) {
        LetterDefinition definition = testsupport::NewDefinition("explain.txt");
        test.set(definition.criteria);
        // The journal entries of the real run are the yardstick for the explanations that follow.
        // The file that run wrote is then removed, so that finding it again at the end would mean
        // an explanation had written it.
        const std::vector<int32_t> journaled = testsupport::RunDefinition(definition).journaledPatients();
        const std::set<int32_t> written(journaled.begin(), journaled.end());
        std::filesystem::remove(std::filesystem::u8path(dataFile));

        int stoppedByFamily = 0;
        for (int32_t patientId = 1001; patientId <= 1060; ++patientId) {
            // Recorder, context and definition are new for each patient, so neither a failed test
            // nor a count from the previous patient can be taken for this one's.
            RecordedExplanation explanation;
            LetterRunContext context;
            context.explanation = &explanation;
            context.explainPatientId = patientId;
            LetterDefinition explained = definition;
            RunLetterQuery(nullptr, nullptr, explained, context);
            const bool getsLetter = context.writtenCount > 0;
            // A disagreement ends the whole test, because the checks below choose their branch by
            // this answer.
            ASSERT_EQ(getsLetter, written.count(patientId) == 1) << test.what << ", patient " << patientId;
            if (getsLetter) {
                ASSERT_FALSE(explanation.output.empty()) << test.what << ": the line it would write";
                continue;
            }
            ASSERT_FALSE(explanation.lastFailed.empty()) << test.what << ", patient " << patientId;
            const bool ofFamily = test.explained.count(explanation.lastFailed) == 1;
            // Status and privacy are accepted for any row, as a run makes those tests whichever
            // filter is set. They do not count towards stoppedByFamily.
            EXPECT_TRUE(ofFamily || explanation.lastFailed == "status" || explanation.lastFailed == "privacy")
                << test.what << ", patient " << patientId << " stopped by " << explanation.lastFailed;
            if (ofFamily) ++stoppedByFamily;
        }
        // Without this a row could pass with all its patients stopped by status or privacy, and
        // its own filter would never have been seen to fail.
        EXPECT_GT(stoppedByFamily, 0) << test.what << ": some patient of the 60 is left out by it";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(dataFile))) << "an explanation writes no file";
    }
}

TEST_F(SeededPractice, AnExplanationNamesTheValuesItCompared) {
    LetterDefinition definition = testsupport::NewDefinition("explain.txt");
    LetterCriteria &c = definition.criteria;
    c.balanceFlags = 1;
    // Amounts are in cents: 2500 has to appear in the explanation as $25.00.
    SetRange(c.balanceRange, 2500, 0);
    RecordedExplanation explanation;
    LetterRunContext context;
    context.explanation = &explanation;
    context.explainPatientId = 1001;
    RunLetterQuery(nullptr, nullptr, definition, context);
    ASSERT_FALSE(explanation.tests.empty());
    // The balance test is expected to be the last one recorded for this patient. rfind with
    // position 0 can match only at the start of the text, so 0 means that the entry begins with
    // the filter's name.
    const std::string &balance = explanation.tests.back();
    EXPECT_EQ(balance.rfind("balance: ", 0), 0u) << balance;
    EXPECT_NE(balance.find("from $25.00"), std::string::npos) << balance;

    context.explainPatientId = 99999;
    RecordedExplanation none;
    // The context is used again, so its recorder has to be replaced; otherwise the message would
    // land among the first patient's lines. An unknown id gives one line of output and no examined
    // patient.
    context.explanation = &none;
    RunLetterQuery(nullptr, nullptr, definition, context);
    EXPECT_EQ(context.examinedCount, 0);
    // The size is asserted first because the next line reads element 0, which must not be touched
    // when the list is empty.
    ASSERT_EQ(none.output.size(), 1u);
    EXPECT_EQ(none.output[0], "there is no patient 99999");
}

}  // namespace
