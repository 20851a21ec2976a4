#include "mergefile/fee_schedule_names.h"

#include <cstring>

#include "db/records.h"
#include "tlvdb32.h"

namespace {

constexpr int16_t kPracticeScheduleKeyBytes = 4;  // the owner identifier 0: the practice's own schedules

struct FeeScheduleTable {
    bool loaded = false;
    char names[kLastFeeSchedule][kFeeScheduleNameSize] = {};
    int32_t walked = 0;  // the number NextFeeSchedule answered last
};

FeeScheduleTable table;

void StoreName(const FeeScheduleRecord &record) {
    const int32_t number = record.feeScheduleNumber.get();
    if (number < kFirstFeeSchedule || number > kLastFeeSchedule) return;
    record.feeScheduleName.copyTo(table.names[number - 1], kFeeScheduleNameSize);
}

// In a session of its own, so that the table can be filled from any screen or run without
// touching the files and sets of the shared session. A file that cannot be read leaves the
// names empty.
void LoadTable() {
    table.loaded = true;
    std::memset(table.names, 0, sizeof table.names);
    const TDB_HANDLE session = TDB_StartSession(1);
    if (session == 0) return;
    if (const TDB_HANDLE file = TDB_OpenFile(session, kFeeScheduleFile)) {
        const RecordKey practice = IdKey(0);
        FeeScheduleRecord record{};
        const TDB_HANDLE set = TDB_StartSetEx(file, kFeeScheduleIndex, 0, practice.data(), practice.size(), &record,
                                              sizeof record, kPracticeScheduleKeyBytes);
        if (set != 0) {
            do StoreName(record);
            while (TDB_NextRecInSetEx(set, &record, sizeof record) != 0);
            TDB_EndSet(set);
        }
        TDB_CloseFile(file);
    }
    TDB_EndSession(session);
}

// Zero-fills the buffer and copies a name cut to the buffer.
void CopyName(const char *name, char *buffer, int32_t size) {
    std::memset(buffer, 0, size_t(size));
    const size_t length = strnlen(name, kFeeScheduleNameSize - 1);
    std::memcpy(buffer, name, length < size_t(size) - 1 ? length : size_t(size) - 1);
}

}  // namespace

int16_t FeeScheduleName(int32_t number, char *buffer, int32_t size) {
    if (buffer != nullptr && size > 0) std::memset(buffer, 0, size_t(size));
    if (buffer == nullptr || size < kFeeScheduleNameSize) return -1;
    if (number < kFirstFeeSchedule || number > kLastFeeSchedule) return -1;
    if (!table.loaded) LoadTable();
    CopyName(table.names[number - 1], buffer, size);
    return 1;
}

int16_t NextFeeSchedule(char *buffer, int32_t size, int16_t restart) {
    if (buffer != nullptr && size > 0) std::memset(buffer, 0, size_t(size));
    if (buffer == nullptr || size < kFeeScheduleNameSize) return -1;
    if (restart != 0) {
        if (!table.loaded) LoadTable();
        table.walked = 0;
    }
    if (table.walked >= kLastFeeSchedule) return -1;
    if (!table.loaded) LoadTable();
    const int32_t number = ++table.walked;
    CopyName(table.names[number - 1], buffer, size);
    return int16_t(number);
}

void ForgetFeeScheduleNames() { table = FeeScheduleTable{}; }
