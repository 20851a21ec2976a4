/* The run context (run_context.h). */
#include "db/run_context.h"

#include <cstring>

#include "db/messages.h"
#include "tlv32.h"

// Packs a key into one number, first byte lowest, with the length from bit 60 up. The bytes 05 01
// give 0x2000000000000105. Keys of up to seven bytes end at bit 55, clear of the length.
uint64_t KeptKeyOf(const RecordKey &key) {
    uint64_t value = 0;
    const int16_t length = key.length < 8 ? key.length : int16_t(8);
    // The cast comes before the shift because a plain int could not be shifted by 32 bits or more.
    for (int16_t i = 0; i < length; ++i) value |= uint64_t(key.bytes[i]) << (8 * i);
    return value | uint64_t(key.length) << 60;  // keys of different lengths stay apart
}

// The order matters: CloseKept may restart the shared session, so the session is compared only
// after the kept files are closed.
RunContext::~RunContext() {
    while (keptCount_ > 0) CloseKept(kept_[keptOrder_[--keptCount_]]);
    // Raw handles of the shared session go with it when it has ended meanwhile.
    if (sharedFilesSession_ != 0 && sharedFilesSession_ == DBL_GetSession())
        for (int i = sharedCount_; i-- > 0;) TDB_CloseFile(sharedFiles_[i].file);
    // The files close before the session they were opened in.
    for (int i = ownCount_; i-- > 0;) TDB_CloseFile(ownFiles_[i].file);
    if (ownSession_) TDB_EndSession(ownSession_);
}

// Read once per context, so a run that passes midnight keeps a single date throughout.
int32_t RunContext::Today() {
    if (!todayRead_) today_ = TLV_SysDate(0, nullptr);
    todayRead_ = true;
    return today_;
}

int16_t RunContext::ThisYear() {
    // A year of 0 means it has not been worked out yet; Today() alone sets todayRead_ without
    // filling the year.
    if (!todayRead_ || thisYear_ == 0) {
        int16_t month = 0, day = 0;
        TLV_DateOut(Today(), &thisYear_, &month, &day);
    }
    return thisYear_;
}

int32_t RunContext::CountryCode() {
    // The flag marks the value as read, not the value itself, so an answer of 0 is not asked for
    // again.
    if (!countryRead_) country_ = TLV_GetCountryCode();
    countryRead_ = true;
    return country_;
}

int16_t RunContext::ZipMode() {
    if (!zipModeRead_) zipMode_ = TLV_GetCountryMode(0);
    zipModeRead_ = true;
    return zipMode_;
}

// The context owns the handle and closes it in its destructor. The session start is tried once: if
// it fails, this call and later ones return 0. A full table also gives 0.
TDB_HANDLE RunContext::OwnFile(int16_t fileNumber) {
    for (int i = 0; i < ownCount_; ++i)
        if (ownFiles_[i].fileNumber == fileNumber) return ownFiles_[i].file;
    if (!ownSessionTried_) ownSession_ = TDB_StartSession(1);
    ownSessionTried_ = true;
    if (!ownSession_ || ownCount_ == kMaxOwnFiles) return 0;
    const TDB_HANDLE file = TDB_OpenFile(ownSession_, fileNumber);
    if (file) ownFiles_[ownCount_++] = OwnEntry{fileNumber, file};  // a failed open is tried again next time
    return file;
}

TDB_HANDLE RunContext::SharedFile(int16_t fileNumber) {
    const TDB_HANDLE shared = DBL_GetSession();
    if (!shared) return 0;
    if (shared != sharedFilesSession_) {  // the files went with the session they were opened in
        // Entries of the former session are dropped without closing, since their handles are no
        // longer valid.
        sharedCount_ = 0;
        sharedFilesSession_ = shared;
    }
    for (int i = 0; i < sharedCount_; ++i)
        if (sharedFiles_[i].fileNumber == fileNumber) return sharedFiles_[i].file;
    if (sharedCount_ == kMaxOwnFiles) return 0;
    const TDB_HANDLE file = TDB_OpenFile(shared, fileNumber);
    if (file) sharedFiles_[sharedCount_++] = OwnEntry{fileNumber, file};
    return file;
}

bool RunContext::KeepOpen(const FileDescriptor &descriptor, bool withMessages) {
    if (descriptor.slot < 0 || descriptor.slot >= kMaxSlots) return false;
    KeptDescriptor &kept = kept_[descriptor.slot];
    const TDB_HANDLE session = DBL_GetSession();
    // A file already open keeps the message setting it was first opened with.
    if (kept.open && kept.session == session) return true;
    if (kept.open) {  // opened in a session that has ended: the file went with it
        kept.open = false;
        // The last slot moves into the gap: dropping 3 from 3, 5, 7 leaves 7, 5. A slot is listed
        // once, so the rest of the loop finds nothing more.
        for (int i = 0; i < keptCount_; ++i)
            if (keptOrder_[i] == descriptor.slot) keptOrder_[i] = keptOrder_[--keptCount_];
    }
    // The two calls report success in opposite ways: DB_OpenFile with a value other than 0,
    // DBL_OpenFile with 0.
    const bool open = withMessages ? DB_OpenFile(descriptor) != 0 : DBL_OpenFile(descriptor) == 0;
    if (!open) return false;
    kept = KeptDescriptor{true, withMessages, session, descriptor};
    keptOrder_[keptCount_++] = descriptor.slot;
    return true;
}

void RunContext::CloseKept(KeptDescriptor &kept) {
    if (!kept.open) return;
    // Cleared before any return, so a second call does nothing.
    kept.open = false;
    if (kept.session != DBL_GetSession()) return;  // the file went with its session
    if (!kept.withMessages) {
        DBL_CloseFile(kept.descriptor);
        return;
    }
    if (DBL_CloseFile(kept.descriptor) == 0) return;
    const DbStatus status = DBL_GetLastStatus();
    if (status.error == TDB_ERR_BAD_FILE) {
        // The library no longer knows the handle: start the shared session afresh.
        DBL_EndSession();
        // When the new session has another handle, files kept under the old one fail the
        // comparison above and are just marked closed.
        DBL_StartSession();
        return;
    }
    ShowDbOperationError(DbOperation::Close, kept.descriptor.dataFile, status.error, status.fileNumber);
}
