/*
 * The payment-agreement schedule: the state of an account's payment agreement (file 126) on a
 * given date, from the agreement and its ledger entries (file 55, kind 90). The agreement filter
 * of a letter run and the agreement merge fields read it.
 *
 * An agreement finances an amount in equal payments at a fixed interval (0 monthly, 1
 * semi-monthly, 2 bi-weekly, 3 weekly) from its first due date, with a finance charge whose
 * annual percentage is the rate / 1000, charged once a month. Money is signed hundredths, dates
 * are packed day numbers (0 = none).
 *
 * Every calculation here ends on data a practice can hold: a payment of 0, a payment that never
 * exceeds the interest, a first due date of 0, an interval the schedule does not know and amounts
 * that would overflow are answered with bounded, stated results (see each function).
 *
 * Engine code: no windows.h.
 */
#ifndef DB_PAYMENT_AGREEMENT_H
#define DB_PAYMENT_AGREEMENT_H

#include <cstdint>

#include "db/records.h"
#include "db/run_context.h"
#include "tlvdb32.h"

enum AgreementInterval : uint8_t {
    kIntervalMonthly = 0,
    kIntervalSemiMonthly = 1,
    kIntervalBiWeekly = 2,
    kIntervalWeekly = 3
};

/* Ledger transaction types of agreement entries. */
enum : uint8_t { kAgreementPayment = 1, kAgreementCharge4 = 4, kAgreementCharge8 = 8 };

/* The sums AgreementLedgerTotals gives besides the total of payments. */
struct AgreementLedgerSums {
    int32_t lastPaymentAmount;
    int32_t type4Total;
    int32_t type8Total;
};

/* The state of an agreement on a date, in the order the merge fields list it. */
struct AgreementStatusResult {
    int32_t nextDueDate;
    int32_t balance;
    int32_t pastDueAmount;      // never below 0
    int32_t amountDue;          // never below 0
    int32_t paymentsRemaining;  // -1: the balance is never paid off at this payment
    uint8_t paymentsPastDue;    // at most 255
    int32_t lastPaymentDate;
    int32_t lastPaymentAmount;
};

/* Largest number of payments the schedule walks for one agreement: the most an agreement's
 * 16-bit number of payments can state. A balance still open after this many periods is taken as
 * never paid off. */
constexpr int32_t kMaxAgreementPeriods = 32767;

/* The agreement of an account: non-zero when found. `record` is cleared first. The reads of files
 * 126 and 55 go through the run context's files: in its own session when the shared session's
 * access mode asks for that (or when there is none), otherwise in the shared session, each file
 * opened once for the context. */
int16_t ReadPaymentAgreement(RunContext &run, int32_t accountId, PaymentAgreementRecord &record);

/* Walks the agreement's ledger entries (file 55, index 56 set {owner, 90}) dated lowerDate to
 * upperDate: counted payments (type 1 with flag bit 0) add their amount's size to the result and
 * give the last payment (the latest date; of equal dates the first met); types 4 and 8 add their
 * amount's size to their totals. Totals beyond the money range stop at its largest value.
 * lastPaymentDate and sums are set to 0 first. */
int32_t AgreementLedgerTotals(RunContext &run, int32_t ownerId, int32_t &lastPaymentDate, AgreementLedgerSums &sums,
                              int32_t upperDate, int32_t lowerDate);

/* One month's interest on balance at the annual percentage rate / 1000, rounded half up to the
 * hundredth: t = balance x rate x (the double nearest 1/120000) taken in the x87's extended
 * precision and truncated, then t / 10 plus 1 when t mod 10 is 5 or more. Computed exactly in
 * integers, so both builds answer alike whatever the floating-point unit is set to. */
int32_t MonthlyInterest(int32_t balance, int32_t rate);

/* The agreement's due dates from its first due date, one interval apart. Dates before beforeDate
 * are counted; dates from beforeDate up to windowEnd (0 = no end) are stored in dates until
 * capacity of them are; with beforeDate 0 the last date before windowEnd is stored instead (the
 * count still counts). count: in, the capacity of dates; out, how many were stored. Returns the
 * number of dates before beforeDate. No dates for a first due date of 0, nor for beforeDate and
 * windowEnd both 0; an interval outside 0 to 3 has its first due date only. */
int32_t AgreementDueDates(const PaymentAgreementRecord &agreement, int32_t beforeDate, int32_t windowEnd,
                          int32_t *dates, int32_t &count);

/* The number of payments that pay off balance from the due date nextDueDate, the interest of a
 * period added before its payment; -1 when the balance never falls (checked after 5 payments),
 * when balance / payment is above 400, or when it is still open after kMaxAgreementPeriods
 * payments. 0 for a balance of 0 or below, a due date of 0 or a payment of 0. */
int32_t PaymentsRemaining(int32_t balance, int32_t nextDueDate, uint8_t interval, int32_t rate, int32_t payment);

/* The balance before the payment-number-th payment of a schedule that starts with amountFinanced
 * at startDate: the first period's interest added, then per further period the payment taken and
 * the period's interest added. When the balance is paid off first, paymentNumber becomes the
 * number of periods done and the result is 0. paymentNumber 0 or below: amountFinanced, with
 * paymentNumber set to 0 (no period has begun). */
int32_t BalanceAtPayment(int32_t amountFinanced, int32_t startDate, uint8_t interval, int32_t rate,
                         int32_t &paymentNumber, int32_t payment);

/* The agreement's state on asOfDate from its ledger entries dated from the agreement date to
 * asOfDate. */
void AgreementStatus(RunContext &run, const PaymentAgreementRecord &agreement, AgreementStatusResult &result,
                     int32_t asOfDate);

#endif /* DB_PAYMENT_AGREEMENT_H */
