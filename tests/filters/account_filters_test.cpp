// The filters on the account, FD payment plan, address, employer, insurance, statement, fee
// schedule and payment agreement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters_test_support.h"
#include "test_support/practice_session.h"
#include "query/patient_filters.h"

namespace {

using filters_test::D;
using filters_test::ReadPatient;
using filters_test::SetRange;
using filters_test::Today;
using testsupport::PracticeSession;

// ---- Records alone ----

AccountRecord Account(int32_t current, int32_t days60, int32_t days90, int32_t over90) {
    // Amounts are whole hundredths, so 1000 is 10.00. The four arguments go from the newest part
    // of the balance to the oldest.
    AccountRecord account{};
    account.currentBalance.set(current);
    account.balance31To60Days.set(days60);
    account.balance61To90Days.set(days90);
    account.balanceOver90Days.set(over90);
    return account;
}

// Works on records built in memory, without a practice. The types of one list are alternatives:
// matching either 3 or 5 is enough.
TEST(AccountFilter, BillingTypesAgingBalanceAndLastPayment) {
    RunContext run;
    LetterCriteria billing{};
    billing.billingTypeCount = 2;
    billing.billingTypes[0] = 3;
    billing.billingTypes[1] = 5;
    billing.billingTypes[2] = 4;  // past the count
    AccountRecord account = Account(0, 0, 0, 0);
    for (uint8_t type : {3, 5}) {
        account.billingType = type;
        EXPECT_EQ(PassesAccountFilter(run, nullptr, billing, account), 1) << int(type);
    }
    account.billingType = 4;
    EXPECT_EQ(PassesAccountFilter(run, nullptr, billing, account), 0);

    // An aging flag asks for money in its own part and none in an older one. Flag 2 passes 1000
    // and 500, since the newer 1000 does not matter, but fails once 1 stands in the 61 to 90 days.
    // Flags 32 and 64 look at the sum instead: 1000 and -1000 make a zero balance. With several
    // flags one match is enough, and 16 alone matches nothing here.
    struct Case {
        uint8_t flags;
        AccountRecord account;
        bool passes;
    } aging[] = {
        {1, Account(1000, 0, 0, 0), true},       {1, Account(1000, 500, 0, 0), false},
        {2, Account(1000, 500, 0, 0), true},     {2, Account(0, 500, 1, 0), false},
        {4, Account(0, 500, 700, 0), true},      {4, Account(0, 0, 700, 1), false},
        {8, Account(0, 0, 0, 1), true},          {8, Account(100, 0, 0, 0), false},
        {32, Account(1000, -1000, 0, 0), true},  {32, Account(1, 0, 0, 0), false},
        {64, Account(-1, 0, 0, 0), true},        {64, Account(0, 0, 0, 0), false},
        {1 | 8, Account(0, 0, 0, 9), true},      {16, Account(1000, 0, 0, 0), false},
    };
    for (const Case &test : aging) {
        LetterCriteria c{};
        c.agingFlags = test.flags;
        EXPECT_EQ(PassesAccountFilter(run, nullptr, c, test.account) != 0, test.passes)
            << int(test.flags) << " " << test.account.currentBalance.get();
    }

    // The range is compared with the sum of all four parts and includes its ends. 10000 + 5000 =
    // 15000 is inside, 10000 + 5000 + 5000 + 1 = 20001 is one too many, and 9999 is one too few.
    LetterCriteria balance{};
    SetRange(balance.balanceRange, 10000, 20000);
    balance.balanceFlags = 3;
    EXPECT_EQ(PassesAccountFilter(run, nullptr, balance, Account(10000, 5000, 0, 0)), 1);
    EXPECT_EQ(PassesAccountFilter(run, nullptr, balance, Account(10000, 5000, 5000, 1)), 0);
    EXPECT_EQ(PassesAccountFilter(run, nullptr, balance, Account(9999, 0, 0, 0)), 0);
    // Buckets whose sum leaves the money range still compare by their true sum.
    EXPECT_EQ(PassesAccountFilter(run, nullptr, balance, Account(2147483647, 2147483647, 0, 0)), 0);
}

// Needs a session although the account is built by hand: relative dates are counted from today,
// and the session fixes that day.
TEST(AccountFilter, LastPaymentNeedsADate) {
    PracticeSession practice("{}");  // today 15 May 2026
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    LetterCriteria c{};
    SetRange(c.lastPaymentDateRange, 0, D(2026, 12, 31));
    // Flag 2 applies the end of the range only, so the beginning of 0 is not compared.
    c.lastPaymentFlags = 2;
    AccountRecord account = Account(0, 0, 0, 0);
    EXPECT_EQ(PassesAccountFilter(run, nullptr, c, account), 0);  // no payment is not "before the end"
    account.lastPaymentDate.set(D(2026, 1, 5));
    EXPECT_EQ(PassesAccountFilter(run, nullptr, c, account), 1);
    // Within the last 30 days, relative to today.
    SetRange(c.lastPaymentDateRange, -30, 0);
    c.lastPaymentFlags = 3;
    c.lastPaymentRelative = 1 | 8;
    EXPECT_EQ(PassesAccountFilter(run, nullptr, c, account), 0);
    account.lastPaymentDate.set(Today() - 10);
    EXPECT_EQ(PassesAccountFilter(run, nullptr, c, account), 1);
}

// The balance is worked out from the plan, 50000 - 45000 = 5000. An upper bound of 4000 refuses it
// and one of 5000 lets it through, so the bound itself is included.
TEST(PaymentPlanBalance, PlanTotalLessAmountPaid) {
    RunContext run;
    LetterCriteria c{};
    SetRange(c.paymentPlanBalanceRange, 0, 4000);
    c.paymentPlanBalanceFlags = 2;
    PaymentPlanRecord plan{};
    plan.planTotal.set(50000);
    plan.amountPaid.set(45000);
    EXPECT_EQ(PassesPaymentPlanBalance(run, nullptr, c, plan), 0);  // 50.00 left
    c.paymentPlanBalanceRange.to.set(5000);
    EXPECT_EQ(PassesPaymentPlanBalance(run, nullptr, c, plan), 1);
    // Only the lower bound applies now. At 5001 it is one above the balance, so the plan is
    // refused.
    c.paymentPlanBalanceFlags = 1;
    c.paymentPlanBalanceRange.from.set(5001);
    EXPECT_EQ(PassesPaymentPlanBalance(run, nullptr, c, plan), 0);
}

// The fields not given are empty, so a city case cannot pass by its zip code or the reverse.
AddressRecord Address(const char *city, const char *zip) {
    AddressRecord address{};
    address.city.set(city);
    address.zip.set(zip);
    return address;
}

// City and zip bounds are compared over the length of the bound and without regard to case, so
// "spr" to "SPR" holds each city that begins with these letters. "<ALL>" is treated differently
// for the two kinds, which the cases keep apart.
TEST(AddressRange, PrefixBoundsAndTheAllBounds) {
    RunContext run;
    struct Case {
        const char *what;
        int16_t kind;
        uint8_t flags;
        const char *from;
        const char *to;
        AddressRecord address;
        // For a city, "<ALL>" as the lower bound lets any city pass, even with an upper bound of
        // "A", while "<ALL>" as the upper bound still leaves a lower "T" in force. For a zip code
        // the upper "<ALL>" is ordinary text: "K" sorts after "<", so "K1A0B1" is past it.
        bool passes;
    } cases[] = {
        {"city within its prefix", kCityAddressRange, 3, "spr", "SPR", Address("Springfield", ""), true},
        {"city before the lower bound", kCityAddressRange, 3, "spr", "spr", Address("Sparta", ""), false},
        {"city after the upper bound", kCityAddressRange, 2, "", "Chi", Address("Decatur", ""), false},
        {"city upper <ALL>", kCityAddressRange, 2, "", "<ALL>", Address("Springfield", ""), true},
        {"city lower <ALL>", kCityAddressRange, 3, "<ALL>", "A", Address("Springfield", ""), true},
        {"city lower fails before an upper <ALL>", kCityAddressRange, 3, "T", "<ALL>", Address("Springfield", ""), false},
        {"zip within its prefix", kZipAddressRange, 3, "627", "627", Address("", "62704"), true},
        {"zip after the upper bound", kZipAddressRange, 3, "627", "627", Address("", "62801"), false},
        {"zip lower <ALL> whatever the upper", kZipAddressRange, 3, "<ALL>", "00000", Address("", "62704"), true},
        {"zip upper <ALL> is a plain bound", kZipAddressRange, 2, "", "<ALL>", Address("", "K1A0B1"), false},
        {"no bound applies", kZipAddressRange, 0, "9", "9", Address("", "62704"), true},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        // Only the range that belongs to the kind is filled; the other keeps flags of 0.
        if (test.kind == kCityAddressRange) {
            c.cityFlags = test.flags;
            c.cityRange.from.set(test.from);
            c.cityRange.to.set(test.to);
        } else {
            c.zipFlags = test.flags;
            c.zipRange.from.set(test.from);
            c.zipRange.to.set(test.to);
        }
        EXPECT_EQ(PassesAddressRange(run, nullptr, c, test.address, test.kind) != 0, test.passes) << test.what;
    }
}

// The bound of four letters is compared with the first four of the name. "ACME Corporation" equals
// it when case is ignored, "Apex" comes after it and "Able" before it, so both ends of the range
// are tried.
TEST(EmployerRange, NameBoundsAsPrefixes) {
    RunContext run;
    LetterCriteria c{};
    c.employerRange.from.set("Acme");
    c.employerRange.to.set("acme");
    c.employerFlags = 3;
    EmployerRecord employer{};
    employer.employerName.set("ACME Corporation");
    EXPECT_EQ(PassesEmployerRange(run, nullptr, c, employer), 1);
    employer.employerName.set("Apex Tools");
    EXPECT_EQ(PassesEmployerRange(run, nullptr, c, employer), 0);
    employer.employerName.set("Able");
    EXPECT_EQ(PassesEmployerRange(run, nullptr, c, employer), 0);
}

// Sets only the identifier and the name, the two fields the plan name range is tested on.
InsurancePlanRecord Plan(int32_t planId, const char *name) {
    InsurancePlanRecord plan{};
    plan.planId.set(planId);
    plan.planName.set(name);
    return plan;
}

// Unlike the address bounds, the length of the plan's own name decides how much is compared. A
// pair of equal identifiers switches the name comparison off altogether.
TEST(PlanNameRange, NamesComparedOverThePlanNamesLengthAndIdentifiersExactly) {
    RunContext run;
    LetterCriteria c{};
    // The identifiers matter only by being different. The plan under test is number 9, outside 1
    // to 2, and can still pass by its name.
    c.dentalPlanIdRange.from.set(1);
    c.dentalPlanIdRange.to.set(2);  // not equal: the names decide
    c.dentalPlanRange.from.set("ABCDE");
    c.dentalPlanRange.to.set("AB");
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 1, Plan(9, "AB"), kDentalInsurance), 1);  // "AB" begins "ABCDE"
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 1, Plan(9, "AA"), kDentalInsurance), 0);
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 2, Plan(9, "AB"), kDentalInsurance), 1);
    // Three characters are compared, and "ABZ" comes after the upper bound "AB". The name "AB"
    // just before it passes because only two characters count.
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 2, Plan(9, "ABZ"), kDentalInsurance), 0);  // over 3 characters
    // Without a flag neither bound is applied, so a name far outside the range passes.
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 0, Plan(9, "ZZZ"), kDentalInsurance), 1);
    // Equal identifiers: that plan only, 0 and 0 included.
    c.dentalPlanIdRange.from.set(601);
    c.dentalPlanIdRange.to.set(601);
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 1, Plan(601, "AA"), kDentalInsurance), 1);
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 1, Plan(602, "ABCDE"), kDentalInsurance), 0);
    // Cleared criteria also have equal identifiers, so a test that wants the names compared must
    // first make the two differ.
    c.dentalPlanIdRange.from.set(0);
    c.dentalPlanIdRange.to.set(0);
    EXPECT_EQ(PassesPlanNameRange(run, nullptr, c, 1, Plan(602, "ABCDE"), kDentalInsurance), 0);
}

