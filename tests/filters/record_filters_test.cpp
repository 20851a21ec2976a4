// The basic filters: the patient record's own fields, the birthday range, the visit, consent and
// referral dates with their relative bounds, and the privacy request.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filters_test_support.h"
#include "test_support/practice_session.h"
#include "query/patient_filters.h"
#include "query/query_state.h"

namespace {

using filters_test::D;
using filters_test::ReadPatient;
using filters_test::SetRange;
using filters_test::Today;
using testsupport::PracticeSession;

// Patients 1 to 3 for the computed dates: a stored last visit; completed procedures in the
// ledger; two links to source 301 (the first recorded is dated July) and none for patient 3.
constexpr char kPractice[] = R"({
  "patient": [
    {"patientId": 1, "lastName": "Stored", "lastVisitDate": "2026-01-10", "firstVisitDate": "2019-01-01",
     "lastReferralSourceId": 301},
    {"patientId": 2, "lastName": "Ledger", "firstVisitDate": "2020-01-01", "lastReferralSourceId": 301},
    {"patientId": 3, "lastName": "Nobody", "firstVisitDate": "2024-05-01", "lastReferralSourceId": 302}
  ],
  "ledger": [
    {"kind": 102, "ownerId": 2, "entryDate": "2025-03-01"},
    {"kind": 102, "ownerId": 2, "entryDate": "2024-01-01"},
    {"kind": 105, "ownerId": 2, "entryDate": "2026-02-01"},
    {"kind": 102, "ownerId": 1, "entryDate": "2026-04-01"}
  ],
  "referralSource": [
    {"kind": 1, "sourceId": 301, "lastName": "Referrer"},
    {"kind": 1, "sourceId": 302, "lastName": "Quiet"}
  ],
  "referralLink": [
    {"sourceId": 301, "patientId": 2, "direction": 0, "referralDate": "2025-07-01"},
    {"sourceId": 301, "patientId": 2, "direction": 0, "referralDate": "2025-09-01"},
    {"sourceId": 301, "patientId": 1, "direction": 0, "referralDate": "2024-02-02"}
  ]
})";

// The suite shares one session over kPractice, which works because the tests change only their own
// copies of patients and criteria. Some tests filter a patient built in memory; those on computed
// dates read patients 1 to 3 from the session.
class RecordFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { practice_ = new PracticeSession(kPractice); }
    // The birthday switch is a global that outlives the fixture, so it goes back to false here for
    // whatever suite runs next in the same process.
    static void TearDownTestSuite() {
        delete practice_;
        practice_ = nullptr;
        BirthdaySearchAsDateRange = false;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test works on a session
    // that did not open. The switch is reset before each test because the birthday test turns it
    // on and leaves it on.
    void SetUp() override {
        ASSERT_TRUE(practice_->ready()) << practice_->problem();
        BirthdaySearchAsDateRange = false;
    }

    // Each call gets its own run and its own loaded flags, so no date computed for one patient can
    // be reused for the next. Tests that check reuse or read counts call PassesBasicFilters
    // directly and keep those objects between calls.
    static bool Passes(const LetterCriteria &criteria, const PatientRecord &patient) {
        RunContext run;  // a look-up outside a run
        LoadedRecordFlags loaded{};
        return PassesBasicFilters(run, nullptr, criteria, patient, loaded) != 0;
    }


    static PracticeSession *practice_;
};

PracticeSession *RecordFilters::practice_ = nullptr;

// Value initialisation zeroes the fields not set here. A test then changes just the fields it is
// about, so a refusal can be traced to them. Id 7 has no row in kPractice.
PatientRecord Patient(uint8_t status = 1) {
    PatientRecord patient{};
    patient.patientId.set(7);
    patient.status = status;
    patient.gender = 1;
    patient.familyPosition = 1;
    return patient;
}

