// The output stage's cases with referral sources, the walk of prospective patients' appointments
// and the walk of referral sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/records.h"
#include "query/letter_query.h"
#include "test_support/letter_run.h"
#include "tlvdb32.h"

namespace {

using testsupport::Fields;
using testsupport::Lines;
using testsupport::NewDefinition;
using testsupport::QueryPractice;
using testsupport::RunDefinition;
using testsupport::RunOutcome;

// Merge fields by number.
constexpr int kRefToName = 110;
constexpr int kRefByName = 120;
// Comes out as city, state and zip in one column: "Springfield, IL 62704" for source 10, and ",  "
// for a source without an address.
constexpr int kRefByAdd2 = 122;
constexpr int kPracticeName = 221;

// Patient 1 was referred by two doctors (10, then 11) and referred to two others (20, 21);
// patient 2 has no referrals; patient 3 was referred by 10 only.
constexpr char kReferrals[] = R"({
  "address": [{"addressId": 70, "street": "1 Main St", "city": "Springfield", "state": "IL", "zip": "62704"}],
  "patient": [
    {"patientId": 1, "lastName": "Adams", "firstName": "Amy", "middleInitial": "Q", "status": 1},
    {"patientId": 2, "lastName": "Baker", "firstName": "Ben", "status": 1},
    {"patientId": 3, "lastName": "Clark", "firstName": "Cid", "status": 1}
  ],
  "practice": [{"providerId": "-PR-", "practiceName": "Elm Street Dental"}],
  "referralSource": [
    {"sourceId": 10, "kind": 1, "lastName": "Dr Hart", "patientOrAddressId": 70},
    {"sourceId": 11, "kind": 1, "lastName": "Dr Irving"},
    {"sourceId": 12, "kind": 1, "lastName": "Dr Idle"},
    {"sourceId": 20, "kind": 1, "lastName": "Dr Jones"},
    {"sourceId": 21, "kind": 1, "lastName": "Dr Kline"}
  ],
  "referralLink": [
    {"sourceId": 10, "patientId": 1, "direction": 0, "referralDate": "2025-01-10"},
    {"sourceId": 11, "patientId": 1, "direction": 0, "referralDate": "2025-03-10"},
    {"sourceId": 20, "patientId": 1, "direction": 1, "referralDate": "2025-04-10"},
    {"sourceId": 21, "patientId": 1, "direction": 1, "referralDate": "2025-05-10"},
    {"sourceId": 10, "patientId": 3, "direction": 0, "referralDate": "2025-02-10"}
  ]
})";

// One row of the table. The numbers in `fields` go to SelectField on top of what NewDefinition
// gives, and the rows that want no referral fields pass 0.
struct OutputCase {
    const char *name;
    uint8_t referredByFlags;
    uint8_t referredToFlags;
    std::vector<int> fields;
    std::vector<int32_t> kept;             // patients journaled, in order
    // Runs parallel to `kept`, with 0 for a patient who has no referring source: {11, 0, 10}
    // belongs to patients {1, 2, 3}.
    std::vector<int32_t> journalSources;   // their referral sources
    // Counts written lines without the header. It can exceed the size of `kept`, because a patient
    // can take several lines but gets one journal entry.
    size_t lines;
};

