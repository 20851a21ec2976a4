// Every criteria summary: its exact text and the flags byte it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "letters/summaries.h"
#include "test_support/practice_session.h"
#include "tlv32.h"

namespace {

using testsupport::PracticeSession;
#if !defined(_WIN32)
using testsupport::ScopedCountryCode;
#endif

// Feeds stored search criteria to the summary functions and compares the returned text and, where
// there is one, the flags or count byte written. Small builders turn plain numbers and strings
// into the stored types, and tables of cases are run through them in loops. Each test has its own
// fixture practice, which fixes today at 15 May 2026 and supplies the alert names. In the date,
// amount and name ranges, 0 or an empty string is an open side, drawn as "<-" or "->", and flag
// bits 1 and 2 mark a given lower and upper bound.
int32_t Date(int16_t year, int16_t month, int16_t day) { return TLV_DateIn(year, month, day); }

// Month and day differ, so swapping them would show as 02/01/2026.
const int32_t kJan2 = Date(2026, 1, 2);
const int32_t kJan31 = Date(2026, 1, 31);

// A 0 on either side leaves that side open.
DateRange Dates(int32_t from, int32_t to) {
    DateRange range;
    range.from.set(from);
    range.to.set(to);
    return range;
}
// Amounts are in hundredths, so 10000 stands for $100.00.
MoneyRange Amounts(int32_t from, int32_t to) { return Dates(from, to); }

// N has to be the width the called summary takes, because each width is a type of its own: 26 for
// name ranges, 38 for referred by, 32 for referred to and dental insurance, 10 for procedure
// codes.
template <size_t N>
Range<FixedText<N>> Names(const char *from, const char *to) {
    Range<FixedText<N>> range;
    range.from.set(from);
    range.to.set(to);
    return range;
}

// The expected text comes from the library's own formatter. The std::string is built before the
// local buffer goes out of scope.
std::string Money(int32_t hundredths) {
    char text[64];
    return TLV_FormatMoney(text, hundredths);
}

// Flags bytes start from a value no summary writes, so that a byte left alone shows.
constexpr uint8_t kUnwritten = 0xEE;

// The fixture practice: medical alert names for the alert summary, and today for relative ranges.
class Summaries : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no summary runs against a
    // practice that failed to start.
    void SetUp() override { ASSERT_TRUE(practice.ready()) << practice.problem(); }

    // Static because it runs while the practice member is still being initialised and needs
    // nothing from the object.
    static std::string AlertFixture() {
        std::string alerts;
        // Alerts 1 to 11 are "Alert 01" to "Alert 11"; 20 and 64 are named, 21 has no definition.
        for (int n = 1; n <= 11; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Alert %02d", n);
            // Each entry ends in a comma because more always follow; only the last entry, alert
            // 64, goes without one, which keeps the JSON valid.
            alerts += R"({"alertNumber": )" + std::to_string(n) + R"(, "name": ")" + name + R"("},)";
        }
        alerts += R"({"alertNumber": 20, "name": "Latex"}, {"alertNumber": 22, "name": "Asthma"},)";
        alerts += R"({"alertNumber": 64, "name": "Heart condition"})";
        return R"({"medicalAlertDefinition": [)" + alerts + "]}";
    }

    // GoogleTest builds a new fixture object for each test, so a test that ends the session does
    // not disturb the next one.
    PracticeSession practice{AlertFixture()};
};

// ---- Date and amount pairs ---------------------------------------------------------------------

