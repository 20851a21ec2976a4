/* The walk of the patient file: positioning, the filters in their fixed order, the output stage
 * and the journal (query_run.h). */
#include <algorithm>
#include <cstring>
#include <memory>

#include "db/access_layer.h"
#include "db/cc_type_reader.h"
#include "mergefile/merge_writer.h"
#include "query/explain.h"
#include "query/patient_filters.h"
#include "query/progress.h"
#include "query/query_run.h"
#include "query/query_state.h"
#include "query/referral_criteria.h"
#include "util/formats.h"

namespace {

/* The name key of index 20: last name (21 bytes), first name (16), middle initial (2). */
constexpr size_t kNameKeyLength = 39;
constexpr size_t kKeyFirstNameOffset = 21;
constexpr size_t kKeyMiddleOffset = 37;

/* Selection bytes of the referred-to and referred-by fields. */
constexpr int kReferredToFieldsByte = 11;
constexpr int kReferredByFieldsByte = 12;
constexpr int kLastReferralField = 131;  // "LastRef", the referred-by source's date
constexpr int kRefByTitleField = 132;    // "RefBy_Title"
constexpr int kRefToTitleField = 133;    // "RefTo_Title"
constexpr int kRefByEmailField = 134;    // "RefBy_EMail"
constexpr int kRefToEmailField = 135;    // "RefTo_EMail"
/* Privacy modes that honour a referring patient's request (ReferringPatientAllowsMail). */
constexpr uint8_t kPrivacyModesForReferrers = kPrivacyPatients | kPrivacyReferringPatients;

/* nameRangeFlags holds one bound or both; any other value gives neither. */
constexpr uint8_t kBothNamesGiven = kRangeFromGiven | kRangeToGiven;

bool HasNameFrom(const LetterCriteria &criteria) {
    return criteria.nameRangeFlags == kRangeFromGiven || criteria.nameRangeFlags == kBothNamesGiven;
}
bool HasNameTo(const LetterCriteria &criteria) {
    return criteria.nameRangeFlags == kRangeToGiven || criteria.nameRangeFlags == kBothNamesGiven;
}

/* The patient's note, released when the candidate is done. */
struct NoteBlockFree {
    void operator()(void *block) const { DB_FreeVarRecord(block); }
};
using NoteBlock = std::unique_ptr<void, NoteBlockFree>;

/* "Last, First MI" as the key of index 20; any other text is the key itself. */
void BuildNameKey(const std::string &nameFrom, uint8_t (&key)[kNameKeyLength]) {
    std::memset(key, 0, sizeof key);
    if (nameFrom.find(',') == std::string::npos) {
        std::memcpy(key, nameFrom.data(), std::min(nameFrom.size(), sizeof key));
        return;
    }
    char last[21] = {}, first[16] = {}, middle[2] = {};
    TLV_UnpackName(nameFrom.c_str(), last, first, middle);
    std::memcpy(key, last, std::strlen(last));
    std::memcpy(key + kKeyFirstNameOffset, first, std::strlen(first));
    std::memcpy(key + kKeyMiddleOffset, middle, std::strlen(middle));
}

/* The first candidate: 0, or the database's error. */
int16_t ReadFirstCandidate(QueryRun &run) {
    if (run.context.explanation) {
        const RecordKey key = IdKey(run.context.explainPatientId);
        return DBL_FindRec(kPatientIdIndex, key.data(), key.length, run.candidate);
    }
    if (run.context.quickLetterMode) {
        const RecordKey key = IdKey(run.context.quickLetterPatientId);
        return DBL_FindRec(kPatientIdIndex, key.data(), key.length, run.candidate);
    }
    if (HasNameFrom(run.criteria)) {
        uint8_t key[kNameKeyLength];
        BuildNameKey(run.criteria.nameFrom.str(), key);
        return DBL_GreaterOrEqualRec(kPatientNameIndex, key, int32_t(sizeof key), run.candidate);
    }
    return DBL_FirstRec(kPatientNameIndex, run.candidate);
}

void ShowReadFailure(const QueryRun &run, int16_t error) {
    const int16_t fileNumber = DBL_GetLastStatus().fileNumber;
    ShowRunMessage(run, kMsgNextPatientUnreadable, error, fileNumber != 0 ? fileNumber : int16_t(kPatientFile));
}

/* The fields of the name key: each ends at its first zero, and the database folds it to capitals. */
struct NameKeyField {
    size_t offset, size;
};
constexpr NameKeyField kNameKeyFields[] = {
    {0, kKeyFirstNameOffset},
    {kKeyFirstNameOffset, kKeyMiddleOffset - kKeyFirstNameOffset},
    {kKeyMiddleOffset, kNameKeyLength - kKeyMiddleOffset},
};

void FoldNameKey(uint8_t (&key)[kNameKeyLength]) {
    for (const NameKeyField &field : kNameKeyFields) {
        bool ended = false;
        for (size_t i = field.offset; i < field.offset + field.size; ++i) {
            ended = ended || key[i] == 0;
            key[i] = ended ? 0 : uint8_t(FoldForOrder(char(key[i])));
        }
    }
}

void CandidateNameKey(const PatientRecord &patient, uint8_t (&key)[kNameKeyLength]) {
    std::memset(key, 0, sizeof key);
    const std::string names[] = {patient.lastName.str(), patient.firstName.str(), patient.middleInitial.str()};
    for (size_t i = 0; i < 3; ++i)
        std::memcpy(key + kNameKeyFields[i].offset, names[i].data(), std::min(names[i].size(), kNameKeyFields[i].size - 1));
    FoldNameKey(key);
}

/* Whether the candidate sorts after the end of the name range, in the order the walk goes in
 * (the name key), so that a patient the index puts first, such as one without a last name, never
 * ends the range. The end is inclusive over its own length: "Smi" keeps every name that begins
 * with it; "Smith, J" keeps the Smiths whose first name begins with "J". Inlined (an explaining
 * run calls it too): it runs for every candidate. */
[[gnu::always_inline]] inline bool PastNameRange(const QueryRun &run) {
    const LetterCriteria &criteria = run.criteria;
    const std::string to = criteria.nameTo.str();
    if (!HasNameTo(criteria) || to.empty() || to.size() >= 38) return false;
    uint8_t bound[kNameKeyLength], candidate[kNameKeyLength];
    BuildNameKey(to, bound);
    FoldNameKey(bound);
    CandidateNameKey(run.candidate, candidate);
    if (to.find(',') == std::string::npos)
        return std::memcmp(candidate, bound, std::min(to.size(), kNameKeyLength)) > 0;
    // "Last, First MI": the whole last name, then the first name and the initial over what the
    // bound gives of them.
    for (const NameKeyField &field : kNameKeyFields) {
        const uint8_t *given = bound + field.offset;
        const size_t length = field.offset == 0 ? field.size : size_t(std::find(given, given + field.size, 0) - given);
        const int order = std::memcmp(candidate + field.offset, given, length);
        if (order != 0) return order > 0;
    }
    return false;
}

std::string PackedCandidateName(const PatientRecord &patient) {
    char packed[48] = {};
    TLV_PackName(packed, patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                 patient.middleInitial.str().c_str(), 37);
    return packed;
}

/* Whether a walk from the start of the name range reaches the candidate: its name key at or after
 * the range's first key, as the index compares them. Only an explaining run asks, which reads its
 * one patient by identifier. */
bool ReachedFromNameRangeStart(QueryRun &run) {
    if (!HasNameFrom(run.criteria)) return true;
    uint8_t from[kNameKeyLength], candidate[kNameKeyLength];
    BuildNameKey(run.criteria.nameFrom.str(), from);
    FoldNameKey(from);
    CandidateNameKey(run.candidate, candidate);
    return Explained(run.lookups, std::memcmp(candidate, from, kNameKeyLength) >= 0, "name range start", [&] {
        return ExplainText(PackedCandidateName(run.candidate)) + ", the walk starts at " +
               ExplainText(run.criteria.nameFrom.str());
    });
}

bool WithinNameRangeEnd(QueryRun &run) {
    const bool past = PastNameRange(run);
    if (!HasNameTo(run.criteria) || run.criteria.nameTo.str().empty()) return !past;
    return Explained(run.lookups, !past, "name range end", [&] {
        return ExplainText(PackedCandidateName(run.candidate)) + ", the walk ends after " +
               ExplainText(run.criteria.nameTo.str());
    });
}

/* ---- Filters with the related records the run reads itself ---- */

/* A related record the filters need that cannot be read skips the candidate. */
bool Unreadable(QueryRun &run, const char *filter, const char *record, int32_t id) {
    return Explained(run.lookups, false, filter,
                     [&] { return std::string(record) + " " + std::to_string(id) + " cannot be read"; });
}

bool PassesAccountCriteria(QueryRun &run) {
    const RecordKey key = IdKey(run.candidate.accountId.get());
    if (DB_ReadByKey(run.owner, kAccountDescriptor, kAccountIdIndex, key.data(), key.length, run.workSet.account) != 0)
        return Unreadable(run, "account", "account", run.candidate.accountId.get());
    run.loaded.account = 1;
    return PassesAccountFilter(run.lookups, run.owner, run.criteria, run.workSet.account) != 0;
}

bool PassesPaymentPlanCriteria(QueryRun &run) {
    const LayerFile file(run.lookups, kPaymentPlanDescriptor);
    if (!file.IsOpen()) return false;
    const RecordKey key = IdKey(run.candidate.patientId.get());
    PaymentPlanRecord plan{};
    run.loaded.paymentPlan = 1;
    int16_t result = DBL_FirstInSet(kPaymentPlanIndex, key.data(), key.length, plan, key.length);
    for (; result == 0; result = DBL_NextInSet(kPaymentPlanIndex, plan)) {
        if (PassesPaymentPlanBalance(run.lookups, run.owner, run.criteria, plan)) {
            run.workSet.paymentPlan = plan;
            return true;
        }
    }
    if (result != TDB_ERR_NOT_FOUND) ShowRunMessage(run, kMsgPaymentPlanUnreadable, result);
    return Explained(run.lookups, false, "payment plan balance", [] { return std::string("no FD payment plan passes"); });
}

/* The address is read once for the zip and the city test. */
bool PassesAddressCriteria(QueryRun &run, int16_t kind) {
    if (!run.loaded.address) {
        const RecordKey key = IdKey(run.candidate.addressId.get());
        if (DB_ReadByKey(run.owner, kAddressDescriptor, kAddressIdIndex, key.data(), key.length, run.workSet.address) != 0)
            return Unreadable(run, kind == kZipAddressRange ? "zip" : "city", "address", run.candidate.addressId.get());
        run.loaded.address = 1;
    }
    return PassesAddressRange(run.lookups, run.owner, run.criteria, run.workSet.address, kind) != 0;
}

bool PassesEmployerCriteria(QueryRun &run) {
    const int32_t employerId = run.candidate.employerId.get();
    if (employerId == 0)
        return Explained(run.lookups, false, "employer", [] { return std::string("the patient has no employer"); });
    const RecordKey key = KindIdKey(0, employerId);
    EmployerRecord employer{};
    if (ReadByKeyForRun(run.lookups, run.owner, kEmployerDescriptor, kEmployerIdIndex, key, employer) != 0)
        return Unreadable(run, "employer", "employer", employerId);
    run.loaded.employer = 1;
    run.workSet.employer = employer;
    return PassesEmployerRange(run.lookups, run.owner, run.criteria, employer) != 0;
}

bool PassesNoteCriteria(QueryRun &run, NoteBlock &note) {
    void *block = nullptr;
    int32_t length = 0;
    run.lookups.KeepOpen(kNoteDescriptor);
    if (!DB_ReadVarRecord(kPatientNote, kNoteDescriptor, run.candidate.patientId.get(), 0, &block, &length))
        return Explained(run.lookups, false, "note search", [] { return std::string("the patient has no note"); });
    note.reset(block);
    // The block is zero-terminated; a note that lies within the fixed part may have no text.
    const char *text = length > kNoteTextOffset ? static_cast<const char *>(block) + kNoteTextOffset : "";
    return Explained(run.lookups, PassesNoteSearch(run.lookups, run.criteria, text) != 0, "note search", [&] {
        std::string terms;
        for (int i = 0; i < run.criteria.noteTermCount && i < 3; ++i) {
            const NoteSearchTerm &term = run.criteria.noteSearch[i];
            if (i) terms += term.logicOperator == kNoteOperatorOr ? " or " : " and ";
            terms += ExplainText(term.text.str());
        }
        return "terms " + terms + " in a note of " + std::to_string(std::strlen(text)) + " characters";
    });
}

/* The first chosen continuing-care type the patient has a passing record of. */
bool PassesCareCriteria(QueryRun &run) {
    LetterCriteria &criteria = run.criteria;
    const int32_t patientId = run.candidate.patientId.get();
    ContinuingCareRecord care{};
    int16_t matchedType = 0;
    const auto noneMatched = [&] {
        return Explained(run.lookups, false, "continuing care", [&] {
            std::string types;
            for (const LeInt32 &type : criteria.ccTypes)
                if (type.get() != 0) types += " " + std::to_string(type.get());
            return "no record of the chosen types" + types + " passes";
        });
    };
    for (const LeInt32 &type : criteria.ccTypes) {
        if (type.get() == 0) return noneMatched();
        const RecordKey key = CareTypeKey(patientId, int16_t(type.get()));
        if (DB_ReadByKey(run.owner, kContinuingCareDescriptor, kCareRecordIndex, key.data(), key.length, care) == 0 &&
            PassesContinuingCare(run.lookups, run.owner, criteria, run.candidate, care)) {
            matchedType = int16_t(type.get());
            break;
        }
    }
    if (matchedType == 0) return noneMatched();
    Explained(run.lookups, true, "continuing care", [&] { return "type " + std::to_string(matchedType) + " matched"; });

    // The letter names the type it was sent for.
    ContinuingCareTypeRecord type{};
    ReadPracticeCareType(run.lookups, run.owner, matchedType, type);
    criteria.ccFirstTypeName = type.typeName;
    criteria.ccFirstTypeDescription = type.typeDescription;

    AppointmentRecord attached{};
    if (const int32_t appointmentId = care.appointmentId.get()) {
        const RecordKey key = IdKey(appointmentId);
        if (ReadByKeyForRun(run.lookups, run.owner, kAppointmentDescriptor, kAppointmentIdIndex, key, attached) != 0)
            attached = AppointmentRecord{};
    }
    run.workSet.continuingCare = care;
    run.workSet.continuingCareAppointment = attached;
    return true;
}

/* The words of the tests whose values lie in records the filter reads for itself. */
std::string Found(bool found, const char *what) { return std::string(found ? "" : "no ") + what; }

std::string DescribeReferral(bool found, const ReferralSourceRecord &source) {
    if (!found) return "no source passes the criteria";
    return "source " + std::to_string(source.sourceId.get()) + " " + ExplainText(source.lastName.str());
}

std::string DescribeCoverages(int32_t primary, int32_t secondary) {
    return "primary coverage " + std::to_string(primary) + ", secondary " + std::to_string(secondary) + " (0 = none)";
}

/* Every filter the definition sets, in the fixed order; the first that fails skips the candidate.
 * Inlined: it runs for every candidate. */
[[gnu::always_inline]] inline bool PassesFilters(QueryRun &run, NoteBlock &note) {
    const LetterCriteria &c = run.criteria;
    const PatientRecord &patient = run.candidate;
    TLV_WINDOW owner = run.owner;
    RunContext &lookups = run.lookups;

    if (!PassesBasicFilters(lookups, owner, c, patient, run.loaded)) return false;
    if (c.procedureFlags != 0 || c.procedureStatus != 0) {
        const bool found = PassesProcedureFilter(lookups, owner, c, patient, run.procedureCode) != 0;
        if (!Explained(lookups, found, "procedures",
                       [&] { return Found(found, "procedure of the chosen statuses, dates and codes in the ledger"); }))
            return false;
    }
    if (c.appointmentDateMeaning == kMeaningAppointmentDate || c.appointmentDateMeaning == kMeaningLastMissed) {
        const bool found = PassesAppointmentFilter(lookups, owner, c, patient, run.loaded, run.appointment) != 0;
        if (!Explained(lookups, found, "appointment", [&] {
                return found ? "appointment on " + ExplainDate(run.appointment.appointmentDate.get())
                             : Found(false, "appointment of the chosen dates, kind and providers");
            }))
            return false;
    }
    if ((c.billingTypeCount != 0 || c.agingFlags != 0 || c.balanceFlags != 0 || c.lastPaymentFlags != 0) &&
        !PassesAccountCriteria(run))
        return false;
    if (c.paymentPlanBalanceFlags != 0 && !PassesPaymentPlanCriteria(run)) return false;
    if (c.zipFlags != 0 && !PassesAddressCriteria(run, kZipAddressRange)) return false;
    if (c.cityFlags != 0 && !PassesAddressCriteria(run, kCityAddressRange)) return false;
    if (ReferredBySearchKind(c) != kNoReferredBySearch) {
        const bool found = FindReferral(lookups, owner, c, patient, kReferredBy, run.workSet.referredBy) != 0;
        if (!Explained(lookups, found, "referred by", [&] { return DescribeReferral(found, run.workSet.referredBy); }))
            return false;
    }
    if (c.referredToFlags != 0) {
        const bool found = FindReferral(lookups, owner, c, patient, kReferredTo, run.workSet.referredTo) != 0;
        if (!Explained(lookups, found, "referred to", [&] { return DescribeReferral(found, run.workSet.referredTo); }))
            return false;
    }
    if (c.employerFlags != 0 && !PassesEmployerCriteria(run)) return false;
    if (c.dentalInsFlags != 0 &&
        !Explained(lookups, PassesDentalInsurance(lookups, owner, c, patient, run.workSet, run.loaded) != 0,
                   "dental insurance", [&] {
                       return DescribeCoverages(patient.primaryDentalCoverageId.get(),
                                                patient.secondaryDentalCoverageId.get());
                   }))
        return false;
    if (c.medicalInsFlags != 0 &&
        !Explained(lookups, PassesMedicalInsurance(lookups, owner, c, patient, run.workSet, run.loaded) != 0,
                   "medical insurance", [&] {
                       return DescribeCoverages(patient.primaryMedicalCoverageId.get(),
                                                patient.secondaryMedicalCoverageId.get());
                   }))
        return false;
    if ((c.statementDateRange.from.get() != 0 || c.statementDateRange.to.get() != 0) &&
        !PassesStatementDate(lookups, owner, c, patient.accountId.get()))
        return false;
    if (c.feeSchedules[0].get() != 0 && !PassesFeeSchedule(lookups, owner, c, patient)) return false;
    if (c.drugs[0].get() != 0 || c.allDrugs == 1) {
        const bool found = PassesPrescriptions(lookups, owner, c, patient.patientId.get()) != 0;
        if (!Explained(lookups, found, "prescriptions",
                       [&] { return Found(found, "prescription of the chosen drugs and dates given"); }))
            return false;
    }
    if (c.noteTermCount != 0 && !PassesNoteCriteria(run, note)) return false;
    if (c.ccFirstType.get() != 0 && !PassesCareCriteria(run)) return false;
    if (HasAgreementCriteria(c) && !PassesPaymentAgreement(lookups, owner, c, patient.accountId.get())) return false;
    return true;
}

/* ---- Output stage ---- */

/* The fields of a line by the header's names: LName="Smith", FName="Amy". */
std::string DescribeLine(const std::string &heldBytes, const std::string &line) {
    const std::string header = heldBytes.substr(0, heldBytes.find("\r\n"));
    std::string text;
    size_t name = 0, value = 0;
    for (;;) {
        const size_t nameEnd = header.find('\t', name), valueEnd = line.find('\t', value);
        text += (text.empty() ? "" : ", ") + header.substr(name, nameEnd - name) + "=" +
                line.substr(value, valueEnd == std::string::npos ? std::string::npos : valueEnd - value);
        if (nameEnd == std::string::npos || valueEnd == std::string::npos) break;
        name = nameEnd + 1;
        value = valueEnd + 1;
    }
    return text;
}

int32_t WriteRecordLine(QueryRun &run) {
    const size_t heldBefore = run.file.HeldBytes().size();
    if (!WriteMergeRecord(run.file, run.producers, run.line)) return 0;
    ++run.written;
    if (RunExplanation *explanation = run.lookups.explanation) {
        std::string line = run.file.HeldBytes().substr(heldBefore);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        explanation->Output("would write the line " + DescribeLine(run.file.HeldBytes(), line));
    }
    return 1;
}

/* The line of a candidate with its sources as found, unless the referring patient asked for no
 * correspondence. */
int32_t WriteOneLine(QueryRun &run) {
    const ReferralSourceRecord &referredBy = run.workSet.referredBy;
    if (referredBy.kind == kReferralSourcePatient && referredBy.patientOrAddressId.get() != 0) {
        const int32_t referrer = referredBy.patientOrAddressId.get();
        if (!Explained(run.lookups, ReferringPatientAllowsMail(run.lookups, run.criteria, referrer) != 0,
                       "referring patient's privacy",
                       [&] { return "patient " + std::to_string(referrer) + " who made the referral"; })) {
            privacySkipReason = kReferringPatientPrivacySkip;
            return 0;
        }
    }
    return WriteRecordLine(run);
}

/* One line per referring source that passes the referred-by criteria. */
int32_t WriteReferredByLines(QueryRun &run) {
    const LetterCriteria &c = run.criteria;
    FindReferral(run.lookups, run.owner, c, run.candidate, kReferredTo, run.workSet.referredTo);
    int32_t lines = 0;
    VisitReferralLinks(run.lookups, run.candidate.patientId.get(), kReferredBy, false,
                       [&](const ReferralLinkRecord &link, ReferralSourceRecord &source) {
                           if (c.skipNonPersons != 0 && source.nonPersonFlag != 0) return true;
                           if (!PassesReferredBy(run.lookups, run.owner, c, source, run.candidate, link.referralDate.get()))
                               return true;
                           run.workSet.referredBy = source;
                           lines += WriteRecordLine(run);
                           return true;
                       });
    if (lines == 0)
        Explained(run.lookups, false, "referred-by lines", [] { return std::string("no referring source passes"); });
    return lines;
}

/* One line for the first referred-to source that passes the referred-to criteria. */
int32_t WriteFirstReferredToLine(QueryRun &run) {
    const LetterCriteria &c = run.criteria;
    FindReferral(run.lookups, run.owner, c, run.candidate, kReferredBy, run.workSet.referredBy);
    int32_t lines = 0;
    VisitReferralLinks(run.lookups, run.candidate.patientId.get(), kReferredTo, false,
                       [&](const ReferralLinkRecord &, ReferralSourceRecord &source) {
                           if (!PassesReferredTo(run.lookups, run.owner, c, source, run.candidate)) return true;
                           run.workSet.referredTo = source;
                           lines = WriteRecordLine(run);
                           return false;
                       });
    if (lines == 0)
        Explained(run.lookups, false, "referred-to line", [] { return std::string("no referred-to source passes"); });
    return lines;
}

/* Whether the line or the journal uses the referred-to source: its fields, or the journal when
 * no referred-by source stands in its place. */
bool NeedsReferredTo(const QueryRun &run, bool referredByFound) {
    const LetterCriteria &c = run.criteria;
    if (SelectionBits(c, kReferredToFieldsByte) != 0 || IsFieldSelected(c, kRefToTitleField) ||
        IsFieldSelected(c, kRefToEmailField))
        return true;
    return !referredByFound && run.context.journalCapture > 0;
}

/* Whether the line, its privacy check or the journal uses the referred-by source. */
bool NeedsReferredBy(const QueryRun &run) {
    const LetterCriteria &c = run.criteria;
    return SelectionBits(c, kReferredByFieldsByte) != 0 || IsFieldSelected(c, kLastReferralField) ||
           IsFieldSelected(c, kRefByTitleField) || IsFieldSelected(c, kRefByEmailField) ||
           (c.privacyMode & kPrivacyModesForReferrers) != 0 || run.context.journalCapture > 0;
}

/* Each source is looked for only when something uses it: a letter of names and addresses without
 * journal or referrer privacy reads no referral links at all. */
int32_t WriteWithBothSources(QueryRun &run) {
    const LetterCriteria &c = run.criteria;
    bool by = false;
    if (ReferredBySearchKind(c) != kNoReferredBySearch || NeedsReferredBy(run))
        by = FindReferral(run.lookups, run.owner, c, run.candidate, kReferredBy, run.workSet.referredBy) != 0;
    if (c.referredToFlags != 0 || NeedsReferredTo(run, by))
        FindReferral(run.lookups, run.owner, c, run.candidate, kReferredTo, run.workSet.referredTo);
    return WriteOneLine(run);
}

/* With one direction searched and no fields of it selected: the line needs some source. */
int32_t WriteWhenSomeSourceFound(QueryRun &run) {
    const PatientRecord &patient = run.candidate;
    const bool by = FindReferral(run.lookups, run.owner, run.criteria, patient, kReferredBy, run.workSet.referredBy) != 0;
    const bool to = FindReferral(run.lookups, run.owner, run.criteria, patient, kReferredTo, run.workSet.referredTo) != 0;
    if (!Explained(run.lookups, by || to, "referral sources", [&] {
            return std::string(by || to ? "a source found" : "no source found in either direction");
        }))
        return 0;
    return WriteOneLine(run);
}

/* The lines of a kept candidate: how many were written. */
int32_t WriteCandidateLines(QueryRun &run) {
    const LetterCriteria &c = run.criteria;
    const bool searchesBy = ReferredBySearchKind(c) != kNoReferredBySearch;
    const bool searchesTo = c.referredToFlags != 0;
    const bool byFields = SelectionBits(c, kReferredByFieldsByte) != 0;
    const bool toFields = SelectionBits(c, kReferredToFieldsByte) != 0;

    // Only the referred-by search trusts the patient's referral indicators to stand for a source;
    // a referred-to search always looks the sources up, so that the line and the journal name them.
    if (searchesBy && !searchesTo) {
        if (byFields) return WriteReferredByLines(run);
        const PatientRecord &patient = run.candidate;
        if (patient.referredByIndicator.get() != 0 || patient.referredToIndicator.get() != 0) return WriteOneLine(run);
        return WriteWhenSomeSourceFound(run);
    }
    if (!searchesBy && searchesTo) return toFields ? WriteFirstReferredToLine(run) : WriteWhenSomeSourceFound(run);
    return WriteWithBothSources(run);
}

/* A kept patient who got a letter is journaled, up to the journal's capacity. */
void NoteInJournal(QueryRun &run) {
    LetterRunContext &context = run.context;
    if (context.journalCapture <= 0 || context.matchJournal == nullptr ||
        context.journalCount >= kMatchJournalCapacity)
        return;
    MatchJournalEntry &entry = context.matchJournal[context.journalCount++];
    LeInt32 provider;
    std::memcpy(provider.bytes, run.candidate.firstProviderId.bytes, 4);
    entry.providerId = provider.get();
    entry.patientId = run.candidate.patientId.get();
    const int32_t referredBy = run.workSet.referredBy.sourceId.get();
    entry.referralSourceId = referredBy != 0 ? referredBy : run.workSet.referredTo.sourceId.get();
}

/* Inlined (an explaining run calls it too): it runs for every candidate. */
[[gnu::always_inline]] inline void ExamineCandidate(QueryRun &run) {
    NoteBlock note;  // released when the candidate is done
    privacySkipReason = kNoPrivacySkip;
    // A referrer's privacy request met on the way stays the reason even when a line went out
    // through another source: a quick letter then ends with it.
    if (PassesFilters(run, note) && WriteCandidateLines(run) > 0) NoteInJournal(run);
    ClearLoadedRecordFlags(run.loaded);
}

/* The end of a quick letter's run after its patient; the walk goes on only when the name range
 * is not the one patient's. */
enum class QuickEnding { Success, Failure, GoOn };

QuickEnding EndQuickLetter(const QueryRun &run) {
    switch (privacySkipReason) {
    case kNoPrivacySkip:
        return run.criteria.nameFrom.view() == run.criteria.nameTo.view() ? QuickEnding::Success : QuickEnding::GoOn;
    case kPatientPrivacySkip: ShowRunMessage(run, kMsgPatientAskedNoMail); return QuickEnding::Failure;
    case kReferringPatientPrivacySkip: ShowRunMessage(run, kMsgReferrerAskedNoMail); return QuickEnding::Failure;
    default: return QuickEnding::Failure;
    }
}

bool EndOfWalk(const QueryRun &run) { return run.written > 0 || ReportNobodyMatched(run); }

/* The one patient an explaining run is asked about, and what a walk would have made of it. Apart
 * from the walk's own code, which is not made longer for a run that does not explain. */
[[gnu::noinline]] bool ExplainCandidate(QueryRun &run) {
    if (ReachedFromNameRangeStart(run) && WithinNameRangeEnd(run)) ExamineCandidate(run);
    return run.written > 0;
}

}  // namespace

