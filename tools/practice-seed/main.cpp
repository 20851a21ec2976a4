// practice-seed: builds a demo practice database.
//
//   practice-seed --patients N --out DB [--seed S] [--today YYYY-MM-DD]
//
// The same options give the same database, byte for byte. DB is a folder (made when missing)
// that must not hold a practice database yet.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture_values.h"
#include "seed_practice.h"

namespace {

// The exit codes of every tool: 0 done, 1 failed, 2 wrong use.
constexpr int kDone = 0, kFailed = 1, kWrongUse = 2;

void PrintUsage(std::FILE *to) {
    std::fprintf(to,
                 "usage: practice-seed --patients N --out DB [--seed S] [--today YYYY-MM-DD]\n"
                 "  N patients in families, with every related file filled; the same seed (default 1)\n"
                 "  and day (default 2025-06-02) give the same database byte for byte.\n");
}

// A null problem prints the usage text alone. The wrong-use exit code is returned so that main can
// leave in the same statement.
int Usage(const char *problem) {
    if (problem) std::fprintf(stderr, "practice-seed: %s\n", problem);
    PrintUsage(stderr);
    return kWrongUse;
}

// Takes decimal digits only: a sign, a space or an empty or missing text is refused. After a
// refusal `value` may hold the digits read so far, so callers must not use it.
bool ReadNumber(const char *text, uint64_t limit, uint64_t &value) {
    if (!text || !*text) return false;
    value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        // Tested before the multiplication, so the sum can neither pass the limit nor wrap. With
        // limit 5000000 and value 500000, a next digit 0 gives 500000 > 500000 and passes, while 1
        // gives 500000 > 499999 and is refused. The limit must be at least 9, or the subtraction
        // itself would wrap.
        if (value > (limit - uint64_t(*c - '0')) / 10) return false;
        value = value * 10 + uint64_t(*c - '0');
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    seed::SeedOptions options;
    std::string folder;
    bool patientsGiven = false;
    // Help is looked for in a pass of its own, so it wins over a mistake in an earlier option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return kDone;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char *option = argv[i];
        // Null when the option is the last argument; each branch below refuses that.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t number = 0;
        if (std::strcmp(option, "--patients") == 0) {
            if (!ReadNumber(value, 5000000, number) || number == 0) return Usage("--patients takes a number from 1 to 5000000");
            // The limit of 5000000 keeps this cast within int32_t.
            options.patients = int32_t(number);
            patientsGiven = true;
        } else if (std::strcmp(option, "--seed") == 0) {
            if (!ReadNumber(value, UINT64_MAX, number)) return Usage("--seed takes a whole number");
            options.seed = number;
        } else if (std::strcmp(option, "--out") == 0) {
            if (!value || !*value) return Usage("--out takes a database folder");
            folder = value;
        } else if (std::strcmp(option, "--today") == 0) {
            std::string problem;
            // A day that parses to 0 is refused too, not just text that fails to parse.
            if (!value || !fixture::ParseDate(value, options.today, problem) || options.today == 0)
                return Usage("--today takes a day written YYYY-MM-DD");
        } else {
            return Usage(("unknown option " + std::string(option)).c_str());
        }
        // Steps over the value just used. An option given twice keeps its last value.
        ++i;
    }
    if (!patientsGiven || folder.empty()) return Usage(nullptr);

    // A steady clock, so a change of the system time during the run cannot distort the seconds
    // shown.
    const auto started = std::chrono::steady_clock::now();
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice(folder, options, summary, error)) {
        std::fprintf(stderr, "practice-seed: %s\n", error.c_str());
        return kFailed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("practice-seed: %d patients in %d families, %d records in %s (%.1f s)\n", int(summary.patients),
                int(summary.families), int(summary.records), folder.c_str(), seconds);
    for (const auto &file : summary.recordsByFile) std::printf("  file %3d  %8d\n", int(file.first), int(file.second));
    return kDone;
}
