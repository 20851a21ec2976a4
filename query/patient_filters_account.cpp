/* The tests on the patient's account, address, employer, insurance, fee schedule and payment
 * agreement (patient_filters.h). */
#include <cstring>
#include <string>

#include "query/explain.h"
#include "query/patient_filters.h"
#include "query/patient_filters_support.h"

namespace {

using filters::PassesLowerText;
using filters::PassesUpperText;
using filters::WithinBounds;

/* ---- Account ---- */

int64_t AccountBalance(const AccountRecord &account) {
    // Widening the first bucket makes the whole sum 64-bit. Two buckets of 2,000,000,000 add up to
    // 4,000,000,000, which a 32-bit sum could not hold.
    return int64_t(account.currentBalance.get()) + account.balance31To60Days.get() + account.balance61To90Days.get() +
           account.balanceOver90Days.get();
}

// Tells whether the account's billing type is among the chosen ones by a linear search; duplicates
// in the list do no harm.
bool PassesBillingType(const LetterCriteria &c, const AccountRecord &account) {
    // The cap keeps the loop at index 9 or below, whatever count is stored. DescribeBillingType
    // repeats the same cap so that its text lists exactly the entries compared here.
    const int count = c.billingTypeCount < 10 ? c.billingTypeCount : 10;
    // No chosen type means no restriction, so the account passes.
    if (count == 0) return true;
    for (int i = 0; i < count; ++i)
        if (c.billingTypes[i] == account.billingType) return true;
    return false;
}

/* Any condition whose bit is set holds. */
bool PassesAging(uint8_t flags, const AccountRecord &account) {
    // An age condition asks for an amount in its own bucket and exactly 0 in the older ones. With
    // 5000 current and 2000 at 31-60 days, kAgingCurrent fails and kAging60 passes. A negative
    // older bucket also breaks the condition, since it is not 0.
    const int32_t current = account.currentBalance.get(), days60 = account.balance31To60Days.get();
    const int32_t days90 = account.balance61To90Days.get(), over90 = account.balanceOver90Days.get();
    // The last two conditions look at the sum, not at the buckets, so a credit can cancel a debt:
    // 5000 current and -5000 at 31-60 days count as a zero balance.
    const int64_t balance = AccountBalance(account);
    return ((flags & kAgingCurrent) && current > 0 && days60 == 0 && days90 == 0 && over90 == 0) ||
           ((flags & kAging60) && days60 > 0 && days90 == 0 && over90 == 0) ||
           ((flags & kAging90) && days90 > 0 && over90 == 0) || ((flags & kAgingOver90) && over90 > 0) ||
           ((flags & kAgingZeroBalance) && balance == 0) || ((flags & kAgingNegativeBalance) && balance < 0);
}

/* ---- Insurance ---- */

/* The name of a plan by its identifier; empty when there is none. */
std::string PlanName(RunContext &run, TLV_WINDOW owner, int32_t planId) {
    InsurancePlanRecord plan{};
    const RecordKey key = IdKey(planId);
    // A nonzero result means that no plan was read. The caller gets an empty name and cannot tell
    // this from a plan whose name is empty.
    if (ReadByKeyForRun(run, owner, kInsurancePlanDescriptor, kPlanIdIndex, key, plan) != 0) return std::string();
    return plan.planName.str();
}

/* The flags of LoadedRecordFlags that say what the coverage and plan slots of one rank hold. */
struct SlotFlags {
    // These are references, so a write here changes the caller's LoadedRecordFlags directly.
    uint8_t &coverage;
    uint8_t &plan;
    // Dental and medical records share the same slots, so filling a slot for one kind makes the
    // other kind's flags untrue. They are carried along here to be cleared in the same step.
    uint8_t &otherKindCoverage;  // the other kind's flags of the same slots
    uint8_t &otherKindPlan;
};

// What one rank, primary or secondary, brings to the insurance test. It is passed by value, but
// its slots and flags are references, so the records read still end up in the caller's work set.
struct CoverageRank {
    int32_t coverageId;
    // Subtracted from the plan's annual maximum in the dental test only; the medical test passes
    // 0.
    int32_t benefitsUsed;
    InsuranceCoverageRecord &coverageSlot;
    InsurancePlanRecord &planSlot;
    SlotFlags flags;
};

// One insurance test for both kinds. The kind picks the flag byte, and the caller supplies the
// matching identifiers, slots and flags for each rank. Passes settles what the identifiers alone
// can answer and leaves the rest to Qualifies, which reads the records.
class InsuranceTest {
public:
    // Keeps references to the run and the criteria, so the object must not outlive them. The
    // callers build it as a local variable for a single test.
    InsuranceTest(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, int16_t kind)
        : run_(run), owner_(owner), c_(criteria), kind_(kind),
          flags_(kind == kDentalInsurance ? criteria.dentalInsFlags : criteria.medicalInsFlags) {}