// Tells which settings make the agreement filter count at all. The first missed-payment choice, "0
// or more", excludes nobody and so does not switch it on by itself.
TEST(AgreementCriteria, WhichFieldsMakeTheFilterActive) {
    struct Case {
        const char *what;
        void (*set)(LetterCriteria &);
        bool active;
    } cases[] = {
        {"nothing", [](LetterCriteria &) {}, false},
        {"missed 0 or more only", [](LetterCriteria &c) { c.missedPaymentFlags.set(1); }, false},
        {"missed 1 or more", [](LetterCriteria &c) { c.missedPaymentFlags.set(2); }, true},
        {"agreement date to", [](LetterCriteria &c) { c.agreementDateRange.to.set(D(2026, 1, 1)); }, true},
        {"balance from", [](LetterCriteria &c) { c.agreementBalanceRange.from.set(0xFFFF); }, true},
        {"payments to", [](LetterCriteria &c) { c.remainingPaymentsRange.to.set(3); }, true},
        {"intervals", [](LetterCriteria &c) { c.agreementIntervals.set(8); }, true},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        // The criteria are otherwise zero, so a true result comes from the one field the case
        // sets.
        test.set(c);
        EXPECT_EQ(HasAgreementCriteria(c), test.active) << test.what;
    }
}

