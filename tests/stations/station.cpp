// One station of the many-stations test (stations_test.cpp): it saves the shared letter definition
// as an editing screen does (read under lock mode 2, rewrite, free the locks), adds a definition of
// its own, and journals a letter run (a batch of entries, each with its note written by a session
// started inside the batch, as the note library does), round after round.
//
//   station <location> <station number> <rounds> <go file> <result file> <ready> <release>
//
// It says ready once it has its session, starts when the go file exists, and writes its counts to
// the result file: saves, definitions added, journal entries written, refusals (42) and other
// errors, with the error numbers met.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tlvdb32.h"

namespace {

constexpr int16_t kLetters = 77, kLetterId = 78, kJournal = 149, kNotes = 44;
constexpr size_t kSaveCounter = 1000;  // where the shared definition counts its saves
constexpr int kEntriesPerRun = 5;
constexpr int kBatchAttempts = 50;

using Bytes = std::vector<unsigned char>;

void PutInt32(Bytes &record, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) record[at + i] = (unsigned char)(uint32_t(value) >> (8 * i));
}
int32_t GetInt32(const Bytes &record, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(record[at + i]) << (8 * i);
    return int32_t(v);
}

struct Counts {
    int saves = 0, added = 0, entries = 0, refused = 0, errors = 0;
    std::map<int, int> errorNumbers;
    void Met(int error) {
        if (error == TDB_ERR_LOCKED) ++refused;
        else { ++errors; ++errorNumbers[error]; }
    }
};

bool Exists(const std::string &path) { return std::ifstream(path).good(); }

void SaveShared(TDB_HANDLE session, TDB_HANDLE letters, Counts &counts) {
    Bytes record(size_t(TDB_GetRecLength(kLetters)));
    int32_t id = 1;
    TDB_LKISAM(session, TDB_LOCK_READ);
    if (TDB_FindRec(letters, kLetterId, &id, record.data())) {
        PutInt32(record, kSaveCounter, GetInt32(record, kSaveCounter) + 1);
        if (TDB_WriteRec(letters, record.data())) ++counts.saves;
        else counts.Met(TDB_GetLastErrorNum(session));
    } else {
        counts.Met(TDB_GetLastErrorNum(session));
    }
    TDB_LKISAM(session, TDB_LOCK_FREE);
}

void AddOwn(TDB_HANDLE session, TDB_HANDLE letters, int station, int round, Counts &counts) {
    Bytes record(size_t(TDB_GetRecLength(kLetters)), 0);
    record[8] = 8;
    const std::string name = "Station " + std::to_string(station) + " round " + std::to_string(round);
    std::memcpy(&record[94], name.data(), name.size());
    if (TDB_AddRec(letters, record.data())) ++counts.added;
    else counts.Met(TDB_GetLastErrorNum(session));
}

// The note of a journal entry, written by a session of its own started inside the batch.
bool WriteNote(int32_t entryId, int station) {
    const TDB_HANDLE notes = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(notes, kNotes);
    const std::string text = "Letter run note of station " + std::to_string(station);
    Bytes note(40 + text.size(), 0);
    note[0] = 49;  // the kind byte of a journal entry's note
    PutInt32(note, 1, entryId);
    std::memcpy(&note[10], text.data(), text.size());
    const bool written = file && TDB_AddRecEx(file, note.data(), int32_t(note.size()));
    TDB_EndSession(notes);
    return written;
}

// One letter run's journal: every entry with its note, in one batch, tried again whole after 42.
void JournalRun(TDB_HANDLE session, TDB_HANDLE journal, int station, int round, Counts &counts) {
    for (int attempt = 0; attempt < kBatchAttempts; ++attempt) {
        TDB_StartLocking(session);
        bool whole = true;
        for (int k = 0; k < kEntriesPerRun && whole; ++k) {
            Bytes entry(163, 0);
            PutInt32(entry, 10, 20260101 + round);
            PutInt32(entry, 14, k);
            PutInt32(entry, 18, station * 1000 + round);
            std::memcpy(&entry[46], "Letter", 6);
            whole = TDB_AddRec(journal, entry.data()) && WriteNote(GetInt32(entry, 2), station);
        }
        if (TDB_StopLocking(session) && whole) {
            counts.entries += kEntriesPerRun;
            return;
        }
        const int error = TDB_GetLastErrorNum(session);
        counts.Met(error ? error : TDB_ERR_IO);
        if (error != TDB_ERR_LOCKED) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + station % 7));
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: station LOCATION NUMBER ROUNDS GO RESULT READY RELEASE\n");
        return 2;
    }
    const int station = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
    const std::string go = argv[4], result = argv[5], ready = argv[6];
    if (TDB_InitDataBase(argv[1]) != TDB_INIT_READY) {
        std::fprintf(stderr, "station %d: %s\n", station, TDB_InitFailureText());
        return 3;
    }
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE letters = TDB_OpenFile(session, kLetters), journal = TDB_OpenFile(session, kJournal);
    if (!letters || !journal) return 4;
    std::ofstream(ready) << "ready";
    while (!Exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(2));

    Counts counts;
    for (int round = 0; round < rounds; ++round) {
        SaveShared(session, letters, counts);
        AddOwn(session, letters, station, round, counts);
        JournalRun(session, journal, station, round, counts);
    }
    TDB_EndSession(session);
    std::ofstream out(result);
    out << counts.saves << ' ' << counts.added << ' ' << counts.entries << ' ' << counts.refused << ' '
        << counts.errors;
    for (const auto &error : counts.errorNumbers) out << ' ' << error.first << 'x' << error.second;
    out << '\n';
    return 0;
}
