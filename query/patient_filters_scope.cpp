/* What the patient filters keep for the length of a letter run (PatientFilterScope): a session
 * of their own with the referral links and sources open, the shared session's files they use held
 * open, the prescriptions file, the country code and the procedure codes read so far. */
#include <unordered_map>
#include <vector>

#include "query/patient_filters.h"
#include "query/patient_filters_support.h"
#include "refdir.h"

namespace {

struct CodeEntry {
    bool found;
    ProcedureCodeRecord record;
};

/* The run's state while a scope lives; the session and files are opened when first needed. */
struct RunLookups {
    TDB_HANDLE session = 0;
    TDB_HANDLE links = 0;
    TDB_HANDLE sources = 0;
    std::unordered_map<int32_t, CodeEntry> codes;
    std::vector<FileDescriptor> held;  // opened once more in the shared session, closed at the end
    TDB_HANDLE prescriptions = 0;      // in the shared session
    int32_t countryCode = 0;           // 0: not asked yet

    void open() {
        if (!session) session = TDB_StartSession(1);
        if (!session) return;
        if (!links) links = TDB_OpenFile(session, kReferralLinkFile);
        if (!sources) sources = TDB_OpenFile(session, kReferralSourceFile);
    }
    void close() {
        for (TDB_HANDLE file : {links, sources})
            if (file) TDB_CloseFile(file);
        if (session) TDB_EndSession(session);
        if (prescriptions) TDB_CloseFile(prescriptions);
        for (const FileDescriptor &descriptor : held) DBL_CloseFile(descriptor);
        session = links = sources = prescriptions = 0;
        codes.clear();
        held.clear();
        countryCode = 0;
    }
};

RunLookups *activeRun = nullptr;

}  // namespace

PatientFilterScope::PatientFilterScope() : outermost_(activeRun == nullptr) {
    static RunLookups run;
    if (outermost_) activeRun = &run;
}

PatientFilterScope::~PatientFilterScope() {
    if (!outermost_) return;
    activeRun->close();
    activeRun = nullptr;
}

namespace filters {

ReferralLinkFile::ReferralLinkFile() {
    if (activeRun) {
        activeRun->open();
        links_ = activeRun->links;
        return;
    }
    session_ = TDB_StartSession(1);
    links_ = session_ ? TDB_OpenFile(session_, kReferralLinkFile) : 0;
}

ReferralLinkFile::~ReferralLinkFile() {
    if (!session_) return;
    if (links_) TDB_CloseFile(links_);
    TDB_EndSession(session_);
}

/* The referral directory starts a session for every source it reads; inside a run the source is
 * read in the scope's session instead, the same record by the same key. */
bool ReadReferralSource(int32_t sourceId, ReferralSourceRecord &source) {
    if (!activeRun) return GetReferralRec(sourceId, &source) != 0;
    activeRun->open();
    const RecordKey key = IdKey(sourceId);
    return activeRun->sources &&
           TDB_FindRecEx(activeRun->sources, kSourceIdIndex, key.data(), key.size(), &source, sizeof source) != 0;
}

void HoldForRun(const FileDescriptor &descriptor) {
    if (!activeRun) return;
    for (const FileDescriptor &held : activeRun->held)
        if (held.slot == descriptor.slot) return;
    if (DBL_OpenFile(descriptor) == 0) activeRun->held.push_back(descriptor);
}

int32_t RunCountryCode() {
    if (!activeRun) return TLV_GetCountryCode();
    if (activeRun->countryCode == 0) activeRun->countryCode = TLV_GetCountryCode();
    return activeRun->countryCode;
}

PrescriptionFile::PrescriptionFile() {
    const TDB_HANDLE shared = DBL_GetSession();
    if (!shared) return;
    if (activeRun) {
        if (!activeRun->prescriptions) activeRun->prescriptions = TDB_OpenFile(shared, kPrescriptionGivenFile);
        file_ = activeRun->prescriptions;
        return;
    }
    file_ = TDB_OpenFile(shared, kPrescriptionGivenFile);
    owned_ = true;
}

PrescriptionFile::~PrescriptionFile() {
    if (owned_ && file_) TDB_CloseFile(file_);
}

int16_t RunProcedureCode(int32_t procedureNumber, ProcedureCodeRecord &record) {
    if (!activeRun) return -1;
    const auto entry = activeRun->codes.find(procedureNumber);
    if (entry == activeRun->codes.end()) return -1;
    record = entry->second.record;
    return entry->second.found ? 1 : 0;
}

void KeepProcedureCode(int32_t procedureNumber, bool found, const ProcedureCodeRecord &record) {
    if (activeRun) activeRun->codes[procedureNumber] = CodeEntry{found, found ? record : ProcedureCodeRecord{}};
}

}  // namespace filters
