// Loading fixtures into a practice database and dumping them back: the records land byte for byte,
// a dump loads back unchanged, a refused fixture writes nothing, and identifiers the database gives
// are kept where a fixture names them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/records.h"
#include "fixture_database.h"
#include "fixture_dump.h"
#include "fixture_loader.h"
#include "letters/letter_definition_record.h"
#include "test_support/practice_fixture.h"
#include "tlv32.h"
#include "tlvdb32.h"

namespace fixture {
namespace {

using testsupport::FixtureResult;
using testsupport::MakePracticeFromFixture;
using testsupport::ScratchFolder;

/* The whole database as a fixture, read in a session of its own. */
std::string DumpAll(DumpCounts *countsOut = nullptr) {
    const TDB_HANDLE session = TDB_StartSession(1);
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_NE(session, 0u);
    std::string text, error;
    DumpCounts counts;
    // The dump arrives in pieces, in order, so they are joined before anything is compared.
    EXPECT_TRUE(DumpFixture(session, [&](std::string_view piece) { text.append(piece); }, counts, error)) << error;
    TDB_EndSession(session);
    if (countsOut) *countsOut = counts;
    return text;
}

// Reads one record straight from the database, past the loader and the dump, so a fault shared by
// those two cannot hide. The record's type gives the size of the read and so must fit the file.
// False when no record has the key.
template <typename Record>
bool ReadByKey(int16_t fileNumber, int16_t index, const RecordKey &key, Record &record) {
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
    const bool found = TDB_FindRecEx(file, index, key.data(), key.size(), &record, int32_t(sizeof record)) != 0;
    TDB_CloseFile(file);
    TDB_EndSession(session);
    return found;
}

// Fifteen records touching many record types, with values picked for the conversions: letters
// beyond ASCII, amounts written as number and as text, a leap day, single array elements and
// dotted names. The tests below count on these numbers, so a change here changes them too.
const char kPractice[] = R"({
  "zipCode": [{"zip": "62704", "city": "Springfield", "state": "IL"}],
  "address": [{"addressId": 7, "street": "12 Elm St", "secondStreet": "Apt 2", "city": "Springfield",
               "state": "IL", "zip": "62704", "homePhone": "2175550100"}],
  "patient": [
    {"patientId": 1001, "guarantorId": 1001, "accountId": 1001, "lastName": "Pe\u00f1a", "firstName": "Ana",
     "middleInitial": "J", "addressId": 7, "birthDate": "1980-04-02", "status": 1, "gender": 2,
     "guarantorFlag": 1, "firstProviderId": "DR", "medicalAlertBits": [5], "privacyFlags": 2,
     "feeScheduleNumber": -1},
    {"patientId": 1002, "guarantorId": 1001, "accountId": 1001, "lastName": "Pe\u00f1a", "firstName": "Luis"}],
  "account": [{"accountId": 1001, "currentBalance": 12.50, "balanceOver90Days": "-3.05",
               "lastPaymentDate": "2024-02-29", "billingType": 3}],
  "provider": [{"providerId": "DR", "lastName": "Jones", "firstName": "Mary", "title": "DDS"}],
  "practice": [{"providerId": "-PR-", "practiceName": "Maple Grove Dental", "phone": "2175550199"}],
  "medicalAlertDefinition": [{"alertNumber": 1, "name": "Penicillin allergy"}],
  "careStatusDefinition": [{"statusNumber": 2, "name": "LTR1", "description": "First letter sent"}],
  "paymentAgreement": [{"accountId": 1001, "ownerId": 900001, "amountFinanced": 1200.00, "interval": 2}],
  "ledger": [{"kind": 90, "ownerId": 900001, "entryDate": "2024-03-01", "transactionType": 1,
              "amount": -100.00, "agreementFlags": 1}],
  "note": [{"kind": 3, "ownerId": 1001, "text": "Prefers mornings.\nAnxious \u2014 offer music."},
           {"kind": 9, "ownerId": 1001, "secondId": 1, "text": "x"}],
  "letterDefinition": [
    {"category": 8, "criteria.letterName": "Birthday Card", "criteria.dataFileName": "bday.out",
     "criteria.birthdayRange": [6, 6], "criteria.birthdayFlags": 1, "criteria.statusFlags": 7,
     "criteria.dataFieldsA": [15, 0, 3, 31], "criteria.noteSearch[1].logicOperator": 2,
     "criteria.noteSearch[1].text": "crown", "criteria.cityRange": ["<ALL>", "<ALL>"],
     "criteria.agreementBalanceRange": [0, 655.35]}],
  "journalEntry": [{"patientId": 1001, "providerId": "DR  ", "entryType": "Letter", "entryFlag": 1}]
})";

