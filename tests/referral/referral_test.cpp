// The referral criteria: which source FindReferral finds in each direction, the referred-by and
// referred-to tests, the referring patient's privacy request and the names a patient source
// takes from its patient.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access_layer.h"
#include "query/query_state.h"
#include "query/referral_criteria.h"
#include "test_support/letter_run.h"

namespace {

using testsupport::QueryPractice;

// Patient 1: referred by Dr Able (10) and, later, the non-person Zed Clinic (11); referred to
// Dr Young (20). Patient 2: referred by two patients, the newer (12, patient 9) asking for no
// correspondence. Patient 3: referred by "123 Clinic" (14) only.
constexpr char kPractice[] = R"({
  "patient": [
    {"patientId": 1, "lastName": "Adams", "firstName": "Amy", "status": 1, "referredByIndicator": 1, "referredToIndicator": 1},
    {"patientId": 2, "lastName": "Baker", "firstName": "Ben", "status": 1},
    {"patientId": 3, "lastName": "Clark", "firstName": "Cid", "status": 1},
    {"patientId": 8, "lastName": "Eight", "firstName": "Ed", "middleInitial": "E", "salutation": "Dear Ed",
     "title": "Mr.", "emailAddress": "ed@example.com", "status": 1},
    {"patientId": 9, "lastName": "Nine", "firstName": "Nia", "status": 1, "privacyFlags": 2}
  ],
  "referralSource": [
    {"sourceId": 10, "kind": 1, "lastName": "Dr Able"},
    {"sourceId": 11, "kind": 1, "lastName": "Zed Clinic", "nonPersonFlag": 1},
    {"sourceId": 12, "kind": 0, "lastName": "Nine", "patientOrAddressId": 9},
    {"sourceId": 13, "kind": 0, "lastName": "Stale", "firstName": "Old", "patientOrAddressId": 8},
    {"sourceId": 14, "kind": 1, "lastName": "123 Clinic"},
    {"sourceId": 20, "kind": 1, "lastName": "Dr Young"}
  ],
  "referralLink": [
    {"sourceId": 10, "patientId": 1, "direction": 0, "referralDate": "2025-01-01"},
    {"sourceId": 11, "patientId": 1, "direction": 0, "referralDate": "2025-06-01"},
    {"sourceId": 20, "patientId": 1, "direction": 1, "referralDate": "2025-03-01"},
    {"sourceId": 13, "patientId": 2, "direction": 0, "referralDate": "2025-01-01"},
    {"sourceId": 12, "patientId": 2, "direction": 0, "referralDate": "2025-02-01"},
    {"sourceId": 14, "patientId": 3, "direction": 0, "referralDate": "2025-04-01"}
  ]
})";

// Only the identifier is filled in. The name, status and indicators of the practice's row stay
// empty, so a test that passes this record gives the search nothing but patientId to go by.
PatientRecord Patient(int32_t id) {
    PatientRecord patient{};
    patient.patientId.set(id);
    return patient;
}

// The flag bytes as the tests here use them: 0x20 searches doctors and other sources, 0x10
// patients; 1 and 2 switch on the lower and upper name bound, 4 and 8 the lower and upper date
// bound. A bound whose bit is off is ignored.
struct FindCase {
    const char *name;
    int32_t patient;
    uint8_t direction;
    uint8_t referredByFlags;
    uint8_t referredToFlags;
    uint8_t skipNonPersons;
    const char *byFrom;
    const char *byTo;
    // Copied into both date ranges, so the direction searched decides which flag byte has to
    // switch it on.
    int32_t dateTo;  // day number of the date upper bound, 0 none
    int32_t found;   // source found, 0 none
    int16_t reason;  // privacySkipReason afterwards
};

