// runs_bench: the helper of bench/run.sh (bench/README.md), built natively and for Windows.
//
//   runs_bench prepare FOLDER PATIENTS   seeds the demo practice of PATIENTS patients (seed 1) in
//                                        FOLDER, adds a letter of every merge field without any
//                                        filter, and prints "every field: ID"
//   runs_bench floor FOLDER              prints "floor: N ms", the time SQLite itself takes to read
//                                        every patient record in name order with its default cache
//
// The floor is what any run over every patient costs at least: one pass over the patient file in
// the name ordering, with nothing done for a record but reading it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sqlite3.h>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "mergefile/merge_field_names.h"
#include "seed_practice.h"
#include "tlvdb32.h"

namespace {

constexpr int16_t kMiscCategory = 7;

int Usage() {
    std::fprintf(stderr, "usage: runs_bench prepare FOLDER PATIENTS\n       runs_bench floor FOLDER\n");
    return 2;
}

// The every-field letter, added beside the demo practice's own; its identifier, 0 on failure.
int32_t AddEveryFieldLetter() {
    LetterDefinition letter{};
    letter.category.set(kMiscCategory);
    letter.criteria.letterName.set("Every Field");
    letter.headerLetterName.set("Every Field");
    letter.criteria.dataFileName.set("every.out");
    letter.headerDataFileName.set("every.out");
    letter.criteria.templateName.set("news.rtf");
    for (int field = 0; field <= kMaxMergeField; ++field)
        if (MergeFieldName(field)[0] != '\0') SelectField(letter.criteria, field);
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = session ? TDB_OpenFile(session, kLetterDefinitionFile) : 0;
    const bool added = file != 0 && TDB_AddRecEx(file, &letter, sizeof letter) != 0;
    if (file) TDB_CloseFile(file);
    if (session) TDB_EndSession(session);
    return added ? letter.letterId.get() : 0;
}

int Prepare(const char *folder, const char *patients) {
    seed::SeedOptions options;
    options.patients = std::atoi(patients);
    options.seed = 1;
    if (options.patients < 1) return Usage();
    seed::SeedSummary summary;
    std::string error;
    if (!seed::SeedPractice(folder, options, summary, error)) {
        std::fprintf(stderr, "runs_bench: %s\n", error.c_str());
        return 1;
    }
    const int32_t everyField = AddEveryFieldLetter();
    if (everyField == 0) {
        std::fprintf(stderr, "runs_bench: the letter of every field could not be added\n");
        return 1;
    }
    std::printf("every field: %d\n", int(everyField));
    return 0;
}

int Floor(const char *folder) {
    const std::string path = std::string(folder) + "/practice.tdb";
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    sqlite3_stmt *scan = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT rec FROM f18 ORDER BY k20, pos", -1, &scan, nullptr);
    long rows = 0;
    unsigned checksum = 0;  // reads a byte of every record, as a run would read them all
    while (rc == SQLITE_OK && sqlite3_step(scan) == SQLITE_ROW) {
        const auto *record = static_cast<const unsigned char *>(sqlite3_column_blob(scan, 0));
        if (record && sqlite3_column_bytes(scan, 0) > 0) checksum += record[0];
        ++rows;
    }
    sqlite3_finalize(scan);
    sqlite3_close_v2(db);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (rc != SQLITE_OK || rows == 0) {
        std::fprintf(stderr, "runs_bench: no patient could be read from %s\n", path.c_str());
        return 1;
    }
    std::printf("floor: %.2f ms\nrecords: %ld (%u)\n", ms, rows, checksum % 10);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "prepare") == 0) return Prepare(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0) return Floor(argv[2]);
    return Usage();
}
