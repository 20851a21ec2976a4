// Agreements read from a practice: the agreement of an account, its ledger totals, and the state
// of worked agreements of every interval on given dates, each worked out by hand below.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "db/access_layer.h"
#include "test_support/practice_fixture.h"
#include "tlv32.h"
#include "db/payment_agreement.h"

namespace {

int32_t D(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

/* One line per agreement (account 100n, ledger owner 90000n) and its ledger entries. */
constexpr const char kAgreements[] = R"({
  "paymentAgreement": [
    {"accountId": 1001, "ownerId": 900001, "agreementDate": "2025-12-15", "amountFinanced": 1200.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-01-15", "interval": 0, "paymentCount": 12},
    {"accountId": 1002, "ownerId": 900002, "agreementDate": "2025-12-20", "amountFinanced": 300.00,
     "paymentAmount": 101.00, "firstDueDate": "2026-01-10", "interval": 0, "paymentCount": 3,
     "financeChargeRate": 12000},
    {"accountId": 1003, "ownerId": 900003, "agreementDate": "2026-01-05", "amountFinanced": 500.00,
     "paymentAmount": 50.00, "firstDueDate": "2026-01-20", "interval": 1, "paymentCount": 10},
    {"accountId": 1004, "ownerId": 900004, "agreementDate": "2025-12-20", "amountFinanced": 250.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-01-02", "interval": 2, "paymentCount": 4,
     "financeChargeRate": 12000},
    {"accountId": 1005, "ownerId": 900005, "agreementDate": "2026-02-25", "amountFinanced": 100.00,
     "paymentAmount": 25.00, "firstDueDate": "2026-03-02", "interval": 3, "paymentCount": 4},
    {"accountId": 1006, "ownerId": 900006, "agreementDate": "2025-12-01", "amountFinanced": 500.00,
     "paymentAmount": 0, "firstDueDate": "2026-01-01", "interval": 0, "paymentCount": 5},
    {"accountId": 1007, "ownerId": 900007, "agreementDate": "2026-01-01", "amountFinanced": 100.00,
     "paymentAmount": 10.00, "interval": 0, "paymentCount": 10, "financeChargeRate": 12000},
    {"accountId": 1008, "ownerId": 900008, "agreementDate": "2026-01-01", "amountFinanced": 200.00,
     "paymentAmount": 100.00, "firstDueDate": "2026-02-01", "interval": 0, "paymentCount": 2},
    {"accountId": 1009, "ownerId": 900009, "agreementDate": "2025-12-15", "amountFinanced": 100.00,
     "paymentAmount": 10.00, "firstDueDate": "2026-01-01", "interval": 0, "paymentCount": 0,
     "financeChargeRate": 12000}
  ],
  "ledger": [
    {"kind": 90, "ownerId": 900001, "entryDate": "2026-01-15", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900001, "entryDate": "2026-02-14", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900001, "entryDate": "2026-03-20", "transactionType": 1, "amount": 100.00, "agreementFlags": 0},

    {"kind": 90, "ownerId": 900002, "entryDate": "2026-01-10", "transactionType": 1, "amount": 101.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900002, "entryDate": "2026-02-10", "transactionType": 1, "amount": 101.00, "agreementFlags": 1},

    {"kind": 90, "ownerId": 900003, "entryDate": "2026-01-01", "transactionType": 1, "amount": 50.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-01-20", "transactionType": 1, "amount": 50.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-02-01", "transactionType": 4, "amount": 10.00},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-02-05", "transactionType": 1, "amount": 50.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-02-06", "transactionType": 2, "amount": 99.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-02-25", "transactionType": 8, "amount": 25.00},
    {"kind": 90, "ownerId": 900003, "entryDate": "2026-03-12", "transactionType": 1, "amount": 50.00, "agreementFlags": 1},

    {"kind": 90, "ownerId": 900004, "entryDate": "2026-01-02", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900004, "entryDate": "2026-01-16", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},

    {"kind": 90, "ownerId": 900005, "entryDate": "2026-03-02", "transactionType": 1, "amount": 25.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900005, "entryDate": "2026-03-02", "transactionType": 1, "amount": -5.00, "agreementFlags": 1},

    {"kind": 90, "ownerId": 900006, "entryDate": "2026-02-01", "transactionType": 8, "amount": 30.00},

    {"kind": 90, "ownerId": 900008, "entryDate": "2026-02-01", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900008, "entryDate": "2026-03-01", "transactionType": 1, "amount": 100.00, "agreementFlags": 1},
    {"kind": 90, "ownerId": 900008, "entryDate": "2026-03-02", "transactionType": 1, "amount": 50.00, "agreementFlags": 1},

    {"kind": 102, "ownerId": 900001, "entryDate": "2026-02-01", "transactionType": 1, "amount": 77.00, "agreementFlags": 1}
  ]
})";

class AgreementPractice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testsupport::ScratchFolder;
        const testsupport::FixtureResult made = testsupport::MakePracticeFromFixture(folder_->path(), kAgreements);
        ASSERT_TRUE(made.ok) << made.message;
        ASSERT_EQ(DBL_StartSession(), 0);
    }
    static void TearDownTestSuite() {
        DBL_EndSession();
        delete folder_;
        folder_ = nullptr;
    }

    static PaymentAgreementRecord Read(RunContext &run, int32_t accountId) {
        PaymentAgreementRecord agreement{};
        EXPECT_NE(ReadPaymentAgreement(run, accountId, agreement), 0) << accountId;
        return agreement;
    }
    PaymentAgreementRecord Read(int32_t accountId) { return Read(lookups, accountId); }

    RunContext lookups;  // a test's look-ups, as a screen's outside a run