// ---- Records of a practice ----

constexpr char kPractice[] = R"({
  "insurancePlan": [
    {"planId": 601, "planName": "Prairie Dental PPO", "annualMaximum": 1500.00, "feeScheduleNumber": 2},
    {"planId": 602, "planName": "Heartland Dental", "annualMaximum": 1000.00},
    {"planId": 603, "planName": "Medi Plus"},
    {"planId": 604, "planName": "Zenith Medical"}
  ],
  "insuranceCoverage": [
    {"coverageId": 701, "planId": 601}, {"coverageId": 702, "planId": 602}, {"coverageId": 703, "planId": 603}
  ],
  "patient": [
    {"patientId": 4001, "lastName": "Both", "primaryDentalCoverageId": 701, "primaryDentalBenefitsUsed": 500.00,
     "secondaryDentalCoverageId": 702, "secondaryDentalBenefitsUsed": 900.00, "primaryMedicalCoverageId": 703},
    {"patientId": 4002, "lastName": "Uninsured"},
    {"patientId": 4003, "lastName": "SecondOnly", "secondaryDentalCoverageId": 702,
     "secondaryDentalBenefitsUsed": 100.00},
    {"patientId": 4004, "lastName": "LostPrimary", "primaryDentalCoverageId": 799, "secondaryDentalCoverageId": 701},
    {"patientId": 5001, "lastName": "OwnSchedule", "feeScheduleNumber": 3, "firstProviderId": "DR1",
     "primaryDentalCoverageId": 701},
    {"patientId": 5002, "lastName": "PlanSchedule", "primaryDentalCoverageId": 701, "firstProviderId": "DR1"},
    {"patientId": 5003, "lastName": "ProviderSchedule", "primaryDentalCoverageId": 702, "firstProviderId": "DR1"},
    {"patientId": 5004, "lastName": "NoSchedule"}
  ],
  "provider": [{"providerId": "DR1", "lastName": "Jones", "feeScheduleNumber": 4}],
  "account": [{"accountId": 1001, "lastStatementDate": "2026-03-01"}],
  "paymentAgreement": [
    {"accountId": 8001, "ownerId": 880001, "agreementDate": "2025-12-15", "amountFinanced": 1200.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-01-15", "interval": 0, "paymentCount": 12},
    {"accountId": 8002, "ownerId": 880002, "agreementDate": "2026-01-20", "amountFinanced": 100.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-02-01", "interval": 0, "paymentCount": 1},
    {"accountId": 8003, "ownerId": 880003, "agreementDate": "2026-04-25", "amountFinanced": 300.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-05-01", "interval": 3, "paymentCount": 3}
  ],
  "ledger": [
    {"kind": 90, "ownerId": 880001, "entryDate": "2026-01-15", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 880001, "entryDate": "2026-02-15", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 880002, "entryDate": "2026-02-01", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 880003, "entryDate": "2026-05-01", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 880003, "entryDate": "2026-05-08", "transactionType": 1, "amount": 100.00, "agreementFlags": 1}
  ]
})";

// One practice serves the whole suite, since building the database for every test would cost time.
// It is made and deleted with the suite and not as a global, because the session is shared by the
// process and another test above starts its own.
class PracticeFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { practice_ = new PracticeSession(kPractice); }
    static void TearDownTestSuite() {
        delete practice_;
        practice_ = nullptr;
    }
    // A failed construction is reported here, in each test, before any filter reads from the
    // practice.
    void SetUp() override { ASSERT_TRUE(practice_->ready()) << practice_->problem(); }


    static PracticeSession *practice_;
};

