// The demo practice: deterministic to the byte, every record type present, every identifier a
// record names found in its file, data for every kind of filter, and sample letters whose
// templates use only the columns their definitions write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/records.h"
#include "catalog/records_catalog.h"
#include "fixture_database.h"
#include "letters/letter_definition_record.h"
#include "mergefile/merge_field_names.h"
#include "test_support/practice_fixture.h"
#include "seed_letters.h"
#include "seed_practice.h"
#include "tlv32.h"
#include "tlvdb32.h"
#include "util/formats.h"

namespace {

using testsupport::ScratchFolder;

// Patients requested in each run of Seed, and the exact number of "patient" records
// HoldsEveryRecordType expects to read back from the file.
constexpr int32_t kPatients = 300;

// Reads in binary mode so that no line-end translation alters the bytes the tests compare. A file
// that can't be opened gives an empty string rather than an error, so callers check for emptiness
// or size where it matters.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Makes a practice in a subfolder of the scratch folder and returns the bytes of its database
// file. The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
// function returning a string can't do. After a failed seeding the caller therefore still gets
// whatever ReadFile finds.
std::string Seed(const ScratchFolder &folder, const char *name, uint64_t seedNumber) {
    const std::string path = folder.file(name);
    seed::SeedOptions options;
    options.patients = kPatients;
    options.seed = seedNumber;
    seed::SeedSummary summary;
    std::string error;
    EXPECT_TRUE(seed::SeedPractice(path, options, summary, error)) << error;
    EXPECT_EQ(summary.patients, kPatients);
    return ReadFile(folder.file(std::string(name) + "/practice.tdb"));
}

// The runs go to three separate folders because SeedPractice refuses a folder that already holds a
// database.
TEST(PracticeSeed, TheSameSeedGivesTheSameDatabaseFileAndAnotherSeedAnother) {
    ScratchFolder folder;
    const std::string first = Seed(folder, "first", 7);
    const std::string second = Seed(folder, "second", 7);
    const std::string other = Seed(folder, "other", 8);
    // Guards the comparisons below: two missing files would both read as empty and count as equal.
    ASSERT_GT(first.size(), 100000u);
    // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both whole binary files on
    // a mismatch.
    EXPECT_TRUE(first == second) << "two runs with seed 7 wrote different files";
    EXPECT_FALSE(first == other) << "seeds 7 and 8 wrote the same file";
}

// The second run asks for 5 patients instead of 300, so a run that did overwrite the database
// would show up as changed bytes. The error text must also name the reason, so that a failure from
// some other cause doesn't pass.
TEST(PracticeSeed, AFolderThatHoldsADatabaseIsLeftAlone) {
    ScratchFolder folder;
    const std::string before = Seed(folder, "practice", 1);
    seed::SeedOptions options;
    options.patients = 5;
    seed::SeedSummary summary;
    std::string error;
    EXPECT_FALSE(seed::SeedPractice(folder.file("practice"), options, summary, error));
    EXPECT_NE(error.find("already holds a practice database"), std::string::npos) << error;
    EXPECT_TRUE(ReadFile(folder.file("practice/practice.tdb")) == before);
}

/* Keyed look-ups and walks in one session. A walk and the look-ups made during it use handles of
 * their own, since a look-up moves its handle's place in the file. */
class Practice {
public:
    // The practice database must be open before this is constructed. In this file the fixture's
    // SetUp opens it before a test body creates a Practice.
    Practice() : session_(TDB_StartSession(1)) {}
    ~Practice() {
        // File handles were opened within the session, so they are closed before it ends. Both
        // maps are walked because the same file can be open once in each.
        for (auto *handles : {&walks_, &finds_})
            for (auto &file : *handles) TDB_CloseFile(file.second);
        TDB_EndSession(session_);
    }

    // Tells whether an index holds the key. The record is read into a buffer of the file's full
    // record length and then dropped, so this works for a file of any record type without naming
    // the type.
    bool found(int16_t fileNumber, int16_t index, const RecordKey &key) {
        std::vector<uint8_t> record(size_t(TDB_GetRecLength(fileNumber)));
        return TDB_FindRecEx(file(finds_, fileNumber), index, key.data(), key.size(), record.data(),
                             int32_t(record.size())) != 0;
    }

