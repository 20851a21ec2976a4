// The filters on the patient's history: procedures, appointments, continuing care, prescriptions
// and the note search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters_test_support.h"
#include "test_support/practice_session.h"
#include "query/patient_filters.h"

namespace {

using filters_test::D;
using filters_test::ReadPatient;
using filters_test::SetRange;
using testsupport::PracticeSession;
#if !defined(_WIN32)
using testsupport::ScopedCountryCode;
#endif

// The identifiers come in blocks so the groups of tests cannot disturb each other: 1001 to 1005
// carry procedures, 2001 to 2004 appointments or missed counts, and 3001 prescriptions. Some gaps
// are deliberate. Procedure 599 is in the ledger but has no procedure code record, and 3001 has no
// patient record because the prescription filter takes only the identifier. A row added to one
// block changes the expected lists of the tests that walk it.
constexpr char kPractice[] = R"({
  "patient": [
    {"patientId": 1001, "lastName": "Planned"}, {"patientId": 1002, "lastName": "Existing"},
    {"patientId": 1003, "lastName": "Condition"}, {"patientId": 1004, "lastName": "LabFee"},
    {"patientId": 1005, "lastName": "SecondLabFee"},
    {"patientId": 2001, "lastName": "Booked"},
    {"patientId": 2002, "lastName": "Unscheduled"},
    {"patientId": 2003, "lastName": "Missed", "missedAppointmentCount": 2, "lastMissedAppointmentDate": "2026-04-01"},
    {"patientId": 2004, "lastName": "Earlier", "missedAppointmentCount": 3}
  ],
  "procedureCode": [
    {"procedureNumber": 501, "procedureCode": "D1110"}, {"procedureNumber": 502, "procedureCode": "D2140"},
    {"procedureNumber": 503, "procedureCode": "D7140"}
  ],
  "ledger": [
    {"kind": 105, "ownerId": 1001, "entryDate": "2026-01-10", "procedureNumber": 502},
    {"kind": 102, "ownerId": 1001, "entryDate": "2025-06-01", "procedureNumber": 501},
    {"kind": 100, "ownerId": 1002, "entryDate": "2026-02-01", "procedureNumber": 503},
    {"kind": 101, "ownerId": 1002, "entryDate": "2026-03-01", "procedureNumber": 501},
    {"kind": 109, "ownerId": 1003, "entryDate": "2026-03-05", "procedureNumber": 502},
    {"kind": 102, "ownerId": 1004, "entryDate": "2026-03-05", "procedureNumber": 503, "firstLabFeeKind": 3},
    {"kind": 102, "ownerId": 1005, "entryDate": "2026-03-05", "procedureNumber": 503, "firstLabFeeKind": 7,
     "secondLabFeeKind": 5},
    {"kind": 102, "ownerId": 1005, "entryDate": "2026-03-06", "procedureNumber": 599}
  ],
  "appointment": [
    {"appointmentId": 7001, "appointmentDate": "2026-06-01", "providerId": "DR1", "patientId": 2001},
    {"appointmentId": 7002, "appointmentDate": "2026-07-10", "providerId": "DR2", "secondProviderId": "HY1",
     "patientId": 2001},
    {"appointmentId": 7003, "unscheduledFlag": 1, "unscheduledListDate": "2026-06-05", "providerId": "DR1",
     "patientId": 2002},
    {"appointmentId": 7004, "appointmentDate": "2026-03-01", "providerId": "DR1", "patientId": 2004}
  ],
  "prescriptionGiven": [
    {"patientId": 3001, "prescriptionId": 11, "givenDate": "2026-02-01"},
    {"patientId": 3001, "prescriptionId": 22, "givenDate": "2026-04-01"}
  ]
})";

