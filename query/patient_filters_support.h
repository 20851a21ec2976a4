/*
 * What the patient filters share among their source files: range and text-bound tests and the
 * files they open for one test. Not for use outside the filters.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_PATIENT_FILTERS_SUPPORT_H
#define QUERY_PATIENT_FILTERS_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/access_layer.h"
#include "db/records.h"
#include "db/records_layout.h"
#include "letters/relative_dates.h"

namespace filters {

/* Bits of a range's flags byte. */
enum : uint8_t { kLowerBound = 1, kUpperBound = 2 };

/* A value within the bounds the flags apply (both inclusive); no bit passes everything. */
template <typename T>
bool WithinBounds(T value, T lower, T upper, uint8_t flags) {
    if ((flags & kLowerBound) && value < lower) return false;
    if ((flags & kUpperBound) && value > upper) return false;
    return true;
}

/* A date within a stored date range, its relative bounds resolved against today first. */
bool WithinDateRange(int32_t date, const Range<LeInt32> &range, uint8_t flags, uint8_t relativeFlags);

/* Case-insensitive comparison of the first length characters of bound and value, a text that ends
 * early comparing as its terminating zero: below 0, 0 or above 0 as bound sorts before, with or
 * after the value. */
int CompareOver(std::string_view bound, std::string_view value, size_t length);

/* Text bounds compared over the bound's length: the lower bound fails when it sorts after the
 * value, the upper bound passes when it sorts at or after it. An empty bound passes. */
inline bool PassesLowerText(std::string_view bound, std::string_view value) {
    return CompareOver(bound, value, bound.size()) <= 0;
}
inline bool PassesUpperText(std::string_view bound, std::string_view value) {
    return CompareOver(bound, value, bound.size()) >= 0;
}

/* A file of the access layer opened for one test and closed again (a nested open shares the
 * run's handle). */
class LayerFile {
public:
    explicit LayerFile(const FileDescriptor &descriptor)
        : descriptor_(descriptor), open_(DB_OpenFile(descriptor) != 0) {}
    ~LayerFile() {
        if (open_) DB_CloseFile(descriptor_);
    }
    LayerFile(const LayerFile &) = delete;
    LayerFile &operator=(const LayerFile &) = delete;

    bool IsOpen() const { return open_; }

private:
    FileDescriptor descriptor_;
    bool open_;
};

/* ---- What a PatientFilterScope keeps for its run (patient_filters_scope.cpp) ---- */

/* File 211 for one lookup: the run's, in the scope's session, or the file of a session of this
 * lookup's own. The handle is 0 when the file could not be opened. */
class ReferralLinkFile {
public:
    ReferralLinkFile();
    ~ReferralLinkFile();
    ReferralLinkFile(const ReferralLinkFile &) = delete;
    ReferralLinkFile &operator=(const ReferralLinkFile &) = delete;

    TDB_HANDLE handle() const { return links_; }

private:
    TDB_HANDLE session_ = 0;  // this lookup's own
    TDB_HANDLE links_ = 0;
};

/* A referral source by identifier (index 208): inside a run in the scope's session, otherwise by
 * the referral directory (GetReferralRec). false when it cannot be read. */
bool ReadReferralSource(int32_t sourceId, ReferralSourceRecord &source);

/* The procedure code record of a procedure number as this run read it: 1 found, 0 not read
 * (the record is zeroed), -1 not asked yet or outside a scope. */
int16_t RunProcedureCode(int32_t procedureNumber, ProcedureCodeRecord &record);
/* Keeps what a read of the record gave for the rest of the run (nothing outside a scope). */
void KeepProcedureCode(int32_t procedureNumber, bool found, const ProcedureCodeRecord &record);

}  // namespace filters

#endif /* QUERY_PATIENT_FILTERS_SUPPORT_H */