    /* The first record at or after a key prefix. */
    template <typename Record>
    bool atOrAfter(int16_t fileNumber, int16_t index, const RecordKey &key, Record &record) {
        // True means only that some record lies at or after the key, which may belong to a
        // different owner or identifier. The caller must compare the fields it searched for before
        // trusting the record.
        return TDB_GreaterThanOrEqualRecEx(file(finds_, fileNumber), index, key.data(), key.size(), &record,
                                           int32_t(sizeof record)) != 0;
    }

    /* Every record of a file in the order of an index (fixed parts of variable-length records). */
    template <typename Record, typename Visit>
    void each(int16_t fileNumber, int16_t index, Visit visit) {
        // One buffer serves the whole walk and is overwritten by the next read, so a visitor must
        // copy what it wants to keep. It may call found and atOrAfter freely, even on the file
        // being walked.
        Record record{};
        const TDB_HANDLE handle = file(walks_, fileNumber);
        for (bool more = TDB_FirstRecEx(handle, index, &record, int32_t(sizeof record)) != 0; more;
             more = TDB_NextRecEx(handle, index, &record, int32_t(sizeof record)) != 0)
            visit(record);
    }

private:
    using Handles = std::map<int16_t, TDB_HANDLE>;
    // Opens a file at its first use and keeps the handle in the given map until the destructor, so
    // thousands of look-ups don't reopen it.
    TDB_HANDLE file(Handles &handles, int16_t fileNumber) {
        auto found = handles.find(fileNumber);
        if (found != handles.end()) return found->second;
        return handles[fileNumber] = TDB_OpenFile(session_, fileNumber);
    }

    TDB_HANDLE session_;
    // Kept apart so that, for example, the walk over patients can look up a guarantor in the
    // patient file without losing its place.
    Handles walks_, finds_;
};

/* One seeded practice for the content checks, made once. */
class SeededPractice : public ::testing::Test {
protected:
    // Seeding is done once for the suite because it is the costly step. The tests share the
    // result, so they must not change the database.
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        Seed(*folder_, "practice", 1);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Runs before each test. A failed ASSERT here makes gtest skip the test body, so no test works
    // on a database that didn't open.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fixture::OpenPracticeDatabase(folder_->file("practice"), error)) << error;
    }

    static ScratchFolder *folder_;
};
ScratchFolder *SeededPractice::folder_ = nullptr;

/* Key of index 107: the practice's owner 0 (int32), then the schedule number (int16). */
RecordKey FeeScheduleKey(int16_t number) {
    // The zeroed key already holds owner 0 in bytes 0 to 3. The number follows low byte first: 258
    // (0x0102) gives byte 4 = 2 and byte 5 = 1. The cast to unsigned keeps the shift free of sign
    // bits.
    RecordKey key{};
    key.bytes[4] = uint8_t(uint16_t(number));
    key.bytes[5] = uint8_t(uint16_t(number) >> 8);
    key.length = 6;
    return key;
}

// Gives the lowest index number that belongs to a file, for walks where the order doesn't matter.
// The result is 0 when no index from 1 to 999 belongs to it.
int16_t FirstIndexOf(int16_t fileNumber) {
    for (int16_t index = 1; index < 1000; ++index)
        if (TDB_GetIndexFile(index) == fileNumber) return index;
    return 0;
}

TEST_F(SeededPractice, HoldsEveryRecordType) {
    std::map<std::string, int32_t> counts;
    std::set<int16_t> files;
    // A set, since several record types can share one file. Walking such a file once per type
    // would count its records more than once.
    for (const RecordType &type : AllRecordTypes()) files.insert(type.fileNumber);
    for (int16_t fileNumber : files) {
        std::vector<uint8_t> record(size_t(TDB_GetRecLength(fileNumber)));
        const TDB_HANDLE session = TDB_StartSession(1);
        const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
        const int16_t index = FirstIndexOf(fileNumber);
        for (bool more = TDB_FirstRecEx(file, index, record.data(), int32_t(record.size())) != 0; more;
             more = TDB_NextRecEx(file, index, record.data(), int32_t(record.size())) != 0)
            ++counts[RecordTypeForRecord(fileNumber, record.data(), record.size())->name];
        TDB_CloseFile(file);
        TDB_EndSession(session);
    }
    // Reading a name that was never counted creates it with 0, so an absent type fails here under
    // its own name.
    for (const RecordType &type : AllRecordTypes()) EXPECT_GT(counts[type.name], 0) << type.name;
    EXPECT_EQ(counts["patient"], kPatients);
    EXPECT_EQ(counts["practice"], 1);
}