// One practice is built for the whole suite and read by its tests, so a test that changed a record
// would alter what later ones see. What varies between tests, such as the run, the criteria and
// the code cache, is therefore created inside each test body.
class HistoryFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { practice_ = new PracticeSession(kPractice); }
    static void TearDownTestSuite() {
        delete practice_;
        practice_ = nullptr;
    }
    // A fatal failure here keeps the test body from running, so an unusable practice is reported
    // with its own problem text and not as a series of wrong patient lists.
    void SetUp() override { ASSERT_TRUE(practice_->ready()) << practice_->problem(); }


    // Asks the filter about the five procedure patients in ascending order and collects those it
    // accepts, so expected lists must be ascending too. The cache is the caller's and passes by
    // reference: a code left by one patient is still there for the next, and for the next call if
    // the caller keeps the record.
    static std::vector<int32_t> ProcedurePatients(RunContext &run, const LetterCriteria &c, ProcedureCodeRecord &cache) {
        std::vector<int32_t> kept;
        for (int32_t id : {1001, 1002, 1003, 1004, 1005})
            if (PassesProcedureFilter(run, nullptr, c, ReadPatient(id), cache)) kept.push_back(id);
        return kept;
    }

    static PracticeSession *practice_;
};

PracticeSession *HistoryFilters::practice_ = nullptr;

// As the cases use them, the status bits are 1 for planned work (ledger kind 105), 2 for completed
// (102), 4 for existing (100 and 101) and 8 for conditions (109). The flag bits switch on single
// bounds: 1 date from, 2 date to, 4 code from, 8 code to. A bound needs its flag as well as its
// value, so a test that sets only one side leaves the other flag off.
LetterCriteria Procedures(uint8_t status, uint8_t flags, const char *codeFrom = "", const char *codeTo = "") {
    LetterCriteria c{};
    c.procedureStatus = status;
    c.procedureFlags = flags;
    c.procedureCodeRange.from.set(codeFrom);
    c.procedureCodeRange.to.set(codeTo);
    return c;
}

// ---- Procedures ----

TEST_F(HistoryFilters, ProceduresOfTheChosenStatusesDatesAndCodes) {
    // Code bounds compare as prefixes and ignore case. With only "D1" as upper bound, D1110 is
    // still within although it sorts after "D1" as plain text, so 1001 stays while the D7140 of
    // 1004 and 1005 is out. A lower bound of "D715" lies above D7140, the highest code in the
    // practice, and leaves nobody.
    RunContext run;
    struct Case {
        const char *what;
        LetterCriteria criteria;
        std::vector<int32_t> kept;
    } cases[] = {
        {"treatment planned", Procedures(1, 0), {1001}},
        {"existing work of both kinds", Procedures(4, 0), {1002}},
        {"conditions", Procedures(8, 0), {1003}},
        {"completed", Procedures(2, 0), {1001, 1004, 1005}},
        {"no status chosen", Procedures(0, 4, "D"), {}},
        // The existing work of kind 100 (D7140) misses, that of kind 101 (D1110) is within.
        {"code prefix from and to", Procedures(4, 4 | 8, "d11", "D11"), {1002}},
        {"code from only", Procedures(1 | 8, 4, "D2140"), {1001, 1003}},
        {"code above every code", Procedures(15, 4, "D715"), {}},
        {"code to only", Procedures(2, 8, "", "D1"), {1001}},
    };
    // Each case starts with an empty cache, so its result cannot lean on a code that an earlier
    // case happened to read.
    for (Case &test : cases) {
        ProcedureCodeRecord cache{};
        EXPECT_EQ(ProcedurePatients(run, test.criteria, cache), test.kept) << test.what;
    }

    // Status and date must hold for the same ledger entry. 1001 also has planned work of January
    // 2026, which is inside this range, but only completed work is asked for and that entry does
    // not save the patient.
    LetterCriteria dated = Procedures(2, 1);
    SetRange(dated.procedureDateRange, D(2025, 7, 1), 0);
    ProcedureCodeRecord cache{};
    EXPECT_EQ(ProcedurePatients(run, dated, cache), (std::vector<int32_t>{1004, 1005}));  // 1001's is of June 2025
    // Assigning 2 replaces the flag for the lower bound, so only the upper date counts now and the
    // result turns round: June 2025 is within, March 2026 is not.
    dated.procedureFlags = 2;
    SetRange(dated.procedureDateRange, 0, D(2025, 12, 31));
    EXPECT_EQ(ProcedurePatients(run, dated, cache), (std::vector<int32_t>{1001}));
}