    // Passes when one of the chosen conditions holds: no insurance, a qualifying primary coverage
    // or a qualifying secondary one. An answer found before the files are opened leaves the slots
    // and their loaded flags untouched, so a pass does not mean that the records are there.
    bool Passes(CoverageRank primary, CoverageRank secondary) {
        // The low four bits stand for the bounds. When they are all 0 there is nothing to compare,
        // and having a coverage identifier is enough.
        const uint8_t bounds = flags_ & 0x0F;
        // Both ranks must be without coverage; a patient with only a secondary coverage does not
        // count as uninsured.
        if ((flags_ & kInsNone) && primary.coverageId == 0 && secondary.coverageId == 0) return true;
        if ((flags_ & kInsPrimary) && primary.coverageId != 0 && bounds == 0) return true;
        if ((flags_ & kInsSecondary) && secondary.coverageId != 0 && bounds == 0) return true;
        // Reached only when a coverage record has to be read. If either file cannot be opened the
        // patient fails, because the bounds cannot be checked.
        LayerFile coverages(run_, kInsuranceCoverageDescriptor);
        LayerFile plans(run_, kInsurancePlanDescriptor);
        if (!coverages.IsOpen() || !plans.IsOpen()) return false;
        // The primary rank goes first, and when it qualifies the secondary is not read. When it
        // fails, the secondary can still let the patient pass, and the primary slots keep what was
        // read.
        if ((flags_ & kInsPrimary) && primary.coverageId != 0 && Qualifies(primary)) return true;
        if (!(flags_ & kInsSecondary) || secondary.coverageId == 0) return false;
        return Qualifies(secondary);
    }

private:
    /* The coverage and its plan read into the rank's slots, then the name and benefit bounds. */
    bool Qualifies(CoverageRank &rank) {
        // Whatever these slots held of the other kind is overwritten now.
        rank.flags.otherKindCoverage = 0;
        rank.flags.otherKindPlan = 0;
        // The rank's own flags are cleared before the reads, so a failed read leaves its slot
        // marked as not loaded. If the coverage is found but its plan is not, the result is
        // coverage 1 and plan 0.
        rank.flags.coverage = 0;
        rank.flags.plan = 0;
        const RecordKey coverageKey = IdKey(rank.coverageId);
        // Reads straight into the work set's slot rather than into a local copy, so later users of
        // the slot get this record without another read.
        if (DB_ReadByKey(owner_, kInsuranceCoverageDescriptor, kCoverageIdIndex, coverageKey.data(), coverageKey.length,
                         rank.coverageSlot) != 0)
            return false;
        rank.flags.coverage = 1;
        // The plan's key comes from the coverage just read, so the two reads cannot change places.
        const RecordKey planKey = IdKey(rank.coverageSlot.planId.get());
        if (DB_ReadByKey(owner_, kInsurancePlanDescriptor, kPlanIdIndex, planKey.data(), planKey.length, rank.planSlot) != 0)
            return false;
        // Set before the bounds are tested: the flag says that the slot holds the plan, not that
        // the patient passed. It stays 1 when a bound below fails.
        rank.flags.plan = 1;
        // Only the two name bits are handed on. Without either of them the name test is skipped,
        // including its rule for equal plan identifiers.
        if ((flags_ & (kInsNameFrom | kInsNameTo)) &&
            !PassesPlanNameRange(run_, owner_, c_, uint8_t(flags_ & (kInsNameFrom | kInsNameTo)), rank.planSlot, kind_))
            return false;
        // The benefit bounds apply to dental insurance only, so a medical coverage has passed by
        // now.
        if (kind_ != kDentalInsurance) return true;
        // Subtracted in 64 bits so that extreme values cannot overflow. A maximum of 150000 with
        // 40000 used leaves 110000, which passes a lower bound of 100000 and fails an upper bound
        // of 100000. A value equal to a bound passes.
        const int64_t remaining = int64_t(rank.planSlot.annualMaximum.get()) - rank.benefitsUsed;
        if ((flags_ & kInsBenefitsFrom) && remaining < c_.remainingBenefitsRange.from.get()) return false;
        if ((flags_ & kInsBenefitsTo) && remaining > c_.remainingBenefitsRange.to.get()) return false;
        return true;
    }

