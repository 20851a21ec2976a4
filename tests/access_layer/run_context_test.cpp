// The run context: asks the host once, opens each file once and closes what it opened when it
// ends, and keeps the records read once (found or not) but asks again for one that was held.
#include <gtest/gtest.h>

#include "db/access_layer.h"
#include "db/records.h"
#include "db/run_context.h"
#include "support.h"
#include "test_support/practice_session.h"
#include "tlv32.h"

namespace {

using access_test::PracticeFixture;

TEST(RunContext, TodayAndTheCountryAreAskedOncePerContext) {
    PracticeFixture practice;
    ASSERT_TRUE(practice.ready());
    testsupport::ScopedEnvironment today("TOLVANE_TODAY", "2026-05-15");
    RunContext run;
    EXPECT_EQ(run.Today(), TLV_DateIn(2026, 5, 15));
    EXPECT_EQ(run.ThisYear(), 2026);
    // Asked before the profile changes further down, so that the later comparison shows the
    // context keeping its first answer.
    const int32_t country = run.CountryCode();
    {
        // The day changes while the first context is still alive; it must go on answering 2026,
        // and only a context made under the new value may see 2027.
        testsupport::ScopedEnvironment nextYear("TOLVANE_TODAY", "2027-01-02");
        EXPECT_EQ(run.Today(), TLV_DateIn(2026, 5, 15)) << "a run that passes midnight keeps its day";
        EXPECT_EQ(run.ThisYear(), 2026);
        RunContext next;
        EXPECT_EQ(next.Today(), TLV_DateIn(2027, 1, 2));
        EXPECT_EQ(next.ThisYear(), 2027);
    }
#if !defined(_WIN32)  // the Windows build reads the prefix's shared profile
    testsupport::ScopedCountryCode canada(2, practice.folder().path());
    EXPECT_EQ(run.CountryCode(), country);
    RunContext next;
    EXPECT_EQ(next.CountryCode(), 2);
#endif
}

TEST(RunContext, OpensEachFileOnceAndClosesThemWhenItEnds) {
    PracticeFixture practice;
    ASSERT_TRUE(practice.ready());
    AddressRecord address{};
    {
        // The inner scope ends the context before the last check, which looks at what its
        // destructor closed.
        RunContext run;
        const TDB_HANDLE links = run.OwnFile(kReferralLinkFile);
        ASSERT_NE(links, 0u);
        EXPECT_EQ(run.OwnFile(kReferralLinkFile), links);
        const TDB_HANDLE sources = run.OwnFile(kReferralSourceFile);
        EXPECT_NE(sources, 0u);
        EXPECT_NE(sources, links);
        const TDB_HANDLE prescriptions = run.SharedFile(kPrescriptionGivenFile);
        ASSERT_NE(prescriptions, 0u);
        EXPECT_EQ(run.SharedFile(kPrescriptionGivenFile), prescriptions);

        // The second call must not leave an extra open behind: the context's end has to bring the
        // file back to closed, which the check after the scope proves.
        EXPECT_TRUE(run.KeepOpen(kAddressDescriptor));
        EXPECT_TRUE(run.KeepOpen(kAddressDescriptor));
        EXPECT_EQ(DBL_FirstRec(kAddressIdIndex, &address), TDB_ERR_NOT_FOUND) << "open, and empty";
    }
    EXPECT_EQ(DBL_FirstRec(kAddressIdIndex, &address), DBL_NOT_OPEN) << "opened once, closed once";
}

TEST(KeptRecords, KeepsFoundAndMissingRecordsButAsksAgainForAHeldOne) {
    KeptRecords<ProviderRecord> kept;
    int asked = 0;
    // Builds a reader that counts its calls and writes 7 whatever it answers: 1 for found, 0 for
    // missing, -1 for a record held elsewhere.
    const auto answering = [&asked](int answer) {
        return [&asked, answer](ProviderRecord &provider) {
            ++asked;
            provider.feeScheduleNumber.set(7);
            return answer;
        };
    };
    ProviderRecord provider{};
    EXPECT_TRUE(kept.Get(1, provider, answering(1)));
    EXPECT_EQ(provider.feeScheduleNumber.get(), 7);
    // This reader would answer 0, but the kept record 1 is returned without calling it, so the
    // count stays at 1.
    EXPECT_TRUE(kept.Get(1, provider, answering(0)));
    EXPECT_EQ(asked, 1);

    EXPECT_FALSE(kept.Get(2, provider, answering(0)));
    // The reader wrote 7 before it answered 0, so a 0 here shows that Get cleared the record
    // instead of passing on what a failed read left in it.
    EXPECT_EQ(provider.feeScheduleNumber.get(), 0) << "a missing record reads as an empty one";
    EXPECT_FALSE(kept.Get(2, provider, answering(1)));
    EXPECT_EQ(asked, 2);

    // An answer of -1 is not kept, so the second Get for key 3 calls its reader again and the
    // count goes from 2 to 4.
    EXPECT_FALSE(kept.Get(3, provider, answering(-1)));
    EXPECT_TRUE(kept.Get(3, provider, answering(1)));
    EXPECT_EQ(asked, 4);
}

}  // namespace