// Patient 1 shows where the rows differ. With a referred-by search and referred-by fields, sources
// 10 and 11 give two lines and patient 3 adds one, hence 3 lines for 2 journal entries. Without
// those fields each patient takes one line. Once a referred-to search is on, patient 3 drops out
// for want of a direction 1 link, and patient 1 takes one line even though sources 20 and 21 both
// match.
TEST(OutputStage, LinesAndJournalPerReferralCase) {
    const OutputCase cases[] = {
        // One line per referring doctor; one journal entry with the last source written.
        {"by, with referred-by fields", 0x20, 0, {kRefByName}, {1, 3}, {11, 10}, 3},
        {"by, no referred-by fields", 0x20, 0, {0}, {1, 3}, {11, 10}, 2},
        // The first referred-to source in link order; the newest referred-by source goes with it.
        {"to, with referred-to fields", 0, 0x01, {kRefToName}, {1}, {11}, 1},
        {"to, no referred-to fields", 0, 0x01, {0}, {1}, {11}, 1},
        // Nothing searched: every patient, with whatever sources there are.
        {"neither", 0, 0, {kRefByName, kRefToName}, {1, 2, 3}, {11, 0, 10}, 3},
        {"both", 0x20, 0x01, {kRefByName}, {1}, {11}, 1},
    };
    for (const OutputCase &test : cases) {
        SCOPED_TRACE(test.name);
        QueryPractice practice(kReferrals);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        LetterCriteria &c = definition.criteria;
        c.referredByFlags = test.referredByFlags;
        c.referredToFlags = test.referredToFlags;
        // Set for the rows without a referred-to search as well, where it must have no effect:
        // patient 3 has no referred-to source and is still kept by the "by" rows. Where the search
        // is on, the "Dr ..." names all sort after "A".
        c.referredToRange.from.set("A");
        for (int field : test.fields) SelectField(c, field);
        const RunOutcome outcome = RunDefinition(definition);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.journaledPatients(), test.kept);
        std::vector<int32_t> sources;
        for (const MatchJournalEntry &entry : outcome.journal) sources.push_back(entry.referralSourceId);
        EXPECT_EQ(sources, test.journalSources);
        // The run's own count and the exported file are checked separately, so a line that is
        // counted but not written, or the reverse, shows up. The file has one line more, its
        // header.
        EXPECT_EQ(outcome.context.writtenCount, int32_t(test.lines));
        EXPECT_EQ(Lines(practice.ReadExport("run.txt")).size(), test.lines + 1);
    }
}

// A referred-to search without referred-to fields looks both sources up even for a patient whose
// referral indicators are set: the referrer's privacy request stops the line, and the journal
// names the referred-by source.
TEST(OutputStage, ReferredToSearchWithoutItsFieldsLooksTheSourcesUp) {
    // Patient 1 passes the referred-to search through source 300 in both rows, so the outcome
    // turns on referrer 100: under privacy mode 2 its request removes the only line, under mode 1
    // the line stays and 100 is journaled.
    struct Case {
        const char *what;
        uint8_t privacyMode;
        int field;
        int16_t result;
        std::vector<int32_t> journalSources;
    } cases[] = {
        {"the referrer asked for no mail", 2, kRefByName, 0, {}},
        {"the journal names the referrer", 1, 0, 1, {100}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // patientOrAddressId is read according to `kind`: source 100 has kind 0, so its 2 is a
        // patient, whose privacyFlags count as the referrer's. In kReferrals source 10 has kind 1,
        // and its 70 is an address. Patient 2 has no referral link and so gives no line.
        QueryPractice practice(R"({
          "patient": [
            {"patientId": 1, "lastName": "Pat", "status": 1, "referredByIndicator": 1, "referredToIndicator": 1},
            {"patientId": 2, "lastName": "Ref", "status": 2, "privacyFlags": 2}
          ],
          "referralSource": [{"kind": 0, "sourceId": 100, "lastName": "Ref", "patientOrAddressId": 2},
                             {"kind": 1, "sourceId": 300, "lastName": "Spec"}],
          "referralLink": [{"sourceId": 100, "patientId": 1, "direction": 0, "referralDate": "2025-05-01"},
                           {"sourceId": 300, "patientId": 1, "direction": 1, "referralDate": "2025-05-02"}]
        })");
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        LetterCriteria &c = definition.criteria;
        c.statusFlags = 1;
        c.privacyMode = test.privacyMode;
        c.referredToFlags = 0x01;
        c.referredToRange.from.set("A");
        SelectField(c, test.field);
        const RunOutcome outcome = RunDefinition(definition);
        EXPECT_EQ(outcome.result, test.result);
        std::vector<int32_t> sources;
        for (const MatchJournalEntry &entry : outcome.journal) sources.push_back(entry.referralSourceId);
        EXPECT_EQ(sources, test.journalSources);
        // Message 9149 must appear exactly once when no line was written, and no message at all
        // when one was.
        EXPECT_EQ(practice.numbers(), test.result == 0 ? std::vector<int16_t>{9149} : std::vector<int16_t>{});
    }
}