    RunContext &run_;
    TLV_WINDOW owner_;
    const LetterCriteria &c_;
    int16_t kind_;
    // The flag byte of the one kind under test, so the methods need not ask again which byte
    // applies.
    uint8_t flags_;
};

/* ---- Fee schedule ---- */

/* The fee schedule of the plan of the patient's primary dental coverage, 0 when none. */
int32_t PlanFeeSchedule(RunContext &run, TLV_WINDOW owner, const PatientRecord &patient) {
    // Follows the chain from patient to coverage to plan. A missing link or a failed read ends it
    // with 0, which PassesFeeSchedule takes as a reason to go on to the provider.
    const int32_t coverageId = patient.primaryDentalCoverageId.get();
    if (coverageId == 0) return 0;
    // The records are read into locals, not into the work set, so the slots and loaded flags of
    // the insurance tests are left alone.
    InsuranceCoverageRecord coverage{};
    const RecordKey coverageKey = IdKey(coverageId);
    if (ReadByKeyForRun(run, owner, kInsuranceCoverageDescriptor, kCoverageIdIndex, coverageKey, coverage) != 0) return 0;
    InsurancePlanRecord plan{};
    const RecordKey planKey = IdKey(coverage.planId.get());
    if (ReadByKeyForRun(run, owner, kInsurancePlanDescriptor, kPlanIdIndex, planKey, plan) != 0) return 0;
    // A zero or negative number counts as no schedule.
    return plan.feeScheduleNumber.get() > 0 ? plan.feeScheduleNumber.get() : 0;
}

/* The first provider's fee schedule plus 1, 0 when the provider cannot be read. */
int32_t ProviderFeeSchedule(RunContext &run, TLV_WINDOW owner, const PatientRecord &patient) {
    ProviderRecord provider{};
    // The key joins the record kind with the patient's first provider identifier, so the
    // identifier is looked up among records of that kind only.
    const RecordKey key = ProviderKey(kProviderKindProvider, patient.firstProviderId.view());
    if (ReadByKeyForRun(run, owner, kProviderDescriptor, kProviderIndex, key, provider) != 0) return 0;
    // The shift keeps a provider whose stored number is 0 apart from one that could not be read:
    // stored 0 gives 1, stored 3 gives 4. The chosen schedules are compared with the shifted
    // number.
    return provider.feeScheduleNumber.get() + 1;
}

bool ScheduleChosen(const LetterCriteria &c, int32_t schedule) {
    // 0 stands for "none or not looked up" in the callers, so it must not match an unused entry of
    // the list.
    if (schedule == 0) return false;
    // The whole array is searched and zero entries are skipped, so the chosen schedules may stand
    // in any position with gaps between them.
    for (const LeInt32 &chosen : c.feeSchedules)
        if (chosen.get() != 0 && chosen.get() == schedule) return true;
    return false;
}

/* ---- Payment agreement ---- */

/* A balance bound: 0 none, 0xFFFF zero. */
bool PassesBalanceBounds(const Range<LeInt32> &range, int32_t balance) {
    // A stored 0 already means no bound, so a real bound of zero needs its own mark. With 0xFFFF
    // as the lower bound, -1 fails and 0 passes; with 5000, 4999 fails and 5000 passes.
    const int32_t lower = range.from.get(), upper = range.to.get();
    if (lower == kExplicitZeroBound ? balance < 0 : (lower != 0 && balance < lower)) return false;
    if (upper == kExplicitZeroBound ? balance > 0 : (upper != 0 && balance > upper)) return false;
    return true;
}

/* Remaining payments compared unsigned (-1, never paid off, is above every bound): a lower bound
 * of 0xFFFF passes everything, an upper one asks for none remaining. */
bool PassesRemainingBounds(const Range<LeUInt16> &range, int32_t remaining) {
    // The conversion turns -1 into 4294967295, above the largest 16-bit bound. An agreement that
    // is never paid off therefore passes a lower bound of 12 and fails an upper bound of 12.
    const uint32_t count = uint32_t(remaining);
    const uint16_t lower = range.from.get(), upper = range.to.get();
    if (lower != kExplicitZeroBound && lower != 0 && count < lower) return false;
    // With 0xFFFF only a count of exactly 0 passes; otherwise the bound itself still passes.
    if (upper == kExplicitZeroBound ? count != 0 : (upper != 0 && count > upper)) return false;
    return true;
}

/* No interval chosen leaves the interval free, as every selection of 0 does. */
bool PassesInterval(uint16_t chosen, uint8_t interval) {
    if (chosen == 0) return true;
    // The interval is used as a bit number, so it is checked against kIntervalWeekly before the
    // shift. A selection of 2 (binary 10) accepts interval 1 and refuses interval 0.
    return interval <= kIntervalWeekly && (chosen >> interval) & 1;
}

/* The first set bit decides; none fails. */
bool PassesMissedPayments(uint16_t flags, uint8_t pastDue) {
    // The tests run from the lowest bit up, so when several bits are set the mildest condition
    // wins. Flags of 10 (bits 2 and 8) pass an account with one payment past due, because bit 2 is
    // looked at first.
    if (flags & 1) return true;
    if (flags & 2) return pastDue >= 1;
    if (flags & 4) return pastDue >= 2;
    if (flags & 8) return pastDue >= 3;
    // Asks for accounts with nothing past due. It is reached only when none of the lower four bits
    // is set.
    if (flags & 16) return pastDue == 0;
    return false;
}

/* ---- The words of an explaining run (explain.h) ---- */

std::string DescribeBillingType(const LetterCriteria &c, const AccountRecord &account) {
    std::string text = "billing type " + std::to_string(account.billingType) + ", chosen";
    // The same limit of 10 as in PassesBillingType; the two must change together.
    for (int i = 0; i < (c.billingTypeCount < 10 ? c.billingTypeCount : 10); ++i)
        text += " " + std::to_string(c.billingTypes[i]);
    return text;
}

// Gives the four buckets rather than their sum, because the age conditions look at the buckets one
// by one.
std::string DescribeAging(const AccountRecord &account) {
    return "current " + ExplainMoney(account.currentBalance.get()) + ", 31-60 days " +
           ExplainMoney(account.balance31To60Days.get()) + ", 61-90 days " + ExplainMoney(account.balance61To90Days.get()) +
           ", over 90 days " + ExplainMoney(account.balanceOver90Days.get());
}

// Tests a 64-bit amount against stored 32-bit bounds and explains the result. The flags travel
// with the bounds into both the test and the text, so a bound of 0 needs no special mark here,
// unlike in PassesBalanceBounds.
bool PassesMoneyTest(RunContext &run, const char *filter, int64_t value, const Range<LeInt32> &range, uint8_t flags) {
    return Explained(run, WithinBounds<int64_t>(value, range.from.get(), range.to.get(), flags), filter, [&] {
        return ExplainMoney(value) + ", " + ExplainBounds(flags, ExplainMoney(range.from.get()), ExplainMoney(range.to.get()));
    });
}

std::string DescribeTextRange(std::string_view value, uint8_t flags, std::string_view from, std::string_view to) {
    return ExplainText(std::string(value)) + ", " +
           ExplainBounds(flags, ExplainText(std::string(from)), ExplainText(std::string(to)));
}

/* A stored date bound pair where 0 is no bound. */
std::string DescribeDateBounds(int32_t date, int32_t from, int32_t to) {
    // These ranges have no flag byte, so one is made up from the bounds: a lower bound that is set
    // and an upper bound of 0 give kRangeFromGiven alone.
    return ExplainDate(date) + ", " +
           ExplainBounds(uint8_t((from != 0 ? kRangeFromGiven : 0) | (to != 0 ? kRangeToGiven : 0)), ExplainDate(from),
                         ExplainDate(to));
}

/* "<ALL>" (with its terminating zero) as a lower bound passes the whole test; as an upper bound
 * it does for the city only. */
int16_t AddressRangeVerdict(const LetterCriteria &criteria, const AddressRecord &address, int16_t kind) {
    // Any kind other than kZipAddressRange is treated as the city. From here on one body serves
    // both fields.
    const bool zip = kind == kZipAddressRange;
    const uint8_t flags = zip ? criteria.zipFlags : criteria.cityFlags;
    // The raw bytes are needed beside the text views because the "<ALL>" comparison includes the
    // terminating zero.
    const char *lower = zip ? criteria.zipRange.from.bytes : criteria.cityRange.from.bytes;
    const char *upper = zip ? criteria.zipRange.to.bytes : criteria.cityRange.to.bytes;
    const std::string_view lowerText = zip ? criteria.zipRange.from.view() : criteria.cityRange.from.view();
    const std::string_view upperText = zip ? criteria.zipRange.to.view() : criteria.cityRange.to.view();
    const std::string_view value = zip ? address.zip.view() : address.city.view();
    if (flags & kRangeFromGiven) {
        // Six bytes are the five characters and the zero, so a longer text that merely begins with
        // "<ALL>" is compared as an ordinary bound. A match returns at once, and the upper bound
        // is not looked at.
        if (std::memcmp(lower, "<ALL>", 6) == 0) return 1;
        if (!PassesLowerText(lowerText, value)) return 0;
    }
    if (flags & kRangeToGiven) {
        // By now the lower bound has passed or was not given, so "<ALL>" can end the city test.
        // For the zip the same text goes on to the ordinary comparison.
        if (!zip && std::memcmp(upper, "<ALL>", 6) == 0) return 1;
        if (!PassesUpperText(upperText, value)) return 0;
    }
    return 1;
}

}  // namespace

