/*
 * Adds records to the database inside one locked batch. A successful begin must come before the
 * first add, finish commits, and the destructor closes the files and then the session. Failures in
 * addBytes and fileHandle go through fail, whose stored text turns later adds into no-ops and
 * makes finish skip the commit.
 */
#include "seed_writer.h"

namespace seed {

SeedWriter::SeedWriter() = default;

SeedWriter::~SeedWriter() {
    for (auto &file : files_) TDB_CloseFile(file.second);
    if (session_) TDB_EndSession(session_);  // a batch not finished is rolled back
}

bool SeedWriter::begin(std::string &error) {
    session_ = TDB_StartSession(1);
    if (session_ == 0 || !TDB_StartLocking(session_)) {
        error = std::string("no database session: ") + TDB_ErrorText(TDB_GetLastErrorNum(session_));
        return false;
    }
    return true;
}

void SeedWriter::fail(const std::string &what) {
    // The first failure is kept, so finish reports what stopped the batch.
    if (!error_.empty()) return;
    const int16_t code = TDB_GetLastErrorNum(session_);
    error_ = what + ": " + TDB_ErrorText(code) + " (database error " + std::to_string(code) + ")";
}

TDB_HANDLE SeedWriter::fileHandle(int16_t fileNumber) {
    auto found = files_.find(fileNumber);
    if (found != files_.end()) return found->second;
    const TDB_HANDLE handle = TDB_OpenFile(session_, fileNumber);
    if (handle == 0) {
        fail("file " + std::to_string(fileNumber) + " could not be opened");
        return 0;
    }
    files_[fileNumber] = handle;
    return handle;
}

void SeedWriter::addBytes(int16_t fileNumber, void *bytes, int32_t length) {
    if (!error_.empty()) return;
    const TDB_HANDLE file = fileHandle(fileNumber);
    if (file == 0) return;
    if (!TDB_AddRecEx(file, bytes, length)) {
        fail("a record of file " + std::to_string(fileNumber) + " could not be added");
        return;
    }
    // Counted once the add succeeds, before the commit, so the counts describe written records
    // only after finish returns true.
    ++counts_[fileNumber];
}

bool SeedWriter::finish(std::string &error) {
    if (error_.empty() && !TDB_StopLocking(session_)) fail("the batch could not be written");
    error = error_;
    return error_.empty();
}

}  // namespace seed