// The flagged patient and the plain one go through the same criteria one after the other, because
// the skip reason is a global: the second call has to clear what the first one left there.
TEST_F(RecordFilters, PrivacyRequestSkipsOnlyWhenTheLetterHonoursIt) {
    LetterCriteria c{};
    PatientRecord asked = Patient();
    asked.privacyFlags = kPrivacyNoCorrespondence;
    c.privacyMode = 2;
    EXPECT_FALSE(Passes(c, asked));
    EXPECT_EQ(privacySkipReason, kPatientPrivacySkip);
    // The next candidate starts without a reason.
    EXPECT_TRUE(Passes(c, Patient()));
    EXPECT_EQ(privacySkipReason, kNoPrivacySkip);
    // Neither value is 2, the mode that skipped this patient above, so the same flagged patient
    // now gets through.
    for (uint8_t mode : {1, 8}) {
        c.privacyMode = mode;
        EXPECT_TRUE(Passes(c, asked)) << int(mode);
    }
}

// In the status, gender and position masks the value n is chosen by bit n - 1: inactive is status
// 3 and needs 4, a child is position 3 and also needs 4. A mask of 0 or with all its bits set
// leaves the values untested, so gender 0 passes with 3 and position 9 with 15. Archived, status
// 4, is the exception: it is refused with 0, with 7 and even with its own bit 8.
TEST_F(RecordFilters, ProvidersGuarantorsStatusGenderAndPosition) {
    struct Case {
        const char *what;
        // Plain function pointers are enough because the lambdas in the table capture nothing; a
        // case that needed a captured value would not compile here.
        void (*criteria)(LetterCriteria &);
        void (*patient)(PatientRecord &);
        bool passes;
    } cases[] = {
        {"first provider chosen", [](LetterCriteria &c) { c.providerCount = 2; c.providers[0].set("DR1"); c.providers[1].set("AB"); },
         [](PatientRecord &p) { p.firstProviderId.set("DR1"); }, true},
        {"second provider chosen", [](LetterCriteria &c) { c.providerCount = 2; c.providers[0].set("DR1"); c.providers[1].set("AB"); },
         [](PatientRecord &p) { p.firstProviderId.set("XX"); p.secondProviderId.set("AB"); }, true},
        {"provider not chosen", [](LetterCriteria &c) { c.providerCount = 2; c.providers[0].set("DR1"); c.providers[1].set("AB"); },
         [](PatientRecord &p) { p.firstProviderId.set("DR2"); }, false},
        {"entries past the count are not chosen", [](LetterCriteria &c) { c.providerCount = 1; c.providers[0].set("DR1"); c.providers[1].set("AB"); },
         [](PatientRecord &p) { p.firstProviderId.set("AB"); }, false},
        {"guarantors only, a guarantor", [](LetterCriteria &c) { c.guarantorsOnly = 1; }, [](PatientRecord &p) { p.guarantorFlag = 1; }, true},
        {"guarantors only, not one", [](LetterCriteria &c) { c.guarantorsOnly = 1; }, [](PatientRecord &) {}, false},
        {"status 7 keeps inactive", [](LetterCriteria &c) { c.statusFlags = 7; }, [](PatientRecord &p) { p.status = 3; }, true},
        {"status 0 keeps non-patients", [](LetterCriteria &) {}, [](PatientRecord &p) { p.status = 2; }, true},
        {"status 7 never archived", [](LetterCriteria &c) { c.statusFlags = 7; }, [](PatientRecord &p) { p.status = 4; }, false},
        {"status 0 never archived", [](LetterCriteria &) {}, [](PatientRecord &p) { p.status = 4; }, false},
        {"archived's own bit", [](LetterCriteria &c) { c.statusFlags = 8; }, [](PatientRecord &p) { p.status = 4; }, false},
        {"inactive chosen", [](LetterCriteria &c) { c.statusFlags = 4; }, [](PatientRecord &p) { p.status = 3; }, true},
        {"patients only", [](LetterCriteria &c) { c.statusFlags = 1; }, [](PatientRecord &p) { p.status = 3; }, false},
        {"no status", [](LetterCriteria &c) { c.statusFlags = 1; }, [](PatientRecord &p) { p.status = 0; }, false},
        {"female chosen", [](LetterCriteria &c) { c.genderFlags = 2; }, [](PatientRecord &p) { p.gender = 2; }, true},
        {"male not chosen", [](LetterCriteria &c) { c.genderFlags = 2; }, [](PatientRecord &p) { p.gender = 1; }, false},
        {"both genders", [](LetterCriteria &c) { c.genderFlags = 3; }, [](PatientRecord &p) { p.gender = 0; }, true},
        {"child chosen", [](LetterCriteria &c) { c.positionFlags = 4; }, [](PatientRecord &p) { p.familyPosition = 3; }, true},
        {"other not chosen", [](LetterCriteria &c) { c.positionFlags = 4 | 2; }, [](PatientRecord &p) { p.familyPosition = 4; }, false},
        {"every position", [](LetterCriteria &c) { c.positionFlags = 15; }, [](PatientRecord &p) { p.familyPosition = 9; }, true},
        {"shared alert", [](LetterCriteria &c) { c.medicalAlertsActive = 1; c.medicalAlertMask.set(12); },
         [](PatientRecord &p) { p.medicalAlertBits.set(12); p.medicalAlertBits.set(2); }, true},
        {"no shared alert", [](LetterCriteria &c) { c.medicalAlertsActive = 1; c.medicalAlertMask.set(12); },
         [](PatientRecord &p) { p.medicalAlertBits.set(13); }, false},
        {"alerts filter off", [](LetterCriteria &c) { c.medicalAlertMask.set(12); }, [](PatientRecord &) {}, true},
    };
    // Criteria and patient are rebuilt for each row, so the rows are independent and can be
    // reordered. A row whose patient lambda is empty tests the default patient as it stands.
    for (const Case &test : cases) {
        LetterCriteria c{};
        test.criteria(c);
        PatientRecord patient = Patient();
        test.patient(patient);
        EXPECT_EQ(Passes(c, patient), test.passes) << test.what;
    }
}

