// merge_bench [PATIENTS]: the speed of the mail merge against the letter run that feeds it.
//
// A demo practice of PATIENTS (default 13,000) is seeded in a fresh folder under the temporary
// folder and its sample Birthday Card letter is run for the whole year, so that nearly every
// patient gets a letter. Timed in this process: the run writing its merge data file
// (RunLetterQuery), then the merge of the first 10,000 of its letters into the sample Birthday
// template (rtfmerge::MergeFiles: reading both files, merging, writing the merged document), the
// fastest of three merges.
//
// Goal: the merge of 10,000 letters takes no longer than the run takes to write 10,000 lines
// (the run's time per line written, times 10,000). Exit status 1 when a step fails or the goal
// is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "rtfmerge/merge.h"
#include "seed_practice.h"
#include "test_support/environment.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"
#include "tlvdb32.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kBirthdayCardId = 1;  // the first sample letter practice-seed adds
constexpr size_t kLetters = 10000;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The run of the Birthday Card over every birthday of the year; its seconds, or a negative value.
double RunSeconds(const fs::path &exported, int32_t &written) {
    const testsupport::ScopedEnvironment exportFolder("TOLVANE_EXPORT", exported.u8string());
    LetterDefinition letter{};
    const RecordKey key = IdKey(kBirthdayCardId);
    if (DBL_StartSession() != 0) return -1;
    double seconds = -1;
    if (DB_ReadByKeyOpened(nullptr, 0, kLetterDefinitionDescriptor, kLetterIdIndex, key.data(), key.length, letter,
                           nullptr) == 0) {
        LetterCriteria &c = letter.criteria;
        c.birthdayRange[kBirthdayFromMonth].set(1);
        c.birthdayRange[kBirthdayFromDay].set(1);
        c.birthdayRange[kBirthdayToMonth].set(12);
        c.birthdayRange[kBirthdayToDay].set(31);
        SilentProgress progress;
        SetProgressDisplay(&progress);
        LetterRunContext context;
        const auto start = Clock::now();
        const int16_t result = RunLetterQuery(nullptr, nullptr, letter, context);
        seconds = SecondsSince(start);
        SetProgressDisplay(nullptr);
        written = context.writtenCount;
        if (result != 1) seconds = -1;
    }
    DBL_EndSession();
    return seconds;
}

// The header and the first `letters` lines of a data file, as a file of their own.
bool KeepFirstLetters(const fs::path &from, const fs::path &to, size_t letters) {
    std::string bytes;
    if (!rtfmerge::ReadWholeFile(from.string(), bytes)) return false;
    size_t end = 0;
    for (size_t line = 0; line <= letters; ++line) {
        end = bytes.find('\n', end);
        if (end == std::string::npos) return false;
        ++end;
    }
    std::string problem;
    return !rtfmerge::WriteNewFile(to.parent_path().string(), to.filename().string(), std::string_view(bytes).substr(0, end),
                                   problem)
                .empty();
}

}  // namespace

int main(int argc, char **argv) {
    const int32_t patients = argc > 1 ? std::atoi(argv[1]) : 13000;
    const testsupport::ScratchFolder scratch("letters-merge-bench");
    const fs::path base = fs::u8path(scratch.path()), database = base / "practice", exported = base / "export";
    fs::create_directories(exported);
    seed::SeedOptions options;
    options.patients = patients;
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice(database.string(), options, summary, error)) {
        std::fprintf(stderr, "merge_bench: %s\n", error.c_str());
        return 1;
    }
    TLV_SetMessageHook([](int16_t, const char *, uint32_t, void *) -> int16_t { return TLV_ANSWER_CANCEL; }, nullptr);
    if (TDB_InitDataBase(database.string().c_str()) != TDB_INIT_READY) return 1;

    int32_t written = 0;
    const double run = RunSeconds(exported, written);
    if (run < 0 || size_t(written) < kLetters) {
        std::fprintf(stderr, "merge_bench: the run wrote %d letters, fewer than %zu\n", int(written), kLetters);
        return 1;
    }
    const fs::path data = base / "bday10000.out";
    if (!KeepFirstLetters(exported / "bday.out", data, kLetters)) return 1;

    const std::string templatePath = (fs::path(SOURCE_DIR) / "samples" / "templates" / "birthday.rtf").string();
    double merge = 1e9;
    uintmax_t bytes = 0;
    for (int round = 0; round < 3; ++round) {
        const std::time_t now = std::time(nullptr);
        const auto start = Clock::now();
        const rtfmerge::MergeOutcome outcome =
            rtfmerge::MergeFiles(templatePath, data.string(), (base / "merged").string(), *std::localtime(&now));
        const double seconds = SecondsSince(start);
        if (!outcome.merged || outcome.summary.letters != kLetters) {
            std::fprintf(stderr, "merge_bench: %s\n", outcome.problem.c_str());
            return 1;
        }
        merge = std::min(merge, seconds);
        bytes = fs::file_size(outcome.documentPath);
        fs::remove(outcome.documentPath);
    }
    const double runFor10000 = run / written * double(kLetters);
    std::printf("%d patients: the run wrote %d Birthday lines in %.1f ms (%.1f ms for 10,000 lines)\n", int(patients),
                int(written), run * 1000, runFor10000 * 1000);
    std::printf("merging 10,000 letters into birthday.rtf: %.1f ms (fastest of 3), %.1f MB written, %.0f letters/s, "
                "%.2f x the run's time for as many lines\n",
                merge * 1000, double(bytes) / 1e6, double(kLetters) / merge, merge / runFor10000);
    const bool met = merge <= runFor10000;
    std::printf("goal (merge no slower than writing the data file): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
