/* Referral criteria of a letter run (referral_criteria.h). */
#include "query/referral_criteria.h"

#include <cstring>

#include "db/access_layer.h"
#include "query/patient_filters.h"
#include "query/query_state.h"
#include "util/formats.h"

namespace {

/* Room for the packed source name of the patient walk ("at most 99 characters") and of the
 * referral-source walk (63). */
constexpr int16_t kSourceNameSize = 100;
constexpr int16_t kSourceWalkNameSize = 64;

/* A set on a file of the referral session, ended on every way out. */
class LinkSet {
public:
    LinkSet(TDB_HANDLE file, int16_t index, const void *key, int16_t keyBytes, bool fromLast, ReferralLinkRecord &link)
        : fromLast_(fromLast) {
        set_ = file ? TDB_StartSetEx(file, index, fromLast ? 1 : 0, key, keyBytes, &link, sizeof link, keyBytes) : 0;
    }
    ~LinkSet() {
        if (set_) TDB_EndSet(set_);
    }
    LinkSet(const LinkSet &) = delete;
    LinkSet &operator=(const LinkSet &) = delete;

    bool Started() const { return set_ != 0; }
    /* The next link in the set's direction of walking. */
    bool Step(ReferralLinkRecord &link) {
        return fromLast_ ? TDB_PrevRecInSetEx(set_, &link, sizeof link) != 0
                         : TDB_NextRecInSetEx(set_, &link, sizeof link) != 0;
    }

private:
    TDB_HANDLE set_ = 0;
    bool fromLast_;
};

bool IsAllBound(const FixedText<38> &bound) { return std::memcmp(bound.bytes, "<ALL>", 6) == 0; }

/* The lower bound must not sort after the name, compared over the bound's length. */
bool PassesLowerName(const char *bound, const char *name) {
    return CompareNoCase(bound, name, std::strlen(bound)) <= 0;
}
/* The upper bound must not sort before the name. */
bool PassesUpperName(const char *bound, const char *name) {
    return CompareNoCase(bound, name, std::strlen(bound)) >= 0;
}

void PackSourceName(const ReferralSourceRecord &source, char *out, int16_t size) {
    PackNameOrLast(out, source.lastName.bytes, source.firstName.bytes, source.middleInitial.bytes, size);
}

/* The name bounds of referredByRange, "<ALL>" standing for "A" and "Z" over one character. */
bool PassesReferredByNames(const LetterCriteria &criteria, const char *name) {
    const uint8_t flags = criteria.referredByFlags;
    if (flags & kRefNameFrom) {
        const char *bound = IsAllBound(criteria.referredByRange.from) ? "A" : criteria.referredByRange.from.bytes;
        if (!PassesLowerName(bound, name)) return false;
    }
    if (flags & kRefNameTo) {
        const char *bound = IsAllBound(criteria.referredByRange.to) ? "Z" : criteria.referredByRange.to.bytes;
        if (!PassesUpperName(bound, name)) return false;
    }
    return true;
}

bool SourceKindMatches(const LetterCriteria &criteria, const ReferralSourceRecord &source) {
    const uint8_t wanted = ReferredBySearchKind(criteria) == kReferredByPatient ? kReferralSourcePatient
                                                                                : kReferralSourceOther;
    return source.kind == wanted;
}

bool IsPatientSource(const ReferralSourceRecord &source) {
    return source.kind == kReferralSourcePatient && source.patientOrAddressId.get() != 0;
}

bool PassedOverAsNonPerson(const LetterCriteria &criteria, const ReferralSourceRecord &source) {
    return criteria.skipNonPersons != 0 && source.nonPersonFlag != 0;
}

bool WithinDates(int32_t date, const ResolvedDateRange &range, bool checkFrom, bool checkTo) {
    if (checkFrom && date < range.from) return false;
    if (checkTo && date > range.to) return false;
    return true;
}

/* Whether a link's source qualifies for FindReferral: the direction's criteria when it has any,
 * else the non-person rule (referred by) or any readable source (referred to). The patient's link
 * indicators are not consulted here: they are set whenever a link exists, so letting them decide
 * would let every linked patient through whatever the criteria and the non-person rule say. */
bool Qualifies(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient, uint8_t direction,
               const ReferralLinkRecord &link, ReferralSourceRecord &source) {
    if (direction == kReferredBy) {
        if (PassedOverAsNonPerson(criteria, source)) return false;
        return ReferredBySearchKind(criteria) == kNoReferredBySearch ||
               PassesReferredBy(run, owner, criteria, source, patient, link.referralDate.get());
    }
    return criteria.referredToFlags == 0 || PassesReferredTo(run, owner, criteria, source, patient);
}

}  // namespace

/* ---- Operations ---- */

