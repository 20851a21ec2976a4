// Records written through their structures put their bytes at the offsets the database keeps
// them at, and hand-made record bytes read back through the structures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies raw bytes out of the record's memory, so it sees what would be stored and not what a
// getter returns. Nothing checks the range: offset + count must stay within sizeof(Record).
template <typename Record>
Bytes At(const Record &record, size_t offset, size_t count) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&record);
    return Bytes(p + offset, p + offset + count);
}

// Built by shifting, so the result is the same whatever the byte order of the machine. A negative
// value is passed through a cast: -5 becomes FB FF FF FF.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
// The text followed by zeros up to width. The text must not be longer than width, since its full
// length is copied. A width of one more than the text also checks the terminator, and the field's
// full width checks that the whole remainder is zero.
Bytes Text(const char *text, size_t width) {
    Bytes b(width, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

/* A record read from hand-made bytes: zero bytes with the given pieces placed at their offsets. */
template <typename Record>
Record FromBytes(std::initializer_list<std::pair<size_t, Bytes>> pieces) {
    // Bytes without a piece stay zero. A piece must fit inside the record, and where two overlap
    // the later one wins.
    uint8_t raw[sizeof(Record)] = {};
    for (const auto &piece : pieces) std::memcpy(raw + piece.first, piece.second.data(), piece.second.size());
    Record record;
    // Copying avoids reading the array through a Record pointer, but it requires Record to be
    // trivially copyable.
    std::memcpy(&record, raw, sizeof raw);
    return record;
}

// The write direction: values go in through the setters and are looked for at fixed offsets.
// Changing a field's width or order moves the fields behind it and makes these checks fail.
TEST(PatientLayout, FieldsAtTheirOffsets) {
    PatientRecord p{};
    p.patientId.set(0x01020304);
    p.guarantorId.set(77);
    p.lastName.set("Smith");
    p.middleInitial.set("Q");
    // Four characters with no terminator; the trailing space is part of the stored id.
    p.firstProviderId.set("DR1 ");
    p.birthDate.set(-5);
    // Bit 63 is the top bit of the eighth byte, because 63 / 8 = 7 and 63 % 8 = 7. The bits begin
    // at offset 184, so 0x80 is expected at 191.
    p.medicalAlertBits.set(63);  // alert 64
    p.primaryDentalBenefitsUsed.set(123456);
    p.feeScheduleNumber.set(-3);
    p.emailAddress.set("a@b.c");
    p.privacyFlags = kPrivacyNoCorrespondence;

    EXPECT_EQ(At(p, 2, 4), Le32(0x01020304));
    EXPECT_EQ(At(p, 6, 4), Le32(77));
    EXPECT_EQ(At(p, 10, 21), Text("Smith", 21));
    EXPECT_EQ(At(p, 47, 2), Text("Q", 2));
    EXPECT_EQ(At(p, 143, 4), (Bytes{'D', 'R', '1', ' '}));
    EXPECT_EQ(At(p, 164, 4), Le32(uint32_t(-5)));
    EXPECT_EQ(At(p, 191, 1), Bytes{0x80});
    EXPECT_EQ(At(p, 218, 4), Le32(123456));
    // A negative schedule number keeps its sign in two bytes: -3 is stored as FD FF.
    EXPECT_EQ(At(p, 252, 2), Le16(uint16_t(-3)));
    EXPECT_EQ(At(p, 302, 60), Text("a@b.c", 60));
    EXPECT_EQ(At(p, 519, 1), Bytes{0x02});
}

// The read direction, on fields the write test above mostly leaves out, so the two tests together
// pin down more of the record.
TEST(PatientLayout, ReadFromStoredBytes) {
    // The piece at 154 fills three neighbouring one-byte fields at once: gender, status and family
    // position. Their different values show that none is read from its neighbour's place.
    auto p = FromBytes<PatientRecord>({{31, Text("Ann", 16)},
                                       {154, {2, 3, 4}},
                                       {160, Le32(4242)},
                                       {172, Le32(900)},
                                       {260, Text("Dr.", 10)},
                                       {293, Le32(0x7FFFFFFF)}});
    EXPECT_EQ(p.firstName.str(), "Ann");
    EXPECT_EQ(p.gender, 2);
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(p.familyPosition, 4);
    EXPECT_EQ(p.addressId.get(), 4242);
    EXPECT_EQ(p.accountId.get(), 900);
    EXPECT_EQ(p.title.str(), "Dr.");
    EXPECT_EQ(p.primaryMedicalCoverageId.get(), 0x7FFFFFFF);  // unaligned at 293
}

// Text checks here compare one byte more than the text, so the terminator is covered too:
// "Springfield" has 11 letters and 12 bytes are compared.
TEST(AddressAndEmployerLayouts, FieldsAtTheirOffsets) {
    AddressRecord a{};
    a.addressId.set(9);
    a.city.set("Springfield");
    a.zip.set("123456789");
    a.homePhone.set("5551234567");
    a.secondStreet.set("Suite 4");
    EXPECT_EQ(At(a, 2, 4), Le32(9));
    EXPECT_EQ(At(a, 37, 12), Text("Springfield", 12));
    EXPECT_EQ(At(a, 115, 10), Text("123456789", 10));
    EXPECT_EQ(At(a, 130, 11), Text("5551234567", 11));
    EXPECT_EQ(At(a, 147, 31), Text("Suite 4", 31));

    EmployerRecord e{};
    e.employerId.set(31);
    e.employerName.set("Acme");
    e.phone.set("555");
    // The id starts at offset 2, and the two bytes before it stay zero because nothing sets them.
    EXPECT_EQ(At(e, 0, 6), (Bytes{0, 0, 31, 0, 0, 0}));
    EXPECT_EQ(At(e, 6, 5), Text("Acme", 5));
    EXPECT_EQ(At(e, 162, 4), Text("555", 4));
    EXPECT_EQ(At(e, 179, 1), Bytes{0});
}

// The account and the agreement are read from made-up bytes, while the plan is written and then
// inspected.
TEST(AccountAndPaymentLayouts, MoneyAndDatesAtTheirOffsets) {
    auto acct = FromBytes<AccountRecord>({{6, Le32(100)}, {18, Le32(uint32_t(-250))}, {46, Le32(73000)}, {142, {3}}});
    EXPECT_EQ(acct.currentBalance.get(), 100);
    // A balance can be negative, so the stored FF bytes at the top must come back as a sign and
    // not as a huge amount.
    EXPECT_EQ(acct.balanceOver90Days.get(), -250);
    EXPECT_EQ(acct.lastStatementDate.get(), 73000);
    EXPECT_EQ(acct.billingType, 3);

    PaymentPlanRecord plan{};
    plan.planTotal.set(50000);
    plan.amountPaid.set(1250);
    EXPECT_EQ(At(plan, 18, 4), Le32(50000));
    EXPECT_EQ(At(plan, 42, 4), Le32(1250));

    // The agreement's fields from 7 on are unaligned.
    auto agr = FromBytes<PaymentAgreementRecord>(
        {{0, {1}}, {2, Le32(900)}, {7, Le32(55)}, {11, Le32(73100)}, {15, Le32(120000)}, {27, {2}}, {28, Le16(12)}, {42, Le32(150)}});
    // The values differ from field to field, so a getter that reads a neighbour's offset fails.
    // Byte 1, between the kind and the account id, is not given a value.
    EXPECT_EQ(agr.keyKind, 1);
    EXPECT_EQ(agr.accountId.get(), 900);
    EXPECT_EQ(agr.ownerId.get(), 55);
    EXPECT_EQ(agr.agreementDate.get(), 73100);
    EXPECT_EQ(agr.amountFinanced.get(), 120000);
    EXPECT_EQ(agr.interval, 2);
    EXPECT_EQ(agr.paymentCount.get(), 12);
    EXPECT_EQ(agr.lateChargeRate.get(), 150);
}

// Offset 233 is odd, so the annual maximum can be there only if the layout adds no alignment
// padding before it.
TEST(InsuranceLayouts, FieldsAtTheirOffsets) {
    InsuranceCoverageRecord cov{};
    cov.planId.set(268);
    EXPECT_EQ(At(cov, 6, 4), Le32(268));

    InsurancePlanRecord plan{};
    plan.planName.set("Delta");
    plan.annualMaximum.set(150000);
    plan.state.set("CA");
    plan.feeScheduleNumber.set(4);
    EXPECT_EQ(At(plan, 10, 6), Text("Delta", 6));
    EXPECT_EQ(At(plan, 233, 4), Le32(150000));  // unaligned
    EXPECT_EQ(At(plan, 253, 3), Text("CA", 3));
    EXPECT_EQ(At(plan, 337, 2), Le16(4));
}

// Provider ids fill all four bytes and have no terminator, whereas the patient name has one:
// "Smith, Ann Q" is 12 characters and 13 bytes are compared.
TEST(AppointmentLayout, FieldsAtTheirOffsets) {
    AppointmentRecord ap{};
    ap.appointmentDate.set(73200);
    ap.providerId.set("HYG1");
    ap.unscheduledFlag = 1;
    ap.patientName.set("Smith, Ann Q");
    ap.patientId.set(0);
    ap.startHour = 14;
    ap.startMinute = 30;
    ap.addressId.set(61);
    ap.labCaseFlag = 1;
    ap.secondProviderId.set("DDS ");
    EXPECT_EQ(At(ap, 6, 4), Le32(73200));
    EXPECT_EQ(At(ap, 16, 4), (Bytes{'H', 'Y', 'G', '1'}));
    EXPECT_EQ(At(ap, 21, 1), Bytes{1});
    EXPECT_EQ(At(ap, 22, 13), Text("Smith, Ann Q", 13));
    // Hour and minute are separate neighbouring bytes holding plain numbers, so 14:30 is stored as
    // 0E 1E.
    EXPECT_EQ(At(ap, 153, 2), (Bytes{14, 30}));
    EXPECT_EQ(At(ap, 158, 4), Le32(61));
    EXPECT_EQ(At(ap, 165, 1), Bytes{1});
    EXPECT_EQ(At(ap, 258, 4), (Bytes{'D', 'D', 'S', ' '}));
}

// The record is checked by writing and the type by reading. Both hold the type number at offset 2
// and the patient id, when set, is part of the key taken from either.
TEST(ContinuingCareLayouts, FieldsAtTheirOffsets) {
    ContinuingCareRecord cc{};
    cc.typeNumber.set(3);
    cc.patientId.set(1001);
    cc.appointmentId.set(5);
    cc.dueDate.set(73300);
    cc.priorTreatmentDate.set(73000);
    cc.statusNumber = 2;
    EXPECT_EQ(At(cc, 2, 2), Le16(3));
    EXPECT_EQ(At(cc, 4, 4), Le32(1001));
    EXPECT_EQ(At(cc, 12, 4), Le32(5));
    EXPECT_EQ(At(cc, 22, 4), Le32(73300));
    EXPECT_EQ(At(cc, 28, 4), Le32(73000));
    EXPECT_EQ(At(cc, 46, 1), Bytes{2});

    // From offset 8 on the pieces join without gaps: 8 + 13 = 21, 21 + 31 = 52, and then widths of
    // 2, 4, 2, 4, 2, 8, 2 and 4 lead to 80. A field of the wrong width therefore shifts all those
    // after it.
    auto type = FromBytes<ContinuingCareTypeRecord>({{2, Le16(3)},
                                                     {8, Text("RECALL", 13)},
                                                     {21, Text("Six-month recall", 31)},
                                                     {52, Le16(0x30)},
                                                     {54, Le32(11)},
                                                     {58, Le16(12)},
                                                     {60, Le32(13)},
                                                     {64, Le16(14)},
                                                     {66, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                     {74, Le16(15)},
                                                     {76, Le32(16)}});
    EXPECT_EQ(type.typeNumber.get(), 3);
    EXPECT_EQ(type.typeName.str(), "RECALL");
    EXPECT_EQ(type.typeDescription.str(), "Six-month recall");
    // The stored 0x30 is exactly the two flags 0x10 and 0x20 together.
    EXPECT_EQ(type.overrideFlags.get(), kCareOverride10 | kCareOverride20);
    EXPECT_EQ(type.practiceSettingA.get(), 11);
    EXPECT_EQ(type.overrideSetting10.get(), 12);
    EXPECT_EQ(type.overrideSetting20A.get(), 13);
    EXPECT_EQ(type.overrideSetting20B.get(), 14);
    // The last of the eight bytes, at 66 + 7 = 73, directly before the next setting at 74.
    EXPECT_EQ(type.overrideSettings40.bytes[7], 8);
    EXPECT_EQ(type.overrideSetting80.get(), 15);
    EXPECT_EQ(type.practiceSettingB.get(), 16);
}

// Ledger amounts are signed: -5000 must survive the round through unsigned bytes. The one-byte
// fields at 73, 106 and 123 get different or widely spaced values, so a shift in the long record
// between them is noticed.
TEST(LedgerAndProcedureLayouts, FieldsAtTheirOffsets) {
    auto entry = FromBytes<LedgerRecord>({{16, Le32(73050)}, {20, Le32(1110)}, {32, {1}}, {40, Le32(uint32_t(-5000))}, {73, {3}}, {106, {1}}, {123, {5}}});
    EXPECT_EQ(entry.entryDate.get(), 73050);
    EXPECT_EQ(entry.procedureNumber.get(), 1110);
    EXPECT_EQ(entry.transactionType, 1);
    EXPECT_EQ(entry.amount.get(), -5000);
    EXPECT_EQ(entry.firstLabFeeKind, 3);
    EXPECT_EQ(entry.agreementFlags, 1);
    EXPECT_EQ(entry.secondLabFeeKind, 5);

    ProcedureCodeRecord code{};
    code.procedureCode.set("D1110");
    code.procedureNumber.set(1110);
    code.categoryNumber.set(999);
    code.multiCodeFlag = 1;
    code.description.set("Prophylaxis - adult");
    code.hiddenFlag = 1;
    // All ten bytes from the start are compared, so what follows the five-character code must be
    // zero, not merely terminated.
    EXPECT_EQ(At(code, 0, 10), Text("D1110", 10));
    EXPECT_EQ(At(code, 50, 4), Le32(1110));
    EXPECT_EQ(At(code, 54, 2), Le16(999));
    EXPECT_EQ(At(code, 56, 1), Bytes{1});
    EXPECT_EQ(At(code, 90, 20), Text("Prophylaxis - adult", 20));
    EXPECT_EQ(At(code, 275, 1), Bytes{1});
}

// Both record types start with the kind byte and then a four-byte id, which is what lets one index
// hold them together. Behind that their fields differ, so the kind has to be known before the rest
// is read.
TEST(ProviderLayouts, ProviderAndPracticeRecordsShareTheFile) {
    ProviderRecord prov{};
    prov.kind = kProviderKindProvider;
    prov.providerId.set("DR", ' ');
    prov.listItemValue = 7;
    prov.lastName.set("Jones");
    prov.firstName.set("Pat");
    prov.title.set("DDS");
    prov.inactiveFlag = 1;
    // "DR" is padded with spaces to match the key builder's default; zero padding would give other
    // key bytes. The list value follows at offset 5, straight after the id.
    EXPECT_EQ(At(prov, 0, 6), (Bytes{1, 'D', 'R', ' ', ' ', 7}));
    EXPECT_EQ(At(prov, 8, 6), Text("Jones", 6));
    EXPECT_EQ(At(prov, 29, 4), Text("Pat", 4));
    EXPECT_EQ(At(prov, 47, 4), Text("DDS", 4));
    EXPECT_EQ(At(prov, 419, 1), Bytes{1});

    PracticeRecord practice{};
    practice.kind = kProviderKindPractice;
    practice.providerId.set(kPracticeProviderId);
    // Longer than the field on purpose. The name occupies offsets 8 to 67, so 59 characters are
    // kept, byte 67 is the terminator and the street begins unharmed at 68.
    std::string longName(70, 'P');
    practice.practiceName.set(longName);
    practice.street.set("1 Main St");
    practice.phoneExtension.set("12345");
    practice.zip.set("90210");
    practice.secondStreet.set("Floor 2");
    EXPECT_EQ(At(practice, 0, 5), (Bytes{0, '-', 'P', 'R', '-'}));
    EXPECT_EQ(practice.practiceName.str(), std::string(59, 'P'));
    EXPECT_EQ(At(practice, 67, 1), Bytes{0});
    EXPECT_EQ(At(practice, 68, 10), Text("1 Main St", 10));
    // The extension keeps four of its five digits, because the fifth byte is needed for the
    // terminator.
    EXPECT_EQ(At(practice, 149, 5), Text("1234", 5));
    EXPECT_EQ(At(practice, 281, 6), Text("90210", 6));
    EXPECT_EQ(At(practice, 313, 8), Text("Floor 2", 8));
}

// Short records grouped in one test, with stored bytes read back for notes and definitions and
// written fields inspected for the others.
TEST(SmallLayouts, NotesPrescriptionsFeesZipsDefinitions) {
    // Kind and two ids fill offsets 0 to 8. The text begins at 10, not 9, and byte 9 is left zero.
    auto note = FromBytes<NoteFixedPart>({{0, {kCareNote}}, {1, Le32(1001)}, {5, Le32(3)}, {10, Text("Call first", 11)}});
    EXPECT_EQ(note.kind, kCareNote);
    EXPECT_EQ(note.ownerId.get(), 1001);  // unaligned at 1
    EXPECT_EQ(note.secondId.get(), 3);
    EXPECT_EQ(note.textStart.str(), "Call first");

    PrescriptionGivenRecord given{};
    given.prescriptionId.set(17);
    given.givenDate.set(73010);
    EXPECT_EQ(At(given, 6, 4), Le32(17));
    EXPECT_EQ(At(given, 14, 4), Le32(73010));

    PrescriptionRecord rx{};
    rx.prescriptionId.set(17);
    rx.setUpDate.set(72000);
    rx.drugName.set("Amoxicillin");
    rx.description.set("500 mg");
    EXPECT_EQ(At(rx, 2, 4), Le32(17));
    EXPECT_EQ(At(rx, 8, 4), Le32(72000));
    EXPECT_EQ(At(rx, 12, 12), Text("Amoxicillin", 12));
    EXPECT_EQ(At(rx, 62, 7), Text("500 mg", 7));

    FeeScheduleRecord fee{};
    fee.feeScheduleNumber.set(12);
    fee.feeScheduleName.set("STANDARD");  // 7 characters kept
    EXPECT_EQ(At(fee, 6, 2), Le16(12));
    // Eight bytes are compared: seven letters and the terminator that replaced the D.
    EXPECT_EQ(At(fee, 8, 8), Text("STANDAR", 8));

    ZipCodeRecord zip{};
    zip.zip.set("90210");
    zip.city.set("Beverly Hills");
    zip.state.set("CA");
    EXPECT_EQ(At(zip, 2, 6), Text("90210", 6));
    EXPECT_EQ(At(zip, 17, 14), Text("Beverly Hills", 14));
    EXPECT_EQ(At(zip, 43, 3), Text("CA", 3));

    // The first byte holds the definition type and the second the number. The name starts at 3 in
    // this record but at 2 in the alert and category records below, so the three layouts can't
    // stand in for one another.
    auto status = FromBytes<CareStatusDefinitionRecord>({{0, {12, 4}}, {3, Text("DUE", 7)}, {13, Text("Due for recall", 26)}});
    EXPECT_EQ(status.statusNumber, 4);
    EXPECT_EQ(status.name.str(), "DUE");
    EXPECT_EQ(status.description.str(), "Due for recall");
    auto alert = FromBytes<MedicalAlertDefinitionRecord>({{0, {2, 64}}, {2, Text("Latex allergy", 14)}});
    EXPECT_EQ(alert.alertNumber, 64);
    EXPECT_EQ(alert.name.str(), "Latex allergy");
    auto category = FromBytes<ProcedureCategoryDefinitionRecord>({{0, {16, 9}}, {2, Text("Hygiene", 8)}});
    EXPECT_EQ(category.categoryNumber, 9);
    EXPECT_EQ(category.name.str(), "Hygiene");
}

// Source and link are written first, and then a link is read back to test the date's position from
// the other side.
TEST(ReferralLayouts, SourceAndLinkWithTheUnalignedDate) {
    ReferralSourceRecord src{};
    src.kind = kReferralSourceOther;
    src.sourceId.set(207);
    src.lastName.set("Brown");
    src.salutation.set("Dear Dr. Brown");
    src.title.set("MD");
    src.patientOrAddressId.set(49);
    src.emailAddress.set("b@x.org");
    src.nonPersonFlag = 1;
    EXPECT_EQ(At(src, 0, 1), Bytes{1});
    EXPECT_EQ(At(src, 2, 4), Le32(207));
    EXPECT_EQ(At(src, 6, 6), Text("Brown", 6));
    EXPECT_EQ(At(src, 77, 15), Text("Dear Dr. Brown", 15));
    EXPECT_EQ(At(src, 109, 3), Text("MD", 3));
    EXPECT_EQ(At(src, 130, 4), Le32(49));
    EXPECT_EQ(At(src, 176, 8), Text("b@x.org", 8));
    EXPECT_EQ(At(src, 270, 1), Bytes{1});

    ReferralLinkRecord link{};
    link.sourceId.set(207);
    link.patientId.set(1001);
    link.direction = kReferredTo;
    // The four bytes differ, A2 1D 01 00 in storage order, so a reversed or shifted date can't
    // match by chance.
    link.referralDate.set(0x00011DA2);
    EXPECT_EQ(At(link, 6, 4), Le32(207));
    EXPECT_EQ(At(link, 10, 4), Le32(1001));
    EXPECT_EQ(At(link, 14, 1), Bytes{1});
    EXPECT_EQ(At(link, 15, 4), Le32(0x00011DA2));

    // The date covers offsets 15 to 18 and 0x55 sits right behind it. If padding moved the field
    // to 16, it would read 0x55FFFFFF instead of -1.
    auto stored = FromBytes<ReferralLinkRecord>({{15, Le32(uint32_t(-1))}, {19, {0x55}}});
    EXPECT_EQ(stored.referralDate.get(), -1);
}

// The criteria block begins at offset 174, so its checks are written as 174 plus the offset inside
// the block. A wrong header size makes all of them fail, while a wrong field in the block affects
// those from that field on.
TEST(LetterDefinitionLayout, HeaderAndCriteriaAtStoredOffsets) {
    LetterDefinition def{};
    def.letterId.set(4711);
    def.category.set(kCategoryCollection);
    def.savedDate.set(73400);
    // The letter name is stored twice, in the header and in the criteria, and setting one does not
    // set the other.
    def.headerLetterName.set("Past due");
    def.criteria.letterName.set("Past due");
    def.criteria.dataFileName.set("PASTDUE.TXT");
    // One element is enough to show where the array lies and how wide its elements are: the year
    // is a two-byte value at 70.
    def.criteria.birthdayRange[kBirthdayToYear].set(1990);
    def.criteria.consentDateRange.to.set(73000);
    def.criteria.balanceRange.from.set(-100);
    def.criteria.zipRange.to.set("99999");
    // Note searches are 25 bytes apart, and the operator is the first byte of each. Slot 1
    // therefore starts at 590 + 25, and the text of slot 2 at 590 + 2 * 25 + 1 = 590 + 51.
    def.criteria.noteSearch[1].logicOperator = kNoteOperatorOr;
    def.criteria.noteSearch[2].text.set("implant");
    // Provider ids are four bytes each, so the one at position 9 lies 9 * 4 = 36 bytes in.
    def.criteria.providers[9].set("DR");
    // Bit 0 is the lowest bit of the mask's first byte, which is why 1 is expected at 719.
    def.criteria.medicalAlertMask.set(0);
    def.criteria.privacyMode = 2;
    def.criteria.ccFirstType.set(3);
    // The second type is found at 876 as a four-byte number, so the first begins at 872.
    def.criteria.ccTypes[1].set(7);
    def.criteria.missedAppointmentFlags.set(16);
    def.criteria.feeSchedules[0].set(2);
    // The largest value of an unsigned two-byte field; a signed one would read it back as -1.
    def.criteria.remainingPaymentsRange.to.set(65535);
    def.criteria.multipleReferralsPerLetter = 1;

    EXPECT_EQ(At(def, 2, 4), Le32(4711));
    // This also fixes the number behind kCategoryCollection, since definitions already stored
    // contain 13.
    EXPECT_EQ(At(def, 8, 2), Le16(13));
    EXPECT_EQ(At(def, 10, 4), Le32(73400));
    EXPECT_EQ(At(def, 94, 9), Text("Past due", 9));
    EXPECT_EQ(At(def, 174 + 1, 9), Text("Past due", 9));
    EXPECT_EQ(At(def, 174 + 33, 12), Text("PASTDUE.TXT", 12));
    EXPECT_EQ(At(def, 174 + 70, 2), Le16(1990));
    EXPECT_EQ(At(def, 174 + 76, 4), Le32(73000));
    EXPECT_EQ(At(def, 174 + 128, 4), Le32(uint32_t(-100)));
    EXPECT_EQ(At(def, 174 + 566, 6), Text("99999", 6));
    EXPECT_EQ(At(def, 174 + 590 + 25, 1), Bytes{2});
    EXPECT_EQ(At(def, 174 + 590 + 51, 8), Text("implant", 8));
    EXPECT_EQ(At(def, 174 + 665 + 36, 4), (Bytes{'D', 'R', 0, 0}));
    EXPECT_EQ(At(def, 174 + 719, 1), Bytes{1});
    EXPECT_EQ(At(def, 174 + 728, 1), Bytes{2});
    EXPECT_EQ(At(def, 174 + 822, 2), Le16(3));
    EXPECT_EQ(At(def, 174 + 876, 4), Le32(7));
    EXPECT_EQ(At(def, 174 + 973, 2), Le16(16));  // unaligned
    EXPECT_EQ(At(def, 174 + 1026, 4), Le32(2));
    EXPECT_EQ(At(def, 174 + 1133, 2), Le16(65535));
    EXPECT_EQ(At(def, 174 + 1148, 1), Bytes{1});
}

// Covers criteria fields the write test does not touch. Several are at odd offsets, counted from
// the record's start or the block's, so they can only be read byte by byte.
TEST(LetterDefinitionLayout, ReadFromStoredBytes) {
    auto def = FromBytes<LetterDefinition>({{174 + 46, Text("PAST.DOT", 13)},
                                            {174 + 797, {4}},
                                            {174 + 940, {0x13}},
                                            {174 + 1015, Le32(72000)},
                                            {174 + 1139, Le32(71000)},
                                            {174 + 1147, {1}}});
    EXPECT_EQ(def.criteria.templateName.str(), "PAST.DOT");
    EXPECT_EQ(def.criteria.appointmentSearchKind, 4);
    EXPECT_EQ(def.criteria.referredByFlags, 0x13);
    EXPECT_EQ(def.criteria.statementDateRange.from.get(), 72000);
    EXPECT_EQ(def.criteria.referredByDateRange.from.get(), 71000);
    EXPECT_EQ(def.criteria.skipNonPersons, 1);
}

// The whole record is compared, unlike the other layout tests, so a stray value in a byte nobody
// set also fails.
TEST(JournalEntryLayout, EntryAsTheBatchWritesIt) {
    JournalEntryRecord entry{};
    entry.entryDate.set(73400);
    // Milliseconds since midnight: 13:05:09 is 47109 seconds, stored as 47109000, which fits in 32
    // bits.
    entry.timeOfDay.set(((13 * 60 + 5) * 60 + 9) * 1000);
    entry.patientId.set(1001);
    entry.providerId.set("DR1 ");
    entry.entryType.set("Letter");
    entry.entryFlag = 1;
    entry.referralSourceId.set(207);

    // Starts as zeros and receives the pieces at fixed offsets. What the entry leaves unset must
    // therefore be zero as well.
    uint8_t expected[163] = {};
    std::memcpy(expected + 10, Le32(73400).data(), 4);
    std::memcpy(expected + 14, Le32(((13 * 60 + 5) * 60 + 9) * 1000).data(), 4);
    std::memcpy(expected + 18, Le32(1001).data(), 4);
    std::memcpy(expected + 22, "DR1 ", 4);
    // Seven bytes are copied to include the terminator, while the provider id above is copied
    // without one.
    std::memcpy(expected + 46, "Letter", 7);
    expected[136] = 1;
    std::memcpy(expected + 139, Le32(207).data(), 4);
    EXPECT_EQ(std::memcmp(&entry, expected, sizeof expected), 0);
}

}  // namespace