TEST_F(SeededPractice, EveryIdentifierARecordNamesIsFound) {
    Practice db;
    // Failures are gathered and reported after the walks, and only the first 20 are kept. One
    // broken link type could otherwise produce a message for each of the 300 patients.
    std::vector<std::string> missing;
    const auto need = [&](bool found, const std::string &what) {
        if (!found && missing.size() < 20) missing.push_back(what);
    };
    const auto providerKey = [](const RawText<4> &id, char pad) { return ProviderKey(kProviderKindProvider, id.str(), pad); };

    db.each<PatientRecord>(kPatientFile, kPatientIdIndex, [&](const PatientRecord &p) {
        const std::string who = "patient " + std::to_string(p.patientId.get());
        // Address, account, guarantor and first provider are required of every patient, so they
        // are looked up without a test for zero. The identifiers tested first further down are
        // optional, and zero or empty there means none.
        need(db.found(kAddressFile, kAddressIdIndex, IdKey(p.addressId.get())), who + ": address");
        need(db.found(kAccountFile, kAccountIdIndex, IdKey(p.accountId.get())), who + ": account");
        need(db.found(kPatientFile, kPatientIdIndex, IdKey(p.guarantorId.get())), who + ": guarantor");
        need(db.found(kProviderFile, kProviderIndex, providerKey(p.firstProviderId, ' ')), who + ": first provider");
        // The second provider is looked up padded with zero bytes: its identifiers have 4 characters.
        if (!p.secondProviderId.empty())
            need(db.found(kProviderFile, kProviderIndex, providerKey(p.secondProviderId, '\0')), who + ": second provider");
        if (p.employerId.get()) need(db.found(kEmployerFile, kEmployerIdIndex, KindIdKey(0, p.employerId.get())), who + ": employer");
        for (int32_t coverage : {p.primaryDentalCoverageId.get(), p.secondaryDentalCoverageId.get(),
                                 p.primaryMedicalCoverageId.get(), p.secondaryMedicalCoverageId.get()}) {
            InsuranceCoverageRecord record{};
            if (!coverage) continue;
            // The search returns the next record when the wanted one is absent: asking for
            // coverage 12 when only 13 exists succeeds with 13. Comparing the identifier turns
            // that into a miss, and the plan is then not checked, since it would come from the
            // wrong coverage.
            const bool found = db.atOrAfter(kCoverageFile, kCoverageIdIndex, IdKey(coverage), record) && record.coverageId.get() == coverage;
            need(found, who + ": coverage");
            if (found) need(db.found(kInsurancePlanFile, kPlanIdIndex, IdKey(record.planId.get())), who + ": plan");
        }
        if (p.feeScheduleNumber.get())
            need(db.found(kFeeScheduleFile, kFeeScheduleIndex, FeeScheduleKey(p.feeScheduleNumber.get())), who + ": fee schedule");
        if (p.lastReferralSourceId.get())
            need(db.found(kReferralSourceFile, kSourceIdIndex, IdKey(p.lastReferralSourceId.get())), who + ": referral source");
    });
    db.each<AppointmentRecord>(kAppointmentFile, kAppointmentIdIndex, [&](const AppointmentRecord &a) {
        const std::string what = "appointment " + std::to_string(a.appointmentId.get());
        // An appointment with patient 0 belongs to a prospective patient, who has no patient
        // record. Its own address identifier must then lead to an address.
        if (a.patientId.get()) need(db.found(kPatientFile, kPatientIdIndex, IdKey(a.patientId.get())), what + ": patient");
        else need(db.found(kAddressFile, kAddressIdIndex, IdKey(a.addressId.get())), what + ": prospective patient's address");
        need(db.found(kProviderFile, kProviderIndex, ProviderKey(kProviderKindProvider, a.providerId.str())), what + ": provider");
    });
    db.each<ContinuingCareRecord>(kCareRecordFile, kCareRecordIndex, [&](const ContinuingCareRecord &c) {
        const std::string what = "continuing care of " + std::to_string(c.patientId.get());
        need(db.found(kPatientFile, kPatientIdIndex, IdKey(c.patientId.get())), what + ": patient");
        // The 0 stands where a patient's identifier would go, so the type number must exist among
        // the practice's types even if the patient has a type of his own.
        need(db.found(kCareTypeFile, kCareTypeIndex, CareTypeKey(0, c.typeNumber.get())), what + ": the practice's type");
        if (c.appointmentId.get()) need(db.found(kAppointmentFile, kAppointmentIdIndex, IdKey(c.appointmentId.get())), what + ": appointment");
        if (c.statusNumber)
            need(db.found(kPracticeDefinitionFile, kPracticeDefinitionIndex, PracticeDefinitionKey(kCareStatusDefinition, c.statusNumber)),
                 what + ": status");
    });
    db.each<ReferralLinkRecord>(kReferralLinkFile, kLinksBySourceIndex, [&](const ReferralLinkRecord &l) {
        need(db.found(kReferralSourceFile, kSourceIdIndex, IdKey(l.sourceId.get())), "referral link: source");
        need(db.found(kPatientFile, kPatientIdIndex, IdKey(l.patientId.get())), "referral link: patient");
    });
    db.each<ReferralSourceRecord>(kReferralSourceFile, kSourceIdIndex, [&](const ReferralSourceRecord &s) {
        const int32_t id = s.patientOrAddressId.get();
        // The same field points into the patient file or the address file depending on the kind. A
        // patient source must name a patient, while another source may have 0 for no address.
        if (s.kind == kReferralSourcePatient) need(db.found(kPatientFile, kPatientIdIndex, IdKey(id)), "referral source: patient");
        else if (id) need(db.found(kAddressFile, kAddressIdIndex, IdKey(id)), "referral source: address");
    });
    db.each<PaymentAgreementRecord>(kPaymentAgreementFile, kPaymentAgreementIndex, [&](const PaymentAgreementRecord &a) {
        need(db.found(kAccountFile, kAccountIdIndex, IdKey(a.accountId.get())), "payment agreement: account");
        LedgerRecord entry{};
        // The key holds just the owner and the entry kind, so this finds the first agreement entry
        // of that owner. Both fields are compared afterwards because the search moves on to
        // another owner or kind when there is none.
        need(db.atOrAfter(kLedgerFile, kLedgerIndex, LedgerKey(a.ownerId.get(), kLedgerAgreementEntry), entry) &&
                 entry.ownerId.get() == a.ownerId.get() && entry.kind == kLedgerAgreementEntry,
             "payment agreement: ledger entries");
    });
    db.each<LedgerRecord>(kLedgerFile, kLedgerIndex, [&](const LedgerRecord &e) {
        // Agreement entries are left out of the procedure code check; every other kind must name a
        // code that exists.
        if (e.kind != kLedgerAgreementEntry)
            need(db.found(kProcedureCodeFile, kProcedureNumberIndex, IdKey(e.procedureNumber.get())), "procedure entry: procedure code");
    });
    // The prescription file is walked here by drug name, so its identifiers are collected into a
    // set first. This walk must come before the next one, which checks prescriptions given against
    // the set.
    std::set<int32_t> drugs;
    db.each<PrescriptionRecord>(kPrescriptionFile, kDrugNameIndex, [&](const PrescriptionRecord &r) { drugs.insert(r.prescriptionId.get()); });
    db.each<PrescriptionGivenRecord>(kPrescriptionGivenFile, kPrescriptionsOfPatientIndex, [&](const PrescriptionGivenRecord &g) {
        need(drugs.count(g.prescriptionId.get()) == 1, "prescription given: prescription");
        need(db.found(kPatientFile, kPatientIdIndex, IdKey(g.patientId.get())), "prescription given: patient");
    });
    for (const std::string &what : missing) ADD_FAILURE() << what << " not found";
}

