// Speed of the database library on a patient file of a large practice: 100,000 patients of 558
// bytes with realistic names.
//
//   tlvdb32_bench [FOLDER] [RECORDS]
//
// FOLDER (default: a new folder under the temporary folder, removed afterwards) receives the
// database; a PostgreSQL location (an empty database) measures the library on PostgreSQL. Measured: a walk of index 20 (name order) from first to last, the same walk as the
// query run makes it (position, SETCURI, next), and keyed finds on index 19 (patient identifier),
// each find timed alone. Goals: the walk at 500,000 records/s or more, a find's median under 10 us.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/records.h"
#include "test_support/scratch_folder.h"
#include "tlvdb32.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPatientLength = 558;

const char *const kLastNames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
    "Gomez", "Phillips", "Evans", "Turner", "Diaz", "Parker", "Cruz", "Edwards", "Collins", "Reyes",
    "Stewart", "Morris", "Morales", "Murphy", "Cook", "Rogers", "Gutierrez", "Ortiz", "Morgan", "Cooper",
    "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ramos", "Kim", "Cox", "Ward", "Richardson",
    "Watson", "Brooks", "Chavez", "Wood", "James", "Bennett", "Gray", "Mendoza", "Ruiz", "Hughes",
    "Price", "Alvarez", "Castillo", "Sanders", "Patel", "Myers", "Long", "Ross", "Foster", "Jimenez",
    "O'Brien", "McAllister", "Vanderbilt-Hughes", "St. Clair", "De la Cruz", "Abernathy", "Zimmerman"};
const char *const kFirstNames[] = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Christopher", "Karen",
    "Charles", "Lisa", "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Sandra", "Mark", "Margaret",
    "Donald", "Ashley", "Steven", "Kimberly", "Andrew", "Emily", "Paul", "Donna", "Joshua", "Michelle",
    "Kenneth", "Carol", "Kevin", "Amanda", "Brian", "Melissa", "George", "Deborah", "Timothy", "Stephanie",
    "Ronald", "Dorothy", "Jason", "Rebecca", "Edward", "Sharon", "Jeffrey", "Laura", "Ryan", "Cynthia",
    "Jacob", "Amy", "Gary", "Kathleen", "Nicholas", "Angela", "Eric", "Shirley", "Jonathan", "Brenda",
    "Stephen", "Emma", "Larry", "Anna", "Justin", "Pamela", "Scott", "Nicole", "Brandon", "Samantha",
    "Benjamin", "Katherine", "Samuel", "Christine", "Gregory", "Helen", "Alexander", "Debra", "Patrick", "Rachel"};

void PutInt32(std::vector<unsigned char> &record, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
}
int32_t GetInt32(const std::vector<unsigned char> &record, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(record[offset + i]) << (8 * i);
    return int32_t(value);
}
void PutText(std::vector<unsigned char> &record, size_t offset, size_t width, const std::string &text) {
    std::memcpy(&record[offset], text.data(), std::min(text.size(), width - 1));
}

template <class T, size_t N>
const T &Pick(const T (&list)[N], std::mt19937 &random) {
    return list[random() % N];
}

// Patients 1 to count, names drawn at random (a family name, a first name, an initial).
bool BuildPatientFile(const std::string &folder, int count) {
    if (TDB_CreateDataBase(folder.c_str()) != 1 || TDB_InitDataBase(folder.c_str()) != TDB_INIT_READY) {
        std::fprintf(stderr, "bench: %s\n", TDB_InitFailureText());
        return false;
    }
    std::mt19937 random(20240611);
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, kPatientFile);
    TDB_StartLocking(session);
    std::vector<unsigned char> record(kPatientLength);
    for (int id = 1; id <= count; ++id) {
        std::fill(record.begin(), record.end(), 0);
        PutInt32(record, 2, id);
        PutInt32(record, 6, id - int(random() % 3));
        PutText(record, 10, 21, Pick(kLastNames, random));
        PutText(record, 31, 16, Pick(kFirstNames, random));
        record[47] = static_cast<unsigned char>('A' + random() % 26);
        PutInt32(record, 164, 700000 + int(random() % 30000));
        record[155] = 1;
        if (!TDB_AddRec(file, record.data())) {
            std::fprintf(stderr, "bench: add failed: %s\n", TDB_ErrorText(TDB_GetLastErrorNum(session)));
            return false;
        }
    }
    const bool written = TDB_StopLocking(session) != 0;
    TDB_EndSession(session);
    return written;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct WalkResult {
    long records;
    double seconds;
};