TEST(FindReferral, QualificationPerDirectionAndCriteria) {
    RunContext run;
    // Lies between patient 1's referred-by links of 1 January and 1 June, so as an upper bound it
    // leaves only source 10. It is also the very day of the referred-to link, which shows the
    // bound is inclusive: march1 finds source 20, march1 - 1 finds nothing.
    const int32_t march1 = TLV_DateIn(2025, 3, 1);
    // A lower bound of "<ALL>" compares as "A" over one character, and "123 Clinic" starts with
    // "1", which sorts before it, so patient 3 gets no source. In "only the refused referrer" the
    // bound is 31 December 2024, earlier than both of patient 2's links, yet the reason is still
    // 2: the privacy request counts even where the date would have ruled the link out.
    const FindCase cases[] = {
        {"newest referred-by source", 1, kReferredBy, 0, 0, 0, "", "", 0, 11, 0},
        {"non-persons passed over", 1, kReferredBy, 0, 0, 1, "", "", 0, 10, 0},
        {"only a non-person: none", 1, kReferredBy, 0x20 | 1, 0, 1, "Z", "", 0, 0, 0},
        {"doctor search with the non-person rule", 1, kReferredBy, 0x20, 0, 1, "", "", 0, 10, 0},
        {"patient search finds no doctor", 1, kReferredBy, 0x10, 0, 0, "", "", 0, 0, 0},
        // The referrer's request is tested before the kind, as the letter would reach that referrer's
        // name whatever was searched for.
        {"doctor search finds no patient", 2, kReferredBy, 0x20, 0, 0, "", "", 0, 0, 2},
        // The request met on the way stays the reason when an older referrer qualifies.
        {"refused referrer passed over", 2, kReferredBy, 0x10, 0, 0, "", "", 0, 13, 2},
        {"only the refused referrer", 2, kReferredBy, 0x10 | 8, 0, 0, "", "", TLV_DateIn(2025, 1, 1) - 1, 0, 2},
        {"<ALL> from is A over one character", 3, kReferredBy, 0x20 | 1, 0, 0, "<ALL>", "", 0, 0, 0},
        {"<ALL> both ends", 1, kReferredBy, 0x20 | 3, 0, 0, "<ALL>", "<ALL>", 0, 11, 0},
        {"name bounds", 1, kReferredBy, 0x20 | 3, 0, 0, "dr a", "Dr Able", 0, 10, 0},
        {"date upper bound", 1, kReferredBy, 0x20 | 8, 0, 0, "", "", march1, 10, 0},
        {"referred-to without criteria", 1, kReferredTo, 0, 0, 0, "", "", 0, 20, 0},
        {"referred-to name bound fails", 1, kReferredTo, 0, 1, 0, "", "", 0, 0, 0},
        {"referred-to date upper bound on the day", 1, kReferredTo, 0, 8, 0, "", "", march1, 20, 0},
        {"referred-to date upper bound before it", 1, kReferredTo, 0, 8, 0, "", "", march1 - 1, 0, 0},
        {"no links", 3, kReferredTo, 0, 0, 0, "", "", 0, 0, 0},
    };
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    for (const FindCase &test : cases) {
        SCOPED_TRACE(test.name);
        LetterCriteria criteria{};
        // Mode 2 honours a referring patient's request. Under mode 0 or 1 patient 9's request
        // would not count, and the cases that expect reason 2 would fail.
        criteria.privacyMode = 2;
        criteria.referredByFlags = test.referredByFlags;
        criteria.referredToFlags = test.referredToFlags;
        criteria.skipNonPersons = test.skipNonPersons;
        criteria.referredByRange.from.set(test.byFrom);
        criteria.referredByRange.to.set(test.byTo);
        // "Dr Young" sorts before "E", so this bound shuts out source 20 once referredToFlags has
        // bit 1; the referred-to cases without that bit still find it.
        criteria.referredToRange.from.set("E");
        criteria.referredByDateRange.to.set(test.dateTo);
        criteria.referredToDateRange.to.set(test.dateTo);
        // The reason is shared state that outlives a call, so each case starts from none;
        // otherwise a 2 from patient 2's cases could show up in a later case that expects 0.
        privacySkipReason = kNoPrivacySkip;
        ReferralSourceRecord slot{};
        slot.sourceId.set(77);  // an earlier candidate's
        const int16_t result = FindReferral(run, nullptr, criteria, Patient(test.patient), test.direction, slot);
        EXPECT_EQ(result, test.found != 0 ? 1 : 0);
        // Where nothing is found this expects 0, so the search has to clear the 77 in the slot as
        // well as return 0.
        EXPECT_EQ(slot.sourceId.get(), test.found);
        EXPECT_EQ(privacySkipReason, test.reason);
    }
}

TEST(FindReferral, SharesTheRunsSessionInsideOneRunContext) {
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    LetterCriteria criteria{};
    ReferralSourceRecord slot{};
    ASSERT_EQ(FindReferral(run, nullptr, criteria, Patient(1), kReferredBy, slot), 1);
    // Read after the first search, which is free to prepare what the run needs; only from here on
    // must the count stand still.
    const int32_t prepared = TDB_StatStatementsPrepared();
    // 1 + i % 3 goes round patients 1, 2 and 3, so the count has to hold for other patients too,
    // not just for a repeat of the first search.
    for (int i = 0; i < 20; ++i) FindReferral(run, nullptr, criteria, Patient(1 + i % 3), kReferredBy, slot);
    EXPECT_EQ(TDB_StatStatementsPrepared(), prepared);  // nothing started or prepared per candidate
}