// All three patients are written in every row, so the line count cannot tell whether the link file
// was used; the number of records read can. Each row after the first turns on one thing that needs
// the sources.
TEST(OutputStage, ReferralLinksAreReadOnlyWhenSomethingUsesTheSources) {
    struct Case {
        const char *name;
        uint8_t privacyMode;
        int16_t journalCapture;
        int field;
        bool readsLinks;
    } cases[] = {
        {"names only", 1, 0, 0, false},
        {"referrer privacy", 2, 0, 0, true},
        {"journal", 1, 1, 0, true},
        {"referred-by fields", 1, 0, kRefByName, true},
        {"referred-to fields", 1, 0, kRefToName, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QueryPractice practice(kReferrals);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = NewDefinition();
        definition.criteria.privacyMode = test.privacyMode;
        SelectField(definition.criteria, test.field);
        testsupport::RunOptions options;
        // Replaces the default, under which the tests above get journal entries. With the journal
        // left on, the links would be needed in every row and "names only" could not expect zero
        // reads.
        options.journalCapture = test.journalCapture;
        // Clears the counters after the practice has been set up, so that any reads made during
        // the setup do not count as the run's.
        TDB_StatReset();
        const RunOutcome outcome = RunDefinition(definition, options);
        // Patient 1 takes one line here even with kRefByName selected. The two lines for two
        // referring doctors come with a referred-by search, which these rows do not ask for.
        EXPECT_EQ(outcome.context.writtenCount, 3);
        EXPECT_EQ(TDB_StatRecordsRead(kReferralLinkFile) > 0, test.readsLinks);
    }
}

// ---- Prospective patients' appointments ----

constexpr char kAppointments[] = R"({
  "patient": [{"patientId": 5, "lastName": "Existing", "status": 1}],
  "appointment": [
    {"appointmentId": 1, "patientId": 0, "appointmentDate": "2026-06-02", "providerId": "DR1", "secondProviderId": "DR2"},
    {"appointmentId": 2, "patientId": 5, "appointmentDate": "2026-06-03", "providerId": "DR1"},
    {"appointmentId": 3, "patientId": 0, "appointmentDate": "2026-07-20", "providerId": "DR1"},
    {"appointmentId": 4, "patientId": 0, "appointmentDate": "2026-06-05", "providerId": "DR3"}
  ]
})";

// Searches for appointments from June 1 to June 30, 2026. Of kAppointments this leaves 1 and 4:
// number 2 is in the range but belongs to patient 5, and number 3 falls on July 20.
LetterDefinition ProspectiveDefinition() {
    LetterDefinition definition = NewDefinition();
    LetterCriteria &c = definition.criteria;
    c.appointmentSearchKind = 1;
    c.appointmentDateMeaning = 1;
    c.appointmentDateFlags = 3;
    c.appointmentDateRange.from.set(TLV_DateIn(2026, 6, 1));
    c.appointmentDateRange.to.set(TLV_DateIn(2026, 6, 30));
    return definition;
}

