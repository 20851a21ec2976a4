/* The referral-directory library (refdir.h).
 *
 * An outside library of the suite: it knows the practice database's records only as the bytes it
 * reads, at the offsets below, and nothing of the programs that call it. */
#include "refdir.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tlvdb32.h"

static_assert(sizeof(REFDIR_REFERRAL_DATA) == 171, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, secondStreet) == 31, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, city) == 62, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, state) == 119, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, zip) == 140, "referral data layout");
static_assert(offsetof(REFDIR_REFERRAL_DATA, phone) == 155, "referral data layout");

namespace {

/* The files, indexes and record bytes the directory reads. */
constexpr int16_t kPatientFile = 18;
constexpr int16_t kPatientIdIndex = 19;
constexpr size_t kPatientLength = 558;
constexpr size_t kPatientAddressIdOffset = 160;

constexpr int16_t kAddressFile = 49;
constexpr int16_t kAddressIdIndex = 50;
constexpr size_t kAddressLength = 178;

constexpr int16_t kSourceFile = 207;
constexpr int16_t kSourceIdIndex = 208;
constexpr size_t kSourcePatientOrAddressIdOffset = 130;

/* An address text field: where it starts in the address record and how wide it is there. */
struct AddressText {
    size_t offset;
    size_t width;
};
constexpr AddressText kStreet{6, 31};
constexpr AddressText kCity{37, 57};
constexpr AddressText kState{94, 21};
constexpr AddressText kZip{115, 15};
constexpr AddressText kHomePhone{130, 16};
constexpr AddressText kSecondStreet{147, 31};

using SourceBytes = uint8_t[REFDIR_SOURCE_RECORD_LENGTH];

int32_t Int32At(const uint8_t *bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + size_t(i)];
    return static_cast<int32_t>(value);
}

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

bool FindById(TDB_HANDLE file, int16_t index, int32_t id, void *record, size_t length) {
    uint8_t key[4];
    for (int i = 0; i < 4; ++i) key[i] = uint8_t(uint32_t(id) >> (8 * i));
    return file && TDB_FindRecEx(file, index, key, 4, record, int32_t(length)) != 0;
}

bool ReadSource(OwnSession &session, int32_t sourceId, SourceBytes &source) {
    std::memset(source, 0, sizeof source);
    if (sourceId == 0) return false;
    if (FindById(session.Open(kSourceFile), kSourceIdIndex, sourceId, source, sizeof source)) return true;
    std::memset(source, 0, sizeof source);
    return false;
}

/* The field's text up to its first zero, cut to what out holds with its terminator. */
template <size_t N>
void CopyText(char (&out)[N], const uint8_t *address, AddressText field) {
    size_t n = 0;
    while (n < field.width && n < N - 1 && address[field.offset + n] != 0) ++n;
    std::memcpy(out, address + field.offset, n);
    out[n] = '\0';
}

void CopyAddress(const uint8_t *address, REFDIR_REFERRAL_DATA &out) {
    CopyText(out.street, address, kStreet);
    CopyText(out.secondStreet, address, kSecondStreet);
    CopyText(out.city, address, kCity);
    CopyText(out.state, address, kState);
    CopyText(out.zip, address, kZip);
    CopyText(out.phone, address, kHomePhone);
}

/* The address identifier the source's address data comes from, 0 when none. */
int32_t AddressIdOf(OwnSession &session, const SourceBytes &source, int16_t readMode) {
    const int32_t id = Int32At(source, kSourcePatientOrAddressIdOffset);
    if (id == 0 || readMode != REFDIR_READ_PATIENT) return id;
    uint8_t patient[kPatientLength] = {};
    if (!FindById(session.Open(kPatientFile), kPatientIdIndex, id, patient, sizeof patient)) return 0;
    return Int32At(patient, kPatientAddressIdOffset);
}

}  // namespace

extern "C" {

REFDIR_API int16_t ReadReferralDataRec(int32_t sourceId, int16_t readMode, void *sourceRecord,
                                       REFDIR_REFERRAL_DATA *out) {
    if (out) std::memset(out, 0, sizeof *out);
    OwnSession session;
    SourceBytes source;
    const bool found = ReadSource(session, sourceId, source);
    if (sourceRecord) std::memcpy(sourceRecord, source, sizeof source);
    if (!found || !out) return 0;

    const int32_t addressId = AddressIdOf(session, source, readMode);
    uint8_t address[kAddressLength] = {};
    if (addressId == 0 || !FindById(session.Open(kAddressFile), kAddressIdIndex, addressId, address, sizeof address))
        return 0;
    CopyAddress(address, *out);
    return 1;
}

REFDIR_API int16_t GetReferralRec(int32_t sourceId, void *sourceRecord) {
    if (!sourceRecord) return 0;
    OwnSession session;
    SourceBytes source;
    const bool found = ReadSource(session, sourceId, source);
    std::memcpy(sourceRecord, source, sizeof source);
    return found ? 1 : 0;
}

}  // extern "C"