// Runs the account tests one after another; a test whose criterion is unset is skipped, and the
// first failure ends the function. Each description is handed to Explained as a callable, so
// composing the text is left to it.
int16_t PassesAccountFilter(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, const AccountRecord &account) {
    if (criteria.billingTypeCount != 0 && !Explained(run, PassesBillingType(criteria, account), "billing type", [&] {
            return DescribeBillingType(criteria, account);
        }))
        return 0;
    if (criteria.agingFlags != 0 &&
        !Explained(run, PassesAging(criteria.agingFlags, account), "aging", [&] { return DescribeAging(account); }))
        return 0;
    if (criteria.balanceFlags != 0 &&
        !PassesMoneyTest(run, "balance", AccountBalance(account), criteria.balanceRange, criteria.balanceFlags))
        return 0;
    if (criteria.lastPaymentFlags != 0) {
        const int32_t date = account.lastPaymentDate.get();
        // A date of 0 means no payment is recorded. It is refused before the range is looked at;
        // otherwise 0 could pass a range with only an upper bound.
        const bool passes = date != 0 && filters::WithinDateRange(run, date, criteria.lastPaymentDateRange,
                                                                  criteria.lastPaymentFlags, criteria.lastPaymentRelative);
        if (!Explained(run, passes, "last payment", [&] {
                // Relative bounds are resolved again from the same inputs as the test uses, so the
                // text shows actual dates instead of the stored relative values.
                const ResolvedDateRange bounds =
                    ResolveRelativeDates(run, criteria.lastPaymentDateRange.from.get(),
                                         criteria.lastPaymentDateRange.to.get(), criteria.lastPaymentRelative);
                return ExplainDate(date) + ", " +
                       ExplainBounds(criteria.lastPaymentFlags, ExplainDate(bounds.from), ExplainDate(bounds.to));
            }))
            return 0;
    }
    return 1;
}

