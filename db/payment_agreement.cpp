// The payment-agreement schedule (see payment_agreement.h).
#include "db/payment_agreement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "db/access_layer.h"
#include "tlv32.h"
#include "util/dates.h"

namespace {

constexpr int32_t kNoWindowEnd = 1000000000;
constexpr int32_t kMaxPaymentRatio = 400;
constexpr int32_t kPaymentsBeforeGrowthCheck = 5;
constexpr int32_t kLastSemiMonthlyFirstHalfDay = 15;
constexpr int16_t kLedgerKeyBytes = 5;

int32_t ClampToMoney(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int64_t Magnitude(int32_t amount) { return amount < 0 ? -int64_t(amount) : int64_t(amount); }

/* ---- MonthlyInterest: the extended-precision product done in integers. ----
 *
 * The factor is the double nearest 1/120000, M x 2^E with a 53-bit M. |balance x rate| is below
 * 2^62, so the x87 holds it exactly; the one rounding is that of the product with the factor to
 * the x87's 64-bit significand (to nearest, ties to even), followed by truncation toward zero. */

constexpr double kMonthlyInterestFactor = 8.333333333333334e-6;

struct Wide {
    uint64_t high;
    uint64_t low;
};

Wide MultiplyWide(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return Wide{hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}

int BitLength(const Wide &value) {
    int bits = 0;
    for (uint64_t v = value.high; v != 0; v >>= 1) ++bits;
    if (bits > 0) return bits + 64;
    for (uint64_t v = value.low; v != 0; v >>= 1) ++bits;
    return bits;
}

/* Bits 0 .. count - 1 of value (count at most 64). */
uint64_t LowBits(const Wide &value, int count) {
    return count >= 64 ? value.low : value.low & ((uint64_t(1) << count) - 1);
}

Wide ShiftRight(const Wide &value, int count) {
    if (count == 0) return value;
    if (count >= 64) return Wide{0, value.high >> (count - 64)};
    return Wide{value.high >> count, (value.low >> count) | (value.high << (64 - count))};
}

/* trunc(round64(product x factor)) for a product of at most 2^62. */
uint64_t TruncatedExtendedProduct(uint64_t product) {
    int exponent = 0;
    const double fraction = std::frexp(kMonthlyInterestFactor, &exponent);
    const uint64_t significand = uint64_t(std::ldexp(fraction, 53));
    exponent -= 53;

    const Wide exact = MultiplyWide(product, significand);
    const int bits = BitLength(exact);
    int shift = 0;
    uint64_t kept = exact.low;
    if (bits > 64) {
        shift = bits - 64;  // at most 51: the remainder fits one word
        kept = ShiftRight(exact, shift).low;
        const uint64_t remainder = LowBits(exact, shift);
        const uint64_t half = uint64_t(1) << (shift - 1);
        if (remainder > half || (remainder == half && (kept & 1) != 0)) {
            if (++kept == 0) {  // carried out of the significand
                kept = uint64_t(1) << 63;
                ++shift;
            }
        }
    }
    const int scale = shift + exponent;
    if (scale >= 0) return kept << scale;  // never for this factor: it is far below 1
    return -scale >= 64 ? 0 : kept >> -scale;
}

/* ---- Due dates ---- */

/* What the advance of a due date needs of the schedule's first date. */
struct DueDays {
    uint8_t interval;
    int16_t monthDay;       // monthly: the first due date's day
    int16_t firstHalfDay;   // semi-monthly: F (at most 15)
    int16_t secondHalfDay;  // semi-monthly: S
};

DueDays DueDaysOf(int32_t firstDueDate, uint8_t interval) {
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(firstDueDate, &year, &month, &day);
    DueDays days{interval, day, day, int16_t(day + 15)};
    if (day >= 16) {
        /* The 31st pairs with the 15th, not the 16th: a 16th would itself move on to the 16th of
         * the next month and the schedule would lose its second half. */
        days.firstHalfDay = int16_t(std::min<int>(day - 15, kLastSemiMonthlyFirstHalfDay));
        days.secondHalfDay = day;
    }
    return days;
}

/* The due date one interval after date; 0 when there is none (date 0, an unknown interval, or a
 * date past the last one a packed date can hold). */
int32_t AdvanceDueDate(int32_t date, const DueDays &days) {
    if (date == 0) return 0;
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(date, &year, &month, &day);
    switch (days.interval) {
    case kIntervalMonthly: {
        if (++month > 12) {
            month = 1;
            ++year;
        }
        return TLV_DateIn(year, month, std::min(days.monthDay, DaysInMonth(year, month)));
    }
    case kIntervalSemiMonthly:
        if (day > 15) {
            if (++month > 12) {
                month = 1;
                ++year;
            }
            return TLV_DateIn(year, month, std::min(days.firstHalfDay, DaysInMonth(year, month)));
        }
        return TLV_DateIn(year, month, std::min(days.secondHalfDay, DaysInMonth(year, month)));
    case kIntervalBiWeekly: return RelativeDate(date, 1, kUnitDays, 14);
    case kIntervalWeekly: return RelativeDate(date, 1, kUnitDays, 7);
    default: return 0;
    }
}

/* The finance charge is monthly: of the due dates of one month, the one in its first half
 * (semi-monthly), first 14 days (bi-weekly) or first 7 days (weekly) carries it. */
bool PeriodCarriesInterest(int32_t date, uint8_t interval) {
    if (date == 0) return false;
    int16_t year = 0, month = 0, day = 0;
    TLV_DateOut(date, &year, &month, &day);
    switch (interval) {
    case kIntervalMonthly: return true;
    case kIntervalSemiMonthly: return day < 16;
    case kIntervalBiWeekly: return day <= 14;
    case kIntervalWeekly: return day <= 7;
    default: return false;
    }
}

/* One period after another from a start date: its interest on a balance, then the next date. */
class PeriodWalk {
public:
    PeriodWalk(int32_t startDate, uint8_t interval, int32_t rate)
        : date_(startDate), rate_(rate), days_(DueDaysOf(startDate, interval)) {}

    /* The interest of the current period on balance; moves on to the next period. */
    int64_t interestThenAdvance(int64_t balance) {
        const int64_t interest =
            PeriodCarriesInterest(date_, days_.interval) ? MonthlyInterest(ClampToMoney(balance), rate_) : 0;
        date_ = AdvanceDueDate(date_, days_);
        return interest;
    }

private:
    int32_t date_;
    int32_t rate_;
    DueDays days_;
};

/* ---- Reading ---- */

/* The shared session's access mode asks callers for a session of their own (the program's
 * shared session does); so does the absence of a shared session. */
bool WantsOwnSession() {
    const TDB_HANDLE shared = DBL_GetSession();
    return shared == 0 || TDB_GetAccessMode(shared) == 1;
}

/* File 126 or 55 for the reads of the context: in its own session when the shared session's
 * access mode asks for that (or there is none), else in the shared session; opened once. */
TDB_HANDLE ScheduleFile(RunContext &run, int16_t fileNumber) {
    return WantsOwnSession() ? run.OwnFile(fileNumber) : run.SharedFile(fileNumber);
}

int16_t FindAgreement(TDB_HANDLE file, int32_t accountId, PaymentAgreementRecord &record) {
    const RecordKey key = KindIdKey(1, accountId);
    return TDB_FindRecEx(file, kPaymentAgreementIndex, key.data(), key.size(), &record, sizeof record) != 0;
}

}  // namespace

int16_t ReadPaymentAgreement(RunContext &run, int32_t accountId, PaymentAgreementRecord &record) {
    record = PaymentAgreementRecord{};
    const TDB_HANDLE file = ScheduleFile(run, kPaymentAgreementFile);
    if (!file) return 0;
    const int16_t found = FindAgreement(file, accountId, record);
    if (!found) record = PaymentAgreementRecord{};
    return found;
}

int32_t AgreementLedgerTotals(RunContext &run, int32_t ownerId, int32_t &lastPaymentDate, AgreementLedgerSums &sums,
                              int32_t upperDate, int32_t lowerDate) {
    lastPaymentDate = 0;
    sums = AgreementLedgerSums{};
    const TDB_HANDLE ledger = ScheduleFile(run, kLedgerFile);
    if (!ledger) return 0;

    int64_t payments = 0, type4 = 0, type8 = 0, lastAmount = 0;
    const RecordKey key = LedgerKey(ownerId, kLedgerAgreementEntry);
    LedgerRecord entry{};
    const TDB_HANDLE set = TDB_StartSetEx(ledger, kLedgerIndex, 0, key.data(), key.size(), &entry, sizeof entry,
                                          kLedgerKeyBytes);
    for (bool more = set != 0; more; more = TDB_NextRecInSetEx(set, &entry, sizeof entry) != 0) {
        const int32_t date = entry.entryDate.get();
        if (date < lowerDate || date > upperDate) continue;
        const int64_t amount = Magnitude(entry.amount.get());
        switch (entry.transactionType) {
        case kAgreementPayment:
            if ((entry.agreementFlags & 1) == 0) break;
            payments += amount;
            if (date > lastPaymentDate) {
                lastPaymentDate = date;
                lastAmount = entry.amount.get();
            }
            break;
        case kAgreementCharge4: type4 += amount; break;
        case kAgreementCharge8: type8 += amount; break;
        default: break;
        }
    }
    if (set) TDB_EndSet(set);
    sums.lastPaymentAmount = ClampToMoney(lastAmount);
    sums.type4Total = ClampToMoney(type4);
    sums.type8Total = ClampToMoney(type8);
    return ClampToMoney(payments);
}

int32_t MonthlyInterest(int32_t balance, int32_t rate) {
    const int64_t product = int64_t(balance) * int64_t(rate);
    const uint64_t size = product < 0 ? uint64_t(-product) : uint64_t(product);
    const uint64_t truncated = TruncatedExtendedProduct(size);
    const int64_t t = product < 0 ? -int64_t(truncated) : int64_t(truncated);
    if (t == 0) return 0;
    return ClampToMoney(t / 10 + (t % 10 >= 5 ? 1 : 0));
}

int32_t AgreementDueDates(const PaymentAgreementRecord &agreement, int32_t beforeDate, int32_t windowEnd,
                          int32_t *dates, int32_t &count) {
    const int32_t capacity = dates ? std::max<int32_t>(count, 0) : 0;
    count = 0;
    const int32_t firstDue = agreement.firstDueDate.get();
    /* A first due date of 0 starts no schedule: no date to walk from. */
    if ((windowEnd == 0 && beforeDate == 0) || firstDue == 0) return 0;
    if (windowEnd == 0) windowEnd = kNoWindowEnd;
    const bool lastOnly = beforeDate == 0;
    if (lastOnly) beforeDate = windowEnd;

    const DueDays days = DueDaysOf(firstDue, agreement.interval);
    int32_t before = 0;
    for (int32_t date = firstDue; date != 0; date = AdvanceDueDate(date, days)) {
        if (date < beforeDate) {
            ++before;
            if (lastOnly && capacity > 0) {
                dates[0] = date;
                count = 1;
            }
            continue;
        }
        if (lastOnly || date > windowEnd || count >= capacity) break;
        dates[count++] = date;
        if (count == capacity) break;
    }
    return before;
}

int32_t PaymentsRemaining(int32_t balance, int32_t nextDueDate, uint8_t interval, int32_t rate, int32_t payment) {
    if (balance <= 0 || nextDueDate == 0 || payment == 0) return 0;
    if (balance / payment > kMaxPaymentRatio) return -1;
    PeriodWalk walk(nextDueDate, interval, rate);
    int64_t left = balance;
    int32_t count = 0;
    while (left > 0) {
        if (count >= kMaxAgreementPeriods) return -1;
        left += walk.interestThenAdvance(left) - payment;
        ++count;
        if (left > std::numeric_limits<int32_t>::max()) return -1;  // beyond any balance money holds
        if (count > kPaymentsBeforeGrowthCheck && left >= balance) return -1;
    }
    return count;
}

int32_t BalanceAtPayment(int32_t amountFinanced, int32_t startDate, uint8_t interval, int32_t rate,
                         int32_t &paymentNumber, int32_t payment) {
    /* Before the first payment nothing has accrued: the walk below would never reach a period
     * numbered 0 and would run until the balance was paid off, or for ever. */
    if (paymentNumber <= 0) {
        paymentNumber = 0;
        return amountFinanced;
    }
    paymentNumber = std::min(paymentNumber, kMaxAgreementPeriods + 1);
    PeriodWalk walk(startDate, interval, rate);
    int64_t balance = amountFinanced;
    balance = std::min<int64_t>(balance + walk.interestThenAdvance(balance), std::numeric_limits<int32_t>::max());
    for (int32_t period = 2; period <= paymentNumber; ++period) {
        const int64_t afterPayment = balance - payment;
        if (afterPayment < 1) {
            paymentNumber = period - 1;
            return 0;
        }
        balance = std::min<int64_t>(afterPayment + walk.interestThenAdvance(afterPayment),
                                    std::numeric_limits<int32_t>::max());
    }
    return ClampToMoney(balance);
}

void AgreementStatus(RunContext &run, const PaymentAgreementRecord &agreement, AgreementStatusResult &result,
                     int32_t asOfDate) {
    result = AgreementStatusResult{};
    AgreementLedgerSums sums{};
    const int64_t payments = AgreementLedgerTotals(run, agreement.ownerId.get(), result.lastPaymentDate, sums, asOfDate,
                                                   agreement.agreementDate.get());
    result.lastPaymentAmount = sums.lastPaymentAmount;

    const int32_t financed = agreement.amountFinanced.get();
    const int32_t payment = agreement.paymentAmount.get();
    const int64_t balance =
        std::max<int64_t>(int64_t(financed) + sums.type4Total + sums.type8Total - payments, 0);
    result.balance = ClampToMoney(balance);
    result.nextDueDate = agreement.firstDueDate.get();
    if (balance == 0) return;

    int32_t nextDue = 0, stored = 1;
    const int32_t paymentCount = std::max<int32_t>(agreement.paymentCount.get(), 0);
    const int32_t due = std::min(AgreementDueDates(agreement, asOfDate, 0, &nextDue, stored), paymentCount);
    result.nextDueDate = stored > 0 ? nextDue : 0;
    result.paymentsRemaining =
        PaymentsRemaining(result.balance, result.nextDueDate, agreement.interval, agreement.financeChargeRate.get(),
                          payment);

    int64_t pastDue = int64_t(due) * payment + sums.type8Total - payments;
    int64_t amountDue = 0;
    if (paymentCount == due + 1) {
        int32_t number = due + 1;
        amountDue = int64_t(BalanceAtPayment(financed, result.nextDueDate, agreement.interval,
                                             agreement.financeChargeRate.get(), number, payment)) +
                    pastDue;
    } else if (due < paymentCount) {
        amountDue = int64_t(payment) + pastDue;
    } else {
        int32_t number = due;
        amountDue = int64_t(BalanceAtPayment(financed, result.nextDueDate, agreement.interval,
                                             agreement.financeChargeRate.get(), number, payment)) +
                    pastDue - payment;
        pastDue = amountDue;
    }
    result.pastDueAmount = ClampToMoney(std::max<int64_t>(pastDue, 0));
    result.amountDue = ClampToMoney(std::max<int64_t>(amountDue, 0));
    /* A payment of 0 (or below) counts no payments: there is no payment to be behind by. */
    if (pastDue > 0 && payment > 0)
        result.paymentsPastDue = uint8_t(std::min<int64_t>((pastDue + payment - 1) / payment, 255));
}
