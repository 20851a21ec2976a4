// A second station for the database library's tests (see support.h for the commands; the last two
// arguments are the handshake's markers, station_side.h). It uses nothing but the library, in a
// session of its own, as another program of the practice would.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/station_side.h"
#include "tlvdb32.h"

namespace {

int Fail(const char *what, TDB_HANDLE session) {
    std::fprintf(stderr, "helper: %s failed (error %d)\n", what, TDB_GetLastErrorNum(session));
    return 2;
}

std::vector<unsigned char> JournalEntry(int32_t patient) {
    std::vector<unsigned char> record(163, 0);
    for (int i = 0; i < 4; ++i) record[18 + i] = static_cast<unsigned char>(uint32_t(patient) >> (8 * i));
    return record;
}

}  // namespace

int main(int argc, char **argv) {
    const testsupport::StationSide station(argc, argv);
    argc = testsupport::StationSide::Arguments(argc);
    if (!station.valid() || argc < 4) {
        std::fprintf(stderr, "usage: %s hold|batch|add folder ... ready-marker release-marker\n", argv[0]);
        return 1;
    }
    const std::string command = argv[1];
    if (TDB_InitDataBase(argv[2]) != TDB_INIT_READY) {
        std::fprintf(stderr, "helper: %s\n", TDB_InitFailureText());
        return 3;
    }
    const TDB_HANDLE session = TDB_StartSession(1);
    if (!session) return 4;

    if (command == "hold" && argc == 5) {
        const int16_t fileNumber = static_cast<int16_t>(std::atoi(argv[3]));
        const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
        std::vector<unsigned char> record(static_cast<size_t>(TDB_GetRecLength(fileNumber)));
        if (!file || !TDB_LKISAM(session, TDB_LOCK_READ)) return Fail("open", session);
        if (!TDB_ReadRecEx(file, std::atoi(argv[4]), record.data(), static_cast<int32_t>(record.size())))
            return Fail("read", session);
        station.HoldUntilReleased();
        return 0;
    }
    const int count = std::atoi(argv[3]);
    const TDB_HANDLE journal = TDB_OpenFile(session, 149);
    if (!journal) return Fail("open", session);
    if (command == "batch") {
        TDB_StartLocking(session);
        for (int i = 0; i < count; ++i) {
            std::vector<unsigned char> record = JournalEntry(9000 + i);
            if (!TDB_AddRec(journal, record.data())) return Fail("add", session);
        }
        station.HoldUntilReleased();
        return 0;
    }
    if (command == "add") {
        for (int i = 0; i < count; ++i) {
            std::vector<unsigned char> record = JournalEntry(7000 + i);
            if (!TDB_AddRec(journal, record.data())) return Fail("add", session);
        }
        TDB_CloseFile(journal);
        TDB_EndSession(session);
        return 0;
    }
    return 1;
}