// One walk of the name order; with comeBack, as the query run walks: remember the position,
// come back to it with TDB_SETCURI, then step.
WalkResult Walk(TDB_HANDLE session, bool comeBack) {
    const TDB_HANDLE file = TDB_OpenFile(session, kPatientFile);
    std::vector<unsigned char> record(kPatientLength);
    long records = 0;
    const Clock::time_point start = Clock::now();
    for (int16_t ok = TDB_FirstRec(file, kPatientNameIndex, record.data()); ok;
         ok = TDB_NextRec(file, kPatientNameIndex, record.data())) {
        ++records;
        if (comeBack) TDB_SETCURI(file, kPatientFile, TDB_GetFilePos(file), record.data(), 0);
    }
    const double seconds = Seconds(Clock::now() - start);
    TDB_CloseFile(file);
    return {records, seconds};
}

void ReportWalks(const char *what, bool comeBack, int expected) {
    const TDB_HANDLE session = TDB_StartSession(1);
    Walk(session, comeBack);  // fills the page cache, as a practice's first run does
    std::vector<double> rates;
    TDB_StatReset();
    for (int run = 0; run < 5; ++run) {
        const WalkResult result = Walk(session, comeBack);
        if (result.records != expected) std::fprintf(stderr, "bench: walk read %ld records\n", result.records);
        rates.push_back(result.records / result.seconds);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("%-34s median %9.0f records/s  best %9.0f  (records read per walk %d, statements prepared %d)\n",
                what, rates[2], rates[4], TDB_StatRecordsRead(kPatientFile) / 5, TDB_StatStatementsPrepared());
    TDB_EndSession(session);
}

void ReportFinds(int count) {
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, kPatientFile);
    std::vector<unsigned char> record(kPatientLength);
    // One find of every patient first, so that the session's page cache holds the index and the
    // records, as it does once a station has worked for a while.
    for (int32_t id = 1; id <= count; ++id) TDB_FindRec(file, kPatientIdIndex, &id, record.data());
    std::mt19937 random(7);
    std::vector<double> micros;
    const int finds = 20000;
    for (int i = 0; i < finds; ++i) {
        const int32_t id = 1 + int32_t(random() % uint32_t(count));
        const Clock::time_point start = Clock::now();
        const int16_t ok = TDB_FindRec(file, kPatientIdIndex, &id, record.data());
        micros.push_back(Seconds(Clock::now() - start) * 1e6);
        if (!ok || GetInt32(record, 2) != id) std::fprintf(stderr, "bench: find %d failed\n", id);
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%-34s median %7.2f us  p90 %7.2f us  p99 %7.2f us\n", "keyed find, index 19", micros[finds / 2],
                micros[finds * 9 / 10], micros[finds * 99 / 100]);
    TDB_CloseFile(file);
    TDB_EndSession(session);
}

}  // namespace

int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    const bool ownFolder = argc < 2;
    std::optional<testsupport::ScratchFolder> scratch;
    if (ownFolder) scratch.emplace("tlvdb32-bench");
    const std::string folder = ownFolder ? scratch->path() : argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    if (!TDB_LocationIsServer(folder.c_str())) fs::create_directories(folder);

    const Clock::time_point start = Clock::now();
    if (!BuildPatientFile(folder, count)) return 2;
    std::printf("%-34s %d patients in %.2f s (one batch)\n", "load", count, Seconds(Clock::now() - start));

    ReportWalks("walk of index 20", false, count);
    ReportWalks("walk of index 20 with SETCURI", true, count);
    ReportFinds(count);

    return 0;
}