private:
    static testsupport::ScratchFolder *folder_;
};

testsupport::ScratchFolder *AgreementPractice::folder_ = nullptr;

TEST_F(AgreementPractice, ReadsTheAgreementOfAnAccountAndClearsTheRecordOtherwise) {
    PaymentAgreementRecord agreement{};
    ASSERT_NE(ReadPaymentAgreement(lookups, 1003, agreement), 0);
    EXPECT_EQ(agreement.ownerId.get(), 900003);
    EXPECT_EQ(agreement.amountFinanced.get(), 50000);
    EXPECT_EQ(agreement.interval, kIntervalSemiMonthly);

    EXPECT_EQ(ReadPaymentAgreement(lookups, 4242, agreement), 0);
    EXPECT_EQ(agreement.ownerId.get(), 0);
    EXPECT_EQ(agreement.amountFinanced.get(), 0);
}

TEST_F(AgreementPractice, LedgerTotalsTakeTheEntriesOfTheDatesByType) {
    int32_t lastDate = -1;
    AgreementLedgerSums sums{};
    // From the agreement date (5 January) to 10 March: payments of 20 January and 5 February
    // (1 January is before, 12 March after, 6 February is of type 2); a charge of each type.
    EXPECT_EQ(AgreementLedgerTotals(lookups, 900003, lastDate, sums, D(2026, 3, 10), D(2026, 1, 5)), 10000);
    EXPECT_EQ(lastDate, D(2026, 2, 5));
    EXPECT_EQ(sums.lastPaymentAmount, 5000);
    EXPECT_EQ(sums.type4Total, 1000);
    EXPECT_EQ(sums.type8Total, 2500);
    // Both dates are inclusive.
    EXPECT_EQ(AgreementLedgerTotals(lookups, 900003, lastDate, sums, D(2026, 3, 12), D(2026, 1, 1)), 20000);
    EXPECT_EQ(lastDate, D(2026, 3, 12));
    // A payment without its counting flag is left out (20 March); only kind 90 entries belong to
    // the agreement (the kind-102 entry of the same owner does not).
    EXPECT_EQ(AgreementLedgerTotals(lookups, 900001, lastDate, sums, D(2026, 12, 31), D(2025, 1, 1)), 20000);
    EXPECT_EQ(lastDate, D(2026, 2, 14));
    // A negative amount counts by its size; of two payments on one day the first is the last payment.
    EXPECT_EQ(AgreementLedgerTotals(lookups, 900005, lastDate, sums, D(2026, 12, 31), D(2026, 1, 1)), 3000);
    EXPECT_EQ(sums.lastPaymentAmount, 2500);
    // No entries.
    EXPECT_EQ(AgreementLedgerTotals(lookups, 900007, lastDate, sums, D(2026, 12, 31), D(2026, 1, 1)), 0);
    EXPECT_EQ(lastDate, 0);
    EXPECT_EQ(sums.lastPaymentAmount, 0);
}

