/*
 * The demo practice's one batch: every record is added inside one TDB_StartLocking/TDB_StopLocking
 * transaction of one session, each file opened once. The first refused add stops the batch; ending
 * the session without stopping it leaves the database as empty as it was created.
 */
#ifndef TOOLS_PRACTICE_SEED_SEED_WRITER_H
#define TOOLS_PRACTICE_SEED_SEED_WRITER_H

#include <cstdint>
#include <map>
#include <string>

#include "tlvdb32.h"

namespace seed {

class SeedWriter {
public:
    SeedWriter();
    ~SeedWriter();
    SeedWriter(const SeedWriter &) = delete;
    SeedWriter &operator=(const SeedWriter &) = delete;

    /* Starts the session and the batch on the open database (TDB_InitDataBase). */
    bool begin(std::string &error);

    /* Adds a record of a fixed-length file (its whole structure). Files that number their records
     * write the identifier they gave into it. */
    template <typename Record>
    void add(int16_t fileNumber, Record &record) {
        addBytes(fileNumber, &record, int32_t(sizeof record));
    }
    void addBytes(int16_t fileNumber, void *bytes, int32_t length);

    /* Commits the batch; false (and why) when an add or the commit failed. */
    bool finish(std::string &error);

    const std::map<int16_t, int32_t> &counts() const { return counts_; }

private:
    TDB_HANDLE fileHandle(int16_t fileNumber);
    void fail(const std::string &what);

    TDB_HANDLE session_ = 0;
    std::map<int16_t, TDB_HANDLE> files_;
    std::map<int16_t, int32_t> counts_;
    std::string error_;
};

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_WRITER_H */
