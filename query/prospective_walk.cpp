/* The walk of prospective patients' appointments (query_run.h). */
#include <cstring>

#include "db/access_layer.h"
#include "mergefile/merge_writer.h"
#include "query/progress.h"
#include "query/query_run.h"

namespace {

/* The appointment file of the walk, opened without messages of its own. */
class AppointmentFile {
public:
    AppointmentFile() : open_(DBL_OpenFile(kAppointmentDescriptor) == 0) {}
    ~AppointmentFile() {
        if (open_) DBL_CloseFile(kAppointmentDescriptor);
    }
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

bool PassesDateTest(const LetterCriteria &criteria, const AppointmentRecord &appointment) {
    const uint8_t flags = criteria.appointmentDateFlags;
    if (flags == 0) return false;
    const int32_t date = appointment.appointmentDate.get();
    if ((flags & kRangeFromGiven) && date < criteria.appointmentDateRange.from.get()) return false;
    if ((flags & kRangeToGiven) && date > criteria.appointmentDateRange.to.get()) return false;
    return true;
}

void WriteAppointmentLine(QueryRun &run) {
    run.loaded.appointmentLine = 1;
    if (WriteAppointmentRecord(run.file, run.producers, run.line)) ++run.written;
}

/* The lines of one appointment: one per chosen provider it has, or one when every provider counts. */
void ExamineAppointment(QueryRun &run) {
    const LetterCriteria &criteria = run.criteria;
    const AppointmentRecord &appointment = run.appointment;
    if (appointment.patientId.get() != 0) return;  // an existing patient's appointment
    if (criteria.appointmentProviderChoice != kChosenAppointmentProviders) {
        if (PassesDateTest(criteria, appointment)) WriteAppointmentLine(run);
        return;
    }
    for (const RawText<4> &provider : criteria.appointmentProviders) {
        if (provider.bytes[0] == 0) break;
        const bool hasProvider = std::memcmp(provider.bytes, appointment.providerId.bytes, 4) == 0 ||
                                 std::memcmp(provider.bytes, appointment.secondProviderId.bytes, 4) == 0;
        if (hasProvider && PassesDateTest(criteria, appointment)) WriteAppointmentLine(run);
    }
}

}  // namespace

bool ProspectiveAppointmentWalk(QueryRun &run) {
    AppointmentFile file;
    if (!file.IsOpen()) return false;
    run.appointment = AppointmentRecord{};
    int16_t result = DBL_FirstRec(kAppointmentDateIndex, run.appointment);
    if (result != 0 && result != TDB_ERR_NOT_FOUND)
        ShowRunMessage(run, kMsgAppointmentsUnreadable, result, DBL_GetLastStatus().fileNumber);
    // An abort ends the walk like the end of the file.
    for (; result == 0 && !ProgressAborted(); result = DBL_NextRec(kAppointmentDateIndex, run.appointment)) {
        ++run.examined;
        ShowRunCounts(run);
        ExamineAppointment(run);
        ClearLoadedRecordFlags(run.loaded);
    }
    return run.written > 0 || ReportNobodyMatched(run);
}