int16_t PassesPaymentPlanBalance(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, const PaymentPlanRecord &plan) {
    // Widened before the subtraction, as in AccountBalance. The result is negative when more was
    // paid than the plan's total.
    const int64_t balance = int64_t(plan.planTotal.get()) - plan.amountPaid.get();
    return PassesMoneyTest(run, "payment plan balance", balance, criteria.paymentPlanBalanceRange,
                           criteria.paymentPlanBalanceFlags)
               ? 1
               : 0;
}

int16_t PassesAddressRange(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, const AddressRecord &address,
                           int16_t kind) {
    const bool zip = kind == kZipAddressRange;
    // The verdict is worked out before the description, and the explanation prints the same field
    // and bounds that AddressRangeVerdict picked for this kind.
    return Explained(run, AddressRangeVerdict(criteria, address, kind) != 0, zip ? "zip" : "city", [&] {
               return zip ? DescribeTextRange(address.zip.view(), criteria.zipFlags, criteria.zipRange.from.view(),
                                              criteria.zipRange.to.view())
                          : DescribeTextRange(address.city.view(), criteria.cityFlags, criteria.cityRange.from.view(),
                                              criteria.cityRange.to.view());
           })
               ? 1
               : 0;
}

int16_t PassesEmployerRange(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, const EmployerRecord &employer) {
    const std::string_view name = employer.employerName.view();
    // Each half can fail only when its flag is set, so a bound that was not given does not
    // restrict the name, and with neither flag every employer passes.
    const bool passes =
        !((criteria.employerFlags & kRangeFromGiven) && !PassesLowerText(criteria.employerRange.from.view(), name)) &&
        !((criteria.employerFlags & kRangeToGiven) && !PassesUpperText(criteria.employerRange.to.view(), name));
    return Explained(run, passes, "employer", [&] {
               return DescribeTextRange(name, criteria.employerFlags, criteria.employerRange.from.view(),
                                        criteria.employerRange.to.view());
           })
               ? 1
               : 0;
}

