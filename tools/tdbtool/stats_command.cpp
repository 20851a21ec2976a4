// tdbtool stats DB: walks every data file through the database library and counts its records.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "tlvdb32.h"

namespace tdbtool {
namespace {

constexpr int16_t kHighestNumber = 999;

// The first index of a file (the ordering the count walks), 0 when it has none.
int16_t FirstIndexOf(int16_t file) {
    for (int16_t index = 1; index <= kHighestNumber; ++index)
        if (TDB_GetIndexFile(index) == file) return index;
    return 0;
}

struct Count {
    long records = 0;
    int16_t error = 0;  // a failure that ended the walk early
};

/* Counts the records in the order of the file's first index. A damaged record ends the walk, as
 * it ends a dump: the library cannot always step past it, and a count that went on would not
 * say where the damage lies. */
Count CountRecords(TDB_HANDLE session, int16_t fileNumber) {
    Count count;
    const int16_t index = FirstIndexOf(fileNumber);
    if (!index) {
        count.error = TDB_ERR_BAD_FILE;
        return count;
    }
    const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
    if (!file) {
        count.error = TDB_GetLastErrorNum(session);
        return count;
    }
    std::vector<unsigned char> record(static_cast<size_t>(TDB_GetRecLength(fileNumber)));
    const int32_t size = static_cast<int32_t>(record.size());
    for (int16_t ok = TDB_FirstRecEx(file, index, record.data(), size); ok;
         ok = TDB_NextRecEx(file, index, record.data(), size))
        ++count.records;
    const int16_t error = TDB_GetLastErrorNum(session);
    if (error != TDB_ERR_NOT_FOUND) count.error = error;
    TDB_CloseFile(file);
    return count;
}

}  // namespace

int StatsCommand(const Arguments &arguments) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tdbtool stats DB\n");
        return kWrongUse;
    }
    if (TDB_InitDataBase(arguments[0].c_str()) != TDB_INIT_READY) {
        std::fprintf(stderr, "tdbtool: %s\n", TDB_InitFailureText());
        return kFailed;
    }
    const TDB_HANDLE session = TDB_StartSession(1);
    if (!session) {
        std::fprintf(stderr, "tdbtool: no session: %s\n", TDB_ErrorText(TDB_GetLastErrorNum(0)));
        return kFailed;
    }
    int result = kDone;
    std::printf("%5s %10s\n", "file", "records");
    for (int16_t fileNumber = 1; fileNumber <= kHighestNumber; ++fileNumber) {
        if (TDB_GetRecLength(fileNumber) <= 0) continue;
        const Count count = CountRecords(session, fileNumber);
        std::printf("%5d %10ld", fileNumber, count.records);
        if (count.error) {
            std::printf("  (stopped after record %ld: %s, database error %d)", count.records,
                        TDB_ErrorText(count.error), int(count.error));
            result = kFailed;
        }
        std::printf("\n");
    }
    TDB_EndSession(session);
    return result;
}

}  // namespace tdbtool