TEST(FixtureLoad, RecordsLandByteForByte) {
    ScratchFolder folder;
    const FixtureResult made = MakePracticeFromFixture(folder.path(), kPractice);
    ASSERT_TRUE(made.ok) << made.message;
    // One for each object in the lists above; patient and note have two.
    EXPECT_EQ(made.recordsWritten, 15);

    PatientRecord patient{};
    ASSERT_TRUE(ReadByKey(kPatientFile, kPatientIdIndex, IdKey(1001), patient));
    EXPECT_EQ(patient.lastName.str(), "Pe\xF1" "a");
    EXPECT_EQ(patient.birthDate.get(), TLV_DateIn(1980, 4, 2));
    EXPECT_EQ(patient.firstProviderId.str(), "DR");
    EXPECT_EQ(patient.medicalAlertBits.bytes[0], 5);
    EXPECT_EQ(patient.feeScheduleNumber.get(), -1);
    EXPECT_EQ(patient.socialSecurityNumber.bytes[0], 0);  // not named: zero

    AccountRecord account{};
    ASSERT_TRUE(ReadByKey(kAccountFile, kAccountIdIndex, IdKey(1001), account));
    // Amounts are stored in hundredths: 12.50 becomes 1250, and "-3.05", given as text, becomes
    // -305.
    EXPECT_EQ(account.currentBalance.get(), 1250);
    EXPECT_EQ(account.balanceOver90Days.get(), -305);

    // Type marks the fixture does not name: the provider kind, the agreement's key byte, blanks.
    ProviderRecord provider{};
    // The kind is part of the key, so finding the record already proves that the loader filled it
    // in.
    ASSERT_TRUE(ReadByKey(kProviderFile, kProviderIndex, ProviderKey(kProviderKindProvider, "DR"), provider));
    // The raw bytes are compared to see the blanks that pad "DR" to four places.
    EXPECT_EQ(std::string(provider.providerId.bytes, 4), "DR  ");
    PracticeRecord practice{};
    // Practice and provider records share a file and an index; only the key tells them apart.
    ASSERT_TRUE(ReadByKey(kProviderFile, kProviderIndex, PracticeKey(), practice));
    EXPECT_EQ(practice.practiceName.str(), "Maple Grove Dental");
    PaymentAgreementRecord agreement{};
    // The 1 in this key is the byte the fixture leaves out; with a zero there the search would
    // fail.
    ASSERT_TRUE(ReadByKey(kPaymentAgreementFile, kPaymentAgreementIndex, KindIdKey(1, 1001), agreement));
    EXPECT_EQ(agreement.amountFinanced.get(), 120000);
    MedicalAlertDefinitionRecord alert{};
    ASSERT_TRUE(ReadByKey(kPracticeDefinitionFile, kPracticeDefinitionIndex, PracticeDefinitionKey(kMedicalAlertDefinition, 1), alert));
    EXPECT_EQ(alert.name.str(), "Penicillin allergy");

    LetterDefinition letter{};
    ASSERT_TRUE(ReadByKey(kLetterDefinitionFile, kLetterIdIndex, IdKey(1), letter));  // the database's first identifier
    EXPECT_EQ(letter.category.get(), kCategoryBirthday);
    EXPECT_EQ(letter.criteria.letterName.str(), "Birthday Card");
    EXPECT_EQ(letter.criteria.noteSearch[1].text.str(), "crown");
    // 655.35 becomes 65535, which a signed 16-bit reading would turn into -1.
    EXPECT_EQ(letter.criteria.agreementBalanceRange.to.get(), 65535);
    // The fixture gives 31 for byte 3, which sets bits 0 to 4, so this asks for the highest bit
    // set there.
    EXPECT_TRUE(IsFieldSelected(letter.criteria, 34));  // "HPhone": bit 4 of selection byte 3
}