// The arguments come in from/to pairs for month, day and year, in the index order of
// birthdayRange. Swapping two of them would still compile, since all six have the same type. A
// year of 0 stands for no year given.
void SetBirthdays(LetterCriteria &c, int16_t fromMonth, int16_t toMonth, int16_t fromDay, int16_t toDay,
                  int16_t fromYear, int16_t toYear) {
    const int16_t values[] = {fromMonth, toMonth, fromDay, toDay, fromYear, toYear};
    for (int i = 0; i < 6; ++i) c.birthdayRange[i].set(values[i]);
    c.birthdayFlags = 1;
}

TEST_F(RecordFilters, BirthdayRangeOfOneMonthKeepsItsDaysAndYears) {
    struct Case {
        int32_t birthDate;
        bool passes;
    };
    LetterCriteria c{};
    SetBirthdays(c, 6, 6, 10, 20, 0, 0);
    // With both years 0 the year is not looked at, so 1975 and 1990 both pass. The days 10 and 20
    // are themselves inside the range, while 9 and 21 are outside. A birth date of 0, meaning none
    // recorded, is refused.
    const Case oneMonth[] = {{D(1990, 6, 10), true},  {D(1975, 6, 20), true}, {D(1990, 6, 9), false},
                             {D(1990, 6, 21), false}, {D(1990, 7, 15), false}, {0, false}};
    for (const Case &test : oneMonth) {
        PatientRecord patient = Patient();
        patient.birthDate.set(test.birthDate);
        EXPECT_EQ(Passes(c, patient), test.passes) << test.birthDate;
    }
    // With years: 1980 to this year (2026).
    SetBirthdays(c, 6, 6, 10, 20, 1980, 0);
    // The open upper year is compared as a year and not as today's date: 15 June 2026 passes
    // although the session's day is 15 May 2026.
    const Case withYears[] = {{D(1979, 6, 15), false}, {D(1980, 6, 15), true}, {D(2026, 6, 15), true}};
    for (const Case &test : withYears) {
        PatientRecord patient = Patient();
        patient.birthDate.set(test.birthDate);
        EXPECT_EQ(Passes(c, patient), test.passes) << test.birthDate;
    }
    // As a range of whole dates the month rule does not apply: 10 June 1990 to 20 July 1991.
    BirthdaySearchAsDateRange = true;
    SetBirthdays(c, 6, 7, 10, 20, 1990, 1991);
    // 25 December 1990 tells the two readings apart. Its month is outside 6 to 7 and its day
    // outside 10 to 20, yet it lies between the two whole dates and passes.
    const Case wholeDates[] = {{D(1990, 12, 25), true}, {D(1991, 7, 20), true}, {D(1991, 7, 21), false},
                               {D(1990, 6, 9), false}};
    for (const Case &test : wholeDates) {
        PatientRecord patient = Patient();
        patient.birthDate.set(test.birthDate);
        EXPECT_EQ(Passes(c, patient), test.passes) << test.birthDate;
    }
}

