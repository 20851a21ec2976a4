// Fixtures of the database library's tests (support.h).
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace tdbtest {

// The helpers here build fixed-length records as raw bytes, and Practice puts them into a newly
// created database. The Put and Get functions lay out numbers low byte first at given offsets; the
// record builders use them on zero-filled buffers, so fields not given stay zero. Practice creates
// the database, finds it and starts a session, in that order, and its failures are reported to the
// running test.
void WriteFile(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutInt32(Bytes &record, size_t offset, int32_t value) {
    // Shifting the unsigned value gives the same bytes on any machine and for negative numbers: -2
    // becomes FE FF FF FF. at() throws if the field runs past the record.
    for (int i = 0; i < 4; ++i) record.at(offset + i) = uint8_t(uint32_t(value) >> (8 * i));
}
void PutInt16(Bytes &record, size_t offset, int16_t value) {
    for (int i = 0; i < 2; ++i) record.at(offset + i) = uint8_t(uint16_t(value) >> (8 * i));
}
void PutText(Bytes &record, size_t offset, const std::string &text) {
    // Copies no terminator, so the text ends at the zero already in the record. It must fit
    // between offset and the record's end.
    std::memcpy(&record.at(offset), text.data(), text.size());
}
int32_t GetInt32(const Bytes &record, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(record.at(offset + i)) << (8 * i);
    return int32_t(v);
}
int16_t GetInt16(const Bytes &record, size_t offset) {
    return int16_t(record.at(offset) | (record.at(offset + 1) << 8));
}
std::string GetText(const Bytes &record, size_t offset) {
    return std::string(reinterpret_cast<const char *>(&record.at(offset)));
}

Bytes Patient(int32_t id, const std::string &last, const std::string &first, const std::string &middle) {
    Bytes record(558, 0);
    PutInt32(record, 2, id);
    // The identifier goes in twice, at 2 and at 6. The names at 10, 31 and 47 are the name key's
    // parts at 0, 21 and 37, moved on by 10.
    PutInt32(record, 6, id);
    PutText(record, 10, last);
    PutText(record, 31, first);
    PutText(record, 47, middle);
    return record;
}

Bytes Letter(int16_t category, const std::string &name) {
    Bytes record(1330, 0);
    PutInt16(record, 8, category);
    PutText(record, 94, name);
    return record;
}

Bytes Journal(int32_t patientId, int32_t date, int32_t time) {
    Bytes record(163, 0);
    PutInt32(record, 10, date);
    PutInt32(record, 14, time);
    PutInt32(record, 18, patientId);
    PutText(record, 46, "Letter");
    record[136] = 1;
    return record;
}

Bytes Note(uint8_t kind, int32_t owner, int32_t second, const std::string &text, size_t length) {
    Bytes record(length, 0);
    record[0] = kind;
    PutInt32(record, 1, owner);
    PutInt32(record, 5, second);
    // Text too long for the record is cut to what fits after the ten leading bytes, so length must
    // be at least 11.
    std::memcpy(&record[10], text.data(), std::min(text.size(), length - 10));
    return record;
}

Practice::Practice() {
    // ADD_FAILURE is used because the ASSERT macros return from the function, which a constructor
    // does not allow. The later steps therefore still run after a failure.
    if (TDB_CreateDataBase(location().c_str()) != 1) ADD_FAILURE() << TDB_InitFailureText();
    if (TDB_InitDataBase(location().c_str()) != TDB_INIT_READY) ADD_FAILURE() << TDB_InitFailureText();
    session_ = TDB_StartSession(1);
    if (!session_) ADD_FAILURE() << "no session";
}

Practice::~Practice() {
    // The destructor's body runs before place_ is destroyed, so the session ends while its
    // database is still there.
    if (session_) TDB_EndSession(session_);
}

TDB_HANDLE Practice::Open(int16_t file) {
    const TDB_HANDLE handle = TDB_OpenFile(session_, file);
    if (!handle) ADD_FAILURE() << "file " << file << " not opened: " << TDB_GetLastErrorNum(session_);
    return handle;
}

std::vector<int32_t> Practice::Load(int16_t file, std::vector<Bytes> records) {
    std::vector<int32_t> positions;
    const TDB_HANDLE loader = TDB_StartSession(1);
    const TDB_HANDLE handle = TDB_OpenFile(loader, file);
    TDB_StartLocking(loader);
    for (Bytes &record : records) {
        if (!TDB_AddRecEx(handle, record.data(), int32_t(record.size())))
            ADD_FAILURE() << "add to file " << file << ": " << TDB_GetLastErrorNum(loader);
        // Stored even after a failed add, so that positions keep matching the records by index.
        positions.push_back(TDB_GetFilePos(handle));
    }
    // The adds are one batch that is written here, so a failure may show only now, before the
    // handle and session go.
    if (!TDB_StopLocking(loader)) ADD_FAILURE() << "batch not written: " << TDB_GetLastErrorNum(loader);
    TDB_CloseFile(handle);
    TDB_EndSession(loader);
    return positions;
}

}  // namespace tdbtest
