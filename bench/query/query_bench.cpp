// query_bench [PATIENTS...]: the speed of a letter run as letters-batch makes it.
//
// For each size (default 10,000 and 100,000 patients) a demo practice is seeded in a fresh folder
// under the temporary folder and a Birthday letter is added: one birth month (June), the address
// and provider fields. Timed: a bare walk of index 20 over the patient file (the least any run
// over every patient costs), then letters-batch running the letter, as a user would start it;
// natively /usr/bin/time gives the tool's peak memory.
//
// Goals: natively under 1 s for 100,000 patients; at most 3 times the bare walk of the same
// practice; from 10,000 to 100,000 patients at most 12 times longer; peak memory under 64 MB.
// Under Wine the figures are printed for comparison with the native ones (goal: at most twice).
// Exit status 1 when a run fails or a goal is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "seed_practice.h"
#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/scratch_folder.h"
#include "tlv32.h"
#include "tlvdb32.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds100k = 1.0;
constexpr double kGoalWalkRatio = 3.0;
constexpr double kGoalGrowth = 12.0;
constexpr double kGoalPeakMegabytes = 64.0;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// "Bench Birthday": birthdays in June, with the address and provider fields; its identifier.
int32_t AddBirthdayLetter() {
    LetterDefinition letter{};
    letter.category.set(kCategoryBirthday);
    letter.headerLetterName.set("Bench Birthday");
    letter.headerDataFileName.set("benchbd.out");
    LetterCriteria &c = letter.criteria;
    c.letterName.set("Bench Birthday");
    c.dataFileName.set("benchbd.out");
    c.templateName.set("birthday.rtf");
    c.birthdayRange[kBirthdayFromMonth].set(6);
    c.birthdayRange[kBirthdayToMonth].set(6);
    c.birthdayFlags = 1;
    c.privacyMode = 2;
    for (int field : {0, 1, 2, 30, 31, 32, 33, 70, 71}) SelectField(c, field);  // names, address, provider
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
    const bool added = file != 0 && TDB_AddRecEx(file, &letter, sizeof letter) != 0;
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return added ? letter.letterId.get() : 0;
}

// The fastest of three walks of the whole name order in a session of its own; the records seen.
double BareWalkSeconds(int32_t &records) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const TDB_HANDLE session = TDB_StartSession(1);
        const TDB_HANDLE file = session ? TDB_OpenFile(session, kPatientFile) : 0;
        PatientRecord patient{};
        const auto start = Clock::now();
        records = 0;
        for (int16_t found = file ? TDB_FirstRecEx(file, kPatientNameIndex, &patient, sizeof patient) : 0; found;
             found = TDB_NextRecEx(file, kPatientNameIndex, &patient, sizeof patient))
            ++records;
        best = std::min(best, SecondsSince(start));
        if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
    }
    return best;
}

// The parts of letters-batch's time in this process: opening the database (TDB_InitDataBase) and
// the run itself (RunLetterQuery), each once.
void InProcessSeconds(const fs::path &database, const fs::path &exported, int32_t letterId, double &open,
                      double &run) {
    const testsupport::ScopedEnvironment exportFolder("TOLVANE_EXPORT", exported.u8string());
    auto start = Clock::now();
    TDB_InitDataBase(database.string().c_str());
    open = SecondsSince(start);
    LetterDefinition letter{};
    const RecordKey key = IdKey(letterId);
    SilentProgress progress;
    SetProgressDisplay(&progress);
    testsupport::MessageCapture nobodyAnswers;
    nobodyAnswers.answer = [](const testsupport::CapturedMessage &) -> int16_t { return TLV_ANSWER_CANCEL; };
    run = 0;
    if (DBL_StartSession() == 0 &&
        DB_ReadByKeyOpened(nullptr, 0, kLetterDefinitionDescriptor, kLetterIdIndex, key.data(), key.length, letter, nullptr) == 0) {
        LetterRunContext context;
        start = Clock::now();
        RunLetterQuery(nullptr, nullptr, letter, context);
        run = SecondsSince(start);
    }
    DBL_EndSession();
    SetProgressDisplay(nullptr);
}

size_t CountLines(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// Peak resident memory in MB from /usr/bin/time -v's report, 0 when there is none.
double PeakMegabytes(const fs::path &report) {
    std::ifstream in(report);
    const std::string marker = "Maximum resident set size (kbytes):";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(marker);
        if (at != std::string::npos) return std::atof(line.c_str() + at + marker.size()) / 1024.0;
    }
    return 0;
}