// Bit 1 of the flags applies the lower bound and bit 2 the upper one, so flags 1 lets 2027 through
// and flags 0 lets everything through. Both bounds are inclusive, as the case on 31 March shows.
TEST_F(RecordFilters, DateRangesWithTheirRelativeBounds) {
    struct Case {
        const char *what;
        // These hold dates when relative is 0 and offsets from today otherwise. Counted from 15
        // May 2026, -30 days is 15 April, so 20 April passes and 14 April fails; -1 month starts
        // on 1 April, and 0 months ends on 31 May.
        int32_t from, to;
        uint8_t flags, relative;
        int32_t consentDate;
        bool passes;
    } cases[] = {
        {"within", D(2026, 1, 1), D(2026, 3, 31), 3, 0, D(2026, 3, 31), true},
        {"after the upper bound", D(2026, 1, 1), D(2026, 3, 31), 3, 0, D(2026, 4, 1), false},
        {"before the lower bound", D(2026, 1, 1), D(2026, 3, 31), 3, 0, D(2025, 12, 31), false},
        {"lower bound only", D(2026, 1, 1), D(2026, 3, 31), 1, 0, D(2027, 1, 1), true},
        {"no bound applies", D(2026, 1, 1), D(2026, 3, 31), 0, 0, D(2020, 1, 1), true},
        // The last 30 days: today - 30 to today + 0.
        {"within the last 30 days", -30, 0, 3, 1 | 8, D(2026, 4, 20), true},
        {"before the last 30 days", -30, 0, 3, 1 | 8, D(2026, 4, 14), false},
        // From the first of last month to the end of this month.
        {"last month's first", -1, 0, 3, 4 | 32, D(2026, 4, 1), true},
        {"this month's last", -1, 0, 3, 4 | 32, D(2026, 5, 31), true},
        {"next month", -1, 0, 3, 4 | 32, D(2026, 6, 1), false},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        SetRange(c.consentDateRange, test.from, test.to);
        c.consentFlags = test.flags;
        c.consentRelative = test.relative;
        PatientRecord patient = Patient();
        patient.consentDate.set(test.consentDate);
        EXPECT_EQ(Passes(c, patient), test.passes) << test.what;
        // The first visit range reads its own field the same way.
        LetterCriteria f{};
        // The same row is run through a second set of criteria and a second patient, so a failure
        // points to one of the two filters and not to their combination.
        SetRange(f.firstVisitDateRange, test.from, test.to);
        f.firstVisitFlags = test.flags;
        f.firstVisitRelative = test.relative;
        PatientRecord visited = Patient();
        visited.firstVisitDate.set(test.consentDate);
        EXPECT_EQ(Passes(f, visited), test.passes) << "first visit, " << test.what;
    }
}

