// A second station for the database library's tests (see support.h for the commands). It uses
// nothing but the library, in a session of its own, as another program of the practice would.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tlvdb32.h"

namespace {

int Fail(const char *what, TDB_HANDLE session) {
    std::fprintf(stderr, "helper: %s failed (error %d)\n", what, TDB_GetLastErrorNum(session));
    return 2;
}

// Says "ready" and waits to be killed (at most two minutes, so that a dead test leaves nothing).
int Ready(const std::string &marker) {
    std::ofstream(marker) << "ready";
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}

std::vector<unsigned char> JournalEntry(int32_t patient) {
    std::vector<unsigned char> record(163, 0);
    for (int i = 0; i < 4; ++i) record[18 + i] = static_cast<unsigned char>(uint32_t(patient) >> (8 * i));
    return record;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s hold|batch|add folder ...\n", argv[0]);
        return 1;
    }
    const std::string command = argv[1];
    if (TDB_InitDataBase(argv[2]) != TDB_INIT_READY) {
        std::fprintf(stderr, "helper: %s\n", TDB_InitFailureText());
        return 3;
    }
    const TDB_HANDLE session = TDB_StartSession(1);
    if (!session) return 4;

    if (command == "hold" && argc == 6) {
        const int16_t fileNumber = static_cast<int16_t>(std::atoi(argv[3]));
        const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
        std::vector<unsigned char> record(static_cast<size_t>(TDB_GetRecLength(fileNumber)));
        if (!file || !TDB_LKISAM(session, TDB_LOCK_READ)) return Fail("open", session);
        if (!TDB_ReadRecEx(file, std::atoi(argv[4]), record.data(), static_cast<int32_t>(record.size())))
            return Fail("read", session);
        return Ready(argv[5]);
    }
    const int count = std::atoi(argv[3]);
    const TDB_HANDLE journal = TDB_OpenFile(session, 149);
    if (!journal) return Fail("open", session);
    if (command == "batch" && argc == 5) {
        TDB_StartLocking(session);
        for (int i = 0; i < count; ++i) {
            std::vector<unsigned char> record = JournalEntry(9000 + i);
            if (!TDB_AddRec(journal, record.data())) return Fail("add", session);
        }
        return Ready(argv[4]);
    }
    if (command == "add" && argc == 4) {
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
