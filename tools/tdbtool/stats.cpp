// tdbtool stats DB: how many records of each record type the database holds.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "db/records_catalog.h"
#include "fixture_database.h"
#include "tlvdb32.h"

namespace tdbtool {
namespace {

/* Counts the records of one type by walking its file in the order of the file's first index. */
bool CountRecords(TDB_HANDLE session, const RecordType &type, int32_t &count, std::string &error) {
    count = 0;
    int16_t index = 0;
    // Index numbers are tried upwards and the loop stops at the first one that belongs to this
    // file.
    for (int16_t i = 1; i < 1000 && index == 0; ++i)
        if (TDB_GetIndexFile(i) == type.fileNumber) index = i;
    const TDB_HANDLE file = TDB_OpenFile(session, type.fileNumber);
    if (file == 0) {
        error = "file " + std::to_string(type.fileNumber) + " could not be opened";
        return false;
    }
    std::vector<uint8_t> record(size_t(TDB_GetRecLength(type.fileNumber)));
    for (bool more = TDB_FirstRecEx(file, index, record.data(), int32_t(record.size())) != 0; more;
         more = TDB_NextRecEx(file, index, record.data(), int32_t(record.size())) != 0)
        if (RecordTypeForRecord(type.fileNumber, record.data(), record.size()) == &type) ++count;
    // The walk stops on zero both at the end of the file and on a failure, and only the error code
    // tells them apart: TDB_ERR_NOT_FOUND is the regular end. It is read before the file is
    // closed, so that closing cannot replace it.
    const int16_t code = TDB_GetLastErrorNum(session);
    TDB_CloseFile(file);
    if (code != TDB_ERR_NOT_FOUND) {
        error = std::string("the ") + type.name + " records could not be read: " + TDB_ErrorText(code);
        return false;
    }
    return true;
}

}  // namespace

int RunStats(const Arguments &args) {
    if (args.size() != 1) return Fail("stats takes one database folder: tdbtool stats DB");
    std::string error;
    if (!fixture::OpenPracticeDatabase(args[0], error)) return Fail(error);
    const TDB_HANDLE session = TDB_StartSession(1);
    if (session == 0) return Fail("no database session");
    int32_t total = 0;
    for (const RecordType &type : AllRecordTypes()) {
        int32_t count = 0;
        if (!CountRecords(session, type, count, error)) {
            // The early return has to end the session too, as the normal path does after the loop.
            TDB_EndSession(session);
            return Fail(error);
        }
        std::printf("%-28s file %3d  %8d\n", type.name, int(type.fileNumber), int(count));
        // A record is counted under at most one type, so the sum holds no record twice.
        total += count;
    }
    TDB_EndSession(session);
    std::printf("%-28s           %8d\n", "all records", int(total));
    return kDone;
}

}  // namespace tdbtool