PracticeSession *PracticeFilters::practice_ = nullptr;

// Flags and bounds are separate because the same flags give another result with other bounds. The
// kept list holds the patients expected, in the order they are tried.
struct InsuranceCase {
    const char *what;
    uint8_t flags;
    void (*bounds)(LetterCriteria &);
    std::vector<int32_t> kept;
};

// Leaves everything at 0, the two plan identifiers included, which matters as soon as the name
// flag is set.
void NoBounds(LetterCriteria &) {}
// The identifiers 1 and 2 name no plan of the practice; they differ so that the names are
// compared. "Prairie Dental PPO" then passes and "Heartland Dental" does not.
void NamesFromP(LetterCriteria &c) {
    c.dentalPlanIdRange.from.set(1);
    c.dentalPlanIdRange.to.set(2);
    c.dentalPlanRange.from.set("P");
}

// Flags 16 and 32 choose the primary and the secondary insurance, 64 chooses patients with
// neither, and flags set together are alternatives. Bits 1 and 2 bound the name, 4 and 8 the
// remaining benefits.
TEST_F(PracticeFilters, DentalInsuranceByRankNameAndRemainingBenefits) {
    RunContext run;
    // Remaining benefits are the plan's annual maximum less what is used. Patient 4001 has 1500.00
    // - 500.00 = 1000.00 left on the primary and 1000.00 - 900.00 = 100.00 on the secondary, so
    // "at least 1000.00" and "at most 100.00 on either" both keep this patient, while one
    // hundredth more or a limit of 50.00 does not.
    const InsuranceCase cases[] = {
        {"no insurance", 64, NoBounds, {4002}},
        {"no insurance or a primary", 64 | 16, NoBounds, {4001, 4002, 4004}},
        {"a primary (its coverage is not read without bounds)", 16, NoBounds, {4001, 4004}},
        {"a secondary", 32, NoBounds, {4001, 4003, 4004}},
        {"primary plan named from P", 16 | 1, NamesFromP, {4001}},
        // 4003's secondary is Heartland; 4004's primary coverage is missing, its secondary is Prairie.
        {"either plan named from P", 16 | 32 | 1, NamesFromP, {4001, 4004}},
        {"primary with 1000.00 left", 16 | 4, [](LetterCriteria &c) { c.remainingBenefitsRange.from.set(100000); }, {4001}},
        {"primary with more than 1000.00 left", 16 | 4, [](LetterCriteria &c) { c.remainingBenefitsRange.from.set(100001); }, {}},
        {"at most 50.00 left on either", 16 | 32 | 8, [](LetterCriteria &c) { c.remainingBenefitsRange.to.set(5000); }, {}},
        {"at most 100.00 left on either", 16 | 32 | 8, [](LetterCriteria &c) { c.remainingBenefitsRange.to.set(10000); }, {4001}},
        {"exactly plan 601", 16 | 32 | 1, [](LetterCriteria &c) { c.dentalPlanIdRange.from.set(601); c.dentalPlanIdRange.to.set(601); },
         {4001, 4004}},
        {"identifiers 0 and 0: plan 0 only", 16 | 32 | 1, NoBounds, {}},
    };
    for (const InsuranceCase &test : cases) {
        LetterCriteria c{};
        c.dentalInsFlags = test.flags;
        test.bounds(c);
        std::vector<int32_t> kept;
        for (int32_t id : {4001, 4002, 4003, 4004}) {
            // The work set and the loaded flags start empty for each patient; kept over the loop,
            // they would offer one patient's coverage and plan to the next.
            QueryWorkSet workSet{};
            LoadedRecordFlags loaded{};
            if (PassesDentalInsurance(run, nullptr, c, ReadPatient(id), workSet, loaded)) kept.push_back(id);
        }
        EXPECT_EQ(kept, test.kept) << test.what;
    }
}