// Each walk adds a label to a set when a record meets a condition, and the labels are compared
// with the wanted list at the end. One matching record is enough, and the labels in both places
// must be spelled the same.
TEST_F(SeededPractice, HoldsWhatEveryKindOfLetterLooksFor) {
    Practice db;
    // Seed sets no date in its options, so the comparisons with past, future and recent dates use
    // the seeder's default day rather than the clock. The result doesn't change with the day the
    // test is run.
    const int32_t today = TLV_DateIn(seed::kDefaultTodayYear, seed::kDefaultTodayMonth, seed::kDefaultTodayDay);
    std::set<std::string> seen;
    db.each<PatientRecord>(kPatientFile, kPatientIdIndex, [&](const PatientRecord &p) {
        seen.insert("status " + std::to_string(p.status));
        seen.insert("position " + std::to_string(p.familyPosition));
        int16_t y = 0, m = 0, d = 0;
        TLV_DateOut(p.birthDate.get(), &y, &m, &d);
        seen.insert("born in month " + std::to_string(m));
        if (p.privacyFlags & kPrivacyNoCorrespondence) seen.insert("no correspondence");
        if (p.lastVisitDate.get() == 0 && p.firstVisitDate.get()) seen.insert("last visit from the ledger");
        // Dates are compared as whole numbers, so this takes first visits from 30 days before
        // today onward. There is no upper limit.
        if (p.firstVisitDate.get() >= today - 30) seen.insert("new patient");
        // The two alert bytes are combined, so one bit set in either is enough.
        if (p.medicalAlertBits.bytes[0] | p.medicalAlertBits.bytes[1]) seen.insert("medical alerts");
        if (p.missedAppointmentCount.get() > 0) seen.insert("missed appointments");
        if (p.secondaryDentalCoverageId.get()) seen.insert("secondary dental coverage");
        if (p.primaryMedicalCoverageId.get()) seen.insert("medical coverage");
        if (p.feeScheduleNumber.get()) seen.insert("own fee schedule");
        if (p.referredToIndicator.get()) seen.insert("referred to");
    });
    db.each<AppointmentRecord>(kAppointmentFile, kAppointmentIdIndex, [&](const AppointmentRecord &a) {
        if (a.patientId.get() == 0) seen.insert("prospective patient");
        if (a.unscheduledFlag && a.appointmentDate.get() == 0) seen.insert("unscheduled");
        if (a.appointmentDate.get() > today) seen.insert("future appointment");
        // The test for a date other than 0 matters: an unscheduled appointment has date 0, which
        // is less than today and would pass as a past appointment.
        if (a.appointmentDate.get() && a.appointmentDate.get() < today) seen.insert("past appointment");
    });
    db.each<AccountRecord>(kAccountFile, kAccountIdIndex, [&](const AccountRecord &a) {
        if (a.balanceOver90Days.get() > 0) seen.insert("over 90 days");
        if (a.balance61To90Days.get() > 0) seen.insert("61 to 90 days");
        if (a.currentBalance.get() < 0) seen.insert("credit balance");
    });
    db.each<LedgerRecord>(kLedgerFile, kLedgerIndex, [&](const LedgerRecord &e) { seen.insert("ledger kind " + std::to_string(e.kind)); });
    // Notes vary in length, so just their fixed part is read, which is where the kind is found.
    db.each<NoteFixedPart>(kNoteFile, kNoteIndex, [&](const NoteFixedPart &n) { seen.insert("note kind " + std::to_string(n.kind)); });
    db.each<ContinuingCareTypeRecord>(kCareTypeFile, kCareTypeIndex, [&](const ContinuingCareTypeRecord &t) {
        if (t.patientId.get()) seen.insert("patient's own care type");
    });
    db.each<ReferralSourceRecord>(kReferralSourceFile, kSourceIdIndex, [&](const ReferralSourceRecord &s) {
        seen.insert(s.kind == kReferralSourcePatient ? "patient source" : "other source");
        if (s.nonPersonFlag) seen.insert("non-person source");
    });
    db.each<ReferralLinkRecord>(kReferralLinkFile, kLinksBySourceIndex, [&](const ReferralLinkRecord &l) {
        seen.insert(l.direction == kReferredBy ? "link referred by" : "link referred to");
    });

    std::vector<std::string> wanted = {
        "status 1", "status 2", "status 3", "status 4", "position 1", "position 2", "position 3", "position 4",
        "no correspondence", "last visit from the ledger", "new patient", "medical alerts", "missed appointments",
        "secondary dental coverage", "medical coverage", "own fee schedule", "referred to", "prospective patient",
        "unscheduled", "future appointment", "past appointment", "over 90 days", "61 to 90 days", "credit balance",
        "ledger kind 90", "ledger kind 102", "ledger kind 105", "ledger kind 109", "note kind 3", "note kind 9",
        "patient's own care type", "patient source", "other source", "non-person source", "link referred by",
        "link referred to"};
    for (int month = 1; month <= 12; ++month) wanted.push_back("born in month " + std::to_string(month));
    // A set counts a label as 0 or 1, so 1 means at least one record matched, however many did.
    // Labels seen but not wanted are ignored.
    for (const std::string &what : wanted) EXPECT_EQ(seen.count(what), 1u) << what;
}

