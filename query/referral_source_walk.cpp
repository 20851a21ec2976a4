/* The walk of referral sources: one line per source that passes the referred-by criteria, listing
 * the patients it referred (query_run.h). */
#include <cstdio>
#include <cstring>
#include <string>

#include "db/access_layer.h"
#include "mergefile/merge_field_names.h"
#include "mergefile/merge_line.h"
#include "mergefile/merge_writer.h"
#include "query/query_run.h"
#include "query/referral_criteria.h"
#include "refdir.h"

namespace {

constexpr int kPracticeNameField = 221;    // "Practice_Name"

/* A set of the walk's own session, ended on every way out. */
class RecordSet {
public:
    template <typename Record>
    RecordSet(TDB_HANDLE file, int16_t index, const void *key, int16_t keyBytes, Record &first) {
        set_ = TDB_StartSetEx(file, index, 0, key, keyBytes, &first, sizeof first, keyBytes);
    }
    ~RecordSet() {
        if (set_) TDB_EndSet(set_);
    }
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    bool Started() const { return set_ != 0; }
    template <typename Record>
    bool Next(Record &record) {
        return TDB_NextRecInSetEx(set_, &record, sizeof record) != 0;
    }

private:
    TDB_HANDLE set_ = 0;
};

/* "Last,First MI" of each referred patient, then empty fields up to the header's 100 columns.
 * Names past the 100th have no column and are left out. */
void AppendReferredPatients(QueryRun &run, RecordSet &links, ReferralLinkRecord &link) {
    int names = 0;
    do {
        PatientRecord patient{};
        if (ReadPatientApart(run.lookups, link.patientId.get(), patient)) {
            char name[128];
            std::snprintf(name, sizeof name, "%s,%s %s", patient.lastName.str().c_str(),
                          patient.firstName.str().c_str(), patient.middleInitial.str().c_str());
            AppendQuotedField(run.line, name);
        } else {
            AppendQuotedField(run.line, "");
        }
    } while (++names < kReferralNameColumns && links.Next(link));
    for (; names < kReferralNameColumns; ++names) AppendQuotedField(run.line, "");
}

/* The practice's own name, read once for the walk; empty when it cannot be read. */
std::string PracticeName(const QueryRun &run) {
    const RecordKey key = PracticeKey();
    PracticeRecord practice{};
    if (DB_ReadByKeyOpened(run.owner, 0, kProviderDescriptor, kProviderIndex, key.data(), key.length, practice,
                           nullptr) != 0)
        return std::string();
    return practice.practiceName.str();
}

/* The source's line, when it has links and passes the criteria. */
void ExamineSource(QueryRun &run, TDB_HANDLE linkFile, ReferralSourceRecord &source, int16_t readMode,
                   const std::string *practiceName) {
    run.line.clear();
    if (run.criteria.skipNonPersons != 0 && source.nonPersonFlag != 0) return;
    const RecordKey key = IdKey(source.sourceId.get());
    ReferralLinkRecord link{};
    RecordSet links(linkFile, kLinksBySourceIndex, key.data(), key.length, link);
    if (!links.Started()) return;
    if (!PassesReferredBySource(run.lookups, run.owner, run.criteria, source, link.referralDate.get())) return;

    for (int i = 0; i < 3; ++i) AppendQuotedField(run.line, "");
    REFDIR_REFERRAL_DATA data{};
    ReferralSourceRecord stored{};  // the library reads the source as stored; the walk keeps its own copy
    ReadReferralDataRec(source.sourceId.get(), readMode, &stored, &data);
    AppendReferralSourceFields(run.lookups, run.owner, run.criteria, source, data, run.line);
    if (practiceName) AppendQuotedField(run.line, *practiceName);
    AppendReferredPatients(run, links, link);
    if (WriteMergeLine(run.file, run.line)) ++run.written;
}

}  // namespace

bool ReferralSourceWalk(QueryRun &run) {
    // The sources, their links and the referred patients in the run's own session, so that the
    // shared session's files stay where the rest of the run left them.
    const TDB_HANDLE linkFile = run.lookups.OwnFile(kReferralLinkFile);
    const TDB_HANDLE sourceFile = run.lookups.OwnFile(kReferralSourceFile);
    if (!linkFile || !sourceFile || !run.lookups.OwnFile(kPatientFile)) return false;
    uint8_t kind = 0;
    int16_t readMode = 0;
    switch (ReferredBySearchKind(run.criteria)) {
    case kReferredByOther: kind = kReferralSourceOther; readMode = REFDIR_READ_OTHER; break;
    case kReferredByPatient: kind = kReferralSourcePatient; readMode = REFDIR_READ_PATIENT; break;
    default: return false;
    }
    const bool practiceSelected = IsFieldSelected(run.criteria, kPracticeNameField);
    const std::string practiceName = practiceSelected ? PracticeName(run) : std::string();

    ReferralSourceRecord source{};
    RecordSet sources(sourceFile, kSourcesByKindIndex, &kind, 1, source);
    if (!sources.Started()) return false;
    do {
        ++run.examined;
        ShowRunCounts(run);
        ExamineSource(run, linkFile, source, readMode, practiceSelected ? &practiceName : nullptr);
    } while (sources.Next(source));
    return run.written > 0;
}
