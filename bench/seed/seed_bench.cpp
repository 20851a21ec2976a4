// seed_bench [PATIENTS] [--twice]: times practice-seed's engine on a practice of PATIENTS patients
// (default 100,000) in a fresh folder under the temporary folder, and with --twice seeds it again
// and compares the two database files byte for byte. Prints the figures; exits 1 when the seed
// took longer than the goal (30 s for 100,000 patients, in proportion for other sizes) or the two
// files differ.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "seed_practice.h"
#include "test_support/scratch_folder.h"

namespace {

constexpr double kGoalSecondsPer100k = 30.0;

std::string ReadAll(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SeedOnce(const std::filesystem::path &folder, int32_t patients, double &seconds) {
    seed::SeedOptions options;
    options.patients = patients;
    seed::SeedSummary summary;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    const bool ok = seed::SeedPractice(folder.string(), options, summary, error);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ok) {
        std::fprintf(stderr, "seed_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("%d patients, %d records: %.2f s (%.0f records/s), %.1f MB\n", int(summary.patients),
                int(summary.records), seconds, summary.records / seconds,
                double(std::filesystem::file_size(folder / "practice.tdb")) / 1e6);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int32_t patients = 100000;
    bool twice = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--twice") == 0) twice = true;
        else patients = std::atoi(argv[i]);
    }
    if (patients < 1) {
        std::fprintf(stderr, "usage: seed_bench [PATIENTS] [--twice]\n");
        return 2;
    }
    const testsupport::ScratchFolder scratch("letters-seed-bench");
    const std::filesystem::path base = std::filesystem::u8path(scratch.path());
    double seconds = 0, again = 0;
    bool ok = SeedOnce(base / "first", patients, seconds);
    if (ok && twice) {
        ok = SeedOnce(base / "second", patients, again);
        const bool same = ok && ReadAll(base / "first" / "practice.tdb") == ReadAll(base / "second" / "practice.tdb");
        std::printf("the two database files are %s\n", same ? "identical" : "DIFFERENT");
        ok = ok && same;
    }
    const double goal = kGoalSecondsPer100k * patients / 100000.0;
    std::printf("goal: under %.1f s: %s\n", goal, seconds < goal ? "met" : "MISSED");
    return ok && seconds < goal ? 0 : 1;
}