// The dental and medical filters share the same coverage and plan slots. The loaded flags tell
// whose records are in them, so a filter that fills a slot has to clear the flag of the previous
// owner.
TEST_F(PracticeFilters, InsuranceLeavesItsRecordsInTheSlotsAndMedicalTakesThemOver) {
    RunContext run;
    const PatientRecord patient = ReadPatient(4001);
    QueryWorkSet workSet{};
    LoadedRecordFlags loaded{};
    LetterCriteria c{};
    c.dentalInsFlags = 16 | 1;
    NamesFromP(c);
    // The medical bounds are the names of the plans whose identifiers are stored.
    c.medicalInsFlags = 16 | 1;
    // The two identifiers differ, so plans 603 and 604 are read for their names and the range
    // begins at "Medi Plus". The dental criteria hold their names directly.
    c.medicalPlanIdRange.from.set(603);
    c.medicalPlanIdRange.to.set(604);
    ASSERT_EQ(PassesDentalInsurance(run, nullptr, c, patient, workSet, loaded), 1);
    EXPECT_EQ(workSet.primaryCoverage.coverageId.get(), 701);
    EXPECT_EQ(workSet.primaryPlan.planId.get(), 601);
    EXPECT_EQ(loaded.primaryDentalCoverage, 1);
    EXPECT_EQ(loaded.primaryDentalPlan, 1);

    ASSERT_EQ(PassesMedicalInsurance(run, nullptr, c, patient, workSet, loaded), 1);  // "Medi Plus" from "Medi Plus"
    EXPECT_EQ(workSet.primaryPlan.planId.get(), 603);
    EXPECT_EQ(loaded.primaryMedicalCoverage, 1);
    EXPECT_EQ(loaded.primaryMedicalPlan, 1);
    // The slots no longer hold the dental records.
    EXPECT_EQ(loaded.primaryDentalCoverage, 0);
    EXPECT_EQ(loaded.primaryDentalPlan, 0);

    // Only the lower bound is flagged, so swapping the identifiers moves it to "Zenith Medical",
    // and "Medi Plus" comes before that. The upper identifier now has no effect on the result.
    c.medicalPlanIdRange.from.set(604);  // from "Zenith Medical"
    c.medicalPlanIdRange.to.set(603);
    EXPECT_EQ(PassesMedicalInsurance(run, nullptr, c, patient, workSet, loaded), 0);
}