/* The columns of a definition's merge data file header, as the header writer names them. */
std::set<std::string> HeaderColumns(const LetterCriteria &criteria) {
    // The set is built from the criteria alone, without writing a merge file, and serves as the
    // list of names a template may use.
    std::set<std::string> columns;
    const bool prospective = criteria.appointmentSearchKind == 1;
    for (int number = 0; number <= kMaxMergeField; ++number) {
        // For a prospective patient, selected fields outside 150 to 159 are dropped: 153 / 10 is
        // 15 and stays, 160 / 10 is 16 and goes.
        if (!IsFieldSelected(criteria, number) || (prospective && number / 10 != 15)) continue;
        columns.insert(MergeFieldName(number));
        // Some fields write a second column. The name is null for those that don't, and a null
        // pointer must not reach the set of strings.
        if (const char *second = SecondLineColumnName(number)) columns.insert(second);
    }
    // These columns are numbered from 1 and don't depend on which fields are selected.
    if (criteria.multipleReferralsPerLetter)
        for (int i = 1; i <= kReferralNameColumns; ++i) columns.insert("RefName_" + std::to_string(i));
    return columns;
}

// Returns the field names in the order they stand in the template, repeats included. A name ends
// at a closing brace, a space or a backslash, so "MERGEFIELD City}" gives "City". The search
// resumes one character after the last match, so it can't find the same one twice.
std::vector<std::string> MergeFieldsOf(const std::string &rtf) {
    std::vector<std::string> names;
    const std::string mark = "MERGEFIELD ";
    for (size_t at = rtf.find(mark); at != std::string::npos; at = rtf.find(mark, at + 1)) {
        size_t end = at + mark.size();
        while (end < rtf.size() && rtf[end] != '}' && rtf[end] != ' ' && rtf[end] != '\\') ++end;
        names.push_back(rtf.substr(at + mark.size(), end - at - mark.size()));
    }
    return names;
}