// Compares two dumps instead of a dump with the fixture, because the dump has its own form: an
// amount given as "-3.05" comes back as a plain number. Loading the first dump and dumping again
// must give the same text.
TEST(FixtureLoad, ADumpLoadsBackUnchanged) {
    std::string first;
    {
        ScratchFolder folder;
        ASSERT_TRUE(MakePracticeFromFixture(folder.path(), kPractice).ok);
        DumpCounts counts;
        first = DumpAll(&counts);
        EXPECT_EQ(counts.records, 15);
        // Zero here means the dump is complete; otherwise equal dumps could both lack the same
        // record.
        EXPECT_EQ(counts.notCarried, 0);
    }
    // The dump's own form: one record a line, fields in offset order, unnamed and blank ones left out.
    EXPECT_NE(first.find("\n{\"accountId\": 1001, \"currentBalance\": 12.50, \"balanceOver90Days\": -3.05, "
                         "\"lastPaymentDate\": \"2024-02-29\", \"billingType\": 3}\n"),
              std::string::npos)
        << first;
    // The text must leave as UTF-8, with the long dash as three bytes and the line end as an
    // escape.
    EXPECT_NE(first.find("\"text\": \"Prefers mornings.\\nAnxious \xE2\x80\x94 offer music.\"}"), std::string::npos);
    // The other kinds in this fixture are 90, 3 and 9, so a match could only come from a mark that
    // should be left out.
    EXPECT_EQ(first.find("\"kind\": 1,"), std::string::npos) << "the provider kind is the type's own";

    ScratchFolder again;
    // The library is now open on the second folder, so the DumpAll below reads the reloaded
    // practice.
    const FixtureResult reloaded = MakePracticeFromFixture(again.path(), first);
    ASSERT_TRUE(reloaded.ok) << reloaded.message;
    EXPECT_EQ(DumpAll(), first);
}

// A fixture can set only bytes that have a field name. A record with another byte set would come
// back changed, so the dump must report it and not drop it silently.
TEST(FixtureLoad, ADumpCountsRecordsItCannotCarry) {
    ScratchFolder folder;
    // An empty object makes a practice without records, so the counts below are about the one
    // record added here.
    ASSERT_TRUE(MakePracticeFromFixture(folder.path(), "{}").ok);
    PatientRecord patient{};
    patient.patientId.set(5);
    patient.reserved0[1] = 0x42;  // a byte no field names
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, kPatientFile);
    // Added through the database library, since no fixture could describe this record.
    ASSERT_NE(TDB_AddRecEx(file, &patient, int32_t(sizeof patient)), 0);
    TDB_CloseFile(file);
    TDB_EndSession(session);
    DumpCounts counts;
    DumpAll(&counts);
    EXPECT_EQ(counts.records, 1);
    // The same record appears in both counts: records is 1 as well.
    EXPECT_EQ(counts.notCarried, 1);
}

// A case may give fewer than three parts; the rest are null and skipped.
struct Refused {
    const char *fixture;
    const char *expected[3];  // every part must appear in the message
};

TEST(FixtureLoad, ARefusedFixtureNamesTheProblemAndWritesNothing) {
    // Several cases put a good record before the bad one, so they also show that nothing of the
    // good one stays. Positions in lists count from 0: status 300, too large for eight bits, is in
    // patient[1]. Faults of form name line and column, faults of a value name record and field. In
    // the case with two lines the indent inside the raw text counts: reindenting it would move the
    // bracket away from column 25.
    const Refused cases[] = {
        {R"({"patient": [{"patientId": 1}], "patients": [{}]})", {"line 1, column 33", "unknown record type \"patients\""}},
        {R"({"patient": [{"patientId": 1}, {"lastNme": "x"}]})", {"patient[1].lastNme", "unknown field"}},
        {R"({"address": [{"addressId": 1}], "patient": [{"lastName": "Abcdefghijklmnopqrstuvwxyz"}]})",
         {"patient[0].lastName", "26 characters is longer than the field (at most 20)"}},
        {R"({"patient": [{"status": 1}, {"status": 300}]})", {"patient[1].status", "300 is out of range for uint8"}},
        {R"({"patient": [{"birthDate": "2023-02-29"}]})", {"patient[0].birthDate", "\"2023-02-29\" is no day"}},
        {R"({"account": [{"accountId": 1, "currentBalance": "1.2.3"}]})",
         {"account[0].currentBalance", "\"1.2.3\" is not an amount"}},
        {R"({"letterDefinition": [{"criteria.providers": ["DR", "DRSMITH"]}]})",
         {"letterDefinition[0].criteria.providers[1]", "longer than the field"}},
        {R"({"provider": [{"providerId": "DR", "kind": 0}]})", {"provider[0].kind", "every provider record has 1"}},
        {R"({"note": [{"kind": 3, "textStart": "a", "text": "b"}]})", {"note[0].text", "either text or textStart"}},
        {R"({"letterDefinition": [{"letterId": -1}]})", {"letterDefinition[0].letterId", "0 (the database's next one)"}},
        {R"({"patient": [{"patientId": 1}],
             "account": {"accountId": 1}})", {"line 2, column 25", "array"}},
        // Refused by the database itself (a unique key), after the first record was added: the batch
        // is rolled back.
        {R"({"patient": [{"patientId": 1}], "note": [{"kind": 3, "ownerId": 1}, {"kind": 3, "ownerId": 1}]})",
         {"note[1]", "could not be added", "database error 2"}},
    };
    for (const Refused &c : cases) {
        // A new practice for each case, so the empty dump at the end speaks for this fixture
        // alone.
        ScratchFolder folder;
        const FixtureResult made = MakePracticeFromFixture(folder.path(), c.fixture);
        EXPECT_FALSE(made.ok) << c.fixture;
        EXPECT_EQ(made.recordsWritten, 0);
        for (const char *part : c.expected)
            if (part) {
                EXPECT_NE(made.message.find(part), std::string::npos) << c.fixture << "\n -> " << made.message;
            }
        // An empty practice dumps as just the two braces; this looks at the database itself and
        // not only at the count the loader reports.
        EXPECT_EQ(DumpAll(), "{\n}\n") << c.fixture;
    }
}

