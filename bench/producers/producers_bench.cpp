// producers_bench [PATIENTS] [RUNS]: seeds a demo practice of PATIENTS patients (default 10,000)
// in a fresh folder under the temporary folder, adds a letter that selects every merge field and
// has no filter (what a quick letter with every field writes, for every patient), and times
// letters-batch running it RUNS times (default 5): one line per patient through every field
// producer. Prints each run and the fastest and middle ones; exits 1 when a run failed or the
// fastest took longer than the goal (2 s for 10,000 patients, in proportion for others). The
// fastest run is the program's own time: on a shared machine the others also measure the
// neighbours.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "mergefile/merge_field_names.h"
#include "seed_practice.h"
#include "test_support/environment.h"
#include "test_support/scratch_folder.h"
#include "tlvdb32.h"

namespace fs = std::filesystem;

namespace {

constexpr double kGoalSecondsPer10k = 2.0;
constexpr int16_t kMiscCategory = 7;

// The every-field letter, added beside the demo practice's own; its identifier.
int32_t AddEveryFieldLetter() {
    LetterDefinition letter{};
    letter.category.set(kMiscCategory);
    letter.criteria.letterName.set("Every Field");
    letter.headerLetterName.set("Every Field");
    letter.criteria.dataFileName.set("every.out");
    letter.headerDataFileName.set("every.out");
    letter.criteria.templateName.set("news.rtf");
    for (int field = 0; field <= kMaxMergeField; ++field)
        if (MergeFieldName(field)[0] != '\0') SelectField(letter.criteria, field);
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
    const bool added = file != 0 && TDB_AddRecEx(file, &letter, sizeof letter) != 0;
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return added ? letter.letterId.get() : 0;
}

// The processor time the finished child processes used: on a busy machine it says what the run
// costs better than the clock does.
double ChildrenCpuSeconds() {
#if defined(_WIN32)
    return 0.0;
#else
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#endif
}

size_t CountLines(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

}  // namespace

int main(int argc, char **argv) {
    const int32_t patients = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (patients < 1 || runs < 1) {
        std::fprintf(stderr, "usage: producers_bench [PATIENTS] [RUNS]\n");
        return 2;
    }
    const testsupport::ScratchFolder scratch("letters-producers-bench");
    const fs::path base = fs::u8path(scratch.path());
    const fs::path database = base / "practice", exported = base / "export";
    fs::create_directories(exported);

    seed::SeedOptions options;
    options.patients = patients;
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice(database.string(), options, summary, error)) {
        std::fprintf(stderr, "producers_bench: %s\n", error.c_str());
        return 1;
    }
    const int32_t letterId = AddEveryFieldLetter();
    if (letterId == 0) {
        std::fprintf(stderr, "producers_bench: the every-field letter could not be added\n");
        return 1;
    }

    // letters-batch lies beside this program; the practice is seen as of the day it was made.
    const testsupport::ScopedEnvironment today("TOLVANE_TODAY", "2025-06-02");
#if defined(_WIN32)
    const fs::path tool = fs::path(argv[0]).parent_path() / "letters-batch.exe";
#else
    const fs::path tool = fs::path(argv[0]).parent_path() / "letters-batch";
#endif
    const std::string command = "\"" + tool.string() + "\" --data \"" + database.string() +
                                "\" --letter " + std::to_string(letterId) + " --export \"" + exported.string() +
                                "\" > \"" + (base / "batch.log").string() + "\" 2>&1";
#if defined(_WIN32)
    const std::string shown = "\"" + command + "\"";  // cmd takes the outer quotes off again
#else
    const std::string &shown = command;
#endif
    const fs::path written = exported / "every.out";
    const double goal = kGoalSecondsPer10k * patients / 10000.0;
    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        const double cpuBefore = ChildrenCpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        const int status = std::system(shown.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double cpu = ChildrenCpuSeconds() - cpuBefore;
        if (status != 0) {
            std::fprintf(stderr, "producers_bench: letters-batch failed; see %s\n", (base / "batch.log").string().c_str());
            return 1;
        }
        const size_t lines = CountLines(written);
        std::printf("run %d: letters-batch, every field, %d patients: %zu lines (header included), %.1f MB, %.2f s "
                    "(%.0f lines/s, %.2f s of processor time)\n",
                    run, int(patients), lines, double(fs::file_size(written)) / 1e6, seconds, lines / seconds, cpu);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    const double fastest = times.front();
    std::printf("fastest %.2f s, middle %.2f s; goal %.2f s\n", fastest, times[times.size() / 2], goal);
    return fastest <= goal ? 0 : 1;
}
