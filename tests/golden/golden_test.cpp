// Whole merge data files, byte for byte, as a letter run writes them: the sample letters of the
// demo practice (practice-seed, 200 patients, seed 7, seen on the day it was made) for a handful
// of patients each, and a quick letter of every field over the producers' fixture practice.
//
// The files under tests/golden/ were read line by line against the practice before they were
// checked in. LETTERS_UPDATE_GOLDEN=1 writes the files a run gives instead of comparing, for a
// change that means to alter them (read them again before checking them in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "mergefile/fee_schedule_names.h"
#include "mergefile/merge_field_names.h"
#include "test_support/practice_location.h"
#include "test_support/practice_fixture.h"
#include "practice_fixture_json.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "test_support/letter_run.h"
#include "seed_practice.h"
#include "tlv32.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kSeedDay[] = "2025-06-02";
constexpr int32_t kSeedPatients = 200;
constexpr uint64_t kSeedNumber = 7;

bool UpdatingGoldenFiles() {
    const char *update = std::getenv("LETTERS_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares a run's file with its golden file (or writes the golden file when updating).
void ExpectGolden(const std::string &bytes, const std::string &goldenName) {
    const fs::path golden = fs::path(GOLDEN_DIR) / goldenName;
    if (UpdatingGoldenFiles()) {
        std::ofstream(golden, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(bytes, ReadBytes(golden)) << goldenName;
}

// The demo practice with the shared session started, "today" the day it was made, the export
// folder and the run's progress display of the tests.
class DemoPractice {
public:
    DemoPractice() {
        fs::create_directories(fs::u8path(exportFolder_));
        seed::SeedOptions options;
        options.patients = kSeedPatients;
        options.seed = kSeedNumber;
        seed::SeedSummary summary;
        ready_ = seed::SeedPractice(practice_.location(), options, summary, problem_) && DBL_StartSession() == 0;
        ForgetFeeScheduleNames();
        SetProgressDisplay(&progress_);
    }
    ~DemoPractice() {
        SetProgressDisplay(nullptr);
        if (DBL_GetSession()) DBL_EndSession();
    }
    bool ready() const { return ready_; }
    const std::string &problem() const { return problem_; }
    std::string ReadExport(const std::string &name) const { return ReadBytes(fs::path(exportFolder_) / name); }

private:
    // On SQLite the practice is a folder inside the scratch folder; on PostgreSQL a test database.
    testsupport::ScratchFolder folder_{"letters-golden"};
    testsupport::PracticeLocation practice_{"letters-golden-practice"};
    std::string exportFolder_ = folder_.file("export");
    testsupport::ScopedEnvironment today_{"TOLVANE_TODAY", kSeedDay};
    testsupport::ScopedEnvironment config_{"TOLVANE_CONFIG", folder_.path()};
    testsupport::ScopedEnvironment export_{"TOLVANE_EXPORT", exportFolder_};
    // "Nobody matched" and the like are answered OK: a run's messages are part of other tests.
    testsupport::MessageCapture messages_;
    std::string problem_;
    bool ready_ = false;
    SilentProgress progress_;
};

bool ReadLetter(int32_t letterId, LetterDefinition &letter) {
    const RecordKey key = IdKey(letterId);
    return DB_ReadByKeyOpened(nullptr, 0, kLetterDefinitionDescriptor, kLetterIdIndex, key.data(), key.size(), letter,
                              nullptr) == 0;
}

// The name range of a letter narrowed to a handful of patients: both ends inclusive, compared
// over the length of the upper end.
void NarrowNames(LetterCriteria &criteria, const char *from, const char *to) {
    criteria.nameFrom.set(from);
    criteria.nameTo.set(to);
    criteria.nameRangeFlags = 3;
}

struct SampleRun {
    int32_t letterId;
    const char *nameFrom;  // the walk of patients narrowed to these names (nullptr: the whole walk,
    const char *nameTo;    // for the walks of referral sources and of prospective patients)
    int32_t quickPatientId;  // a quick letter: the one patient it is written for
    const char *golden;
};

// The name range of a quick letter: the patient's packed name at both ends, as the quick-letter
// screen sets it.
bool NameRangeOfPatient(int32_t patientId, LetterCriteria &criteria) {
    PatientRecord patient{};
    const RecordKey key = IdKey(patientId);
    if (DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, kPatientIdIndex, key.data(), key.size(), patient,
                           nullptr) != 0)
        return false;
    const std::string packed = testsupport::PackedName(patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                                                      patient.middleInitial.str().c_str());
    criteria.nameFrom.set(packed);
    criteria.nameTo.set(packed);
    return true;
}

TEST(GoldenFiles, SampleLettersOfTheDemoPractice) {
    DemoPractice practice;
    ASSERT_TRUE(practice.ready()) << practice.problem();
    const SampleRun runs[] = {
#include "sample_runs.inc"
    };
    for (const SampleRun &run : runs) {
        SCOPED_TRACE(run.golden);
        LetterDefinition letter{};
        ASSERT_TRUE(ReadLetter(run.letterId, letter));
        if (run.nameFrom != nullptr) NarrowNames(letter.criteria, run.nameFrom, run.nameTo);
        LetterRunContext context;
        if (run.quickPatientId != 0) {
            ASSERT_TRUE(NameRangeOfPatient(run.quickPatientId, letter.criteria));
            context.quickLetterMode = true;
            context.quickLetterPatientId = run.quickPatientId;
        }
        RunLetterQuery(nullptr, nullptr, letter, context);
        ExpectGolden(practice.ReadExport(fs::path(context.dataFilePath).filename().string()), run.golden);
    }
}

// A quick letter of every field, in quick-letter mode for each patient of the producers' practice:
// the header once, then each patient's line.
TEST(GoldenFiles, QuickLetterOfEveryField) {
    testsupport::QueryPractice practice(producers_test::kPracticeJson);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    ForgetFeeScheduleNames();
    LetterDefinition letter = testsupport::NewDefinition("tvqklet.out");
    letter.category.set(kCategoryQuickLetter);
    for (int field = 0; field <= kMaxMergeField; ++field)
        if (MergeFieldName(field)[0] != '\0') SelectField(letter.criteria, field);
    std::string lines;
    for (int32_t patientId : {1001, 1002, 1003, 1004, 1005, 1006}) {
        SCOPED_TRACE(patientId);
        ASSERT_TRUE(NameRangeOfPatient(patientId, letter.criteria));
        testsupport::RunOptions options;
        options.quick = true;
        options.quickPatientId = patientId;
        const testsupport::RunOutcome outcome = testsupport::RunDefinition(letter, options);
        ASSERT_EQ(outcome.result, 1);
        const std::string bytes = practice.ReadExport("tvqlet01.out");
        if (lines.empty()) lines = bytes.substr(0, bytes.find("\r\n") + 2);  // the header, once
        lines += bytes.substr(bytes.find("\r\n") + 2);
    }
    ExpectGolden(lines, "quick_every_field.out");
}

}  // namespace