// This range has no flag byte in the test: a bound of 0 counts as not given. Both ends are
// included, as the case with 1 March on either side shows.
TEST_F(PracticeFilters, LastStatementDateOfTheAccount) {
    RunContext run;
    struct Case {
        int32_t accountId, from, to;
        bool passes;
    } cases[] = {
        {1001, D(2026, 2, 1), 0, true},
        {1001, D(2026, 4, 1), 0, false},
        {1001, 0, D(2026, 2, 1), false},
        {1001, D(2026, 3, 1), D(2026, 3, 1), true},
        {1999, D(2026, 1, 1), 0, false},  // no account: no statement date
        {1999, 0, D(2026, 1, 1), true},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        SetRange(c.statementDateRange, test.from, test.to);
        EXPECT_EQ(PassesStatementDate(run, nullptr, c, test.accountId) != 0, test.passes) << test.accountId << " " << test.from;
    }
}

// A patient has one schedule in effect, taken from the first place that has one: the patient, then
// the primary dental plan, then the provider. The provider's number is raised by 1 before it is
// compared with the list.
TEST_F(PracticeFilters, FeeScheduleOfThePatientThePlanOrTheProvider) {
    RunContext run;
    // 5001 has its own 3; 5002 the plan's 2; 5003 the provider's 4 + 1; 5004 none.
    struct Case {
        const char *what;
        uint16_t sources;
        std::vector<int32_t> schedules;
        std::vector<int32_t> kept;
    } cases[] = {
        {"any source", 0, {3, 2, 5}, {5001, 5002, 5003}},
        {"the patient's 3", 0, {3}, {5001}},
        {"the plan's 2 beside the patient's own", 0, {2}, {5002}},
        {"the provider's schedule plus 1", 0, {4}, {}},
        {"only the patient's", 4, {3, 2, 5}, {5001}},
        {"only the plan's", 2, {3, 2, 5}, {5002}},
        {"only the provider's", 1, {3, 2, 5}, {5003}},
        {"plan's or provider's", 1 | 2, {2, 5}, {5002, 5003}},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        c.feeScheduleSources.set(test.sources);
        // The entries after the given ones stay 0. Patient 5004 has no schedule and is still not
        // kept, so an unused entry does not match a missing schedule.
        for (size_t i = 0; i < test.schedules.size(); ++i) c.feeSchedules[i].set(test.schedules[i]);
        std::vector<int32_t> kept;
        for (int32_t id : {5001, 5002, 5003, 5004})
            if (PassesFeeSchedule(run, nullptr, c, ReadPatient(id))) kept.push_back(id);
        EXPECT_EQ(kept, test.kept) << test.what;
    }
    // The patient's own schedule needs no coverage, plan or provider read.
    LetterCriteria own{};
    own.feeSchedules[0].set(3);
    // The counters are reset right before the call, so reads from the cases above are not counted.
    // Reading the patient itself does not disturb the sum, which covers the coverage, plan and
    // provider files.
    TDB_StatReset();
    EXPECT_EQ(PassesFeeSchedule(run, nullptr, own, ReadPatient(5001)), 1);
    EXPECT_EQ(TDB_StatRecordsRead(kCoverageFile) + TDB_StatRecordsRead(kInsurancePlanFile) +
                  TDB_StatRecordsRead(kProviderFile),
              0);
}

