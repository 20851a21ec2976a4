// The producers of the account's payment agreement (selection bytes 20 and 21) and of the
// practice and statement (22).
#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"
#include "db/payment_agreement.h"

namespace {

// Indexed directly by the interval, which starts at 0, unlike the patient's status codes: 2 is
// "Bi-weekly".
const char *const kIntervalNames[] = {"Monthly", "Semi-monthly", "Bi-weekly", "Weekly"};

// The interval is unsigned, so the upper bound is the only check needed; 4 and above give an empty
// text.
const char *IntervalName(uint8_t interval) { return interval < 4 ? kIntervalNames[interval] : ""; }

// The agreement of the candidate's account, read once for its lines.
const CandidateAgreement &ReadAgreement(FieldProducerContext &context) {
    CandidateAgreement &memo = context.agreement;
    const int32_t patientId = context.patient->patientId.get();
    // An id of 0 never counts as remembered, so such a candidate is read afresh on each call.
    if (patientId != 0 && memo.patientId == patientId) return memo;
    // Resets the computed status along with the agreement. Otherwise AgreementStatusToday would go
    // on returning the previous candidate's figures.
    memo = CandidateAgreement{};
    memo.patientId = patientId;
    // The read goes by account while the memo goes by patient, so two patients of one account each
    // cause a read. A failed search is remembered too, as the patient id is already set.
    memo.found = ReadPaymentAgreement(*context.lookups, context.patient->accountId.get(), memo.agreement) != 0;
    return memo;
}

// Its state today, computed once for the candidate.
const AgreementStatusResult &AgreementStatusToday(FieldProducerContext &context) {
    // Relies on ReadAgreement having run for this candidate: it neither checks the patient id nor
    // whether an agreement was found. ProduceAgreementStatusFields takes care of both.
    CandidateAgreement &memo = context.agreement;
    if (!memo.statusComputed) {
        AgreementStatus(*context.lookups, memo.agreement, memo.status, context.lookups->Today());
        memo.statusComputed = true;
    }
    return memo.status;
}

// A missing agreement gives an empty text field for a rate, whereas its date in bit 4 becomes a
// bare field.
void AppendRateOrEmpty(std::string &line, bool present, int32_t rate) {
    if (present)
        AppendRateField(line, rate);
    else
        AppendTextField(line, "");
}

// Bits 4 to 7 of byte 20: the agreement's terms.
void AppendAgreementTerms(FieldProducerContext &context, uint8_t bits, std::string &line) {
    const CandidateAgreement &memo = ReadAgreement(context);
    const bool found = memo.found;
    const PaymentAgreementRecord &agreement = memo.agreement;
    // The caller passes the whole byte; bits 0 to 3 have no case here and append nothing.
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 4:
            if (found)
                AppendDateField(line, agreement.agreementDate.get());
            else
                AppendBareField(line);
            break;
        case 5: AppendRateOrEmpty(line, found, agreement.financeChargeRate.get()); break;
        case 6: AppendRateOrEmpty(line, found, agreement.lateChargeRate.get()); break;
        case 7: AppendTextField(line, found ? IntervalName(agreement.interval) : ""); break;
        }
    });
}

// Both lines bare when the first is empty.
void AppendPracticeAddress(std::string &line, const PracticeRecord &practice) {
    // The address fills two fields in either case, so the fields after it keep their positions.
    if (practice.street.empty()) {
        AppendBareField(line);
        AppendBareField(line);
        return;
    }
    AppendTextField(line, practice.street.view());
    AppendTextField(line, practice.secondStreet.view());
}

void AppendPracticeCityLine(std::string &line, const PracticeRecord &practice, int16_t zipMode) {
    // Bare only when all three parts are empty; a practice with just a zip still gets a formatted
    // line.
    if (practice.city.empty() && practice.state.empty() && practice.zip.empty())
        AppendBareField(line);
    else
        AppendCityLineField(line, practice.city.view(), practice.state.view(), practice.zip.view(), zipMode);
}

// The second provider is keyed like the first, its identifier padded with blanks: padded with
// zero bytes it would never match a provider whose identifier is shorter than four characters.
// One that cannot be read gives the fields of an empty provider.
ProviderRecord SecondProvider(const FieldProducerContext &context) {
    ProviderRecord provider{};
    ReadProvider(*context.lookups, context.owner, context.patient->secondProviderId.view(), provider);
    return provider;
}

}  // namespace

void ProduceSecondaryPlanAndAgreementFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    // The low half goes first, so the secondary plan's fields precede the agreement's. Testing
    // each half separately saves reading the agreement when only plan details are selected.
    if ((bits & 0x0F) != 0) AppendSecondaryPlanDetails(context, bits, line);
    if ((bits & 0xF0) != 0) AppendAgreementTerms(context, bits, line);
}

void ProduceAgreementStatusFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const CandidateAgreement &memo = ReadAgreement(context);
    const bool found = memo.found;
    const PaymentAgreementRecord &agreement = memo.agreement;
    const AgreementStatusResult empty{};
    // The status is computed only for an agreement that was found. The empty one is a local of
    // this function because the reference has to stay valid through the loop.
    const AgreementStatusResult &status = found ? AgreementStatusToday(context) : empty;
    ForEachSelectedBit(bits, [&](int bit) {
        // All eight fields are bare without an agreement, unlike the terms in byte 20, where only
        // the date is.
        if (!found) {
            AppendBareField(line);
            return;
        }
        switch (bit) {
        case 0: AppendMoneyField(line, agreement.amountFinanced.get()); break;
        case 1: AppendMoneyField(line, agreement.paymentAmount.get()); break;
        // The balance and the other status values are computed as of today; the two amounts above
        // come from the stored agreement.
        case 2: AppendMoneyField(line, status.balance); break;
        case 3: AppendDateField(line, status.nextDueDate); break;
        case 4: AppendMoneyField(line, status.pastDueAmount); break;
        case 5: AppendNumberField(line, status.paymentsRemaining); break;
        case 6: AppendMoneyField(line, status.amountDue); break;
        case 7: AppendNumberField(line, status.paymentsPastDue); break;
        }
    });
}

void ProducePracticeFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    PracticeRecord practice{};
    // 0x3E covers bits 1 to 5, the fields of the practice. A practice field added at another bit
    // needs this mask widened, or it would show an empty record.
    if ((bits & 0x3E) != 0) ReadPractice(*context.lookups, context.owner, practice);
    ProviderRecord second{};
    // 0xC0 covers bits 6 and 7, the second provider's name and title, so the provider is read only
    // when one of them is selected.
    if ((bits & 0xC0) != 0) second = SecondProvider(context);
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        // Comes from the candidate's account and so belongs to neither mask; the account is asked
        // for only when this bit is selected.
        case 0: AppendDateField(line, CandidateAccount(context).lastStatementDate.get()); break;
        case 1: AppendTextField(line, practice.practiceName.view()); break;
        case 2: AppendPracticeAddress(line, practice); break;
        case 3: AppendPracticeCityLine(line, practice, context.lookups->ZipMode()); break;
        case 4: AppendPhoneField(line, practice.phone.view()); break;
        case 5: AppendTextField(line, practice.phoneExtension.view()); break;
        case 6:
            // A second provider that cannot be read still gives text fields here, while
            // ProduceProviderFields gives bare ones for the first provider.
            AppendTextField(line, PersonName(second.firstName.view(), second.middleInitial.view(), second.lastName.view()));
            break;
        case 7: AppendTextField(line, second.title.view()); break;
        }
    });
}