/* Equal stored identifiers (0 and 0 too) ask for that one plan. Otherwise the names are compared
 * over the length of the plan's name, so a short name passes a longer bound it begins. */
int16_t PassesPlanNameRange(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, uint8_t flags,
                            const InsurancePlanRecord &plan, int16_t kind) {
    const bool dental = kind == kDentalInsurance;
    const Range<LeInt32> &ids = dental ? criteria.dentalPlanIdRange : criteria.medicalPlanIdRange;
    // This comes before the flags are looked at, so they play no part when the identifiers are
    // equal. With 7 and 7 only plan 7 passes.
    if (ids.from.get() == ids.to.get()) return plan.planId.get() == ids.from.get() ? 1 : 0;
    const std::string_view name = plan.planName.view();
    if (flags & kRangeFromGiven) {
        // The dental bounds are stored as names in the criteria. The medical ones are stored as
        // identifiers only, so each given bound costs a read of its plan here.
        const std::string lower = dental ? criteria.dentalPlanRange.from.str() : PlanName(run, owner, ids.from.get());
        // For a plan named "BASIC" and the lower bound "BASIC PLUS", only five characters are
        // compared. They are equal, the result is 0 and the plan passes.
        if (filters::CompareOver(lower, name, name.size()) > 0) return 0;
    }
    if (flags & kRangeToGiven) {
        const std::string upper = dental ? criteria.dentalPlanRange.to.str() : PlanName(run, owner, ids.to.get());
        // For a plan named "CITY" and the upper bound "CARE", the second characters differ, A
        // sorts before I, the result is negative and the plan fails.
        if (filters::CompareOver(upper, name, name.size()) < 0) return 0;
    }
    return 1;
}

int16_t PassesDentalInsurance(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                              QueryWorkSet &workSet, LoadedRecordFlags &loaded) {
    InsuranceTest test(run, owner, criteria, kDentalInsurance);
    // The braces fill CoverageRank and SlotFlags by position: own kind first, then the other kind.
    // The four flags have the same type, so the compiler would not notice two of them exchanged.
    return test.Passes({patient.primaryDentalCoverageId.get(), patient.primaryDentalBenefitsUsed.get(),
                        workSet.primaryCoverage, workSet.primaryPlan,
                        {loaded.primaryDentalCoverage, loaded.primaryDentalPlan, loaded.primaryMedicalCoverage,
                         loaded.primaryMedicalPlan}},
                       {patient.secondaryDentalCoverageId.get(), patient.secondaryDentalBenefitsUsed.get(),
                        workSet.secondaryCoverage, workSet.secondaryPlan,
                        {loaded.secondaryDentalCoverage, loaded.secondaryDentalPlan, loaded.secondaryMedicalCoverage,
                         loaded.secondaryMedicalPlan}})
               ? 1
               : 0;
}

