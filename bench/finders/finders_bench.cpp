// finders_bench [PATIENTS]: the patient finder's database work after each typed character.
//
// A demo practice of PATIENTS patients (default 100,000, practice-seed --seed 1) is seeded in a
// fresh folder under the temporary folder. For every 500th patient in name order, the texts a
// person types to find them are typed a character at a time in each search mode (last name as
// "Last, First", first name as "First Last", home phone, chart number, social security number)
// and the window is refilled after each character, as the finder does, with the patient and
// address files open for the finder's life. Timed: each refill, the best of three; the table gives
// the mean, the 99th percentile and the worst per mode (and of the first of the three refills
// alone), and the page moves down and up. The goal is checked on the best of three.
//
// Goal: each refill under 20 ms natively; exit status 1 when the worst refill of any mode misses
// it. Measured here (100,000 patients, release builds, best of three): a refill takes 0.015 to
// 0.05 ms on average and 0.17 ms at worst natively, 0.03 to 0.07 ms and 0.13 ms at worst under
// Wine; the first of the three takes at worst 0.4 ms natively and 6 ms under Wine (a neighbour's
// load on the shared machine included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "finders/patient_search.h"
#include "seed_practice.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoalMilliseconds = 20.0;
constexpr int kEveryNthPatient = 500;
constexpr int kRepeats = 3;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Mode {
    const char *name;
    int16_t mode;
    std::string (*typed)(const PatientRecord &, const std::string &homePhone);
};

const Mode kModes[] = {
    {"last name", finders::kByLastName,
     [](const PatientRecord &p, const std::string &) { return p.lastName.str() + ", " + p.firstName.str(); }},
    {"first name", finders::kByFirstName,
     [](const PatientRecord &p, const std::string &) { return p.firstName.str() + " " + p.lastName.str(); }},
    {"home phone", finders::kByHomePhone, [](const PatientRecord &, const std::string &phone) { return phone; }},
    {"chart", finders::kByChart, [](const PatientRecord &p, const std::string &) { return p.chartNumber.str(); }},
    {"social security", finders::kBySocialSecurity,
     [](const PatientRecord &p, const std::string &) { return p.socialSecurityNumber.str(); }},
};

// Every nth patient in name order, with the home phone of their address.
std::vector<std::pair<PatientRecord, std::string>> SamplePatients() {
    std::vector<std::pair<PatientRecord, std::string>> sample;
    PatientRecord patient{};
    int count = 0;
    for (int16_t result = DBL_FirstRec(kPatientNameIndex, patient); result == 0;
         result = DBL_NextRec(kPatientNameIndex, patient))
        if (count++ % kEveryNthPatient == 0) sample.push_back({patient, {}});
    for (auto &entry : sample) entry.second = finders::HomePhoneOfAddress(entry.first.addressId.get());
    return sample;
}

struct Figures {
    double mean = 0, p99 = 0, worst = 0;
    size_t count = 0;
};

Figures Summarise(std::vector<double> times) {
    Figures figures;
    if (times.empty()) return figures;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    figures.count = times.size();
    figures.mean = sum / double(times.size());
    figures.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    figures.worst = times.back();
    return figures;
}

void Print(const char *what, const Figures &figures) {
    std::printf("%-22s %7zu  %8.3f  %8.3f  %8.3f\n", what, figures.count, figures.mean, figures.p99, figures.worst);
}

}  // namespace

int main(int argc, char **argv) {
    const int32_t patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const testsupport::ScratchFolder scratch("letters-finders-bench");
    const fs::path folder = fs::u8path(scratch.path());
    const testsupport::ScopedEnvironment today("TOLVANE_TODAY", "2025-06-02");
    const testsupport::ScopedEnvironment config("TOLVANE_CONFIG", scratch.path());
    seed::SeedOptions options;
    options.patients = patients;
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice((folder / "practice").string(), options, summary, error) || DBL_StartSession() != 0) {
        std::fprintf(stderr, "finders_bench: %s\n", error.c_str());
        return 1;
    }
    const testsupport::MessageCapture answeredOk;
    // The finder keeps both files open while it is shown.
    DB_OpenFile(kPatientDescriptor);
    DB_OpenFile(kAddressDescriptor);
    const auto sample = SamplePatients();
    std::printf("finders_bench: %d patients, %zu sampled, times in ms\n", patients, sample.size());
    std::printf("%-22s %7s  %8s  %8s  %8s\n", "refill after a key", "refills", "mean", "p99", "worst");
    double worst = 0;
    for (const Mode &mode : kModes) {
        finders::PatientSearch search = finders::ReadPatientSearch();
        search.mode = mode.mode;
        std::vector<double> times, firstTimes, pages;
        for (const auto &entry : sample) {
            const std::string text = mode.typed(entry.first, entry.second);
            std::vector<finders::WindowLine> last;
            for (size_t length = 1; length <= text.size(); ++length) {
                // The best of three refills, so that a neighbour's load on a shared machine does
                // not count as the finder's.
                double best = 1e9;
                for (int repeat = 0; repeat < kRepeats; ++repeat) {
                    const Clock::time_point start = Clock::now();
                    finders::PatientWindow window = finders::FillPatientWindow(nullptr, search, text.substr(0, length));
                    const double taken = MillisecondsSince(start);
                    if (repeat == 0) firstTimes.push_back(taken);
                    best = std::min(best, taken);
                    if (window.failed) {
                        std::fprintf(stderr, "finders_bench: a refill failed\n");
                        return 1;
                    }
                    last = std::move(window.lines);
                }
                times.push_back(best);
            }
            const Clock::time_point start = Clock::now();
            finders::ScrollPatientWindow(nullptr, search, last, finders::ScrollDirection::Down, finders::kPageLines);
            finders::ScrollPatientWindow(nullptr, search, last, finders::ScrollDirection::Up, finders::kPageLines);
            pages.push_back(MillisecondsSince(start) / 2);
        }
        const Figures figures = Summarise(times);
        Print(mode.name, figures);
        Print((std::string(mode.name) + " first try").c_str(), Summarise(firstTimes));
        Print((std::string(mode.name) + " page move").c_str(), Summarise(pages));
        worst = std::max(worst, figures.worst);
    }
    DB_CloseFile(kAddressDescriptor);
    DB_CloseFile(kPatientDescriptor);
    DBL_EndSession();
    const bool met = worst < kGoalMilliseconds;
    std::printf("goal: every refill under %.0f ms: %s (worst %.3f ms)\n", kGoalMilliseconds, met ? "met" : "MISSED", worst);
    return met ? 0 : 1;
}
