/* The tests on the patient record itself and its computed dates: privacy, providers, guarantors,
 * status, gender, family position, birthday, medical alerts, the consent, first visit, last
 * visit and last referral dates (patient_filters.h). */
#include <cstring>

#include "query/patient_filters.h"
#include "query/patient_filters_support.h"
#include "util/dates.h"
#include "util/formats.h"

namespace filters {

bool WithinDateRange(RunContext &run, int32_t date, const Range<LeInt32> &range, uint8_t flags, uint8_t relativeFlags) {
    if ((flags & (kRangeFromGiven | kRangeToGiven)) == 0) return true;
    const ResolvedDateRange bounds = ResolveRelativeDates(run, range.from.get(), range.to.get(), relativeFlags);
    return WithinBounds(date, bounds.from, bounds.to, flags);
}

/* Folded as every range and name key of the letters is (FoldForOrder). */
int CompareOver(std::string_view bound, std::string_view value, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const int b = static_cast<unsigned char>(FoldForOrder(i < bound.size() ? bound[i] : '\0'));
        const int v = static_cast<unsigned char>(FoldForOrder(i < value.size() ? value[i] : '\0'));
        if (b != v) return b - v;
        if (b == 0) return 0;
    }
    return 0;
}

}  // namespace filters

namespace {

using filters::WithinDateRange;

constexpr uint8_t kPrivacyAppliesToPatients = 2;
constexpr uint8_t kArchivedStatus = 4;
constexpr int16_t kEarliestBirthYear = 1850;

/* The bit of value 2^(code - 1) of a selection byte; codes outside 1 to 8 have none. */
bool CodeSelected(uint8_t selection, uint8_t code) { return code >= 1 && code <= 8 && (selection >> (code - 1)) & 1; }

bool SameProvider(const RawText<4> &chosen, const RawText<4> &patientProvider) {
    return std::strncmp(chosen.bytes, patientProvider.bytes, 4) == 0;
}

bool PassesProviders(const LetterCriteria &c, const PatientRecord &patient) {
    const int count = c.providerCount < 10 ? c.providerCount : 10;
    if (count == 0) return true;
    for (int i = 0; i < count; ++i) {
        if (SameProvider(c.providers[i], patient.firstProviderId) || SameProvider(c.providers[i], patient.secondProviderId))
            return true;
    }
    return false;
}

/* Archived patients never get a letter, whatever the status selection says. */
bool PassesStatus(const LetterCriteria &c, const PatientRecord &patient) {
    if (patient.status == kArchivedStatus) return false;
    return c.statusFlags == 0 || c.statusFlags == kAllStatuses || CodeSelected(c.statusFlags, patient.status);
}

bool PassesGender(const LetterCriteria &c, const PatientRecord &patient) {
    return c.genderFlags == 0 || c.genderFlags == kAllGenders || CodeSelected(c.genderFlags, patient.gender);
}

bool PassesPosition(const LetterCriteria &c, const PatientRecord &patient) {
    return c.positionFlags == 0 || c.positionFlags == kAllPositions || CodeSelected(c.positionFlags, patient.familyPosition);
}

struct PartialDate {
    int32_t year, month, day;
};

PartialDate Split(int32_t value) { return {value / 10000, value % 10000 / 100, value % 100}; }

/* The partial date range, and for a range within one month the day and year bounds as well. */
bool PassesBirthday(RunContext &run, const LetterCriteria &c, const PatientRecord &patient) {
    const int32_t birthDate = patient.birthDate.get();
    if (birthDate == 0) return false;
    const auto value = [&](int i) { return int32_t(c.birthdayRange[i].get()); };
    const int32_t begin = (value(kBirthdayFromYear) * 100 + value(kBirthdayFromMonth)) * 100 + value(kBirthdayFromDay);
    const int32_t end = (value(kBirthdayToYear) * 100 + value(kBirthdayToMonth)) * 100 + value(kBirthdayToDay);
    const int16_t wholeDate = BirthdaySearchAsDateRange ? 1 : 0;
    const int16_t thisYear = run.ThisYear();
    if (!DateInPartialRange(birthDate, begin, end, wholeDate, thisYear)) return false;

    PartialDate from = Split(begin), to = Split(end);
    if (from.year == 0) from.year = kEarliestBirthYear;
    if (from.day == 0) from.day = 1;
    if (to.year == 0) to.year = thisYear;
    if (to.day == 0) to.day = 31;
    if (from.month != to.month || from.month == 0 || BirthdaySearchAsDateRange) return true;
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(birthDate, &year, &month, &day);
    return month == from.month && day >= from.day && day <= to.day && year >= from.year && year <= to.year;
}

bool SharesAlert(const LetterCriteria &c, const PatientRecord &patient) {
    for (size_t i = 0; i < sizeof patient.medicalAlertBits.bytes; ++i)
        if (patient.medicalAlertBits.bytes[i] & c.medicalAlertMask.bytes[i]) return true;
    return false;
}

/* The tests that need nothing but the patient record. */
bool PassesPatientRecordTests(RunContext &run, const LetterCriteria &c, const PatientRecord &patient) {
    if (!PassesProviders(c, patient)) return false;
    if (c.guarantorsOnly != 0 && patient.guarantorFlag == 0) return false;
    if (!PassesStatus(c, patient) || !PassesGender(c, patient) || !PassesPosition(c, patient)) return false;
    if (c.birthdayFlags != 0 && !PassesBirthday(run, c, patient)) return false;
    if (c.consentFlags != 0 &&
        !WithinDateRange(run, patient.consentDate.get(), c.consentDateRange, c.consentFlags, c.consentRelative))
        return false;
    if (c.firstVisitFlags != 0 &&
        !WithinDateRange(run, patient.firstVisitDate.get(), c.firstVisitDateRange, c.firstVisitFlags, c.firstVisitRelative))
        return false;
    // The recall range has no test; its bounds are still resolved as every date range's are.
    if (c.recallFlags != 0) ResolveRelativeDates(run, c.recallDateRange.from.get(), c.recallDateRange.to.get(), c.recallRelative);
    if (c.medicalAlertsActive != 0 && !SharesAlert(c, patient)) return false;
    return true;
}

int32_t LastVisitDate(RunContext &run, const PatientRecord &patient, LoadedRecordFlags &loaded) {
    if (!loaded.lastVisitComputed) {
        loaded.lastVisitDate = ComputeLastVisitDate(run, patient);
        loaded.lastVisitComputed = 1;
    }
    return loaded.lastVisitDate;
}

int32_t LastReferralDate(RunContext &run, const PatientRecord &patient, LoadedRecordFlags &loaded) {
    if (!loaded.lastReferralComputed) {
        ReferralSourceRecord source{};
        // Sources are numbered from 1: without one there is nothing to find.
        const int32_t sourceId = patient.lastReferralSourceId.get();
        if (sourceId != 0 && !ReadReferralSource(run, sourceId, source)) source = ReferralSourceRecord{};
        loaded.lastReferralDate = ComputeLastReferralDate(run, patient, source);
        loaded.lastReferralComputed = 1;
    }
    return loaded.lastReferralDate;
}

}  // namespace

int16_t PassesBasicFilters(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                           LoadedRecordFlags &loaded) {
    privacySkipReason = kNoPrivacySkip;
    if ((criteria.privacyMode & kPrivacyAppliesToPatients) && (patient.privacyFlags & kPrivacyNoCorrespondence)) {
        privacySkipReason = kPatientPrivacySkip;
        return 0;
    }
    // The record's own fields first: a candidate they skip costs no read of the ledger or links.
    if (!PassesPatientRecordTests(run, criteria, patient)) return 0;
    if (criteria.lastVisitFlags != 0 &&
        !WithinDateRange(run, LastVisitDate(run, patient, loaded), criteria.lastVisitDateRange, criteria.lastVisitFlags,
                         criteria.lastVisitRelative))
        return 0;
    if (criteria.lastReferralFlags != 0) {
        const int32_t date = LastReferralDate(run, patient, loaded);
        if (date == 0 || !WithinDateRange(run, date, criteria.lastReferralDateRange, criteria.lastReferralFlags,
                                          criteria.lastReferralRelative))
            return 0;
    }
    return 1;
}