TEST_F(HistoryFilters, ACodeReadForOnePatientIsNotTakenAsFailedForTheNext) {
    RunContext run;
    // 1001's planned D2140 qualifies and stays in the run's cache; 1003's condition with the same
    // code qualifies as well, without reading the code again.
    ProcedureCodeRecord cache{};
    // The statuses leave out 1001's completed D1110, so D2140 is the one code that can qualify for
    // either patient.
    LetterCriteria c = Procedures(1 | 8, 4 | 8, "D2", "D2");
    EXPECT_EQ(PassesProcedureFilter(run, nullptr, c, ReadPatient(1001), cache), 1);
    EXPECT_EQ(cache.procedureNumber.get(), 502);
    // The counter is cleared after 1001 has been handled, so the count below covers 1003 alone.
    // Reading the patient record does not disturb it, since the count is taken for the procedure
    // code file only.
    TDB_StatReset();
    EXPECT_EQ(PassesProcedureFilter(run, nullptr, c, ReadPatient(1003), cache), 1);
    EXPECT_EQ(TDB_StatRecordsRead(kProcedureCodeFile), 0);
    // A procedure whose code cannot be read is passed over, and leaves no code in the cache.
    EXPECT_EQ(PassesProcedureFilter(run, nullptr, Procedures(2, 4, "D9"), ReadPatient(1005), cache), 0);
    // 1005 has two completed procedures: D7140, which is below "D9", and 599, which has no code
    // record. A number left here would let a later procedure be judged by a code that was never
    // read for it.
    EXPECT_EQ(cache.procedureNumber.get(), 0);
}