// This is a suite of its own, with an empty practice that serves only to fix the day. GoogleTest
// runs the tests of one suite together, so this session does not overlap the one RecordFilters
// keeps open.
TEST(ResolveRelativeDates, EachFlagFromTheStoredValues) {
    PracticeSession practice("{}");  // today 15 May 2026
    ASSERT_TRUE(practice.ready()) << practice.problem();
    RunContext run;
    struct Case {
        int32_t storedFrom, storedTo;
        // Bits 1 and 8 make the lower and upper bound an offset in days, bits 4 and 32 an offset
        // in months. A month offset gives the first day of its month for the lower bound and the
        // last day for the upper: from May 2026, -5 gives 1 December 2025 and 9 gives 28 February
        // 2027.
        uint8_t flags;
        int32_t from, to;
    } cases[] = {
        {D(2026, 1, 1), D(2026, 2, 1), 0, D(2026, 1, 1), D(2026, 2, 1)},
        {-10, 10, 1 | 8, D(2026, 5, 5), D(2026, 5, 25)},
        {1, 0, 4 | 32, D(2026, 6, 1), D(2026, 5, 31)},
        {-5, 9, 4 | 32, D(2025, 12, 1), D(2027, 2, 28)},
        {-3, D(2026, 9, 9), 1, Today() - 3, D(2026, 9, 9)},  // only the lower bound is relative
        {D(2026, 9, 9), 2, 8, D(2026, 9, 9), Today() + 2},
    };
    // Each bound is resolved without regard to the other. The offsets 1 and 0 in months give 1
    // June to 31 May, an empty range that comes back as it is, neither swapped nor widened.
    for (const Case &test : cases) {
        const ResolvedDateRange range = ResolveRelativeDates(run, test.storedFrom, test.storedTo, test.flags);
        EXPECT_EQ(range.from, test.from) << int(test.flags) << " " << test.storedFrom;
        EXPECT_EQ(range.to, test.to) << int(test.flags) << " " << test.storedTo;
    }
}

TEST_F(RecordFilters, LastVisitIsTheStoredDateOrTheLatestCompletedProcedureAndIsKept) {
    RunContext run;
    // Patient 1 also has a completed procedure on 1 April 2026, later than the stored date. The
    // stored date still wins, so the ledger is a fallback and not a correction.
    EXPECT_EQ(ComputeLastVisitDate(run, ReadPatient(1)), D(2026, 1, 10));
    // Without a stored date: the latest completed procedure (the planned one of 2026 does not count).
    EXPECT_EQ(ComputeLastVisitDate(run, ReadPatient(2)), D(2025, 3, 1));
    // No procedure after the first visit: the first visit.
    EXPECT_EQ(ComputeLastVisitDate(run, ReadPatient(3)), D(2024, 5, 1));

    LetterCriteria c{};
    SetRange(c.lastVisitDateRange, D(2025, 1, 1), D(2025, 12, 31));
    c.lastVisitFlags = 3;
    LoadedRecordFlags loaded{};
    const PatientRecord patient = ReadPatient(2);
    // The three look-ups above have already read the ledger, so the counters are cleared to make
    // the next count belong to this one filter call.
    TDB_StatReset();
    EXPECT_EQ(PassesBasicFilters(run, nullptr, c, patient, loaded), 1);
    EXPECT_EQ(loaded.lastVisitComputed, 1);
    EXPECT_EQ(loaded.lastVisitDate, D(2025, 3, 1));
    // The count has to be above 0, or the equality after the second call would hold without
    // showing that the kept date was used. The second call passes the same loaded flags, which
    // carry the date.
    const int32_t ledgerReads = TDB_StatRecordsRead(kLedgerFile);
    EXPECT_GT(ledgerReads, 0);
    // Computed once per candidate.
    EXPECT_EQ(PassesBasicFilters(run, nullptr, c, patient, loaded), 1);
    EXPECT_EQ(TDB_StatRecordsRead(kLedgerFile), ledgerReads);
    // A stored date reads no ledger.
    LoadedRecordFlags stored{};
    TDB_StatReset();
    // The result 0 is expected: the stored 10 January 2026 lies outside 2025. The filter therefore
    // did test the date and still needed no ledger read.
    EXPECT_EQ(PassesBasicFilters(run, nullptr, c, ReadPatient(1), stored), 0);
    EXPECT_EQ(TDB_StatRecordsRead(kLedgerFile), 0);
}

