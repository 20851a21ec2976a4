/* The tests on the patient record itself and its computed dates: privacy, providers, guarantors,
 * status, gender, family position, birthday, medical alerts, the consent, first visit, last
 * visit and last referral dates (patient_filters.h). */
#include <cstdio>
#include <cstring>
#include <string>

#include "query/explain.h"
#include "query/patient_filters.h"
#include "query/patient_filters_support.h"
#include "util/dates.h"
#include "util/formats.h"

namespace filters {

bool WithinDateRange(RunContext &run, int32_t date, const Range<LeInt32> &range, uint8_t flags, uint8_t relativeFlags) {
    // Without either bound flag each date passes, and the relative bounds are not resolved.
    if ((flags & (kRangeFromGiven | kRangeToGiven)) == 0) return true;
    // The relative flags may replace the stored bounds by dates computed for this run, so the
    // comparison must use the resolved pair and not the range itself.
    const ResolvedDateRange bounds = ResolveRelativeDates(run, range.from.get(), range.to.get(), relativeFlags);
    return WithinBounds(date, bounds.from, bounds.to, flags);
}

/* Folded as every range and name key of the letters is (FoldForOrder). */
int CompareOver(std::string_view bound, std::string_view value, size_t length) {
    // Compares exactly length positions and reads a text that has ended as zeros. "AB" against
    // "ABC" is equal over 2 positions; over 3, a zero is set against the C. The sign says whether
    // the bound sorts before or after the value.
    for (size_t i = 0; i < length; ++i) {
        // The cast to unsigned char keeps characters above 127 from turning negative and sorting
        // before the letters.
        const int b = static_cast<unsigned char>(FoldForOrder(i < bound.size() ? bound[i] : '\0'));
        const int v = static_cast<unsigned char>(FoldForOrder(i < value.size() ? value[i] : '\0'));
        if (b != v) return b - v;
        // Both texts have ended alike here, so the remaining positions cannot differ.
        if (b == 0) return 0;
    }
    return 0;
}

}  // namespace filters

