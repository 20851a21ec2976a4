// station-saver: another station of the practice that saves a record every 100 ms (a rewrite of
// one letter definition, as an editing screen saves it) while something else runs, and reports
// how long its saves had to wait.
//
//   station-saver <database folder> <stop file>
//
// It saves until the stop file exists, then prints the number of saves, the refused ones (the
// library gave up waiting) and the longest save in milliseconds.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "tlvdb32.h"

namespace {

constexpr int16_t kLetterFile = 77;
constexpr int16_t kLetterIdIndex = 78;

bool Exists(const char *path) { return std::ifstream(path).good(); }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: station-saver <database folder> <stop file>\n");
        return 2;
    }
    if (TDB_InitDataBase(argv[1]) != TDB_INIT_READY) {
        std::fprintf(stderr, "station-saver: %s\n", TDB_InitFailureText());
        return 1;
    }
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE letters = session ? TDB_OpenFile(session, kLetterFile) : 0;
    std::vector<unsigned char> record(size_t(TDB_GetRecLength(kLetterFile)));
    int32_t id = 1;
    if (!letters || !TDB_FindRec(letters, kLetterIdIndex, &id, record.data())) {
        std::fprintf(stderr, "station-saver: letter definition 1 cannot be read (error %d)\n",
                     TDB_GetLastErrorNum(session));
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    int saves = 0, refused = 0;
    double longestMs = 0;
    auto next = Clock::now();
    while (!Exists(argv[2])) {
        const auto start = Clock::now();
        const bool saved = TDB_FindRec(letters, kLetterIdIndex, &id, record.data()) && TDB_WriteRec(letters, record.data());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++saves;
        if (!saved) ++refused;
        if (ms > longestMs) longestMs = ms;
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
    }
    std::printf("saves: %d\nrefused: %d\nlongest save: %.1f ms\n", saves, refused, longestMs);
    TDB_EndSession(session);
    return 0;
}
