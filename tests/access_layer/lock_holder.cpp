// A second station for the access layer's tests: opens the practice database in a session of its
// own, holds a patient record under lock mode 2 (or a file opened exclusively), says so by writing
// the "held" marker file, and lets go when the "release" marker file appears.
//
//   access_layer_lock_holder <database folder> record <patient id> <held marker> <release marker>
//   access_layer_lock_holder <database folder> exclusive <data file> <held marker> <release marker>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tlvdb32.h"

namespace {

bool Exists(const std::string &path) { return std::ifstream(path).good(); }

int Fail(const char *what, TDB_HANDLE session) {
    std::fprintf(stderr, "lock holder: %s failed (result %d, error %d)\n", what, TDB_GetLastResultNum(session),
                 TDB_GetLastErrorNum(session));
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s folder record|exclusive number held-marker release-marker\n", argv[0]);
        return 1;
    }
    const std::string mode = argv[2];
    const int32_t number = std::atoi(argv[3]);
    if (TDB_InitDataBase(argv[1]) != TDB_INIT_READY) return 3;
    const TDB_HANDLE session = TDB_StartSession(1);
    if (!session) return 4;

    TDB_HANDLE file = 0;
    if (mode == "record") {
        file = TDB_OpenFile(session, 18);
        if (!file) return Fail("open", session);
        std::vector<unsigned char> record(TDB_GetRecLength(18) > 0 ? TDB_GetRecLength(18) : 558);
        if (!TDB_LKISAM(session, TDB_LOCK_READ) && TDB_GetLastResultNum(session)) return Fail("lock mode", session);
        if (!TDB_FindRecEx(file, 19, &number, 4, record.data(), static_cast<int32_t>(record.size())))
            return Fail("find", session);
    } else if (mode == "exclusive") {
        file = TDB_OpenFileExclusive(session, static_cast<int16_t>(number));
        if (!file) return Fail("exclusive open", session);
    } else {
        return 1;
    }

    std::ofstream(argv[4]) << "held";
    // A test that died leaves no holder behind for long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!Exists(argv[5]) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    TDB_LKISAM(session, TDB_LOCK_FREE);
    TDB_CloseFile(file);
    TDB_EndSession(session);
    return 0;
}