TEST(ProspectiveAppointmentWalk, OneLinePerMatchingProviderAndNeverForExistingPatients) {
    struct Case {
        const char *name;
        // 0 takes any provider and writes one line per appointment. 1 goes through the list and
        // writes one line for each listed provider found as first or second provider, so
        // appointment 1 gives two lines for DR1 and DR2. Appointment 3 is also DR1's but stays out
        // by its date.
        uint8_t providerChoice;
        std::vector<const char *> providers;
        size_t lines;
    } cases[] = {
        {"all providers", 0, {}, 2},                  // appointments 1 and 4
        {"both providers chosen", 1, {"DR1", "DR2"}, 2},  // appointment 1, once per provider
        {"one provider chosen", 1, {"DR3"}, 1},
        {"list ends at an empty entry", 1, {"", "DR1"}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QueryPractice practice(kAppointments);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        LetterDefinition definition = ProspectiveDefinition();
        definition.criteria.appointmentProviderChoice = test.providerChoice;
        // The slots are filled in list order, which matters because an empty entry ends the list:
        // {"", "DR1"} puts DR1 in slot 1, where it is not reached, and no line is written.
        for (size_t i = 0; i < test.providers.size(); ++i)
            definition.criteria.appointmentProviders[i].set(test.providers[i]);
        const RunOutcome outcome = RunDefinition(definition);
        EXPECT_EQ(outcome.result, test.lines > 0 ? 1 : 0);
        EXPECT_EQ(outcome.context.writtenCount, int32_t(test.lines));
        // Counts the appointments walked, not the matches. The existing patient's, the one in July
        // and those of other providers are included, so it is 4 in every row.
        EXPECT_EQ(outcome.context.examinedCount, 4);
        const std::vector<std::string> lines = Lines(practice.ReadExport("run.txt"));
        ASSERT_EQ(lines.size(), test.lines + 1);
        EXPECT_EQ(lines[0], "No Data Selected");  // only the appointment fields are columns here
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "No Data");
        // Matching appointments carry patientId 0, so there is no patient to journal and the count
        // stays 0 even when lines are written.
        EXPECT_EQ(outcome.context.journalCount, 0);
        EXPECT_EQ(practice.numbers(), test.lines > 0 ? std::vector<int16_t>{} : std::vector<int16_t>{9149});
    }
}

TEST(ProspectiveAppointmentWalk, AbortEndsTheWalkLikeTheEndOfTheFile) {
    for (int abortAfter : {1, 0}) {
        SCOPED_TRACE(abortAfter);
        QueryPractice practice(kAppointments);
        ASSERT_TRUE(practice.ready()) << practice.problem();
        // Has to be set before the run. At 1, appointment 1 is written and the walk stops short of
        // appointment 4, which would have made a second line; at 0 it stops before the first
        // appointment.
        practice.progress.abortAfter = abortAfter;
        LetterDefinition definition = ProspectiveDefinition();
        const RunOutcome outcome = RunDefinition(definition);
        // After one appointment a line is written and the run succeeds; before any, 9149.
        EXPECT_EQ(outcome.result, abortAfter == 1 ? 1 : 0);
        EXPECT_EQ(outcome.context.writtenCount, abortAfter == 1 ? 1 : 0);
        EXPECT_EQ(practice.numbers(), abortAfter == 1 ? std::vector<int16_t>{} : std::vector<int16_t>{9149});
    }
}

// ---- Referral sources with the patients each referred ----

LetterDefinition SourceListDefinition() {
    LetterDefinition definition = NewDefinition();
    LetterCriteria &c = definition.criteria;
    // Switches field 0 off so that the selected columns are just the three chosen below. The tests
    // rely on this when they look for the patient names from index 6 on.
    SelectField(c, 0, false);
    // Turns the run from one line per patient into one line per source, with the patients' names
    // in columns at the end of the line.
    c.multipleReferralsPerLetter = 1;
    // 0x20 lets the kind 1 sources through, which is the kind of every source in kReferrals.
    c.referredByFlags = 0x20;
    SelectField(c, kRefByName);
    SelectField(c, kRefByAdd2);
    SelectField(c, kPracticeName);
    return definition;
}