TEST(PassesReferredBy, PatientSourceIsComparedUnderItsPatientsName) {
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    LetterCriteria criteria{};
    criteria.referredByFlags = 0x10 | 1;
    criteria.referredByRange.from.set("Eight, E");  // the stored name "Stale" would sort after it
    // Has no name part but the last name, so the first name, initial, salutation, title and email
    // address checked below can only come from patient 8's row.
    ReferralSourceRecord source{};
    source.kind = kReferralSourcePatient;
    source.sourceId.set(13);
    source.lastName.set("Stale");
    source.patientOrAddressId.set(8);
    // The call changes source as well as judging it: after it returns, the record carries the
    // patient's current names in place of "Stale".
    EXPECT_EQ(PassesReferredBy(run, nullptr, criteria, source, Patient(2), TLV_DateIn(2025, 1, 1)), 1);
    EXPECT_EQ(source.lastName.str(), "Eight");
    EXPECT_EQ(source.firstName.str(), "Ed");
    EXPECT_EQ(source.middleInitial.str(), "E");
    EXPECT_EQ(source.salutation.str(), "Dear Ed");
    EXPECT_EQ(source.title.str(), "Mr.");
    EXPECT_EQ(source.emailAddress.str(), "ed@example.com");

    // "Eight" sorts before "F" and is refused, where the stored "Stale" would have passed; this is
    // the bound that tells the two names apart.
    criteria.referredByRange.from.set("F");
    EXPECT_EQ(PassesReferredBy(run, nullptr, criteria, source, Patient(2), TLV_DateIn(2025, 1, 1)), 0);
}

TEST(PassesReferredBySource, DateBoundsApplyWhenNotZero) {
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    ReferralSourceRecord source{};
    source.kind = kReferralSourceOther;
    source.lastName.set("Dr Able");
    LetterCriteria criteria{};
    criteria.referredByFlags = 0x20 | 4;
    const int32_t day = TLV_DateIn(2025, 1, 1);
    EXPECT_EQ(PassesReferredBySource(run, nullptr, criteria, source, day), 1);  // bound 0: open
    criteria.referredByDateRange.from.set(day + 1);
    EXPECT_EQ(PassesReferredBySource(run, nullptr, criteria, source, day), 0);
    // A lower bound equal to the referral date lets it through, so this end of the range is
    // inclusive too.
    criteria.referredByDateRange.from.set(day);
    EXPECT_EQ(PassesReferredBySource(run, nullptr, criteria, source, day), 1);
    // Replaces the whole byte, so the date bit is off as well and the refusal can only come from
    // the source's kind.
    criteria.referredByFlags = 0x10;  // patient sources only
    EXPECT_EQ(PassesReferredBySource(run, nullptr, criteria, source, day), 0);
}

// Modes 2 and 8 refuse patient 9, whose privacyFlags is 2, while 0 and 1 let the letter go.
// Patient 8 made no request, and 404 has no row in the practice, which counts as allowing mail.
TEST(ReferringPatientAllowsMail, PrivacyModesThatHonourTheRequest) {
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    struct Case {
        uint8_t privacyMode;
        int32_t referrer;
        int16_t allows;
    } cases[] = {{2, 9, 0}, {8, 9, 0}, {1, 9, 1}, {0, 9, 1}, {2, 8, 1}, {2, 404, 1}};
    for (const Case &test : cases) {
        SCOPED_TRACE(std::to_string(test.privacyMode) + " " + std::to_string(test.referrer));
        LetterCriteria criteria{};
        criteria.privacyMode = test.privacyMode;
        EXPECT_EQ(ReferringPatientAllowsMail(run, criteria, test.referrer), test.allows);
    }
}

TEST(RefreshSourceNamesFromPatient, OnlyPatientSourcesWithAReferrerChange) {
    QueryPractice practice(kPractice);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    ReferralSourceRecord doctor{};
    doctor.kind = kReferralSourceOther;
    doctor.lastName.set("Dr Able");
    // 8 is also Ed Eight's patientId, so a refresh that ignored the kind would rename the doctor
    // "Eight".
    doctor.patientOrAddressId.set(8);  // an address identifier for a doctor
    RefreshSourceNamesFromPatient(nullptr, doctor);
    EXPECT_EQ(doctor.lastName.str(), "Dr Able");

    // With no patient row to read, the names already in the record must survive rather than be
    // blanked.
    ReferralSourceRecord missing{};
    missing.kind = kReferralSourcePatient;
    missing.lastName.set("Kept");
    missing.patientOrAddressId.set(404);
    RefreshSourceNamesFromPatient(nullptr, missing);
    EXPECT_EQ(missing.lastName.str(), "Kept");
    EXPECT_TRUE(practice.numbers().empty());
}

// The third argument limits how many characters count: "smith" equals "SMITHERS" over 5, but over
// 8 the shorter name sorts first. Over 0 characters any two names are equal.
TEST(CompareNoCase, ComparesLikeTheRangesDo) {
    EXPECT_EQ(CompareNoCase("smith", "SMITHERS", 5), 0);
    EXPECT_LT(CompareNoCase("Smith", "Smithers", 8), 0);
    EXPECT_GT(CompareNoCase("b", "Adams", 1), 0);
    EXPECT_EQ(CompareNoCase("x", "y", 0), 0);
}

}  // namespace