bool PatientWalk(QueryRun &run) {
    int16_t result = ReadFirstCandidate(run);
    if (result != 0) {
        if (result != TDB_ERR_NOT_FOUND) ShowReadFailure(run, result);
        else if (run.context.explanation)
            run.context.explanation->Output("there is no patient " + std::to_string(run.context.explainPatientId));
        return false;
    }
    for (;;) {
        ClearCandidateSlots(run.workSet);
        // Related reads move file 18's current record; the walk comes back here before stepping on.
        const int32_t position = DBL_GetFilePos(kPatientFile);
        if (ProgressAborted()) return false;
        ++run.examined;
        ShowRunCounts(run);
        if (run.context.explanation) return ExplainCandidate(run);
        if (PastNameRange(run)) return EndOfWalk(run);

        ExamineCandidate(run);

        if (run.context.quickLetterMode) {
            const QuickEnding ending = EndQuickLetter(run);
            if (ending != QuickEnding::GoOn) return ending == QuickEnding::Success;
        }
        // Only a candidate whose look-ups moved file 18 needs putting back: one left where it was
        // steps on from the walk's own place, without seeking the name order again.
        if (DBL_GetFilePos(kPatientFile) != position) DBL_SetCurrent(kPatientFile, position, run.candidate);
        result = DBL_NextRec(kPatientNameIndex, run.candidate);
        if (result == TDB_ERR_NOT_FOUND) return EndOfWalk(run);
        if (result != 0) {
            ShowReadFailure(run, result);
            return true;
        }
    }
}