namespace {

using filters::WithinDateRange;

// A bit of the criteria's privacy mode, tested with a mask; the other bits are ignored in these
// tests.
constexpr uint8_t kPrivacyAppliesToPatients = 2;
// A status code compared directly with the patient's status, not a bit of the selection byte.
constexpr uint8_t kArchivedStatus = 4;
// Stands in for a missing first year of a birthday range in the check within one month.
constexpr int16_t kEarliestBirthYear = 1850;

/* The bit of value 2^(code - 1) of a selection byte; codes outside 1 to 8 have none. */
bool CodeSelected(uint8_t selection, uint8_t code) { return code >= 1 && code <= 8 && (selection >> (code - 1)) & 1; }

bool SameProvider(const RawText<4> &chosen, const RawText<4> &patientProvider) {
    // The comparison stops at a terminating zero, so leftover bytes behind it do not matter, and
    // it ends after 4 bytes when the field is full and has none.
    return std::strncmp(chosen.bytes, patientProvider.bytes, 4) == 0;
}

bool PassesProviders(const LetterCriteria &c, const PatientRecord &patient) {
    // At most 10 entries are compared, whatever count is stored; DescribeProviders uses the same
    // limit.
    const int count = c.providerCount < 10 ? c.providerCount : 10;
    if (count == 0) return true;
    for (int i = 0; i < count; ++i) {
        // One match is enough, with either of the patient's two providers.
        if (SameProvider(c.providers[i], patient.firstProviderId) || SameProvider(c.providers[i], patient.secondProviderId))
            return true;
    }
    return false;
}

/* Archived patients never get a letter, whatever the status selection says. */
bool PassesStatus(const LetterCriteria &c, const PatientRecord &patient) {
    if (patient.status == kArchivedStatus) return false;
    // A selection of 0 or of all statuses passes without looking at the code, so even a status
    // without a bit passes. A selection of 5 (binary 101) passes only codes 1 and 3.
    return c.statusFlags == 0 || c.statusFlags == kAllStatuses || CodeSelected(c.statusFlags, patient.status);
}

bool PassesGender(const LetterCriteria &c, const PatientRecord &patient) {
    // An empty or full selection does not restrict, so a gender code outside 1 to 8 fails only
    // when a real choice was made.
    return c.genderFlags == 0 || c.genderFlags == kAllGenders || CodeSelected(c.genderFlags, patient.gender);
}

bool PassesPosition(const LetterCriteria &c, const PatientRecord &patient) {
    return c.positionFlags == 0 || c.positionFlags == kAllPositions || CodeSelected(c.positionFlags, patient.familyPosition);
}

// A date taken apart, where a part of 0 means that it was not given.
struct PartialDate {
    int32_t year, month, day;
};

// Undoes the year, month, day packing: 315 gives year 0, month 3, day 15.
PartialDate Split(int32_t value) { return {value / 10000, value % 10000 / 100, value % 100}; }

/* The partial date range, and for a range within one month the day and year bounds as well. */
bool PassesBirthday(RunContext &run, const LetterCriteria &c, const PatientRecord &patient) {
    const int32_t birthDate = patient.birthDate.get();
    // A patient without a birth date fails any birthday criterion.
    if (birthDate == 0) return false;
    const auto value = [&](int i) { return int32_t(c.birthdayRange[i].get()); };
    // Packs the parts as year * 10000 + month * 100 + day and keeps missing parts as 0: month 3
    // and day 15 without a year give 315.
    const int32_t begin = (value(kBirthdayFromYear) * 100 + value(kBirthdayFromMonth)) * 100 + value(kBirthdayFromDay);
    const int32_t end = (value(kBirthdayToYear) * 100 + value(kBirthdayToMonth)) * 100 + value(kBirthdayToDay);
    const int16_t wholeDate = BirthdaySearchAsDateRange ? 1 : 0;
    const int16_t thisYear = run.ThisYear();
    // This must pass in any case; the check below can only narrow the result.
    if (!DateInPartialRange(birthDate, begin, end, wholeDate, thisYear)) return false;

    // The gaps are filled in these copies only after DateInPartialRange has seen begin and end
    // with their zeros, since it is given the partial values.
    PartialDate from = Split(begin), to = Split(end);
    if (from.year == 0) from.year = kEarliestBirthYear;
    if (from.day == 0) from.day = 1;
    if (to.year == 0) to.year = thisYear;
    // 31 serves for shorter months too, because it is only compared with the day and not made into
    // a date.
    if (to.day == 0) to.day = 31;
    // The day and year check makes sense only when both ends name the same month. Ranges across
    // months, without a month, or searched as whole dates are settled by DateInPartialRange alone.
    if (from.month != to.month || from.month == 0 || BirthdaySearchAsDateRange) return true;
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(birthDate, &year, &month, &day);
    // With month 3, days 10 to 20 and no years, a birthday on day 15 of month 3 passes when the
    // birth year lies between 1850 and this year.
    return month == from.month && day >= from.day && day <= to.day && year >= from.year && year <= to.year;
}

bool SharesAlert(const LetterCriteria &c, const PatientRecord &patient) {
    // One common bit in the same byte is enough. A mask without bits matches no patient.
    for (size_t i = 0; i < sizeof patient.medicalAlertBits.bytes; ++i)
        if (patient.medicalAlertBits.bytes[i] & c.medicalAlertMask.bytes[i]) return true;
    return false;
}

/* The tests that need nothing but the patient record. */
/* ---- The words of an explaining run (explain.h) ---- */

std::string ProviderText(const RawText<4> &provider) { return ExplainText(provider.str()); }

std::string DescribeProviders(const LetterCriteria &c, const PatientRecord &patient) {
    std::string chosen;
    // Keeps to the limit of PassesProviders, so the text names exactly the providers that were
    // compared.
    for (int i = 0; i < (c.providerCount < 10 ? c.providerCount : 10); ++i)
        chosen += (i ? ", " : "") + ProviderText(c.providers[i]);
    return "patient's " + ProviderText(patient.firstProviderId) + " and " + ProviderText(patient.secondProviderId) +
           ", chosen " + chosen;
}

// Lists the selected codes, not the raw byte: a selection of 5 is shown as 1 3. An empty or full
// selection reads "all", as the tests treat both alike.
std::string DescribeCode(const char *what, uint8_t code, uint8_t selection, uint8_t all) {
    std::string text = std::string(what) + " " + std::to_string(code) + ", chosen";
    if (selection == 0 || selection == all) return text + " all";
    for (uint8_t bit = 1; bit <= 8; ++bit)
        if (CodeSelected(selection, bit)) text += " " + std::to_string(bit);
    return text;
}

std::string DescribeStatus(const LetterCriteria &c, const PatientRecord &patient) {
    // The archived status has its own words because the refusal does not depend on the selection;
    // a list of chosen codes would mislead.
    if (patient.status == kArchivedStatus) return "status 4: archived patients get no letter";
    return DescribeCode("status", patient.status, c.statusFlags, kAllStatuses);
}

std::string PartialDateText(int32_t month, int32_t day, int32_t year) {
    char text[48];
    // A year of 0 was not given and is left out. Three 32-bit numbers and two slashes need at most
    // 35 characters, so the buffer cannot overflow.
    if (year != 0) std::snprintf(text, sizeof text, "%02d/%02d/%04d", int(month), int(day), int(year));
    else std::snprintf(text, sizeof text, "%02d/%02d", int(month), int(day));
    return text;
}

std::string DescribeBirthday(const LetterCriteria &c, const PatientRecord &patient) {
    // Shows the range as stored, without the first and last years and days that PassesBirthday
    // fills in.
    const auto value = [&](int i) { return int32_t(c.birthdayRange[i].get()); };
    return "born " + ExplainDate(patient.birthDate.get()) + ", range " +
           PartialDateText(value(kBirthdayFromMonth), value(kBirthdayFromDay), value(kBirthdayFromYear)) + " to " +
           PartialDateText(value(kBirthdayToMonth), value(kBirthdayToDay), value(kBirthdayToYear)) +
           (BirthdaySearchAsDateRange ? " as a date range" : "");
}

/* A date against a stored date range, its relative bounds resolved as the test resolves them. */
std::string DescribeDateRange(RunContext &run, int32_t date, const Range<LeInt32> &range, uint8_t flags,
                              uint8_t relativeFlags) {
    const ResolvedDateRange bounds = ResolveRelativeDates(run, range.from.get(), range.to.get(), relativeFlags);
    return ExplainDate(date) + ", " + ExplainBounds(flags, ExplainDate(bounds.from), ExplainDate(bounds.to));
}

// Test and description get the same range and flags, so the dates in the text are the ones that
// decided.
bool PassesDateTest(RunContext &run, const char *filter, int32_t date, const Range<LeInt32> &range, uint8_t flags,
                    uint8_t relative) {
    return Explained(run, WithinDateRange(run, date, range, flags, relative), filter,
                     [&] { return DescribeDateRange(run, date, range, flags, relative); });
}

// Goes through the criteria in a fixed order and stops at the first failure, which is also the
// last test explained. An unset criterion is skipped, so it adds nothing to the explanation.
bool PassesPatientRecordTests(RunContext &run, const LetterCriteria &c, const PatientRecord &patient) {
    if (c.providerCount != 0 &&
        !Explained(run, PassesProviders(c, patient), "providers", [&] { return DescribeProviders(c, patient); }))
        return false;
    if (c.guarantorsOnly != 0 && !Explained(run, patient.guarantorFlag != 0, "guarantors only", [&] {
            return std::string(patient.guarantorFlag != 0 ? "a guarantor" : "not a guarantor");
        }))
        return false;
    // The one test that is run without looking at its criterion first: archived patients must be
    // refused even when no status was chosen.
    if (!Explained(run, PassesStatus(c, patient), "status", [&] { return DescribeStatus(c, patient); })) return false;
    // A full selection is skipped like an empty one, since PassesGender would pass it anyway.
    if ((c.genderFlags != 0 && c.genderFlags != kAllGenders) &&
        !Explained(run, PassesGender(c, patient), "gender",
                   [&] { return DescribeCode("gender", patient.gender, c.genderFlags, kAllGenders); }))
        return false;
    if ((c.positionFlags != 0 && c.positionFlags != kAllPositions) &&
        !Explained(run, PassesPosition(c, patient), "family position", [&] {
            return DescribeCode("position", patient.familyPosition, c.positionFlags, kAllPositions);
        }))
        return false;
    if (c.birthdayFlags != 0 &&
        !Explained(run, PassesBirthday(run, c, patient), "birthday", [&] { return DescribeBirthday(c, patient); }))
        return false;
    if (c.consentFlags != 0 && !PassesDateTest(run, "consent date", patient.consentDate.get(), c.consentDateRange,
                                               c.consentFlags, c.consentRelative))
        return false;
    if (c.firstVisitFlags != 0 && !PassesDateTest(run, "first visit", patient.firstVisitDate.get(),
                                                  c.firstVisitDateRange, c.firstVisitFlags, c.firstVisitRelative))
        return false;
    // The recall range has no test; its bounds are still resolved as every date range's are.
    if (c.recallFlags != 0) ResolveRelativeDates(run, c.recallDateRange.from.get(), c.recallDateRange.to.get(), c.recallRelative);
    // The active flag, not the mask, switches this test on, so an active test with an empty mask
    // refuses every patient.
    if (c.medicalAlertsActive != 0 && !Explained(run, SharesAlert(c, patient), "medical alerts", [&] {
            return std::string(SharesAlert(c, patient) ? "has a chosen alert" : "has none of the chosen alerts");
        }))
        return false;
    return true;
}

int32_t LastVisitDate(RunContext &run, const PatientRecord &patient, LoadedRecordFlags &loaded) {
    // Computed once and then kept in the loaded flags. The separate marker lets a computed date of
    // 0 count as known. The caller must clear the marker before it moves to another patient, or
    // the old date would be returned.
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
        // A failed read may have left something in the record, so it is emptied again. The date is
        // then computed with an empty source, just as for a patient without one.
        if (sourceId != 0 && !ReadReferralSource(run, sourceId, source)) source = ReferralSourceRecord{};
        loaded.lastReferralDate = ComputeLastReferralDate(run, patient, source);
        // Set after the date is stored, and also when the source could not be read, so the lookup
        // is not repeated for this patient.
        loaded.lastReferralComputed = 1;
    }
    return loaded.lastReferralDate;
}

}  // namespace