TEST_F(HistoryFilters, InsideARunEachCodeIsReadOnce) {
    RunContext run;
    ProcedureCodeRecord cache{};
    // Status 15 takes in the four status bits together. The codes of the practice start with D, so
    // the first search accepts each patient, while "D9" is above them and no procedure can end the
    // second search early.
    const LetterCriteria any = Procedures(15, 4, "D"), none = Procedures(15, 4, "D9");
    // The second search asks for every code, the missing 599 included.
    EXPECT_EQ(ProcedurePatients(run, any, cache), (std::vector<int32_t>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(ProcedurePatients(run, none, cache), (std::vector<int32_t>{}));
    // The first two searches fill the run and the next two repeat them. The cache record holds one
    // code at a time and the patients use three readable ones, so it could not by itself bring the
    // count to zero: the codes have to be remembered beyond it, for as long as the run lives.
    TDB_StatReset();
    EXPECT_EQ(ProcedurePatients(run, any, cache), (std::vector<int32_t>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(ProcedurePatients(run, none, cache), (std::vector<int32_t>{}));
    EXPECT_EQ(TDB_StatRecordsRead(kProcedureCodeFile), 0);
}

TEST_F(HistoryFilters, InCanadaALabFeeCodeStandsInForAMissedCode) {
    ProcedureCodeRecord cache{};
    {
        // In the United States only the procedure's own code counts.
        RunContext unitedStates;
        // No procedure of the practice has 99333 as its own code, so a match could come only from
        // a lab fee.
        EXPECT_TRUE(ProcedurePatients(unitedStates, Procedures(2, 4 | 8, "99333", "99333"), cache).empty());
    }
#if defined(_WIN32)
    // The skip ends the test here, but the check above has already run and its result still
    // counts.
    GTEST_SKIP() << "the country code is the Windows profile's, which every test program of the prefix shares";
#else
    // The country has to be set before the run below first asks for it. The run of the block above
    // cannot be reused, as it may already hold its answer.
    ScopedCountryCode canada(2, practice_->folder());
    RunContext run;  // a run asks the country once, when it first needs it
    // 1004's D7140 has the first lab-fee kind 3: "99333".
    EXPECT_EQ(ProcedurePatients(run, Procedures(2, 4 | 8, "99333", "99333"), cache), (std::vector<int32_t>{1004}));
    // 1005's first kind 7 leaves D7140; its second kind 5 gives "99555".
    EXPECT_EQ(ProcedurePatients(run, Procedures(2, 4 | 8, "99555", "99555"), cache), (std::vector<int32_t>{1005}));
    // A code within the range needs no lab fee.
    EXPECT_EQ(ProcedurePatients(run, Procedures(2, 4 | 8, "D1", "D1"), cache), (std::vector<int32_t>{1001}));
#endif
}

// ---- Appointments ----

struct AppointmentCase {
    const char *what;
    // Meaning 1 tests the date of an appointment, 2 the patient's last missed date. Kind 2 wants a
    // matching appointment, 4 wants none, and 8 looks at unscheduled ones by their list date. With
    // meaning 2 the kind has no effect.
    uint8_t meaning, kind;
    // Both ends belong to the range: the appointment of June 1 counts for a range that starts on
    // June 1.
    int32_t from, to;
    // Bits for the patient's missed count, where 0 leaves the count out of the test. The cases use
    // 16 for none missed, 4 for two or more, 8 for three or more, and 1 together with 16 for
    // whatever count.
    uint16_t missed;
    const char *provider;  // the one chosen provider, or nullptr for all
    std::vector<int32_t> kept;
};

TEST_F(HistoryFilters, AppointmentsBySearchKindMeaningMissedCountAndProvider) {
    RunContext run;
    const int32_t june1 = D(2026, 6, 1), june30 = D(2026, 6, 30);
    // Date and provider must fit the same appointment. 2001 sees DR1 in June and DR2 with HY1 in
    // July, so DR1 in July finds nothing while HY1 matches as second provider. For "no appointment
    // in June", 2002 is kept although its list date is June 5, because an unscheduled entry is not
    // an appointment on a date. "Two or more missed" drops 2003, whose count of 2 would do,
    // because it has no appointment in the year.
    const AppointmentCase cases[] = {
        {"with an appointment in June", 1, 2, june1, june30, 0, nullptr, {2001}},
        {"with no appointment in June", 1, 4, june1, june30, 0, nullptr, {2002, 2003, 2004}},
        {"unscheduled in June, by the date put on the list", 1, 8, june1, june30, 0, nullptr, {2002}},
        {"unscheduled in March: 2004's is scheduled", 1, 8, D(2026, 3, 1), D(2026, 3, 31), 0, nullptr, {}},
        {"second provider HY1 in July", 1, 2, D(2026, 7, 1), D(2026, 7, 31), 0, "HY1", {2001}},
        {"provider DR1 in July", 1, 2, D(2026, 7, 1), D(2026, 7, 31), 0, "DR1", {}},
        {"two or more missed", 1, 2, D(2026, 1, 1), D(2026, 12, 31), 4, nullptr, {2004}},
        // 2002's only appointment is unscheduled: it has no appointment date in the year.
        {"none missed", 1, 2, D(2026, 1, 1), D(2026, 12, 31), 16, nullptr, {2001}},
        {"any count", 1, 2, D(2026, 1, 1), D(2026, 12, 31), 1 | 16, nullptr, {2001, 2004}},
        {"last missed in April", 2, 2, D(2026, 4, 1), D(2026, 4, 30), 0, nullptr, {2003}},
        {"last missed in April, three or more", 2, 2, D(2026, 4, 1), D(2026, 4, 30), 8, nullptr, {}},
        {"last missed with a provider choice", 2, 2, D(2026, 4, 1), D(2026, 4, 30), 0, "DR1", {}},
        {"last missed, the kind does not count", 2, 4, D(2026, 4, 1), D(2026, 4, 30), 0, nullptr, {2003}},
    };
    for (const AppointmentCase &test : cases) {
        LetterCriteria c{};
        c.appointmentDateMeaning = test.meaning;
        c.appointmentSearchKind = test.kind;
        SetRange(c.appointmentDateRange, test.from, test.to);
        // Bit 1 switches on the lower bound and bit 2 the upper, so 3 applies both.
        c.appointmentDateFlags = 3;
        c.missedAppointmentFlags.set(test.missed);
        // Without a provider the choice stays 0, which accepts every provider. The choice also
        // matters for the last missed date: that date names no provider, and the case with DR1
        // expects 2003 to drop out.
        if (test.provider) {
            c.appointmentProviderChoice = 1;
            c.appointmentProviders[0].set(test.provider);
        }
        std::vector<int32_t> kept;
        for (int32_t id : {2001, 2002, 2003, 2004}) {
            // Fresh for each patient, so an appointment found for one cannot be taken for the next
            // one's.
            LoadedRecordFlags loaded{};
            AppointmentRecord appointment{};
            if (PassesAppointmentFilter(run, nullptr, c, ReadPatient(id), loaded, appointment)) kept.push_back(id);
        }
        EXPECT_EQ(kept, test.kept) << test.what;
    }
}

TEST_F(HistoryFilters, TheAppointmentFoundStaysForTheFields) {
    RunContext run;
    LetterCriteria c{};
    c.appointmentDateMeaning = 1;
    c.appointmentSearchKind = 2;
    // Starting in July passes over 7001 of June 1, so the appointment left behind must be 7002 and
    // not simply the patient's first.
    SetRange(c.appointmentDateRange, D(2026, 7, 1), 0);
    c.appointmentDateFlags = 1;
    LoadedRecordFlags loaded{};
    // Set beforehand as if the line of some other appointment were already loaded. The filter has
    // to clear it when it puts a new appointment in place, or fields would combine 7002 with the
    // old line.
    loaded.appointmentLine = 1;
    AppointmentRecord appointment{};
    ASSERT_EQ(PassesAppointmentFilter(run, nullptr, c, ReadPatient(2001), loaded, appointment), 1);
    EXPECT_EQ(appointment.appointmentId.get(), 7002);
    EXPECT_EQ(loaded.appointmentLine, 0);
}

// ---- Continuing care ----

struct CareCase {
    const char *what;
    // 0 takes records with or without an appointment, 1 only those with one, 2 only those without.
    uint8_t include;
    int32_t appointmentId;
    int32_t dueDate;
    // These bounds have no flags: a 0 opens that side. The appointment range below does use flags,
    // bit 1 for from and bit 2 for to.
    int32_t dueFrom, dueTo;
    uint8_t appointmentFlags;
    int32_t appointmentFrom, appointmentTo;
    // Fills a second type slot, which makes a missing due date disqualify the record even when the
    // due range is open.
    bool severalTypes;
    bool passes;
};

TEST_F(HistoryFilters, ContinuingCareRecordsByDatesAndAttachedAppointment) {
    RunContext run;
    const int32_t due = D(2026, 6, 15), june1 = D(2026, 6, 1), june30 = D(2026, 6, 30);
    // Choices 1 and 2 are opposites over the same four identifiers. Only 7001, which is scheduled,
    // counts as an appointment; 0, the unscheduled 7003 and the unknown 9999 count as none. With
    // choice 0 the appointment range can reject a record only through a date that was really read:
    // 7001 of June 1 fails a July range, while 0 and 9999 pass it.
    const CareCase cases[] = {
        {"due within", 0, 0, due, june1, june30, 0, 0, 0, false, true},
        {"due after", 0, 0, D(2026, 7, 1), june1, june30, 0, 0, 0, false, false},
        {"a bound of 0 is open", 0, 0, D(2030, 1, 1), june1, 0, 0, 0, 0, false, true},
        {"with appointment, none attached", 1, 0, due, 0, 0, 0, 0, 0, false, false},
        {"with appointment, scheduled", 1, 7001, due, 0, 0, 0, 0, 0, false, true},
        {"with appointment, unscheduled", 1, 7003, due, 0, 0, 0, 0, 0, false, false},
        {"with appointment, not found", 1, 9999, due, 0, 0, 0, 0, 0, false, false},
        {"with appointment, outside its range", 1, 7001, due, 0, 0, 3, D(2026, 7, 1), D(2026, 7, 31), false, false},
        {"without appointment, none attached", 2, 0, due, 0, 0, 0, 0, 0, false, true},
        {"without appointment, not found", 2, 9999, due, 0, 0, 0, 0, 0, false, true},
        {"without appointment, unscheduled", 2, 7003, due, 0, 0, 0, 0, 0, false, true},
        {"without appointment, scheduled", 2, 7001, due, 0, 0, 0, 0, 0, false, false},
        {"all, appointment within its range", 0, 7001, due, 0, 0, 3, june1, june30, false, true},
        {"all, appointment outside its range", 0, 7001, due, 0, 0, 3, D(2026, 7, 1), D(2026, 7, 31), false, false},
        // This system's rule: with "All", a record without a readable appointment has no date outside the range.
        {"all, none attached, with a range", 0, 0, due, 0, 0, 3, D(2026, 7, 1), D(2026, 7, 31), false, true},
        {"all, not found, with a range", 0, 9999, due, 0, 0, 1, D(2026, 7, 1), 0, false, true},
        // Several types: a record needs a due date.
        {"several types, open due range", 0, 0, due, 0, 0, 0, 0, 0, true, true},
        {"several types, no due date", 0, 0, 0, 0, 0, 0, 0, 0, true, false},
        {"several types, both bounds", 0, 0, due, june1, june30, 0, 0, 0, true, true},
        {"several types, one bound", 0, 0, due, june1, 0, 0, 0, 0, true, true},
    };
    for (const CareCase &test : cases) {
        LetterCriteria c{};
        c.ccFirstType.set(1);
        c.ccTypes[0].set(1);
        if (test.severalTypes) c.ccTypes[1].set(2);
        c.ccInclude = test.include;
        SetRange(c.ccDueDateRange, test.dueFrom, test.dueTo);
        c.appointmentDateFlags = test.appointmentFlags;
        SetRange(c.appointmentDateRange, test.appointmentFrom, test.appointmentTo);
        // The record is built in memory and the patient is blank, so the stored practice matters
        // here only for looking up the attached appointment.
        ContinuingCareRecord care{};
        care.typeNumber.set(1);
        care.appointmentId.set(test.appointmentId);
        care.dueDate.set(test.dueDate);
        EXPECT_EQ(PassesContinuingCare(run, nullptr, c, PatientRecord{}, care) != 0, test.passes) << test.what;
    }
    // Every type chosen asks for a due date as several do.
    LetterCriteria all{};
    // One type slot is filled, so the refusal of the undated record comes from this flag and not
    // from a count of chosen types.
    all.ccAllTypes = 1;
    all.ccTypes[0].set(1);
    ContinuingCareRecord undated{};
    EXPECT_EQ(PassesContinuingCare(run, nullptr, all, PatientRecord{}, undated), 0);
    // The prior treatment date has bounds of its own.
    LetterCriteria prior{};
    // Neither several types nor all of them are chosen here, so the missing due date does no harm
    // and the prior treatment date alone decides. The second value, December 31, 2024, is one day
    // before the range.
    SetRange(prior.ccPriorTreatmentRange, D(2025, 1, 1), D(2025, 12, 31));
    ContinuingCareRecord treated{};
    treated.priorTreatmentDate.set(D(2025, 6, 1));
    EXPECT_EQ(PassesContinuingCare(run, nullptr, prior, PatientRecord{}, treated), 1);
    treated.priorTreatmentDate.set(D(2024, 12, 31));
    EXPECT_EQ(PassesContinuingCare(run, nullptr, prior, PatientRecord{}, treated), 0);
}

// ---- Prescriptions ----

TEST_F(HistoryFilters, PrescriptionsOfTheChosenDrugsWithinTheirDates) {
    // 3001 was given drug 11 on February 1 and drug 22 on April 1. Drug and date must fit the same
    // prescription: choosing 11 from March 1 on fails, although 22 lies in that range. With all
    // drugs the list is ignored, so 33, which was never given, does not stop a match, and April 1
    // as upper bound still includes that day.
    RunContext run;
    struct Case {
        const char *what;
        std::vector<int32_t> drugs;
        uint8_t allDrugs;
        int32_t from, to;
        bool passes;
    } cases[] = {
        {"a chosen drug", {22}, 0, 0, 0, true},
        {"no chosen drug given", {33}, 0, 0, 0, false},
        {"given before the range", {11}, 0, D(2026, 3, 1), 0, false},
        {"the second chosen drug within the range", {33, 22}, 0, D(2026, 3, 1), 0, true},
        {"any drug within the range", {33}, 1, D(2026, 3, 1), D(2026, 4, 1), true},
        {"any drug, none within the range", {}, 1, 0, D(2026, 1, 31), false},
        {"another patient", {22}, 0, 0, 0, false},
    };
    for (const Case &test : cases) {
        LetterCriteria c{};
        // Slots beyond the chosen drugs keep the 0 of the empty criteria.
        for (size_t i = 0; i < test.drugs.size(); ++i) c.drugs[i].set(test.drugs[i]);
        c.allDrugs = test.allDrugs;
        SetRange(c.prescriptionDateRange, test.from, test.to);
        // The case is recognised by its text, so rewording it would send it to 3001, who did
        // receive drug 22, and the expectation would fail. 3002 has no prescriptions at all.
        const int32_t patientId = std::string(test.what) == "another patient" ? 3002 : 3001;
        EXPECT_EQ(PassesPrescriptions(run, nullptr, c, patientId) != 0, test.passes) << test.what;
    }
}

// ---- Notes ----

LetterCriteria NoteTerms(std::vector<std::pair<uint8_t, const char *>> terms) {
    LetterCriteria c{};
    for (size_t i = 0; i < terms.size(); ++i) {
        // The operator joins a term to the result of the terms before it, 2 as OR and other values
        // as AND. The first term has nothing before it, so the cases give it 0.
        c.noteSearch[i].logicOperator = terms[i].first;
        c.noteSearch[i].text.set(terms[i].second);
    }
    // The count has to be set along with the slots, because a term beyond it is not looked at.
    c.noteTermCount = uint8_t(terms.size());
    return c;
}

// Needs no practice, as the note is handed over as text; hence a plain test outside the fixture.
TEST(NoteSearch, TermsCombineLeftToRightIgnoringCase) {
    RunContext run;
    const char *note = "Prefers MORNING appointments. Allergic to latex.";
    // The first three-term case fixes the grouping. From the left, evening AND latex is false, and
    // OR allergic makes it true; grouped from the right, evening AND (latex OR allergic) would be
    // false.
    struct Case {
        const char *what;
        LetterCriteria criteria;
        bool passes;
    } cases[] = {
        {"one term, other case", NoteTerms({{0, "morning"}}), true},
        {"one term missing", NoteTerms({{0, "evening"}}), false},
        // (a AND b) OR c
        {"(missing AND found) OR found", NoteTerms({{0, "evening"}, {1, "latex"}, {2, "allergic"}}), true},
        {"(found AND missing) OR missing", NoteTerms({{0, "latex"}, {1, "evening"}, {2, "penicillin"}}), false},
        {"(missing OR found) AND found", NoteTerms({{0, "evening"}, {2, "LATEX"}, {1, "prefers"}}), true},
        {"any operator but 2 is AND", NoteTerms({{0, "latex"}, {0, "evening"}}), false},
    };
    for (const Case &test : cases) EXPECT_EQ(PassesNoteSearch(run, test.criteria, note) != 0, test.passes) << test.what;
    // Only the counted terms are searched.
    LetterCriteria counted = NoteTerms({{0, "latex"}, {1, "evening"}});
    // With both terms, latex AND evening would fail; cut to one, latex alone is found.
    counted.noteTermCount = 1;
    EXPECT_EQ(PassesNoteSearch(run, counted, note), 1);
    // An empty note cannot contain a term, so the search fails instead of passing for want of
    // text.
    EXPECT_EQ(PassesNoteSearch(run, NoteTerms({{0, "latex"}}), ""), 0);
}

}  // namespace
