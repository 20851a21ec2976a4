/* The tests on the patient's history: procedures in the ledger, appointments, continuing care,
 * prescriptions and the note (patient_filters.h). */
#include <algorithm>
#include <cstring>
#include <string>

#include "query/patient_filters.h"
#include "query/patient_filters_support.h"
#include "util/formats.h"

namespace {

using filters::PassesLowerText;
using filters::PassesUpperText;
using filters::WithinBounds;

constexpr int32_t kCountryCanada = 2;

/* ---- Procedures ---- */

/* The statuses of procedureStatus with their ledger kinds, in the order they are tried. */
struct ProcedureStatus {
    uint8_t bit;
    uint8_t kinds[2];  // 0 ends the list
};
constexpr ProcedureStatus kProcedureStatuses[] = {
    {1, {kLedgerTreatmentPlanned, 0}},
    {2, {kLedgerCompleted, 0}},
    {4, {kLedgerExistingWork, kLedgerExistingWork2}},
    {8, {kLedgerCondition, 0}},
};

/* The code the Canadian lab-fee rule puts in place of a procedure's own: "99111", "99333" and
 * "99555" for kinds 1, 3 and 5; any other kind keeps the code it is given. */
std::string_view LabFeeCode(uint8_t kind, std::string_view code) {
    switch (kind) {
    case 1: return "99111";
    case 3: return "99333";
    case 5: return "99555";
    default: return code;
    }
}

class ProcedureSearch {
public:
    ProcedureSearch(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, ProcedureCodeRecord &codeCache)
        : run_(run), owner_(owner), c_(criteria), cache_(codeCache) {}

    bool AnyQualifies(int32_t patientId, uint8_t kind) {
        const RecordKey key = LedgerKey(patientId, kind);
        LedgerRecord entry{};
        for (int16_t result = DBL_FirstInSet(kLedgerIndex, key.data(), key.size(), entry, key.size()); result == 0;
             result = DBL_NextInSet(kLedgerIndex, entry)) {
            if (Qualifies(entry)) return true;
        }
        return false;
    }

private:
    bool Qualifies(const LedgerRecord &entry) {
        const uint8_t flags = c_.procedureFlags;
        if (!WithinBounds(entry.entryDate.get(), c_.procedureDateRange.from.get(), c_.procedureDateRange.to.get(), flags))
            return false;
        if ((flags & (kProcedureCodeFromGiven | kProcedureCodeToGiven)) == 0) return true;
        if (!CodeOf(entry.procedureNumber.get())) return false;
        std::string_view code = cache_.procedureCode.view();
        if (CodeWithinRange(code)) return true;
        if (!InCanada() || entry.firstLabFeeKind == 0) return false;
        code = LabFeeCode(entry.firstLabFeeKind, code);
        if (CodeWithinRange(code)) return true;
        return CodeWithinRange(LabFeeCode(entry.secondLabFeeKind, code));
    }

    /* The code record of a procedure number into the run's scratch record. The record read last
     * is kept there, and within a run every code read so far; what is kept is the record, not a
     * verdict: a code that failed for one procedure may still qualify for the next one by its lab
     * fees, or for the next patient. */
    bool CodeOf(int32_t procedureNumber) {
        if (procedureNumber != 0 && cache_.procedureNumber.get() == procedureNumber) return true;
        return run_.procedureCodes.Get(uint32_t(procedureNumber), cache_, [&](ProcedureCodeRecord &code) {
            const RecordKey key = IdKey(procedureNumber);
            const int16_t result =
                DB_ReadByKey(owner_, kProcedureCodeDescriptor, kProcedureNumberIndex, key.data(), key.length, code);
            // A record held by another station may be readable for the next procedure.
            if (result == TDB_ERR_NOT_FOUND) return 0;
            return result == 0 ? 1 : -1;
        });
    }

    bool CodeWithinRange(std::string_view code) const {
        const uint8_t flags = c_.procedureFlags;
        if ((flags & kProcedureCodeFromGiven) && !PassesLowerText(c_.procedureCodeRange.from.view(), code)) return false;
        if ((flags & kProcedureCodeToGiven) && !PassesUpperText(c_.procedureCodeRange.to.view(), code)) return false;
        return true;
    }

    /* Asked once per patient, and only when a code misses the range. */
    bool InCanada() {
        return run_.CountryCode() == kCountryCanada;
    }