// Returns 1 when the patient passes all basic tests. Privacy comes first, so that its reason is
// recorded even if other criteria would refuse the patient too.
int16_t PassesBasicFilters(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                           LoadedRecordFlags &loaded) {
    // Shared state outside this function, reset at each call. A caller that wants the reason must
    // read it before the next patient is tested.
    privacySkipReason = kNoPrivacySkip;
    if (criteria.privacyMode & kPrivacyAppliesToPatients) {
        const bool asked = (patient.privacyFlags & kPrivacyNoCorrespondence) != 0;
        if (!Explained(run, !asked, "privacy", [&] {
                return std::string(asked ? "the patient asked for no correspondence" : "no request of the patient");
            })) {
            // Set for a privacy refusal only; every other refusal leaves kNoPrivacySkip in place.
            privacySkipReason = kPatientPrivacySkip;
            return 0;
        }
    }
    // The record's own fields first: a candidate they skip costs no read of the ledger or links.
    if (!PassesPatientRecordTests(run, criteria, patient)) return 0;
    // LastVisitDate is called only when the criterion is set, so its cost is spared otherwise.
    if (criteria.lastVisitFlags != 0 &&
        !PassesDateTest(run, "last visit", LastVisitDate(run, patient, loaded), criteria.lastVisitDateRange,
                        criteria.lastVisitFlags, criteria.lastVisitRelative))
        return 0;
    if (criteria.lastReferralFlags != 0) {
        const int32_t date = LastReferralDate(run, patient, loaded);
        // A date of 0 means that there is no referral. It is refused here, because 0 could
        // otherwise pass a range with only an upper bound.
        if (date == 0) return Explained(run, false, "last referral", [] { return std::string("no referral date"); });
        if (!PassesDateTest(run, "last referral", date, criteria.lastReferralDateRange, criteria.lastReferralFlags,
                            criteria.lastReferralRelative))
            return 0;
    }
    return 1;
}