// Checks order as well as number. In "{a}}{" there are two braces of each sort, but the depth
// falls to -1 at the second closing one and the text is rejected.
bool BracesBalance(const std::string &rtf) {
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        // Skipping one character is enough for control words too: in "\rtf1" it passes over the r,
        // and the letters after it don't affect the depth.
        if (rtf[i] == '\\') {
            ++i;  // an escaped brace or backslash
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// Needs no database: the definitions come from the seeder and the templates from the source
// folder. The templates are checked as text, field by field, against the columns of the letter
// that names them.
TEST(SampleLetters, EveryCategoryHasLettersWhoseTemplatesUseOnlyTheirColumns) {
    std::vector<LetterDefinition> letters;
    std::string error;
    // The date is fixed, so the definitions don't depend on the day of the run.
    ASSERT_TRUE(seed::SampleLetterDefinitions(TLV_DateIn(2025, 6, 2), letters, error)) << error;
    std::map<int16_t, int> byCategory;
    for (const LetterDefinition &letter : letters) {
        const LetterCriteria &c = letter.criteria;
        const std::string name = c.letterName.str();
        ++byCategory[letter.category.get()];
        char dataFile[16];
        c.dataFileName.copyTo(dataFile, sizeof dataFile);
        EXPECT_EQ(IsValidFileName(dataFile), 1) << name << ": " << dataFile;
        EXPECT_EQ(letter.headerLetterName.str(), name);
        const std::string rtf = ReadFile(std::string(SAMPLE_TEMPLATES_DIR) + "/" + c.templateName.str());
        // ReadFile gives an empty string for a missing template. ASSERT ends the whole test here,
        // so letters after this one are not checked.
        ASSERT_FALSE(rtf.empty()) << name << ": no template " << c.templateName.str();
        EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0) << c.templateName.str();
        EXPECT_TRUE(BracesBalance(rtf)) << c.templateName.str();
        const std::set<std::string> columns = HeaderColumns(c);
        const std::vector<std::string> used = MergeFieldsOf(rtf);
        // A template without merge fields would pass the loop below without a single comparison,
        // so it is refused first.
        EXPECT_FALSE(used.empty()) << c.templateName.str();
        // The names must match exactly, including upper and lower case.
        for (const std::string &field : used)
            EXPECT_EQ(columns.count(field), 1u) << c.templateName.str() << " uses " << field << ", which " << name
                                                << " does not write";
    }
    // Miscellaneous and quick letters need at least 3 definitions, the other six categories at
    // least 2. A category without letters reads as 0 and fails.
    for (int16_t category : {kCategoryMisc, kCategoryBirthday, kCategoryContinuingCare, kCategoryReferral,
                             kCategoryWelcome, kCategoryInactivePatient, kCategoryCollection, kCategoryQuickLetter})
        EXPECT_GE(byCategory[category], category == kCategoryMisc || category == kCategoryQuickLetter ? 3 : 2)
            << "category " << category;
}

}  // namespace
