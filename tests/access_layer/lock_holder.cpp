// A second station for the access layer's tests: opens the practice database in a session of its
// own, holds a patient record under lock mode 2 (or a file opened exclusively), says so by writing
// the ready marker, and lets go when the release marker appears (station_side.h).
//
//   access_layer_lock_holder <database folder> record <patient id> <ready marker> <release marker>
//   access_layer_lock_holder <database folder> exclusive <data file> <ready marker> <release marker>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_support/station_side.h"
#include "tlvdb32.h"

namespace {

int Fail(const char *what, TDB_HANDLE session) {
    std::fprintf(stderr, "lock holder: %s failed (result %d, error %d)\n", what, TDB_GetLastResultNum(session),
                 TDB_GetLastErrorNum(session));
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    const testsupport::StationSide station(argc, argv);
    if (!station.valid() || testsupport::StationSide::Arguments(argc) != 4) {
        std::fprintf(stderr, "usage: %s folder record|exclusive number ready-marker release-marker\n", argv[0]);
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

    station.HoldUntilReleased();

    TDB_LKISAM(session, TDB_LOCK_FREE);
    TDB_CloseFile(file);
    TDB_EndSession(session);
    return 0;
}
