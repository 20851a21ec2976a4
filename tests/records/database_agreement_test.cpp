// The layouts and the database library describe the same records: the same length for every file,
// and the key bytes the library takes from a record are the ones the key builders make.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/records.h"
#include "catalog/records_catalog.h"
#include "letters/letter_definition_record.h"
#include "tlvdb32.h"

namespace {

// Each entry's length is compared with what the library reports for that file number. The check is
// an EXPECT, so one mismatch still lets the remaining files be tested, and the message says which
// file differs.
TEST(DatabaseAgreement, RecordLengthOfEveryFileIsTheLayoutsLength) {
    for (const RecordType &type : AllRecordTypes())
        EXPECT_EQ(TDB_GetRecLength(type.fileNumber), type.length) << type.name << " (file " << type.fileNumber << ")";
}

// One row of the key table: a record's bytes, the index to take a key from, and the key that must
// come out. The two sides are produced by separate code, so a moved field or a changed builder
// shows up as a difference.
struct KeyCase {
    const char *what;
    int16_t index;
    std::vector<uint8_t> record;  // built through the layout
    RecordKey expected;           // built by the key builder
};

// Record appears in the parameter only inside std::function, so it can't be deduced from a lambda
// and callers must name it. The bytes are copied with memcpy, which needs a trivially copyable
// Record.
template <typename Record>
std::vector<uint8_t> Build(const std::function<void(Record &)> &fill) {
    // The braces zero the fields that fill leaves alone. Some rows depend on this: "practice's
    // care type" never sets the patient id, yet expects a key that starts with patient 0.
    Record record{};
    fill(record);
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// A row sets the fields its key is expected to contain and leaves the rest zero. One record type
// can serve several indexes, as PatientRecord does for 19, 21 and 26, and one index can serve two
// types, as 7 does for providers and the practice. Negative ids such as -7 and -2 check that the
// sign bytes survive.
std::vector<KeyCase> KeyCases() {
    return {
        {"patient id", 19, Build<PatientRecord>([](PatientRecord &r) { r.patientId.set(1001); }), IdKey(1001)},
        {"family", 21, Build<PatientRecord>([](PatientRecord &r) { r.guarantorId.set(-7); }), IdKey(-7)},
        {"patient address", 26, Build<PatientRecord>([](PatientRecord &r) { r.addressId.set(4242); }), IdKey(4242)},
        {"appointment id", 13, Build<AppointmentRecord>([](AppointmentRecord &r) { r.appointmentId.set(9); }), IdKey(9)},
        {"appointment patient", 14, Build<AppointmentRecord>([](AppointmentRecord &r) { r.patientId.set(1001); }), IdKey(1001)},
        {"address id", 50, Build<AddressRecord>([](AddressRecord &r) { r.addressId.set(49); }), IdKey(49)},
        {"coverage id", 53, Build<InsuranceCoverageRecord>([](InsuranceCoverageRecord &r) { r.coverageId.set(52); }), IdKey(52)},
        {"payment plan patient", 72, Build<PaymentPlanRecord>([](PaymentPlanRecord &r) { r.patientId.set(71); }), IdKey(71)},
        {"account id", 76, Build<AccountRecord>([](AccountRecord &r) { r.accountId.set(75); }), IdKey(75)},
        {"prescription given patient", 135, Build<PrescriptionGivenRecord>([](PrescriptionGivenRecord &r) { r.patientId.set(133); }), IdKey(133)},
        {"referral source id", 208, Build<ReferralSourceRecord>([](ReferralSourceRecord &r) { r.sourceId.set(207); }), IdKey(207)},
        {"plan id", 269, Build<InsurancePlanRecord>([](InsurancePlanRecord &r) { r.planId.set(268); }), IdKey(268)},
        {"procedure number", 2, Build<ProcedureCodeRecord>([](ProcedureCodeRecord &r) { r.procedureNumber.set(1110); }), IdKey(1110)},
        {"procedure category", 3, Build<ProcedureCodeRecord>([](ProcedureCodeRecord &r) { r.categoryNumber.set(16); }), Int16Key(16)},
        {"letter id", 78, Build<LetterDefinition>([](LetterDefinition &r) { r.letterId.set(77); }), IdKey(77)},
        {"letter category", 80, Build<LetterDefinition>([](LetterDefinition &r) { r.category.set(kCategoryBirthday); }), Int16Key(kCategoryBirthday)},
        {"provider", 7, Build<ProviderRecord>([](ProviderRecord &r) { r.kind = kProviderKindProvider; r.providerId.set("DR", ' '); }), ProviderKey(kProviderKindProvider, "DR")},
        {"practice", 7, Build<PracticeRecord>([](PracticeRecord &r) { r.kind = kProviderKindPractice; r.providerId.set(kPracticeProviderId); }), PracticeKey()},
        {"employer", 39, Build<EmployerRecord>([](EmployerRecord &r) { r.employerId.set(38); }), KindIdKey(0, 38)},
        {"payment agreement", 126, Build<PaymentAgreementRecord>([](PaymentAgreementRecord &r) { r.keyKind = 1; r.accountId.set(900); }), KindIdKey(1, 900)},
        {"continuing-care type", 98, Build<ContinuingCareTypeRecord>([](ContinuingCareTypeRecord &r) { r.patientId.set(1001); r.typeNumber.set(3); }), CareTypeKey(1001, 3)},
        {"practice's care type", 98, Build<ContinuingCareTypeRecord>([](ContinuingCareTypeRecord &r) { r.typeNumber.set(-2); }), CareTypeKey(0, -2)},
        {"continuing-care record", 101, Build<ContinuingCareRecord>([](ContinuingCareRecord &r) { r.patientId.set(1001); r.typeNumber.set(3); }), CareTypeKey(1001, 3)},
        {"ledger", 56, Build<LedgerRecord>([](LedgerRecord &r) { r.ownerId.set(55); r.kind = kLedgerCompleted; }), LedgerKey(55, kLedgerCompleted)},
        {"note", 45, Build<NoteFixedPart>([](NoteFixedPart &r) { r.kind = kCareNote; r.ownerId.set(1001); r.secondId.set(3); }), NoteKey(kCareNote, 1001, 3)},
        {"links of a source", 213, Build<ReferralLinkRecord>([](ReferralLinkRecord &r) { r.sourceId.set(207); r.patientId.set(1001); }), ReferralLinkKey(207, 1001)},
        {"links of a patient", 214, Build<ReferralLinkRecord>([](ReferralLinkRecord &r) { r.patientId.set(1001); r.direction = kReferredTo; }), PatientReferralKey(1001, kReferredTo)},
        {"practice definition", 48, Build<CareStatusDefinitionRecord>([](CareStatusDefinitionRecord &r) { r.definitionType = kCareStatusDefinition; r.statusNumber = 4; }), PracticeDefinitionKey(kCareStatusDefinition, 4)},
        {"fee schedules", 107, Build<FeeScheduleRecord>([](FeeScheduleRecord &) {}), IdKey(0)},
    };
}

// For the row with patient 1001 and type 3, the builder's key is E9 03 00 00 03 00, and the
// library must give the same leading bytes for index 98.
TEST(DatabaseAgreement, KeysTheLibraryTakesFromRecordsAreTheKeyBuilders) {
    for (const KeyCase &c : KeyCases()) {
        SCOPED_TRACE(std::string(c.what) + ", index " + std::to_string(c.index));
        uint8_t key[256] = {};
        int32_t length = TDB_BuildKey(c.index, c.record.data(), int32_t(c.record.size()), key, sizeof key);
        // The library's key may be longer than the builder's, but it must not be shorter, or the
        // comparison below would cover bytes it never wrote. A failure here ends the test, so
        // later rows are not run.
        ASSERT_GE(length, c.expected.size());
        // Only the builder's length is compared; further bytes from the library are ignored.
        EXPECT_EQ(std::vector<uint8_t>(key, key + c.expected.size()),
                  std::vector<uint8_t>(c.expected.bytes, c.expected.bytes + c.expected.size()));
    }
}

// Expected bytes are written out by hand, so this test does not depend on the library or the
// layouts.
TEST(KeyBuilders, BytesAsTheIndexesOrderThem) {
    RecordKey provider = ProviderKey(1, "D");
    EXPECT_EQ(provider.size(), 5);
    // One kind byte plus a four-byte id, padded with spaces by default. The literal is split
    // because D is a hex digit and would otherwise be read as part of the \x01 escape.
    EXPECT_EQ(std::memcmp(provider.data(), "\x01" "D   ", 5), 0);
    RecordKey cut = ProviderKey(1, "ABCDEF");
    // An id longer than four characters loses its tail, so the key keeps its length of 5.
    EXPECT_EQ(std::memcmp(cut.data(), "\x01" "ABCD", 5), 0);
    RecordKey zeroPadded = ProviderKey(1, "D", '\0');
    EXPECT_EQ(std::memcmp(zeroPadded.data(), "\x01" "D\0\0\0", 5), 0);
    RecordKey practice = PracticeKey();
    // The practice's kind is zero, so the key begins with a zero byte and has to be compared by
    // length, not as a C string.
    EXPECT_EQ(std::memcmp(practice.data(), "\x00-PR-", 5), 0);

    // Every byte of the two numbers is different, so a swapped byte or a swapped field can't go
    // unnoticed.
    RecordKey care = CareTypeKey(0x01020304, 0x0506);
    EXPECT_EQ(care.size(), 6);
    EXPECT_EQ(std::memcmp(care.data(), "\x04\x03\x02\x01\x06\x05", 6), 0);
    // Kind, owner and second id take 1 + 4 + 4 = 9 bytes with no gap between them.
    RecordKey note = NoteKey(3, 1, 0);
    EXPECT_EQ(note.size(), 9);
    EXPECT_EQ(std::memcmp(note.data(), "\x03\x01\0\0\0\0\0\0\0", 9), 0);
    EXPECT_EQ(KindIdKey(1, -1).size(), 5);
    EXPECT_EQ(std::memcmp(KindIdKey(1, -1).data(), "\x01\xFF\xFF\xFF\xFF", 5), 0);
}

}  // namespace
