/* The letter run: its start, the choice of walk and both endings (letter_query.h). */
#include "query/letter_query.h"

#include <cstdio>
#include <memory>

#include "db/access_layer.h"
#include "mergefile/merge_line.h"
#include "mergefile/merge_writer.h"
#include "query/explain.h"
#include "query/patient_filters.h"
#include "query/progress.h"
#include "query/query_run.h"
#include "query/referral_criteria.h"

namespace {

enum class RunMode { Patients, ProspectiveAppointments, ReferralSources };

RunMode ChooseMode(const LetterCriteria &criteria) {
    if (criteria.appointmentSearchKind == kSearchProspective && criteria.appointmentDateMeaning != kMeaningLastMissed)
        return RunMode::ProspectiveAppointments;
    if (criteria.multipleReferralsPerLetter != 0) return RunMode::ReferralSources;
    return RunMode::Patients;
}

/* Files 18, 49, 75 and 100 of the shared session, opened in this order and closed in reverse. */
class RunFiles {
public:
    bool Open() {
        for (const FileDescriptor *descriptor :
             {&kPatientDescriptor, &kAddressDescriptor, &kAccountDescriptor, &kContinuingCareDescriptor}) {
            if (!DB_OpenFile(*descriptor)) return false;  // the access layer has told the user
            opened_[count_++] = descriptor;
        }
        return true;
    }
    ~RunFiles() {
        while (count_ > 0) DB_CloseFile(*opened_[--count_]);
    }

private:
    const FileDescriptor *opened_[4] = {};
    int count_ = 0;
};

/* The progress display from its opening to either ending; closing re-enables the owner. */
class OpenProgress {
public:
    explicit OpenProgress(TLV_WINDOW owner) : owner_(owner) {}
    ~OpenProgress() { CloseProgressWindow(owner_); }
    OpenProgress(const OpenProgress &) = delete;
    OpenProgress &operator=(const OpenProgress &) = delete;

private:
    TLV_WINDOW owner_;
};

bool Walk(QueryRun &run, RunMode mode) {
    // The other walks write a line per appointment or per referral source, not per patient.
    if (run.context.explanation && mode != RunMode::Patients) {
        run.context.explanation->Output(mode == RunMode::ProspectiveAppointments
                                            ? "this letter is written for appointments of prospective patients, "
                                              "who have no patient record"
                                            : "this letter is written for referral sources, one line per source");
        return false;
    }
    switch (mode) {
    case RunMode::ProspectiveAppointments: return ProspectiveAppointmentWalk(run);
    case RunMode::ReferralSources: return ReferralSourceWalk(run) || ReportNobodyMatched(run);
    case RunMode::Patients: break;
    }
    return PatientWalk(run);
}

}  // namespace

constexpr std::chrono::milliseconds kRunCountsInterval{200};

void ShowPendingRunCounts(const QueryRun &run) {
    RunCountsShown &shown = run.countsShown;
    if (!shown.pending) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d - %d", int(shown.examined), int(shown.written));
    SetProgressText(text, kProgressLowerLine);
    shown.pending = false;
}

void ShowRunCounts(const QueryRun &run) {
    RunCountsShown &shown = run.countsShown;
    shown.examined = run.examined;
    shown.written = run.written;
    shown.pending = true;
    const auto now = std::chrono::steady_clock::now();
    if (shown.any && now - shown.at < kRunCountsInterval) return;
    shown.at = now;
    shown.any = true;
    ShowPendingRunCounts(run);
}

void ShowRunMessage(const QueryRun &run, int16_t number, intptr_t insert1, intptr_t insert2) {
    ShowPendingRunCounts(run);
    TLV_MessageBox(run.owner, 6, number, insert1, insert2, TLV_MB_OK);
}

bool ReportNobodyMatched(const QueryRun &run) {
    // Lines the disk refused are not "nobody matched": the run reports the short file instead.
    if (!run.file.WriteFailed()) ShowRunMessage(run, kMsgNobodyMatched);
    return false;
}

int16_t RunLetterQuery(TLV_WINDOW owner, void *instance, LetterDefinition &definition, LetterRunContext &context) {
    (void)instance;
    context.journalCount = 0;
    context.examinedCount = 0;
    context.writtenCount = 0;
    context.dataFilePath.clear();
    LetterCriteria &criteria = definition.criteria;

    // An explaining run only shows what it would write.
    MergeDataFile file = context.explanation ? MergeDataFile::Held() : CreateMergeDataFile(criteria.dataFileName.str().c_str());
    if (!file.IsOpen()) {
        TLV_ShowText(owner, kNoDataFileText, kRunCaption, TLV_MB_OK);
        return 0;
    }
    context.dataFilePath = file.Path();

    RunFiles files;
    if (!files.Open()) return 0;

    const RunMode mode = ChooseMode(criteria);
    std::string line = NewMergeLine();
    WriteMergeHeader(file, criteria,
                     mode == RunMode::ProspectiveAppointments ? MergeColumns::AppointmentFieldsOnly
                                                              : MergeColumns::AllFields,
                     line);

    if (!OpenProgressWindow(owner, kRunProgressTitle, kProgressPlaceOverOwner)) return 0;
    bool succeeded = false;
    {
        OpenProgress progress(owner);
        auto workSet = std::make_unique<QueryWorkSet>();  // zero-filled
        // The run's own lookups (files, sessions, records read once, today, the country) live in
        // run.lookups and end with the run, before the progress display closes.
        QueryRun run{owner, definition, criteria, context, file, line, *workSet};
        run.lookups.explanation = context.explanation;
        run.producers.lookups = &run.lookups;
        run.producers.owner = owner;
        run.producers.criteria = &criteria;
        run.producers.patient = &run.candidate;
        run.producers.appointment = &run.appointment;
        run.producers.workSet = &run.workSet;
        run.producers.loaded = &run.loaded;
        ClearLoadedRecordFlags(run.loaded);
        SetProgressText(kRunProgressCaption, kProgressUpperLine);

        succeeded = Walk(run, mode);
        ShowPendingRunCounts(run);
        context.examinedCount = run.examined;
        context.writtenCount = run.written;
    }

    // Lines lost on the way to the disk must not pass for a complete file, whether they were the
    // first or later ones.
    const bool writeFailed = file.WriteFailed();
    const bool fileComplete = !writeFailed && file.Close();
    if (!fileComplete && (succeeded || writeFailed)) {
        TLV_ShowText(owner, kDataFileIncompleteText, kRunCaption, TLV_MB_OK);
        succeeded = false;
    }
    return succeeded ? 1 : 0;
}