struct Figures {
    int32_t patients = 0;
    double walk = 0;
    double open = 0;  // in this process: TDB_InitDataBase
    double run = 0;   // in this process: RunLetterQuery
    double batch = 0;
    double peak = 0;
    size_t lines = 0;
    bool ran = false;
};

Figures Measure(const fs::path &programFolder, int32_t patients) {
    Figures figures;
    figures.patients = patients;
    const testsupport::ScratchFolder scratch("letters-query-bench");
    const fs::path base = fs::u8path(scratch.path());
    const fs::path database = base / "practice", exported = base / "export";
    fs::create_directories(exported);
    fs::create_directories(base / "export-in-process");

    seed::SeedOptions options;
    options.patients = patients;
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice(database.string(), options, summary, error)) {
        std::fprintf(stderr, "query_bench: %s\n", error.c_str());
        return figures;
    }
    const int32_t letterId = AddBirthdayLetter();
    int32_t walked = 0;
    figures.walk = BareWalkSeconds(walked);

#if defined(_WIN32)
    const std::string tool = (programFolder / "letters-batch.exe").string();
    const std::string timer;
#else
    const std::string tool = (programFolder / "letters-batch").string();
    const bool haveTimer = fs::exists("/usr/bin/time");
    const std::string timer = haveTimer ? "/usr/bin/time -v -o \"" + (base / "time.txt").string() + "\" " : "";
#endif
    std::string command = timer + "\"" + tool + "\" --data \"" + database.string() + "\" --letter " +
                          std::to_string(letterId) + " --export \"" + exported.string() + "\" > \"" +
                          (base / "batch.log").string() + "\" 2>&1";
#if defined(_WIN32)
    command = "\"" + command + "\"";  // cmd takes the outer quotes off again
#endif
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    figures.batch = SecondsSince(start);
    figures.ran = status == 0 && letterId != 0;
    figures.lines = CountLines(exported / "benchbd.out");
    figures.peak = PeakMegabytes(base / "time.txt");
    InProcessSeconds(database, base / "export-in-process", letterId, figures.open, figures.run);
    std::printf("%7d patients: bare walk of index 20 %6.1f ms (%d records); letters-batch %6.1f ms, %zu lines "
                "(header included), %.2f x the walk%s",
                int(patients), figures.walk * 1000, int(walked), figures.batch * 1000, figures.lines,
                figures.batch / figures.walk, figures.ran ? "" : " (FAILED, see batch.log)");
    if (figures.peak > 0) std::printf(", peak %.1f MB", figures.peak);
    std::printf("\n         of which, measured in this process: opening the database %6.1f ms, the run %6.1f ms "
                "(%.2f x the walk)\n",
                figures.open * 1000, figures.run * 1000, figures.run / figures.walk);
    return figures;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<int32_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000};
    for (int32_t size : sizes)
        if (size < 1) {
            std::fprintf(stderr, "usage: query_bench [PATIENTS...]\n");
            return 2;
        }
    // The practice is seen as of the day it was made, so that its dates mean what the seed meant.
    const testsupport::ScopedEnvironment today("TOLVANE_TODAY", "2025-06-02");
    const fs::path programFolder = fs::absolute(fs::path(argv[0])).parent_path();

    bool met = true;
    std::vector<Figures> all;
    for (int32_t size : sizes) {
        all.push_back(Measure(programFolder, size));
        const Figures &f = all.back();
        met = met && f.ran && f.batch <= kGoalWalkRatio * f.walk;
        if (f.peak > 0) met = met && f.peak < kGoalPeakMegabytes;
#if !defined(_WIN32)
        if (f.patients == 100000) met = met && f.batch < kGoalSeconds100k;
#endif
    }
    if (all.size() >= 2 && all.front().batch > 0) {
        const double growth = all.back().batch / all.front().batch;
        std::printf("growth from %d to %d patients: %.2f x (goal at most %.0f x)\n", int(all.front().patients),
                    int(all.back().patients), growth, kGoalGrowth);
        met = met && growth <= kGoalGrowth;
    }
    std::printf("goals: natively under %.0f s for 100,000 patients, at most %.0f x the bare walk, peak under "
                "%.0f MB: %s\n",
                kGoalSeconds100k, kGoalWalkRatio, kGoalPeakMegabytes, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