// Sources 20 and 21 have links of direction 1 alone, yet they are among the expected lines, so a
// link in either direction earns a source its line. Source 12 passes the name range but has no
// link, and is skipped.
TEST(ReferralSourceWalk, OneLinePerSourceWithLinksListingItsPatients) {
    QueryPractice practice(kReferrals);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = SourceListDefinition();
    definition.criteria.referredByFlags = 0x20 | 1;
    definition.criteria.referredByRange.from.set("Dr H");  // Hart and Irving; Idle has no links
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.context.journalCount, 0);
    const std::vector<std::string> lines = Lines(practice.ReadExport("run.txt"));
    ASSERT_EQ(lines.size(), 5u);  // header; Hart, Irving, Jones, Kline (in name order)

    const std::vector<std::string> hart = Fields(lines[1]);
    // Three leading columns, the three selected fields, then a fixed 100 for patient names, filled
    // or not. The selected fields are therefore at 3 to 5 and the names at 6 to 105.
    ASSERT_EQ(hart.size(), 3u + 3u + 100u);
    EXPECT_EQ(hart[0], "\"\"");
    EXPECT_EQ(hart[3], "\"Dr Hart\"");
    EXPECT_EQ(hart[4], "\"Springfield, IL 62704\"");
    EXPECT_EQ(hart[5], "\"Elm Street Dental\"");
    // The form is last name, comma, first name, space, middle initial. The space stays when there
    // is no initial, which is why the next name ends in one.
    EXPECT_EQ(hart[6], "\"Adams,Amy Q\"");
    EXPECT_EQ(hart[7], "\"Clark,Cid \"");
    EXPECT_EQ(hart[8], "\"\"");
    EXPECT_EQ(hart.back(), "\"\"");

    // Patient 1 was referred by both Hart and Irving, so Adams is listed under each of them.
    const std::vector<std::string> irving = Fields(lines[2]);
    ASSERT_EQ(irving.size(), 106u);
    EXPECT_EQ(irving[3], "\"Dr Irving\"");
    EXPECT_EQ(irving[4], "\",  \"");  // no address: empty city, state and zip
    EXPECT_EQ(irving[6], "\"Adams,Amy Q\"");
    EXPECT_EQ(irving[7], "\"\"");
}

// One source with 101 patients, one more than there are name columns. The extra name must be
// dropped rather than lengthen the line, or the fields would no longer match the header.
TEST(ReferralSourceWalk, NamesPastTheHundredthHaveNoColumnAndAreLeftOut) {
    std::string patients, links;
    for (int id = 1; id <= 101; ++id) {
        // The rows run to about 50 characters. snprintf would cut a longer one at the buffer's
        // end, which would leave broken JSON rather than an overrun.
        char text[160];
        // The comma goes before each element but the first. Zero padding keeps the names in number
        // order even when compared as text: P002 before P010, P100 before P101.
        std::snprintf(text, sizeof text, R"(%s{"patientId": %d, "lastName": "P%03d", "status": 1})", id > 1 ? "," : "",
                      id, id);
        patients += text;
        std::snprintf(text, sizeof text, R"(%s{"sourceId": 10, "patientId": %d, "direction": 0})", id > 1 ? "," : "", id);
        links += text;
    }
    QueryPractice practice(R"({"referralSource": [{"sourceId": 10, "kind": 1, "lastName": "Dr Hart"}], "patient": [)" +
                           patients + R"(], "referralLink": [)" + links + "]}");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = SourceListDefinition();
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 1);
    const std::vector<std::string> lines = Lines(practice.ReadExport("run.txt"));
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> fields = Fields(lines[1]);
    ASSERT_EQ(fields.size(), 3u + 3u + 100u);  // as many name columns as the header has
    EXPECT_EQ(fields[6], "\"P001, \"");
    // Index 105 holds the hundredth name, so P101 is the one left out.
    EXPECT_EQ(fields.back(), "\"P100, \"");
}

TEST(ReferralSourceWalk, NoSourceOfTheKindShows9149) {
    QueryPractice practice(kReferrals);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    LetterDefinition definition = SourceListDefinition();
    definition.criteria.referredByFlags = 0x10;  // patient sources: there are none
    const RunOutcome outcome = RunDefinition(definition);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(practice.numbers(), std::vector<int16_t>{9149});
    // The header is written even when no source is found, so the file has one line rather than
    // none.
    EXPECT_EQ(Lines(practice.ReadExport("run.txt")).size(), 1u);
}

}  // namespace