TEST_F(Summaries, DateRanges) {
    // The flags describe the resolved range, not the stored one: in the "30 days back" row the
    // stored upper value is 0, yet it resolves to today and sets bit 2. With no relative bits the
    // same 0 is an open side. A range open on both sides gives a single blank, not an empty
    // string.
    const struct {
        int32_t from, to;
        uint8_t relative;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {kJan2, kJan31, 0, "01/02/2026-01/31/2026", 3},
        {kJan2, 0, 0, "01/02/2026->", 1},
        {0, kJan31, 0, "<-01/31/2026", 2},
        {0, 0, 0, " ", 0},
        // Relative: 30 days back to today, against 15 May 2026.
        {-30, 0, 1 | 8, "04/15/2026-05/15/2026 R", 3},
        // Relative: from the start of last month to the end of next month.
        {0xFFFF, 1, 4 | 32, "04/01/2026-06/30/2026 R", 3},
    };
    for (const auto &c : cases) {
        const DateRange stored = Dates(c.from, c.to);
        // The copy is compared byte for byte after the call, so resolving relative bounds must not
        // write the absolute dates back into the stored criteria.
        const DateRange before = stored;
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowDateRangeSummary(stored, c.relative, flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
        EXPECT_EQ(std::memcmp(&stored, &before, sizeof stored), 0) << "the stored range stays as it was";
    }
}

TEST_F(Summaries, Amounts) {
    const struct {
        int32_t from, to;
        std::string text;
        uint8_t flags;
    } cases[] = {
        {10000, 0, Money(10000) + "->", 1},
        {0, 250050, "<-" + Money(250050), 2},
        {-5000, 100000, Money(-5000) + "-" + Money(100000), 3},
        {0, 0, " ", 0},
    };
    // A negative amount counts as a given bound; only 0 is open.
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowAmountSummary(Amounts(c.from, c.to), flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
    uint8_t flags = 0;
    // The rows above take their expected text from Money, so they would not notice a change in the
    // formatter. This literal pins the format itself.
    EXPECT_EQ(ShowAmountSummary(Amounts(10000, 0), flags), "$100.00->");
}

TEST_F(Summaries, NameRanges) {
    const struct {
        const char *from, *to, *text;
        uint8_t flags;
    } cases[] = {
        {"<ALL>", "<ALL>", " ", 3},  // shown blank, yet both bounds count as given
        {"", "", " ", 0},
        {"Acme", "", "Acme->", 1},
        {"", "Zeta", "<-Zeta", 2},
        {"<ALL>", "Boston", "<ALL>-Boston", 3},
    };
    // "<ALL>" is blanked only when both sides hold it; beside a real name it is printed as it
    // stands.
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowNameRangeSummary(Names<26>(c.from, c.to), flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// ---- Birthday ------------------------------------------------------------------------------------

struct Birthday {
    // The order is from and to month, from and to day, from and to year, with 0 for a part not
    // given.
    LeInt16 values[6];
    Birthday(int16_t fromMonth, int16_t toMonth, int16_t fromDay, int16_t toDay, int16_t fromYear, int16_t toYear) {
        const int16_t v[6] = {fromMonth, toMonth, fromDay, toDay, fromYear, toYear};
        for (int i = 0; i < 6; ++i) values[i].set(v[i]);
    }
};

// The low four flag bits follow the order shown, not the order stored. For country 1 they are from
// month, to month, from day, to day; for country 61 the day pair comes first. So 15 December to an
// open day in January gives 1 (from day), 4 (from month) and 8 (to month), without 2. A missing
// part prints "<" in first place and ">" in second. Bits 0x10 and 0x20 are the years; 0x80 and "
// R" mark a relative range, but only when some part is given.
TEST_F(Summaries, BirthdaysInBothDayOrders) {
    const struct {
        int32_t country;
        Birthday range;
        uint8_t relative;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {1, {1, 1, 1, 31, 0, 0}, 0, "1/1-1/31 (<->)", 15},
        {2, {1, 1, 1, 31, 0, 0}, 0, "1/1-31/1 (<->)", 15},
        {61, {12, 1, 15, 0, 0, 0}, 0, "15/12-</1 (<->)", 1 | 4 | 8},
        {1, {3, 4, 0, 0, 1950, 1960}, 0, "3/>-4/> (1950-1960)", 1 | 2 | 0x10 | 0x20},
        {1, {0, 0, 0, 0, 0, 2000}, 0, "</>-</> (<-2000)", 0x20},
        {1, {1, 1, 1, 31, 0, 0}, 1, "1/1-1/31 (<->) R", 15 | 0x80},
        {1, {0, 0, 0, 0, 0, 0}, 1, " ", 0},
    };
    for (const auto &c : cases) {
#if defined(_WIN32)
        // The Windows profile's country is shared by the test programs: only its default here.
        if (c.country != 1) continue;
        ASSERT_EQ(TLV_GetCountryCode(), 1);
#else
        // Lives for one pass of the loop, so the previous country code is back before the next row
        // sets its own.
        ScopedCountryCode country(c.country, practice.folder());
        ASSERT_EQ(TLV_GetCountryCode(), c.country);
#endif
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowBirthdaySummary(c.range.values, c.relative, flags), c.text) << "country " << c.country;
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// ---- Referrals and insurance ---------------------------------------------------------------------

TEST_F(Summaries, ReferredBy) {
    const struct {
        const char *from, *to;
        int32_t dateFrom, dateTo;
        uint8_t kind;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {"Adams", "Baker", 0, 0, 0, " ", 3},  // names but no search kind
        {"", "", 0, 0, 0, " ", 0},
        {"Adams", "Baker", 0, 0, 1, "Adams-Baker(P)<->", 0x13},
        {"Adams", "", kJan2, 0, 2, "Adams->(O)01/02/2026->", 0x25},
        {"", "", kJan2, kJan31, 2, "<->01/02/2026-01/31/2026", 0x2C},
        {"Abercrombie and Kent Dental Group", "", 0, 0, 1, "Abercrombie and Kent Dental Group->(P)<->", 0x11},
    };
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowReferredBySummary(Names<38>(c.from, c.to), Dates(c.dateFrom, c.dateTo), c.kind, flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// The room for a name depends on the dates. Without dates it is cut at 20 characters, "Abercrombie
// and Kent"; with a date it is cut at 10, "Abercrombi", and a blank separates the two parts.
TEST_F(Summaries, ReferredTo) {
    const struct {
        const char *from, *to;
        int32_t dateFrom, dateTo;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {"Abercrombie and Kent Dental", "", 0, 0, "Abercrombie and Kent-><->", 1},
        {"Abercrombie and Kent Dental", "", kJan2, 0, "Abercrombi-> 01/02/2026->", 5},
        {"", "Zimmerman", 0, kJan31, "<-Zimmerman <-01/31/2026", 2 | 8},
        {"", "", 0, 0, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowReferredToSummary(Names<32>(c.from, c.to), Dates(c.dateFrom, c.dateTo), flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// Names are cut as in the referred-to summary: 20 characters alone, 10 beside an amount. The kind
// bits 1, 2 and 4 print P, S and NI and move up four places in the flags, so 1 | 2 with a lower
// name and a lower amount gives 0x30 + 4 + 1 = 0x35. A kind alone is enough for a summary that is
// not blank.
TEST_F(Summaries, DentalInsurance) {
    const struct {
        const char *from, *to;
        int32_t benefitsFrom, benefitsTo;
        uint8_t kind;
        std::string text;
        uint8_t flags;
    } cases[] = {
        {"Delta Dental Premier", "", 50000, 0, 1 | 2, "Delta Dent-> " + Money(50000) + "->PS", 0x35},
        {"Delta Dental Premier Plus", "Guardian", 0, 0, 0, "Delta Dental Premier-Guardian<->", 3},
        {"", "", 0, 0, 4, "<-><->NI", 0x40},
        {"", "", 0, 0, 0, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowDentalInsuranceSummary(Names<32>(c.from, c.to), Amounts(c.benefitsFrom, c.benefitsTo), c.kind,
                                             flags),
                  c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// There are no amounts here, so names keep 20 characters. One flags variable serves all three
// calls; the expected values differ from call to call, so a byte left unwritten would still show.
TEST_F(Summaries, MedicalInsurance) {
    uint8_t flags = kUnwritten;
    EXPECT_EQ(ShowMedicalInsuranceSummary("Blue Cross Blue Shield PPO", "", 1, flags), "Blue Cross Blue Shie->P");
    EXPECT_EQ(flags, 0x11);
    EXPECT_EQ(ShowMedicalInsuranceSummary("Aetna", "Cigna", 2 | 4, flags), "Aetna-CignaSNI");
    EXPECT_EQ(flags, 0x63);
    EXPECT_EQ(ShowMedicalInsuranceSummary("", "", 0, flags), " ");
    EXPECT_EQ(flags, 0);
}

// ---- Medical alerts and notes --------------------------------------------------------------------

BitSet<8> Alerts(const std::vector<int> &bits) {
    BitSet<8> mask{};
    // Bits count from 0 and alert numbers from 1: bit 19 is alert 20, and bit 63 is alert 64, the
    // last that fits.
    for (int bit : bits) mask.set(size_t(bit));
    return mask;
}

// The count stops with the text: the fifth of eleven alerts does not fit, so " +" is added and the
// count is 5, not 11. A single undefined alert gives an empty string with count 1, while no alert
// at all gives a blank with count 0.
TEST_F(Summaries, MedicalAlertsAreNamedFromThePracticeDefinitions) {
    const struct {
        std::vector<int> bits;
        const char *text;
        uint8_t count;
    } cases[] = {
        // Eleven alerts: the fifth name would bring the text to 40 characters.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "Alert 01; Alert 02; Alert 03; Alert 04 +", 5},
        // Alert 21 has no definition: left out, still counted.
        {{19, 20, 21}, "Latex; Asthma", 3},
        {{63}, "Heart condition", 1},
        {{20}, "", 1},
        {{}, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t count = kUnwritten;
        EXPECT_EQ(ShowMedicalAlertSummary(nullptr, Alerts(c.bits), count), c.text);
        EXPECT_EQ(count, c.count) << c.text;
    }
    // Messages gather over all the rows, so one check after the loop covers every case.
    EXPECT_TRUE(practice.messages.empty()) << "a missing alert is not reported";
}

TEST_F(Summaries, MedicalAlertsWithoutThePracticeDefinitionsCountNothing) {
    DBL_EndSession();  // the file cannot be opened (the access layer says so)
    // Starting from the marker shows that the count is written as 0 on this path too, not just
    // left alone.
    uint8_t count = kUnwritten;
    EXPECT_EQ(ShowMedicalAlertSummary(nullptr, Alerts({0, 1}), count), " ");
    EXPECT_EQ(count, 0);
}

struct Notes {
    NoteSearchTerm terms[3];
    Notes(const char *a, uint8_t opB, const char *b, uint8_t opC, const char *c) {
        // Clearing first gives the first term operator 0; it has no parameter because no term
        // stands before it to be joined to.
        std::memset(terms, 0, sizeof terms);
        terms[0].text.set(a);
        terms[1].logicOperator = opB;
        terms[1].text.set(b);
        terms[2].logicOperator = opC;
        terms[2].text.set(c);
    }
};

// An operator joins its own term to the one before: 1 prints <and>, while 2 and 0 both print <or>.
// The limit counts the characters of the terms, not the joining words, so 19 + 20 = 39 fits
// although the shown text is 46 long. A term that does not fit becomes " +" and is still counted,
// but the terms after it are not.
TEST_F(Summaries, NoteSearchTerms) {
    const struct {
        Notes notes;
        const char *text;
        uint8_t count;
    } cases[] = {
        {{"crown", 1, "bridge", 2, "implant"}, "crown <and> bridge <or> implant", 3},
        {{"crown", 0, "bridge", 1, ""}, "crown <or> bridge", 2},
        {{"crown", 1, "", 1, "implant"}, "crown", 1},  // the first empty term ends the list
        {{"periodontal maintenance", 1, "scaling and root planing", 2, "x"}, "periodontal maintenance +", 2},
        // Exactly at the limit: 20 characters used and a term of 20 reach 40; 19 and 20 do not.
        {{"aaaaaaaaaaaaaaaaaaaa", 1, "bbbbbbbbbbbbbbbbbbbb", 0, ""}, "aaaaaaaaaaaaaaaaaaaa +", 2},
        {{"aaaaaaaaaaaaaaaaaaa", 1, "bbbbbbbbbbbbbbbbbbbb", 0, ""},
         "aaaaaaaaaaaaaaaaaaa <and> bbbbbbbbbbbbbbbbbbbb", 2},
        {{"", 0, "bridge", 0, ""}, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t count = kUnwritten;
        EXPECT_EQ(ShowNoteSummary(c.notes.terms, count), c.text);
        EXPECT_EQ(count, c.count) << c.text;
    }
}

// ---- Procedures and appointments -----------------------------------------------------------------

TEST_F(Summaries, Procedures) {
    const struct {
        int32_t from, to;
        const char *codeFrom, *codeTo;
        uint8_t status;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {kJan2, kJan31, "D1110", "D1120", 1 | 2 | 4, "01/02/2026-01/31/2026 D1110-D1120 TCE", 15},
        {0, 0, "", "", 2, "<-> <-> C", 0},
        {kJan2, 0, "", "D2740", 8, "01/02/2026-> <-D2740 ", 1 | 8},
        {0, 0, "", "", 0, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowProcedureSummary(Dates(c.from, c.to), Names<10>(c.codeFrom, c.codeTo), c.status, flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// With meaning 1 the ending comes from kind: 1 is P, 2 is E, 8 is EU. With meaning 2 it comes from
// missed: 4 prints "2" and 16 prints "No". Without dates the summary is blank, even when a kind is
// set.
TEST_F(Summaries, Appointments) {
    const struct {
        int32_t from, to;
        uint8_t kind, meaning;
        uint16_t missed;
        const char *text;
        uint8_t flags;
    } cases[] = {
        {kJan2, kJan31, 2, 1, 0, "(Appt) 01/02/2026-01/31/2026 E", 3},
        {kJan2, 0, 1, 1, 0, "(Appt) 01/02/2026-> P", 1},
        {0, kJan31, 8, 1, 0, "(Appt) <-01/31/2026 EU", 2},
        {kJan2, 0, 0, 2, 4, "(Miss) 01/02/2026-> 2", 1},
        {kJan2, kJan31, 4, 2, 16, "(Miss) 01/02/2026-01/31/2026 No", 3},
        {0, 0, 2, 1, 0, " ", 0},
    };
    for (const auto &c : cases) {
        uint8_t flags = kUnwritten;
        EXPECT_EQ(ShowAppointmentSummary(Dates(c.from, c.to), c.kind, c.meaning, c.missed, flags), c.text);
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

// ---- Lists without flags -------------------------------------------------------------------------

struct Slots {
    LeInt32 values[10];
    // Takes at most ten values, as there is no check against the array's size. Unnamed slots stay
    // 0, which marks the end of a list.
    Slots(std::initializer_list<int32_t> list) {
        std::memset(values, 0, sizeof values);
        int i = 0;
        for (int32_t value : list) values[i++].set(value);
    }
};

// The first 0 ends the list, so 3, 0, 12 shows only "3" and a leading 0 shows nothing. A full list
// has no closing 0 and must stop at the tenth slot. An empty result here is "", not the blank of
// the summaries with flags.
TEST_F(Summaries, FeeSchedules) {
    EXPECT_EQ(ShowFeeScheduleSummary(Slots{3, 7, 12}.values), "3,7,12");
    EXPECT_EQ(ShowFeeScheduleSummary(Slots{3, 0, 12}.values), "3");
    EXPECT_EQ(ShowFeeScheduleSummary(Slots{0, 7}.values), "");
    EXPECT_EQ(ShowFeeScheduleSummary(Slots{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}.values), "1,2,3,4,5,6,7,8,9,10");
}

// The second argument set to 1 gives "A" whatever the list holds. Otherwise two entries give "M"
// and one gives "S". With neither, the result is empty even when a date is given.
TEST_F(Summaries, Prescriptions) {
    EXPECT_EQ(ShowPrescriptionSummary(Slots{}.values, 0, Dates(kJan2, 0)), "");
    EXPECT_EQ(ShowPrescriptionSummary(Slots{}.values, 1, Dates(0, 0)), "A; <ALL> - <ALL>");
    EXPECT_EQ(ShowPrescriptionSummary(Slots{5, 6}.values, 1, Dates(0, 0)), "A; <ALL> - <ALL>");
    EXPECT_EQ(ShowPrescriptionSummary(Slots{5, 6}.values, 0, Dates(kJan2, 0)), "M; 01/02/2026 - <ALL>");
    EXPECT_EQ(ShowPrescriptionSummary(Slots{5}.values, 0, Dates(0, kJan31)), "S; <ALL> - 01/31/2026");
}

// There is no empty form: each open side is spelled "<ALL>", even when both are open.
TEST_F(Summaries, Agreements) {
    EXPECT_EQ(ShowAgreementSummary(Dates(kJan2, kJan31)), "01/02/2026 - 01/31/2026");
    EXPECT_EQ(ShowAgreementSummary(Dates(0, kJan31)), "<ALL> - 01/31/2026");
    EXPECT_EQ(ShowAgreementSummary(Dates(0, 0)), "<ALL> - <ALL>");
}

}  // namespace
