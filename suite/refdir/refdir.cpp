/* The referral-directory library (refdir.h). */
#include "refdir.h"

#include <cstddef>
#include <cstring>

#include "db/records.h"
#include "tlvdb32.h"

static_assert(sizeof(REFDIR_REFERRAL_DATA) == 171, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, secondStreet) == 31, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, city) == 62, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, state) == 119, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, zip) == 140, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, phone) == 155, "referral data layout");
static_assert(sizeof(ReferralSourceRecord) == REFDIR_SOURCE_RECORD_LENGTH, "source record length");

namespace {

/* A session of the library's own and the files it opened; everything is closed on every way out. */
class OwnSession {
public:
    OwnSession() : session_(TDB_StartSession(1)) {}
    ~OwnSession() {
        for (int i = count_ - 1; i >= 0; --i) TDB_CloseFile(files_[i]);
        if (session_) TDB_EndSession(session_);
    }
    OwnSession(const OwnSession &) = delete;
    OwnSession &operator=(const OwnSession &) = delete;

    /* The open file, 0 when it cannot be opened. */
    TDB_HANDLE Open(int16_t fileNumber) {
        if (!session_ || count_ == kMaxFiles) return 0;
        TDB_HANDLE file = TDB_OpenFile(session_, fileNumber);
        if (file) files_[count_++] = file;
        return file;
    }

private:
    static constexpr int kMaxFiles = 3;
    TDB_HANDLE session_;
    TDB_HANDLE files_[kMaxFiles] = {};
    int count_ = 0;
};

template <typename Record>
bool FindById(TDB_HANDLE file, int16_t index, int32_t id, Record &record) {
    LeInt32 key;
    key.set(id);
    return file && TDB_FindRecEx(file, index, key.bytes, 4, &record, sizeof record) != 0;
}

bool ReadSource(OwnSession &session, int32_t sourceId, ReferralSourceRecord &source) {
    source = ReferralSourceRecord{};
    if (sourceId == 0) return false;
    if (FindById(session.Open(kReferralSourceFile), kSourceIdIndex, sourceId, source)) return true;
    source = ReferralSourceRecord{};
    return false;
}

template <size_t N>
void CopyField(char (&out)[N], const FixedText<N> &text) {
    text.copyTo(out, N);
}

void CopyAddress(const AddressRecord &address, REFDIR_REFERRAL_DATA &out) {
    CopyField(out.street, address.street);
    CopyField(out.secondStreet, address.secondStreet);
    CopyField(out.city, address.city);
    CopyField(out.state, address.state);
    CopyField(out.zip, address.zip);
    CopyField(out.phone, address.homePhone);
}

/* The address identifier the source's address data comes from, 0 when none. */
int32_t AddressIdOf(OwnSession &session, const ReferralSourceRecord &source, int16_t readMode) {
    const int32_t id = source.patientOrAddressId.get();
    if (id == 0 || readMode != REFDIR_READ_PATIENT) return id;
    PatientRecord patient{};
    if (!FindById(session.Open(kPatientFile), kPatientIdIndex, id, patient)) return 0;
    return patient.addressId.get();
}

}  // namespace

extern "C" {

REFDIR_API int16_t ReadReferralDataRec(int32_t sourceId, int16_t readMode, void *sourceRecord,
                                       REFDIR_REFERRAL_DATA *out) {
    if (out) std::memset(out, 0, sizeof *out);
    OwnSession session;
    ReferralSourceRecord source{};
    const bool found = ReadSource(session, sourceId, source);
    if (sourceRecord) std::memcpy(sourceRecord, &source, sizeof source);
    if (!found || !out) return 0;

    const int32_t addressId = AddressIdOf(session, source, readMode);
    AddressRecord address{};
    if (addressId == 0 || !FindById(session.Open(kAddressFile), kAddressIdIndex, addressId, address)) return 0;
    CopyAddress(address, *out);
    return 1;
}

REFDIR_API int16_t GetReferralRec(int32_t sourceId, void *sourceRecord) {
    if (!sourceRecord) return 0;
    OwnSession session;
    ReferralSourceRecord source{};
    const bool found = ReadSource(session, sourceId, source);
    std::memcpy(sourceRecord, &source, sizeof source);
    return found ? 1 : 0;
}

}  // extern "C"