TEST_F(RecordFilters, LastReferralDateOfThePatientsSourceAndItsRange) {
    RunContext run;
    const PatientRecord referred = ReadPatient(2);
    ReferralSourceRecord source{};
    source.sourceId.set(301);
    // Patient 2 has links of 1 July and 1 September 2025 to this source. The result is the first
    // recorded link, not the latest date.
    EXPECT_EQ(ComputeLastReferralDate(run, referred, source), D(2025, 7, 1));

    struct Case {
        int32_t patientId;
        int32_t from, to;
        uint8_t flags;
        bool passes;
        int32_t date;
    } cases[] = {
        {2, D(2025, 1, 1), D(2025, 12, 31), 3, true, D(2025, 7, 1)},
        {2, D(2025, 8, 1), D(2025, 12, 31), 3, false, D(2025, 7, 1)},
        {1, D(2024, 1, 1), 0, 1, true, D(2024, 2, 2)},
        // No link to the source: no date, which no range keeps, not even one without a lower bound.
        {3, 0, D(2030, 1, 1), 2, false, 0},
    };
    // Patient 2 fails the range starting 1 August although the September link would fit, because
    // only the July date is compared. For patient 1 the upper bound is 0 but flags 1 leaves it out
    // of the test.
    for (const Case &test : cases) {
        LetterCriteria c{};
        SetRange(c.lastReferralDateRange, test.from, test.to);
        c.lastReferralFlags = test.flags;
        LoadedRecordFlags loaded{};
        EXPECT_EQ(PassesBasicFilters(run, nullptr, c, ReadPatient(test.patientId), loaded) != 0, test.passes)
            << test.patientId;
        // The computed flag is set even when no link was found, so a date of 0 beside it means
        // that the look-up was made and gave nothing.
        EXPECT_EQ(loaded.lastReferralComputed, 1);
        EXPECT_EQ(loaded.lastReferralDate, test.date);
    }
    // Inside one run context the lookups share one session.
    LetterCriteria c{};
    SetRange(c.lastReferralDateRange, D(2025, 1, 1), D(2025, 12, 31));
    c.lastReferralFlags = 3;
    LoadedRecordFlags first{};
    EXPECT_EQ(PassesBasicFilters(run, nullptr, c, referred, first), 1);
    // The baseline is taken after the filter call has done one look-up in this run, so statements
    // prepared for first use are already counted. The three repeats must then prepare none.
    const int32_t prepared = TDB_StatStatementsPrepared();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ComputeLastReferralDate(run, referred, source), D(2025, 7, 1));
    EXPECT_EQ(TDB_StatStatementsPrepared(), prepared);
}

TEST_F(RecordFilters, CheapTestsComeBeforeTheLedger) {
    RunContext run;
    // A patient the gender test skips costs no ledger read for the last visit.
    LetterCriteria c{};
    c.genderFlags = 2;
    SetRange(c.lastVisitDateRange, D(2025, 1, 1), D(2025, 12, 31));
    c.lastVisitFlags = 3;
    // The patient's computed last visit, 1 March 2025, lies inside the range, so the gender
    // changed on this copy is the only ground for refusal. Were the last visit tested first, the
    // ledger count and the computed flag would no longer be 0.
    PatientRecord patient = ReadPatient(2);
    patient.gender = 1;
    LoadedRecordFlags loaded{};
    TDB_StatReset();
    EXPECT_EQ(PassesBasicFilters(run, nullptr, c, patient, loaded), 0);
    EXPECT_EQ(TDB_StatRecordsRead(kLedgerFile), 0);
    EXPECT_EQ(loaded.lastVisitComputed, 0);
}

}  // namespace