int CompareNoCase(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int ca = static_cast<unsigned char>(FoldForOrder(a[i]));
        const int cb = static_cast<unsigned char>(FoldForOrder(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int16_t FindReferral(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                     uint8_t direction, ReferralSourceRecord &slot) {
    bool found = false;
    VisitReferralLinks(run, patient.patientId.get(), direction, true,
                       [&](const ReferralLinkRecord &link, ReferralSourceRecord &source) {
                           if (!Qualifies(run, owner, criteria, patient, direction, link, source)) return true;
                           slot = source;
                           found = true;
                           return false;
                       });
    if (!found) {
        slot = ReferralSourceRecord{};
        return 0;
    }
    // A source refused for its referrer's privacy request keeps its reason even when an older
    // link qualifies: a quick letter then asks the user to look at the referrer's request.
    return 1;
}

int16_t PassesReferredBy(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                         const PatientRecord &patient, int32_t referralDate) {
    (void)patient;
    if (IsPatientSource(source) && ReferringPatientAllowsMail(run, criteria, source.patientOrAddressId.get()) == 0) {
        privacySkipReason = kReferringPatientPrivacySkip;
        return 0;
    }
    if (!SourceKindMatches(criteria, source)) return 0;
    const uint8_t flags = criteria.referredByFlags;
    if (flags & (kRefNameFrom | kRefNameTo)) {
        RefreshSourceNamesFromPatient(owner, source);
        char name[kSourceNameSize];
        PackSourceName(source, name, kSourceNameSize);
        if (!PassesReferredByNames(criteria, name)) return 0;
    }
    if (flags & (kRefDateFrom | kRefDateTo)) {
        const ResolvedDateRange range = ResolveRelativeDates(run,
            criteria.referredByDateRange.from.get(), criteria.referredByDateRange.to.get(), criteria.referralDatesRelative);
        if (!WithinDates(referralDate, range, flags & kRefDateFrom, flags & kRefDateTo)) return 0;
    }
    return 1;
}

int16_t PassesReferredBySource(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                               int32_t referralDate) {
    if (!SourceKindMatches(criteria, source)) return 0;
    const uint8_t flags = criteria.referredByFlags;
    if (flags & (kRefNameFrom | kRefNameTo)) {
        RefreshSourceNamesFromPatient(owner, source);
        char name[kSourceWalkNameSize];
        PackSourceName(source, name, kSourceWalkNameSize);
        if (!PassesReferredByNames(criteria, name)) return 0;
    }
    if (flags & (kRefDateFrom | kRefDateTo)) {
        const ResolvedDateRange range = ResolveRelativeDates(run,
            criteria.referredByDateRange.from.get(), criteria.referredByDateRange.to.get(), criteria.referralDatesRelative);
        if (!WithinDates(referralDate, range, range.from != 0, range.to != 0)) return 0;
    }
    return 1;
}

int16_t PassesReferredTo(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const ReferralSourceRecord &source,
                         const PatientRecord &patient) {
    (void)owner;
    const uint8_t flags = criteria.referredToFlags;
    if (flags & (kRefNameFrom | kRefNameTo)) {
        char name[kSourceNameSize];
        PackSourceName(source, name, kSourceNameSize);
        if ((flags & kRefNameFrom) && !PassesLowerName(criteria.referredToRange.from.bytes, name)) return 0;
        if ((flags & kRefNameTo) && !PassesUpperName(criteria.referredToRange.to.bytes, name)) return 0;
    }
    if (!(flags & (kRefDateFrom | kRefDateTo))) return 1;

    const ResolvedDateRange range = ResolveRelativeDates(run,
        criteria.referredToDateRange.from.get(), criteria.referredToDateRange.to.get(), criteria.referralDatesRelative);
    const TDB_HANDLE links = run.OwnFile(kReferralLinkFile);
    if (!links) return 0;
    const RecordKey key = ReferralLinkKey(source.sourceId.get(), patient.patientId.get());
    ReferralLinkRecord link{};
    LinkSet set(links, kLinksBySourceIndex, key.data(), key.length, true, link);
    if (!set.Started()) return 0;
    do {
        if (link.patientId.get() == patient.patientId.get() &&
            WithinDates(link.referralDate.get(), range, flags & kRefDateFrom, flags & kRefDateTo))
            return 1;
    } while (set.Step(link));
    return 0;
}

int16_t ReferringPatientAllowsMail(RunContext &run, const LetterCriteria &criteria, int32_t referringPatientId) {
    PatientRecord patient{};
    if (!ReadPatientApart(run, referringPatientId, patient)) return 1;
    const bool honoursRequest = (criteria.privacyMode & (2 | 8)) != 0;
    return honoursRequest && (patient.privacyFlags & kPrivacyNoCorrespondence) ? 0 : 1;
}