    RunContext &run_;
    TLV_WINDOW owner_;
    const LetterCriteria &c_;
    ProcedureCodeRecord &cache_;
};

/* ---- Appointments ---- */

/* The first set bit of missedAppointmentFlags decides; none passes. */
bool PassesMissedCount(uint16_t flags, int16_t missed) {
    if (flags & 1) return true;
    if (flags & 2) return missed >= 1;
    if (flags & 4) return missed >= 2;
    if (flags & 8) return missed >= 3;
    if (flags & 16) return missed == 0;
    return true;
}

bool SeenByChosenProvider(const LetterCriteria &c, const AppointmentRecord &appointment) {
    for (const RawText<4> &chosen : c.appointmentProviders) {
        if (chosen.bytes[0] == 0) break;
        if (std::memcmp(chosen.bytes, appointment.providerId.bytes, 4) == 0 ||
            std::memcmp(chosen.bytes, appointment.secondProviderId.bytes, 4) == 0)
            return true;
    }
    return false;
}

/* What decides once an appointment lies in the range. */
bool PassesFoundAppointment(const LetterCriteria &c, const PatientRecord &patient, const AppointmentRecord &appointment) {
    const uint8_t kind = c.appointmentSearchKind;
    const bool lastMissed = c.appointmentDateMeaning == kMeaningLastMissed;
    if (kind == kSearchUnscheduled && !lastMissed && appointment.unscheduledFlag != 1) return false;
    if (kind == kSearchWithoutAppointment && !lastMissed) return false;
    if (!(kind == kSearchProspective && !lastMissed) &&
        !PassesMissedCount(c.missedAppointmentFlags.get(), patient.missedAppointmentCount.get()))
        return false;
    if (c.appointmentProviderChoice == kChosenAppointmentProviders) return !lastMissed && SeenByChosenProvider(c, appointment);
    return true;
}

/* ---- Continuing care ---- */

/* A bound of 0 or below is open. */
bool WithinPositiveBounds(int32_t date, const Range<LeInt32> &range) {
    const int32_t lower = range.from.get(), upper = range.to.get();
    if (lower > 0 && date < lower) return false;
    if (upper > 0 && date > upper) return false;
    return true;
}

/* When more than one type is chosen (or all of them), a record counts only with a due date. The
 * due-date bounds have already been applied, so this is the due date being set; a range with only
 * one bound would otherwise keep no record at all. */
bool PassesCareTypeChoice(const LetterCriteria &c, const ContinuingCareRecord &care) {
    if (c.ccAllTypes == 0 && c.ccTypes[1].get() == 0) return true;
    return care.dueDate.get() != 0;
}

/* ---- Notes ---- */

/* Folded as every text comparison of the letters is (FoldForOrder). */
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char &ch : folded) ch = FoldForOrder(ch);
    return folded;
}

}  // namespace

int16_t PassesProcedureFilter(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                              ProcedureCodeRecord &codeScratch) {
    LayerFile ledger(run, kLedgerDescriptor);
    LayerFile codes(run, kProcedureCodeDescriptor);
    if (!ledger.IsOpen() || !codes.IsOpen()) return 0;
    ProcedureSearch search(run, owner, criteria, codeScratch);
    for (const ProcedureStatus &status : kProcedureStatuses) {
        if ((criteria.procedureStatus & status.bit) == 0) continue;
        for (uint8_t kind : status.kinds) {
            if (kind == 0) break;
            if (search.AnyQualifies(patient.patientId.get(), kind)) return 1;
        }
    }
    return 0;
}

int16_t PassesAppointmentFilter(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                                LoadedRecordFlags &loaded, AppointmentRecord &appointment) {
    appointment = AppointmentRecord{};
    const uint8_t meaning = criteria.appointmentDateMeaning;
    const uint8_t kind = criteria.appointmentSearchKind;
    const bool lastMissed = meaning == kMeaningLastMissed;
    const bool withoutAppointment = kind == kSearchWithoutAppointment && !lastMissed;

    LayerFile appointments(run, kAppointmentDescriptor);
    if (!appointments.IsOpen()) return 0;
    const RecordKey key = IdKey(patient.patientId.get());
    int16_t result = DBL_FirstInSet(kAppointmentsOfPatientIndex, key.data(), key.size(), appointment, key.size());
    if (result != 0) {
        if (result != TDB_ERR_NOT_FOUND) return 0;  // not read is not "no appointment"
        if (!lastMissed) return withoutAppointment ? 1 : 0;
        appointment = AppointmentRecord{};  // the last missed date is tested on an empty appointment
    }
    for (; result == 0 || lastMissed; result = DBL_NextInSet(kAppointmentsOfPatientIndex, appointment)) {
        if (meaning != kMeaningAppointmentDate && !lastMissed) return 1;  // no date to search by
        const int32_t date = lastMissed ? patient.lastMissedAppointmentDate.get()
                             : (kind == kSearchUnscheduled && appointment.unscheduledFlag == 1)
                                 ? appointment.unscheduledListDate.get()
                                 : appointment.appointmentDate.get();
        if (WithinBounds(date, criteria.appointmentDateRange.from.get(), criteria.appointmentDateRange.to.get(),
                         criteria.appointmentDateFlags)) {
            loaded.appointmentLine = 0;
            return PassesFoundAppointment(criteria, patient, appointment) ? 1 : 0;
        }
        if (lastMissed) break;  // one date for every appointment: the first one decided
    }
    return withoutAppointment ? 1 : 0;
}

