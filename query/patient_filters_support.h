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
#include "letters/letter_definition_record.h"
#include "letters/relative_dates.h"

namespace filters {

/* A value within the bounds a range's flags byte gives (kRangeFromGiven, kRangeToGiven; both
 * inclusive); no bit passes everything. */
template <typename T>
bool WithinBounds(T value, T lower, T upper, uint8_t flags) {
    if ((flags & kRangeFromGiven) && value < lower) return false;
    if ((flags & kRangeToGiven) && value > upper) return false;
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

/* Keeps a file of the access layer open until the run's scope ends (nothing outside a scope), so
 * that a test does not open and close it for every candidate. */
void HoldForRun(const FileDescriptor &descriptor);

/* A file of the access layer opened for one test and closed again; inside a run it stays open for
 * the run (a nested open shares the handle). */
class LayerFile {
public:
    explicit LayerFile(const FileDescriptor &descriptor)
        : descriptor_(descriptor), open_(DB_OpenFile(descriptor) != 0) {
        if (open_) HoldForRun(descriptor);
    }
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

/* A keyed read of one record that opens and closes the file around it (DB_ReadByKeyOpened), the
 * file held open for the run. */
template <typename Record>
int16_t ReadForRun(TLV_WINDOW owner, const FileDescriptor &descriptor, int16_t index, const RecordKey &key,
                   Record &record) {
    HoldForRun(descriptor);
    return DB_ReadByKeyOpened(owner, 0, descriptor, index, key.data(), key.length, record, nullptr);
}

/* ---- What a PatientFilterScope keeps for its run (patient_filters_scope.cpp) ---- */

/* The profile's "Intl" "iCountry", asked once a run (every call outside a scope). */
int32_t RunCountryCode();

/* The prescriptions given (file 133) in the shared session for one test: the run's, kept open for
 * it, or opened and closed with this object. The handle is 0 when the file cannot be opened. */
class PrescriptionFile {
public:
    PrescriptionFile();
    ~PrescriptionFile();
    PrescriptionFile(const PrescriptionFile &) = delete;
    PrescriptionFile &operator=(const PrescriptionFile &) = delete;

    TDB_HANDLE handle() const { return file_; }

private:
    TDB_HANDLE file_ = 0;
    bool owned_ = false;
};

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