/* The medical test reads into the same slots as the dental one; the dental flags of a slot it
 * overwrites are cleared, so that no dental field is taken from a medical record. */
int16_t PassesMedicalInsurance(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient,
                               QueryWorkSet &workSet, LoadedRecordFlags &loaded) {
    InsuranceTest test(run, owner, criteria, kMedicalInsurance);
    // Benefits used is passed as 0 because Qualifies returns before the benefit bounds for this
    // kind. The flag order is the reverse of the dental call: here the medical flags are the own
    // ones.
    return test.Passes({patient.primaryMedicalCoverageId.get(), 0, workSet.primaryCoverage, workSet.primaryPlan,
                        {loaded.primaryMedicalCoverage, loaded.primaryMedicalPlan, loaded.primaryDentalCoverage,
                         loaded.primaryDentalPlan}},
                       {patient.secondaryMedicalCoverageId.get(), 0, workSet.secondaryCoverage, workSet.secondaryPlan,
                        {loaded.secondaryMedicalCoverage, loaded.secondaryMedicalPlan,
                         loaded.secondaryDentalCoverage, loaded.secondaryDentalPlan}})
               ? 1
               : 0;
}

int16_t PassesStatementDate(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, int32_t accountId) {
    AccountRecord account{};
    const RecordKey key = IdKey(accountId);
    // An account that cannot be read is treated like one without a statement, with date 0. Such an
    // account fails any positive lower bound but passes a range that has only an upper bound.
    const int32_t date =
        ReadByKeyForRun(run, owner, kAccountDescriptor, kAccountIdIndex, key, account) == 0 ? account.lastStatementDate.get() : 0;
    const int32_t lower = criteria.statementDateRange.from.get(), upper = criteria.statementDateRange.to.get();
    const bool passes = !(lower != 0 && date < lower) && !(upper != 0 && date > upper);
    return Explained(run, passes, "statement date", [&] { return DescribeDateBounds(date, lower, upper); }) ? 1 : 0;
}

/* The patient's own schedule (P); without it the primary dental plan's (I); without either the
 * first provider's plus 1 (V). Only the schedules the chosen sources can use are looked up. */
int16_t PassesFeeSchedule(RunContext &run, TLV_WINDOW owner, const LetterCriteria &criteria, const PatientRecord &patient) {
    const uint16_t sources = criteria.feeScheduleSources.get();
    // No source chosen means that the schedule may come from any of the three.
    const bool anySource = sources == 0;
    const int32_t own = patient.feeScheduleNumber.get() > 0 ? patient.feeScheduleNumber.get() : 0;
    // The plan's schedule decides by itself (bit 2) and whether the provider's is looked for (bit 1).
    const int32_t plan =
        own == 0 && (anySource || (sources & (kPlanSchedule | kProviderSchedule))) ? PlanFeeSchedule(run, owner, patient) : 0;
    // Needs both earlier schedules to be 0, so a plan's schedule keeps the provider's out even
    // when the provider is the only chosen source. The empty identifier is checked first to save a
    // pointless read.
    const int32_t provider = own == 0 && plan == 0 && !patient.firstProviderId.empty() &&
                                     (anySource || (sources & kProviderSchedule))
                                 ? ProviderFeeSchedule(run, owner, patient)
                                 : 0;
    // At most one of the three numbers is nonzero, since each lookup requires the earlier ones to
    // be 0. The test is thus made on the one schedule in force, and the source bits say whether
    // its origin is acceptable.
    const bool passes =
        anySource ? ScheduleChosen(criteria, own) || ScheduleChosen(criteria, plan) || ScheduleChosen(criteria, provider)
                  : ((sources & kPatientSchedule) && ScheduleChosen(criteria, own)) ||
                        ((sources & kPlanSchedule) && ScheduleChosen(criteria, plan)) ||
                        ((sources & kProviderSchedule) && ScheduleChosen(criteria, provider));
    return Explained(run, passes, "fee schedule", [&] {
               // Only nonzero entries are listed, matching those that ScheduleChosen compares.
               std::string chosen;
               for (const LeInt32 &schedule : criteria.feeSchedules)
                   if (schedule.get() != 0) chosen += " " + std::to_string(schedule.get());
               return "patient's " + std::to_string(own) + ", plan's " + std::to_string(plan) + ", provider's " +
                      std::to_string(provider) + " (0 = none or not looked up), chosen" + chosen;
           })
               ? 1
               : 0;
}