// The fixture names 4 for one definition and nothing for the other. The unnamed one gets 1, the
// named one keeps 4, and the next one added gets 5. The journal entry named 2 shows the same for a
// second file.
TEST(FixtureLoad, IdentifiersTheDatabaseGivesAreKeptWhereNamedAndNeverReused) {
    ScratchFolder folder;
    const FixtureResult made = MakePracticeFromFixture(
        folder.path(), R"({"letterDefinition": [{"letterId": 4, "criteria.letterName": "Four"},
                                                {"criteria.letterName": "Any"}],
                           "journalEntry": [{"entryId": 2, "patientId": 9}]})");
    ASSERT_TRUE(made.ok) << made.message;
    LetterDefinition letter{};
    ASSERT_TRUE(ReadByKey(kLetterDefinitionFile, kLetterIdIndex, IdKey(4), letter));
    EXPECT_EQ(letter.criteria.letterName.str(), "Four");
    // "Any" stands second in the fixture but still gets the first identifier, so the order in the
    // text does not decide.
    ASSERT_TRUE(ReadByKey(kLetterDefinitionFile, kLetterIdIndex, IdKey(1), letter));
    EXPECT_EQ(letter.criteria.letterName.str(), "Any");
    // Reaching 4 must not leave filler records behind on the way.
    EXPECT_FALSE(ReadByKey(kLetterDefinitionFile, kLetterIdIndex, IdKey(2), letter));  // passed over, not kept
    JournalEntryRecord entry{};
    ASSERT_TRUE(ReadByKey(kJournalFile, kJournalIdIndex, IdKey(2), entry));
    EXPECT_EQ(entry.patientId.get(), 9);

    // The program's next definition gets an identifier after every one the fixture named.
    const TDB_HANDLE session = TDB_StartSession(1);
    const TDB_HANDLE file = TDB_OpenFile(session, kLetterDefinitionFile);
    LetterDefinition added{};
    // The identifier is left zero for the database to give, and it is read back from this same
    // record after the add.
    ASSERT_NE(TDB_AddRecEx(file, &added, int32_t(sizeof added)), 0);
    EXPECT_EQ(added.letterId.get(), 5);
    TDB_CloseFile(file);
    TDB_EndSession(session);

    // A second fixture naming an identifier already taken is refused whole.
    std::string error;
    // LoadFixture is called directly, as it loads into the practice already open;
    // MakePracticeFromFixture would create a database first.
    EXPECT_FALSE(LoadFixture(R"({"patient": [{"patientId": 77}], "letterDefinition": [{"letterId": 4}]})", error));
    EXPECT_NE(error.find("letterDefinition[0]"), std::string::npos) << error;
    PatientRecord patient{};
    // Patient 77 was valid and stood before the refused definition, so its absence shows that the
    // whole load was undone or never begun.
    EXPECT_FALSE(ReadByKey(kPatientFile, kPatientIdIndex, IdKey(77), patient));
}

}  // namespace
}  // namespace fixture