TEST_F(AgreementPractice, InsideOneRunContextNoAgreementStartsASessionOfItsOwn) {
    AgreementStatusResult result{};
    {
        RunContext run;
        AgreementStatus(run, Read(run, 1003), result, D(2026, 3, 10));  // the context's session prepares its statements
        const int32_t prepared = TDB_StatStatementsPrepared();
        for (int32_t account = 1001; account <= 1009; ++account)
            AgreementStatus(run, Read(run, account), result, D(2026, 3, 10));
        EXPECT_EQ(TDB_StatStatementsPrepared(), prepared);
        EXPECT_EQ(result.balance, 10000);  // the last, account 1009
    }
    // A context of its own for a look-up opens its session again.
    const int32_t prepared = TDB_StatStatementsPrepared();
    {
        RunContext own;
        AgreementStatus(own, Read(own, 1003), result, D(2026, 3, 10));
    }
    EXPECT_GT(TDB_StatStatementsPrepared(), prepared);
    EXPECT_EQ(result.balance, 43500);
}

struct WorkedAgreement {
    const char *what;
    int32_t accountId;
    int32_t asOf;
    AgreementStatusResult expected;
};

TEST_F(AgreementPractice, StatusOfWorkedAgreements) {
    const WorkedAgreement cases[] = {
        // Monthly, 1200.00 in 12 payments of 100.00 from 15 January, no finance charge. On 1 April:
        // due 15 Jan, 15 Feb, 15 Mar (3), next 15 April. Paid 14 Jan and 14 Feb (20 March does not
        // count): balance 1000.00, 10 payments left. Past due 3 x 100 - 200 = 100.00, one payment;
        // 9 payments are still ahead, so due is the payment plus past due = 200.00.
        {"monthly, one behind", 1001, D(2026, 4, 1),
         {D(2026, 4, 15), 100000, 10000, 20000, 10, 1, D(2026, 2, 14), 10000}},
        // The same on 15 January, the first due date: none before it, the day's payment counts.
        // Balance 1100.00; past due 0 - 100 below zero, due 100 - 100 = 0.
        {"monthly, paid on the day", 1001, D(2026, 1, 15),
         {D(2026, 1, 15), 110000, 0, 0, 11, 0, D(2026, 1, 15), 10000}},
        // Monthly, 300.00 at 12 % (1 % a month) in 3 payments of 101.00 from 10 January, two paid.
        // On 20 February: 2 due, next 10 March, balance 98.00; 98.00 + 0.98 is paid by one payment.
        // One payment is left: due is the balance before the 3rd payment, 300 + 3.00 = 303.00,
        // -101 + 2.02 = 204.02, -101 + 1.03 = 104.05, plus past due 0.
        {"monthly, last payment next", 1002, D(2026, 2, 20),
         {D(2026, 3, 10), 9800, 0, 10405, 1, 0, D(2026, 2, 10), 10100}},
        // On 20 March all 3 are due (next 10 April): past due 303.00 - 202.00 = 101.00, then due and
        // past due are the balance before payment 3 plus that, less one payment: 104.05, i.e. 2
        // payments behind.
        {"monthly, all due", 1002, D(2026, 3, 20),
         {D(2026, 4, 10), 9800, 10405, 10405, 1, 2, D(2026, 2, 10), 10100}},
        // Semi-monthly from 20 January (the 5th and the 20th), 500.00 in 10 payments of 50.00. On
        // 10 March: due 20 Jan, 5 Feb, 20 Feb, 5 Mar (4), next 20 March. Paid 20 Jan and 5 Feb
        // (1 January is before the agreement date): 100.00; charges 10.00 (type 4), 25.00 (type 8).
        // Balance 500 + 10 + 25 - 100 = 435.00, 9 payments. Past due 4 x 50 + 25 - 100 = 125.00,
        // 3 payments; due 50 + 125 = 175.00.
        {"semi-monthly", 1003, D(2026, 3, 10),
         {D(2026, 3, 20), 43500, 12500, 17500, 9, 3, D(2026, 2, 5), 5000}},
        // Bi-weekly from 2 January, 250.00 at 12 % in 4 payments of 100.00, two paid. On 14
        // February: due 2 Jan, 16 Jan, 30 Jan, 13 Feb (all 4), next 27 February; balance 50.00,
        // paid by one payment (27 February carries no interest). Past due 400 - 200 = 200.00; all
        // due: the balance before payment 4 from 27 February is 0 (250, 150 + 1.50, 51.50, paid),
        // so due and past due are 0 + 200 - 100 = 100.00, one payment.
        {"bi-weekly, all due", 1004, D(2026, 2, 14),
         {D(2026, 2, 27), 5000, 10000, 10000, 1, 1, D(2026, 1, 16), 10000}},
        // Weekly from 2 March, 100.00 in 4 payments of 25.00. On 10 March: due 2 and 9 March, next
        // 16 March. Paid 25.00 and -5.00 on 2 March (30.00, the first is the last payment):
        // balance 70.00, 3 payments. Past due 50 - 30 = 20.00, one payment; due 25 + 20 = 45.00.
        {"weekly", 1005, D(2026, 3, 10),
         {D(2026, 3, 16), 7000, 2000, 4500, 3, 1, D(2026, 3, 2), 2500}},
        // A payment of 0 (500.00 in 5 payments from 1 January, a 30.00 type-8 charge): on 15 March
        // 3 are due, next 1 April; balance 530.00, no payment counts. Past due 0 + 30 = 30.00 but
        // no payments past due (there is no payment to divide by); due 0 + 30 = 30.00.
        {"payment of 0", 1006, D(2026, 3, 15),
         {D(2026, 4, 1), 53000, 3000, 3000, 0, 0, 0, 0}},
        // No first due date: no schedule, so no date is due and none is next; balance 100.00;
        // due is one payment, 10.00.
        {"no first due date", 1007, D(2026, 3, 15),
         {0, 10000, 0, 1000, 0, 0, 0, 0}},
        // Paid off (and overpaid by 50.00): balance 0, the first due date as next, nothing due.
        {"paid off", 1008, D(2026, 4, 1),
         {D(2026, 2, 1), 0, 0, 0, 0, 0, D(2026, 3, 2), 5000}},
        // An agreement of 0 payments (100.00 at 12 %, 10.00 a month from 1 January): on 15
        // February every one of its 0 payments is due; the balance before payment 0 is the amount
        // financed, so due and past due are 100 + 0 - 10 = 90.00, 9 payments. Remaining from 1
        // March: 100 + 1.00 - 10, + 0.91, + 0.82, + 0.73, + 0.63, + 0.54, + 0.45, + 0.35, + 0.25,
        // + 0.16, + 0.06: 11 payments.
        {"no payments in the agreement", 1009, D(2026, 2, 15),
         {D(2026, 3, 1), 10000, 9000, 9000, 11, 9, 0, 0}},
    };
    for (const WorkedAgreement &c : cases) {
        AgreementStatusResult result{};
        AgreementStatus(lookups, Read(c.accountId), result, c.asOf);
        const AgreementStatusResult &e = c.expected;
        EXPECT_EQ(result.nextDueDate, e.nextDueDate) << c.what;
        EXPECT_EQ(result.balance, e.balance) << c.what;
        EXPECT_EQ(result.pastDueAmount, e.pastDueAmount) << c.what;
        EXPECT_EQ(result.amountDue, e.amountDue) << c.what;
        EXPECT_EQ(result.paymentsRemaining, e.paymentsRemaining) << c.what;
        EXPECT_EQ(result.paymentsPastDue, e.paymentsPastDue) << c.what;
        EXPECT_EQ(result.lastPaymentDate, e.lastPaymentDate) << c.what;
        EXPECT_EQ(result.lastPaymentAmount, e.lastPaymentAmount) << c.what;
    }
}

}  // namespace