// Tells whether any agreement condition is set. A range counts as soon as one bound is nonzero,
// and that includes 0xFFFF, the mark for an explicit zero.
bool HasAgreementCriteria(const LetterCriteria &criteria) {
    // A value of 1 sets only the bit that passes every count of past due payments, so it restricts
    // nothing and is left out, as 0 is.
    const uint16_t missed = criteria.missedPaymentFlags.get();
    return criteria.agreementDateRange.from.get() != 0 || criteria.agreementDateRange.to.get() != 0 ||
           criteria.agreementBalanceRange.from.get() != 0 || criteria.agreementBalanceRange.to.get() != 0 ||
           criteria.remainingPaymentsRange.from.get() != 0 || criteria.remainingPaymentsRange.to.get() != 0 ||
           criteria.agreementIntervals.get() != 0 || (missed != 0 && missed != 1);
}

int16_t PassesPaymentAgreement(RunContext &run, TLV_WINDOW, const LetterCriteria &criteria, int32_t accountId) {
    PaymentAgreementRecord agreement{};
    // An account without an agreement fails whatever the other criteria say, and nothing below
    // runs with an empty record.
    const bool found = ReadPaymentAgreement(run, accountId, agreement);
    if (!Explained(run, found, "payment agreement",
                   [&] { return "account " + std::to_string(accountId) + (found ? " has one" : " has none"); }))
        return 0;
    const int32_t date = agreement.agreementDate.get();
    const int32_t from = criteria.agreementDateRange.from.get(), to = criteria.agreementDateRange.to.get();
    // Both bounds are inclusive and 0 is no bound. An agreement date of 0 fails a positive lower
    // bound but not an upper one.
    if (!Explained(run, !((from != 0 && date < from) || (to != 0 && date > to)), "agreement date",
                   [&] { return DescribeDateBounds(date, from, to); }))
        return 0;
    if (!Explained(run, PassesInterval(criteria.agreementIntervals.get(), agreement.interval), "payment interval", [&] {
            return "interval " + std::to_string(agreement.interval) + ", chosen bits " +
                   std::to_string(criteria.agreementIntervals.get()) + " (0 = any)";
        }))
        return 0;
    AgreementStatusResult status{};
    // Worked out only after the tests on the stored fields have passed, since the last three tests
    // are the first to need it. It is computed as of the run's current day.
    AgreementStatus(run, agreement, status, run.Today());
    // Shows the mark 0xFFFF as the zero it stands for; formatted as money it would look like a
    // real amount.
    const auto bound = [](int32_t value) { return value == kExplicitZeroBound ? std::string("0.00") : ExplainMoney(value); };
    const Range<LeInt32> &balance = criteria.agreementBalanceRange;
    const Range<LeUInt16> &remaining = criteria.remainingPaymentsRange;
    // The && chain stops at the first failure, so the tests after it are neither run nor
    // explained.
    return Explained(run, PassesBalanceBounds(balance, status.balance), "agreement balance",
                     [&] {
                         return ExplainMoney(status.balance) + ", from " + bound(balance.from.get()) + " to " +
                                bound(balance.to.get()) + " (0 = no bound)";
                     }) &&
                   Explained(run, PassesRemainingBounds(remaining, status.paymentsRemaining), "remaining payments",
                             [&] {
                                 // Printed signed, so an agreement that is never paid off shows -1
                                 // although the test compares it as a very large number.
                                 return std::to_string(status.paymentsRemaining) + ", from " +
                                        std::to_string(remaining.from.get()) + " to " +
                                        std::to_string(remaining.to.get()) + " (0 = no bound, 65535 = none)";
                             }) &&
                   Explained(run, PassesMissedPayments(criteria.missedPaymentFlags.get(), status.paymentsPastDue),
                             "missed payments",
                             [&] {
                                 return std::to_string(status.paymentsPastDue) + " past due, chosen bits " +
                                        std::to_string(criteria.missedPaymentFlags.get());
                             })
               ? 1
               : 0;
}