// On 15 May 2026: 8001 (monthly, 4 due, 2 paid) has 1000.00 left, 10 payments, 2 behind; 8002 is
// paid off; 8003 (weekly, 2 due, 2 paid) has 100.00 left, 1 payment, none behind.
TEST_F(PracticeFilters, PaymentAgreementBoundsWith0xFFFFForZero) {
    RunContext run;
    // An installment due today is not yet counted as due. For 8001 the dates 15 January to 15
    // April make 4 and 15 May is left out, so with 2 paid it is 2 behind; 1200.00 - 200.00 leaves
    // 1000.00, or 10 payments of 100.00. For 8003 the dates 1 and 8 May make 2, both paid.
    struct Case {
        const char *what;
        void (*set)(LetterCriteria &);
        std::vector<int32_t> kept;
    } cases[] = {
        {"balance of 0 or more", [](LetterCriteria &c) { c.agreementBalanceRange.from.set(0xFFFF); }, {8001, 8002, 8003}},
        {"balance of 0 or less", [](LetterCriteria &c) { c.agreementBalanceRange.to.set(0xFFFF); }, {8002}},
        {"balance from 500.00", [](LetterCriteria &c) { c.agreementBalanceRange.from.set(50000); }, {8001}},
        {"balance to 150.00", [](LetterCriteria &c) { c.agreementBalanceRange.to.set(15000); }, {8002, 8003}},
        {"any number of payments", [](LetterCriteria &c) { c.remainingPaymentsRange.from.set(0xFFFF); }, {8001, 8002, 8003}},
        {"no payments left", [](LetterCriteria &c) { c.remainingPaymentsRange.to.set(0xFFFF); }, {8002}},
        {"5 payments or more", [](LetterCriteria &c) { c.remainingPaymentsRange.from.set(5); }, {8001}},
        {"5 payments or fewer", [](LetterCriteria &c) { c.remainingPaymentsRange.to.set(5); }, {8002, 8003}},
        {"weekly", [](LetterCriteria &c) { c.agreementIntervals.set(8); }, {8003}},
        {"monthly or bi-weekly", [](LetterCriteria &c) { c.agreementIntervals.set(1 | 4); }, {8001, 8002}},
        // The dialog's Clear unchecks every interval: no interval chosen is no interval criterion.
        {"no interval chosen", [](LetterCriteria &c) { c.agreementDateRange.from.set(D(2020, 1, 1)); },
         {8001, 8002, 8003}},
        {"2 or more missed", [](LetterCriteria &c) { c.missedPaymentFlags.set(4); }, {8001}},
        {"3 or more missed", [](LetterCriteria &c) { c.missedPaymentFlags.set(8); }, {}},
        {"none missed", [](LetterCriteria &c) { c.missedPaymentFlags.set(16); }, {8002, 8003}},
        {"made in 2026", [](LetterCriteria &c) { c.agreementDateRange.from.set(D(2026, 1, 1)); }, {8002, 8003}},
        {"made before 2026", [](LetterCriteria &c) { c.agreementDateRange.to.set(D(2025, 12, 31)); }, {8001}},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        // Set before the case makes its change, so a missed-payment case replaces it while the
        // others run with it in place.
        c.missedPaymentFlags.set(1);  // the dialog's default, "0 or more"
        test.set(c);
        // Ensures that each case really switches the filter on, as the filter's callers are
        // expected to ask this first.
        ASSERT_TRUE(HasAgreementCriteria(c)) << test.what;
        std::vector<int32_t> kept;
        // Account 8999 has no agreement. No case expects it, so even the widest bounds must not
        // let an account without one through.
        for (int32_t account : {8001, 8002, 8003, 8999})
            if (PassesPaymentAgreement(run, nullptr, c, account)) kept.push_back(account);
        EXPECT_EQ(kept, test.kept) << test.what;
    }
}

}  // namespace
