/* The reads the filters and the field producers share (referral_reads.h). */
#include "db/referral_reads.h"

#include "db/access_layer.h"

namespace {

// The whole of a LedgerKey: 4 bytes of owner id and 1 of kind. Entries that agree in these bytes
// form one set.
constexpr int16_t kLedgerSetBytes = 5;
// Both ids of a ReferralLinkKey, 4 + 4 bytes, so a set holds one source's links to one patient.
constexpr int16_t kLinkSetBytes = 8;

// Looks a record up by id through the run's own handle. False covers both a file that did not open
// and an id that was not found. The size must be that of the caller's record.
bool FindApart(RunContext &run, int16_t fileNumber, int16_t index, int32_t id, void *record, int32_t size) {
    const TDB_HANDLE file = run.OwnFile(fileNumber);
    const RecordKey key = IdKey(id);
    return file && TDB_FindRecEx(file, index, key.data(), key.size(), record, size) != 0;
}

}  // namespace

bool ReadReferralSource(RunContext &run, int32_t sourceId, ReferralSourceRecord &source) {
    return FindApart(run, kReferralSourceFile, kSourceIdIndex, sourceId, &source, sizeof source);
}

bool ReadPatientApart(RunContext &run, int32_t patientId, PatientRecord &patient) {
    return FindApart(run, kPatientFile, kPatientIdIndex, patientId, &patient, sizeof patient);
}

// Calls visit for each link whose source can be read, until visit returns false. The result tells
// only whether both files opened: a patient without links gives true and no call.
bool VisitReferralLinks(RunContext &run, int32_t patientId, uint8_t direction, bool newestFirst,
                        const ReferralLinkVisitor &visit) {
    const TDB_HANDLE links = run.OwnFile(kReferralLinkFile);
    // Opening the source file first reports its absence as false; otherwise each link would be
    // passed over and the result would look like a patient without referrals.
    if (!links || !run.OwnFile(kReferralSourceFile)) return false;
    const RecordKey key = PatientReferralKey(patientId, direction);
    ReferralLinkRecord link{};
    const TDB_HANDLE set = TDB_StartSetEx(links, kLinksByPatientIndex, newestFirst ? 1 : 0, key.data(), key.size(),
                                          &link, sizeof link, key.size());
    if (!set) return true;
    // Starting the set has already filled link, so the body runs before the first step. A continue
    // still performs the step in the loop header.
    for (bool more = true; more;
         more = (newestFirst ? TDB_PrevRecInSetEx(set, &link, sizeof link) : TDB_NextRecInSetEx(set, &link, sizeof link)) != 0) {
        ReferralSourceRecord source{};
        if (!ReadReferralSource(run, link.sourceId.get(), source)) continue;  // an unreadable source is passed over
        if (!visit(link, source)) break;
    }
    // A break and the end of the set both arrive here, so a started set is ended either way.
    TDB_EndSet(set);
    return true;
}

/* The set of the source's links to the patient, from its first link, stepping back while links
 * precede the one kept: the date of the first link in the set's order. */
int32_t ComputeLastReferralDate(RunContext &run, const PatientRecord &patient, const ReferralSourceRecord &source) {
    const TDB_HANDLE links = run.OwnFile(kReferralLinkFile);
    if (!links) return 0;
    const RecordKey key = ReferralLinkKey(source.sourceId.get(), patient.patientId.get());
    ReferralLinkRecord link{};
    const TDB_HANDLE set =
        TDB_StartSetEx(links, kLinksBySourceIndex, 0, key.data(), key.size(), &link, sizeof link, kLinkSetBytes);
    // No link gives 0, the same answer as a file that did not open.
    if (!set) return 0;
    int32_t date = link.referralDate.get();
    while (TDB_PrevRecInSetEx(set, &link, sizeof link)) date = link.referralDate.get();
    TDB_EndSet(set);
    return date;
}

// A stored date other than 0 wins and the ledger is not read. Otherwise the result is the latest
// of the first visit and the completed entries: a first visit of 100 with entries 90, 140 and 120
// gives 140, and with no entries 100.
int32_t ComputeLastVisitDate(RunContext &run, const PatientRecord &patient) {
    if (const int32_t stored = patient.lastVisitDate.get()) return stored;
    // Stays in scope through the loop below, whose set calls take no handle.
    LayerFile ledger(run, kLedgerDescriptor);
    if (!ledger.IsOpen()) return 0;
    int32_t latest = patient.firstVisitDate.get();
    const RecordKey key = LedgerKey(patient.patientId.get(), kLedgerCompleted);
    LedgerRecord entry{};
    // Any result other than 0 ends the loop, and the latest date found so far stands.
    for (int16_t result = DBL_FirstInSet(kLedgerIndex, key.data(), key.size(), entry, kLedgerSetBytes); result == 0;
         result = DBL_NextInSet(kLedgerIndex, entry)) {
        if (entry.entryDate.get() > latest) latest = entry.entryDate.get();
    }
    return latest;
}

// Changes the source in memory only; nothing is written to the file. Sources of another kind, or
// without a patient id, keep their names.
void RefreshSourceNamesFromPatient(TLV_WINDOW owner, ReferralSourceRecord &source) {
    if (source.kind != kReferralSourcePatient || source.patientOrAddressId.get() == 0) return;
    const RecordKey key = IdKey(source.patientOrAddressId.get());
    PatientRecord patient{};
    int16_t fileNumber = 0;
    const int16_t previousMode = DB_SuspendLock();
    const int16_t result =
        DB_ReadByKeyOpened(owner, 0, kPatientDescriptor, kPatientIdIndex, key.data(), key.length, patient, &fileNumber);
    // Restored before the result is looked at, so a failed read also leaves the lock mode as it
    // was.
    DB_RestoreLock(previousMode);
    if (result != 0) return;
    // The source's fields are wider than the patient's; each takes at most the characters the
    // patient's field holds.
    source.lastName.set(patient.lastName.view().substr(0, 20));
    // Cutting from position 0 is valid on an empty view too, so an empty name in the patient
    // record replaces the source's old one.
    source.firstName.set(patient.firstName.view().substr(0, 15));
    source.middleInitial.set(patient.middleInitial.view().substr(0, 1));
    source.salutation.set(patient.salutation.view().substr(0, 31));
    source.title.set(patient.title.view().substr(0, 9));
    source.emailAddress.set(patient.emailAddress.view().substr(0, 59));
}
