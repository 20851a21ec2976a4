// The producers of the referral sources: referred to (selection byte 11), referred by (12), the
// visit and referral dates with the sources' titles and e-mail addresses (13), and the
// referred-by fields of the referral-source walk's lines.
#include <cstring>

#include "mergefile/field_producers_parts.h"
#include "mergefile/field_producers_values.h"
#include "db/referral_reads.h"
#include "util/formats.h"

namespace {

// Fields named by number (selection byte x 10 + bit).
constexpr int kRefByName = 120, kRefByFirstName = 124, kRefByInitial = 125, kRefBySalutation = 126;
constexpr int kRefByTitle = 132;

// Room for a source's packed name: last name, comma, blank, first name, blank, initial.
constexpr size_t kPackedSourceNameSize = 100;

bool IsPatientSource(const ReferralSourceRecord &source) { return source.kind == kReferralSourcePatient; }

// A patient source's name is its packed name (its name field alone when it has no first name,
// as when the field holds the packed name itself) written unpacked; another source's name field
// is written as stored.
std::string SourceName(const ReferralSourceRecord &source) {
    if (!IsPatientSource(source)) return source.lastName.str();
    char packed[kPackedSourceNameSize];
    PackNameOrLast(packed, source.lastName.str().c_str(), source.firstName.str().c_str(),
                   source.middleInitial.str().c_str(), int16_t(sizeof packed));
    return UnpackedName(packed);
}

bool ReferredByNamesSelected(const LetterCriteria &criteria) {
    return IsFieldSelected(criteria, kRefByName) || IsFieldSelected(criteria, kRefByFirstName) ||
           IsFieldSelected(criteria, kRefByInitial) || IsFieldSelected(criteria, kRefBySalutation);
}

// The address lines, city line and phone of a source's address, or bare fields without one.
struct SourceAddress {
    bool present = false;
    std::string_view street, secondStreet, city, state, zip, phone;

    static SourceAddress Of(const AddressRecord *address) {
        if (address == nullptr) return SourceAddress{};
        return {true, address->street.view(), address->secondStreet.view(), address->city.view(),
                address->state.view(), address->zip.view(), address->homePhone.view()};
    }
    static SourceAddress Of(const REFDIR_REFERRAL_DATA &data) {
        return {true, Bounded(data.street), Bounded(data.secondStreet), Bounded(data.city),
                Bounded(data.state), Bounded(data.zip), Bounded(data.phone)};
    }

    void appendLines(std::string &line) const {
        if (!present) {
            AppendBareField(line);
            AppendBareField(line);
            return;
        }
        AppendTextField(line, street);
        AppendTextField(line, secondStreet);
    }
    void appendCityLine(std::string &line, int16_t zipMode) const {
        if (!present)
            AppendBareField(line);
        else
            AppendCityLineField(line, city, state, zip, zipMode);
    }
    void appendPhone(std::string &line) const {
        if (!present)
            AppendBareField(line);
        else
            AppendPhoneField(line, phone);
    }

private:
    // The directory's texts are terminated within their arrays; a stray full one stops at its end.
    template <size_t N>
    static std::string_view Bounded(const char (&text)[N]) {
        return std::string_view(text, strnlen(text, N));
    }
};

// The referred-by source's address: a patient source's is its patient's. It replaces the address
// slot, which then no longer holds the candidate's address.
const AddressRecord *ReferredByAddress(FieldProducerContext &context, const ReferralSourceRecord &source) {
    QueryWorkSet &slots = *context.workSet;
    context.loaded->address = 0;
    int32_t addressId = source.patientOrAddressId.get();
    if (IsPatientSource(source)) {
        PatientRecord referring{};
        const bool found = ReadPatient(*context.lookups, context.owner, addressId, referring);
        ReadCandidateAgain(context);
        addressId = found ? referring.addressId.get() : 0;
    }
    return ReadAddress(*context.lookups, context.owner, addressId, slots.address) ? &slots.address : nullptr;
}

void AppendTextOrBare(std::string &line, bool present, std::string_view text) {
    if (present)
        AppendTextField(line, text);
    else
        AppendBareField(line);
}

}  // namespace

void ProduceReferredToFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    const ReferralSourceRecord &to = context.workSet->referredTo;
    const bool present = to.sourceId.get() != 0;
    AddressRecord scratch{};
    SourceAddress address;
    if (present && (bits & 0x0E) != 0 && ReadAddress(*context.lookups, context.owner, to.patientOrAddressId.get(), scratch))
        address = SourceAddress::Of(&scratch);
    ForEachSelectedBit(bits, [&](int bit) {
        if (bit == 4) {  // the date is looked up also without a source: 0, an empty date, then
            AppendDateField(line, ComputeLastReferralDate(*context.lookups, *context.patient, to));
            return;
        }
        if (!present) {
            AppendBareField(line);
            if (bit == 1) AppendBareField(line);
            return;
        }
        switch (bit) {
        case 0: AppendTextField(line, to.lastName.view()); break;
        case 1: address.appendLines(line); break;
        case 2: address.appendCityLine(line, context.lookups->ZipMode()); break;
        case 3: address.appendPhone(line); break;
        case 5: AppendTextField(line, to.firstName.view()); break;
        case 6: AppendTextField(line, InitialWithPeriod(to.middleInitial.view())); break;
        case 7: AppendTextField(line, to.salutation.view()); break;
        }
    });
}

void ProduceReferredByFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    ReferralSourceRecord &by = context.workSet->referredBy;
    const bool present = by.sourceId.get() != 0;
    if (present && ReferredByNamesSelected(*context.criteria)) RefreshSourceNamesFromPatient(context.owner, by);
    SourceAddress address;
    if (present && (bits & 0x0E) != 0) address = SourceAddress::Of(ReferredByAddress(context, by));
    ForEachSelectedBit(bits, [&](int bit) {
        if (!present) {
            AppendBareField(line);
            if (bit == 1) AppendBareField(line);
            return;
        }
        switch (bit) {
        case 0: AppendTextField(line, SourceName(by)); break;
        case 1: address.appendLines(line); break;
        case 2: address.appendCityLine(line, context.lookups->ZipMode()); break;
        case 3: address.appendPhone(line); break;
        case 4: AppendTextField(line, by.firstName.view()); break;
        case 5: AppendTextField(line, InitialWithPeriod(by.middleInitial.view())); break;
        case 6: AppendTextField(line, by.salutation.view()); break;
        }
    });
}

void ProduceVisitAndReferralFields(FieldProducerContext &context, int, uint8_t bits, std::string &line) {
    LoadedRecordFlags &loaded = *context.loaded;
    ReferralSourceRecord &by = context.workSet->referredBy;
    const ReferralSourceRecord &to = context.workSet->referredTo;
    const bool byPresent = by.sourceId.get() != 0;
    const bool toPresent = to.sourceId.get() != 0;
    ForEachSelectedBit(bits, [&](int bit) {
        switch (bit) {
        case 0:
            if (loaded.lastVisitComputed == 0) {
                loaded.lastVisitDate = ComputeLastVisitDate(*context.lookups, *context.patient);
                loaded.lastVisitComputed = 1;
            }
            AppendDateField(line, loaded.lastVisitDate);
            break;
        case 1:
            // The cached date is the filter's; this one belongs to the line's own source and is
            // not cached, since a patient's lines may each have another source.
            AppendDateField(line, loaded.lastReferralComputed != 0
                                      ? loaded.lastReferralDate
                                      : ComputeLastReferralDate(*context.lookups, *context.patient, by));
            break;
        case 2:
            // Byte 12 has taken the patient's names already when it wrote a name.
            if (byPresent && !ReferredByNamesSelected(*context.criteria))
                RefreshSourceNamesFromPatient(context.owner, by);
            AppendTextOrBare(line, byPresent, by.title.view());
            break;
        case 3: AppendTextOrBare(line, toPresent, to.title.view()); break;
        case 4: AppendTextOrBare(line, byPresent, by.emailAddress.view()); break;
        case 5: AppendTextOrBare(line, toPresent, to.emailAddress.view()); break;
        }
    });
}

void AppendReferralSourceFields(RunContext &run, void *owner, const LetterCriteria &criteria, ReferralSourceRecord &source,
                                const REFDIR_REFERRAL_DATA &address, std::string &line) {
    const bool titleSelected = IsFieldSelected(criteria, kRefByTitle);
    if (ReferredByNamesSelected(criteria) || titleSelected) RefreshSourceNamesFromPatient(owner, source);
    const SourceAddress shown = SourceAddress::Of(address);
    ForEachSelectedBit(*SelectionByte(criteria, kRefByName), [&](int bit) {
        switch (bit) {
        case 0: AppendTextField(line, SourceName(source)); break;
        case 1: shown.appendLines(line); break;
        case 2: shown.appendCityLine(line, run.ZipMode()); break;
        case 3: shown.appendPhone(line); break;
        case 4: AppendTextField(line, source.firstName.view()); break;
        case 5: AppendTextField(line, InitialWithPeriod(source.middleInitial.view())); break;
        case 6: AppendTextField(line, source.salutation.view()); break;
        }
    });
    if (titleSelected) AppendTextField(line, source.title.view());
}
