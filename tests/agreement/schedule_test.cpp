// The schedule's arithmetic: one month's interest, due dates of each interval, payments remaining
// and the balance before a payment, with the cases that used to divide by zero or never end.
#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tlv32.h"
#include "db/payment_agreement.h"

namespace {

int32_t D(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

PaymentAgreementRecord Agreement(int32_t firstDue, uint8_t interval) {
    PaymentAgreementRecord agreement{};
    agreement.firstDueDate.set(firstDue);
    agreement.interval = interval;
    return agreement;
}

struct Walk {
    int32_t before;
    std::vector<int32_t> stored;
};

Walk DueDates(const PaymentAgreementRecord &agreement, int32_t before, int32_t windowEnd, int32_t capacity) {
    std::vector<int32_t> dates(size_t(capacity > 0 ? capacity : 0) + 1, -1);
    int32_t count = capacity;
    Walk walk;
    walk.before = AgreementDueDates(agreement, before, windowEnd, capacity > 0 ? dates.data() : nullptr, count);
    walk.stored.assign(dates.begin(), dates.begin() + count);
    EXPECT_EQ(dates[size_t(capacity > 0 ? capacity : 0)], -1) << "wrote past the capacity";
    return walk;
}

/* The due dates from the first one on (none before it), up to capacity of them. */
std::vector<int32_t> Schedule(int32_t firstDue, uint8_t interval, int32_t capacity) {
    return DueDates(Agreement(firstDue, interval), firstDue, 0, capacity).stored;
}

// ---- MonthlyInterest ----

TEST(MonthlyInterest, RoundsTheLastDigitHalfUp) {
    struct Case {
        int32_t balance, rate, interest;
    } cases[] = {
        {100000, 18000, 1500},  // 1000.00 at 18 %: 15.00
        {12345, 12000, 123},    // t = 1234 (1234.5 truncated): 123.4 -> 123
        {12350, 12000, 124},    // t = 1235: 123.5 -> 124
        {34, 18000, 1},         // t = 5 (5.1): 0.5 -> 1
        {33, 18000, 0},         // t = 4
        {4, 18000, 0},          // t = 0 (0.6)
        {0, 18000, 0},
        {100000, 0, 0},
        {-12350, 12000, -123},  // below zero the digit never rounds up
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthlyInterest(c.balance, c.rate), c.interest) << c.balance << " at " << c.rate;
}

TEST(MonthlyInterest, InterestBeyondTheMoneyRangeStopsAtItsLargestValue) {
    EXPECT_EQ(MonthlyInterest(2147483647, 2147483647), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MonthlyInterest(-2147483647, 2147483647), std::numeric_limits<int32_t>::min());
}

/* The rule is written for the x87's extended precision; both builds' long double is that format
 * (64-bit significand), so it computes the reference here, under Wine as natively. */
TEST(MonthlyInterest, AgreesWithTheExtendedPrecisionProduct) {
    ASSERT_EQ(LDBL_MANT_DIG, 64);
    std::mt19937 random(2026);
    std::uniform_int_distribution<int32_t> balances(-30000000, 30000000);
    std::uniform_int_distribution<int32_t> rates(0, 40000);
    for (int i = 0; i < 200000; ++i) {
        const int32_t balance = balances(random), rate = rates(random);
        const long double product = (long double)balance * (long double)rate * (long double)8.333333333333334e-6;
        const int64_t t = int64_t(product);
        const int64_t expected = t == 0 ? 0 : t / 10 + (t % 10 >= 5 ? 1 : 0);
        ASSERT_EQ(MonthlyInterest(balance, rate), expected) << balance << " at " << rate;
    }
}

// ---- Due dates ----

TEST(AgreementDueDates, SemiMonthlyDaysComeFromTheFirstDueDay) {
    EXPECT_EQ(Schedule(D(2026, 1, 10), kIntervalSemiMonthly, 5),
              (std::vector<int32_t>{D(2026, 1, 10), D(2026, 1, 25), D(2026, 2, 10), D(2026, 2, 25), D(2026, 3, 10)}));
    EXPECT_EQ(Schedule(D(2026, 1, 20), kIntervalSemiMonthly, 4),
              (std::vector<int32_t>{D(2026, 1, 20), D(2026, 2, 5), D(2026, 2, 20), D(2026, 3, 5)}));
    // The 30th: the 15th and the 30th, the 28th (29th in a leap year) in February.
    EXPECT_EQ(Schedule(D(2026, 1, 30), kIntervalSemiMonthly, 5),
              (std::vector<int32_t>{D(2026, 1, 30), D(2026, 2, 15), D(2026, 2, 28), D(2026, 3, 15), D(2026, 3, 30)}));
    EXPECT_EQ(Schedule(D(2028, 1, 30), kIntervalSemiMonthly, 3),
              (std::vector<int32_t>{D(2028, 1, 30), D(2028, 2, 15), D(2028, 2, 29)}));
    // The 31st pairs with the 15th and falls on each month's last day.
    EXPECT_EQ(Schedule(D(2026, 1, 31), kIntervalSemiMonthly, 7),
              (std::vector<int32_t>{D(2026, 1, 31), D(2026, 2, 15), D(2026, 2, 28), D(2026, 3, 15), D(2026, 3, 31),
                                    D(2026, 4, 15), D(2026, 4, 30)}));
}

TEST(AgreementDueDates, MonthlyKeepsTheFirstDueDayWhereTheMonthHasIt) {
    EXPECT_EQ(Schedule(D(2026, 1, 31), kIntervalMonthly, 5),
              (std::vector<int32_t>{D(2026, 1, 31), D(2026, 2, 28), D(2026, 3, 31), D(2026, 4, 30), D(2026, 5, 31)}));
    EXPECT_EQ(Schedule(D(2028, 1, 31), kIntervalMonthly, 2), (std::vector<int32_t>{D(2028, 1, 31), D(2028, 2, 29)}));
    EXPECT_EQ(Schedule(D(2026, 11, 15), kIntervalMonthly, 3),
              (std::vector<int32_t>{D(2026, 11, 15), D(2026, 12, 15), D(2027, 1, 15)}));
}

TEST(AgreementDueDates, BiWeeklyAndWeeklyStepByDays) {
    EXPECT_EQ(Schedule(D(2026, 1, 2), kIntervalBiWeekly, 4),
              (std::vector<int32_t>{D(2026, 1, 2), D(2026, 1, 16), D(2026, 1, 30), D(2026, 2, 13)}));
    EXPECT_EQ(Schedule(D(2026, 12, 24), kIntervalWeekly, 3),
              (std::vector<int32_t>{D(2026, 12, 24), D(2026, 12, 31), D(2027, 1, 7)}));
}

TEST(AgreementDueDates, CountsDatesBeforeTheFirstDateAndStoresTheWindow) {
    const PaymentAgreementRecord monthly = Agreement(D(2026, 1, 15), kIntervalMonthly);
    // Before 20 February: 15 January and 15 February; stored up to 20 April inclusive.
    Walk walk = DueDates(monthly, D(2026, 2, 20), D(2026, 4, 15), 10);
    EXPECT_EQ(walk.before, 2);
    EXPECT_EQ(walk.stored, (std::vector<int32_t>{D(2026, 3, 15), D(2026, 4, 15)}));
    // A due date on the date itself is not before it; capacity 1 gives the next due date.
    walk = DueDates(monthly, D(2026, 2, 15), 0, 1);
    EXPECT_EQ(walk.before, 1);
    EXPECT_EQ(walk.stored, (std::vector<int32_t>{D(2026, 2, 15)}));
    // Without a first date: the last due date before the window's end.
    walk = DueDates(monthly, 0, D(2026, 3, 1), 5);
    EXPECT_EQ(walk.before, 2);
    EXPECT_EQ(walk.stored, (std::vector<int32_t>{D(2026, 2, 15)}));
    // Capacity 0 stores nothing and still counts.
    walk = DueDates(monthly, D(2026, 2, 20), 0, 0);
    EXPECT_EQ(walk.before, 2);
    EXPECT_TRUE(walk.stored.empty());
}

TEST(AgreementDueDates, NoScheduleWithoutItsDates) {
    // No first due date: no walk at all (advancing from 0 has no month to move on from).
    Walk walk = DueDates(Agreement(0, kIntervalWeekly), D(2026, 5, 1), 0, 3);
    EXPECT_EQ(walk.before, 0);
    EXPECT_TRUE(walk.stored.empty());
    // Neither a first date nor a window end.
    walk = DueDates(Agreement(D(2026, 1, 1), kIntervalWeekly), 0, 0, 3);
    EXPECT_EQ(walk.before, 0);
    EXPECT_TRUE(walk.stored.empty());
    // An interval the schedule does not know has its first due date only.
    walk = DueDates(Agreement(D(2026, 1, 1), 7), D(2026, 1, 1), 0, 3);
    EXPECT_EQ(walk.stored, (std::vector<int32_t>{D(2026, 1, 1)}));
    walk = DueDates(Agreement(D(2026, 1, 1), 7), D(2026, 6, 1), 0, 3);
    EXPECT_EQ(walk.before, 1);
    EXPECT_TRUE(walk.stored.empty());
}

TEST(AgreementDueDates, AWalkToTheEndOfTheCalendarEnds) {
    // Weekly from 1800 with no end: the walk stops at the last date a packed date can hold.
    Walk walk = DueDates(Agreement(D(1800, 1, 1), kIntervalWeekly), 0, 0x7FFFFFFF, 1);
    EXPECT_GT(walk.before, 400000);
    ASSERT_EQ(walk.stored.size(), 1u);
    EXPECT_GE(walk.stored[0], D(9999, 12, 25));
}

// ---- PaymentsRemaining ----

TEST(PaymentsRemaining, CountsPaymentsWithTheInterestOfEachPeriod) {
    struct Case {
        const char *what;
        int32_t balance, due;
        uint8_t interval;
        int32_t rate, payment, expected;
    } cases[] = {
        // 300.00 at 1 % a month, 101.00 a month: 30000+300-10100 = 20200, +202 -> 10302, +103 -> 305,
        // +3 -> paid with the 4th payment.
        {"monthly", 30000, D(2026, 4, 10), kIntervalMonthly, 12000, 10100, 4},
        // Semi-monthly from the 10th: interest on the 10ths only. 20000+200-5000 = 15200; 25th: 10200;
        // 10 Feb: +102 -> 5302; 25 Feb: 302; 10 Mar: +3 -> paid with the 5th.
        {"semi-monthly", 20000, D(2026, 1, 10), kIntervalSemiMonthly, 12000, 5000, 5},
        // Bi-weekly from 27 February: no interest (day above 14); 13 March: +150 on 15000.
        // 25000 -> 15000 -> 5150 -> paid with the 3rd.
        {"bi-weekly", 25000, D(2026, 2, 27), kIntervalBiWeekly, 12000, 10000, 3},
        // Weekly from 26 March: 10000 -> 7000; 2 April (day 7): +70 -> 4070; 9 April: 1070; paid with the 4th.
        {"weekly", 10000, D(2026, 3, 26), kIntervalWeekly, 12000, 3000, 4},
        {"no interest", 43500, D(2026, 3, 20), kIntervalSemiMonthly, 0, 5000, 9},
        {"exactly 400 payments", 40000, D(2026, 1, 1), kIntervalMonthly, 0, 100, 400},
        {"above 400 payments", 40100, D(2026, 1, 1), kIntervalMonthly, 0, 100, -1},
        // 1000.00 at 18 %: 15.00 interest against 10.00 paid; the balance grows: -1 after 6 payments.
        {"growing balance", 100000, D(2026, 1, 1), kIntervalMonthly, 18000, 1000, -1},
        {"no balance", 0, D(2026, 1, 1), kIntervalMonthly, 12000, 1000, 0},
        {"no due date", 5000, 0, kIntervalMonthly, 12000, 1000, 0},
        {"no payment", 5000, D(2026, 1, 1), kIntervalMonthly, 12000, 0, 0},
        {"unknown interval", 5000, D(2026, 1, 1), 9, 12000, 1000, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaymentsRemaining(c.balance, c.due, c.interval, c.rate, c.payment), c.expected) << c.what;
}

TEST(PaymentsRemaining, ABalanceThatOutgrowsMoneyIsNeverPaidOff) {
    EXPECT_EQ(PaymentsRemaining(2000000000, D(2026, 1, 1), kIntervalMonthly, 2000000000, 2000000000), -1);
}

// ---- BalanceAtPayment ----

TEST(BalanceAtPayment, BalanceBeforeEachPaymentUntilPaidOff) {
    // 300.00 at 1 % a month, 101.00 a month: 30300 before the 1st, 20402, 10405, 308; paid off at the 5th.
    const int32_t start = D(2026, 1, 10);
    const int32_t expected[] = {30300, 20402, 10405, 308};
    for (int32_t n = 1; n <= 4; ++n) {
        int32_t number = n;
        EXPECT_EQ(BalanceAtPayment(30000, start, kIntervalMonthly, 12000, number, 10100), expected[n - 1]) << n;
        EXPECT_EQ(number, n);
    }
    int32_t number = 5;
    EXPECT_EQ(BalanceAtPayment(30000, start, kIntervalMonthly, 12000, number, 10100), 0);
    EXPECT_EQ(number, 4);  // the periods done before it was paid off
}

TEST(BalanceAtPayment, PeriodRulesOfTheInterval) {
    // Bi-weekly from 27 February: 25000 (no interest), 13 March: 15000 + 150, 27 March: 5150, then paid.
    int32_t number = 4;
    EXPECT_EQ(BalanceAtPayment(25000, D(2026, 2, 27), kIntervalBiWeekly, 12000, number, 10000), 0);
    EXPECT_EQ(number, 3);
    number = 2;
    EXPECT_EQ(BalanceAtPayment(25000, D(2026, 2, 27), kIntervalBiWeekly, 12000, number, 10000), 15150);
}

TEST(BalanceAtPayment, PaymentNumberZeroAndPaymentsBelowTheInterestEnd) {
    // 1000.00 at 18 % with 10.00 payments never gets paid off: payment 0 would never be reached.
    int32_t number = 0;
    EXPECT_EQ(BalanceAtPayment(100000, D(2026, 1, 1), kIntervalMonthly, 18000, number, 1000), 100000);
    EXPECT_EQ(number, 0);
    number = -3;
    EXPECT_EQ(BalanceAtPayment(100000, D(2026, 1, 1), kIntervalMonthly, 18000, number, 1000), 100000);
    EXPECT_EQ(number, 0);
    // Asked for a payment far beyond any agreement: the walk stops at the agreement's bound, the
    // balance at the largest amount money holds.
    number = 2000000000;
    EXPECT_EQ(BalanceAtPayment(100000, D(2026, 1, 1), kIntervalMonthly, 18000, number, 1000),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(number, kMaxAgreementPeriods + 1);
}

}  // namespace