/* Continuing care with ccInclude 0 ("All") and an appointment date range: a record whose attached
 * appointment cannot be read, or that has none, has no appointment date to be outside the range,
 * so it goes on to the type test. "All" takes records with and without appointments alike, and a
 * letter for patients with no appointment in the range (search kind 4) is meant for exactly these
 * records. */
int16_t PassesContinuingCare(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &,
                             const ContinuingCareRecord &care) {
    if (!WithinPositiveBounds(care.dueDate.get(), criteria.ccDueDateRange)) return 0;
    if (!WithinPositiveBounds(care.priorTreatmentDate.get(), criteria.ccPriorTreatmentRange)) return 0;
    const int32_t appointmentId = care.appointmentId.get();
    if (criteria.ccInclude == kCareWithAppointment && appointmentId == 0) return 0;

    // The attached appointment is looked up also for an identifier of 0: a practice whose
    // appointment file holds a record 0 has the care record tied to it.
    AppointmentRecord appointment{};
    const RecordKey key = IdKey(appointmentId);
    const bool found = ReadByKeyForRun(run, owner, kAppointmentDescriptor, kAppointmentIdIndex, key, appointment) == 0;
    if (!found) {
        if (criteria.ccInclude == kCareWithAppointment) return 0;
        if (criteria.ccInclude == kCareWithoutAppointment) return 1;
    } else if (criteria.ccInclude == kCareWithoutAppointment) {
        return appointment.unscheduledFlag == 1 ? 1 : 0;
    } else {
        if (criteria.ccInclude == kCareWithAppointment && appointment.unscheduledFlag == 1) return 0;
        if (!WithinBounds(appointment.appointmentDate.get(), criteria.appointmentDateRange.from.get(),
                          criteria.appointmentDateRange.to.get(), criteria.appointmentDateFlags))
            return 0;
    }
    return PassesCareTypeChoice(criteria, care) ? 1 : 0;
}

int16_t PassesPrescriptions(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, int32_t patientId) {
    // In the shared session: the walk of the patient file moves no prescription set.
    const TDB_HANDLE file = run.SharedFile(kPrescriptionGivenFile);
    if (!file) return 0;
    const int32_t from = criteria.prescriptionDateRange.from.get(), to = criteria.prescriptionDateRange.to.get();
    const auto withinDates = [&](const PrescriptionGivenRecord &given) {
        const int32_t date = given.givenDate.get();
        return (from == 0 || date >= from) && (to == 0 || date <= to);
    };
    const auto passes = [&](const PrescriptionGivenRecord &given) {
        for (const LeInt32 &drug : criteria.drugs) {
            if (drug.get() == 0) return criteria.allDrugs == 1 && withinDates(given);
            if (drug.get() == given.prescriptionId.get() && withinDates(given)) return true;
        }
        return false;
    };
    const RecordKey key = IdKey(patientId);
    PrescriptionGivenRecord given{};
    const TDB_HANDLE set = TDB_StartSetEx(file, kPrescriptionsOfPatientIndex, 0, key.data(), key.size(), &given,
                                          sizeof given, key.size());
    bool passed = false;
    for (bool more = set != 0; more && !passed; more = TDB_NextRecInSetEx(set, &given, sizeof given) != 0)
        passed = passes(given);
    if (set) TDB_EndSet(set);
    return passed ? 1 : 0;
}

int16_t PassesNoteSearch(RunContext &, const LetterCriteria &criteria, const char *noteText) {
    const int count = std::min<int>(criteria.noteTermCount, 3);
    if (count == 0) return 1;
    const std::string note = Folded(noteText ? noteText : "");
    bool result = false;
    for (int i = 0; i < count; ++i) {
        const NoteSearchTerm &term = criteria.noteSearch[i];
        const bool found = note.find(Folded(term.text.view())) != std::string::npos;
        if (i == 0) result = found;
        else if (term.logicOperator == kNoteOperatorOr) result = result || found;
        else result = result && found;
    }
    return result ? 1 : 0;
}
