// The procedure-code finder's categories and lists, and the city and zip finder's searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finders/code_search.h"
#include "test_support/practice_session.h"
#include "util/formats.h"

namespace {

using finders::ZipSearchMode;

// The rows beyond the plain ones each hold a special case: category 0, category 9 with no
// definition, category 999, a hidden code, and a procedure with number 0.
constexpr char kProcedures[] = R"({
  "procedureCategoryDefinition": [
    {"categoryNumber": 2, "name": "Preventive"}, {"categoryNumber": 5, "name": "Surgery"}
  ],
  "procedureCode": [
    {"procedureNumber": 501, "procedureCode": "D1110", "categoryNumber": 2, "description": "Prophylaxis - adult"},
    {"procedureNumber": 502, "procedureCode": "D0120", "categoryNumber": 2, "description": "Periodic oral evaluation"},
    {"procedureNumber": 503, "procedureCode": "D7140", "categoryNumber": 5, "description": "Extraction"},
    {"procedureNumber": 504, "procedureCode": "X1", "categoryNumber": 0, "description": "No category"},
    {"procedureNumber": 505, "procedureCode": "X2", "categoryNumber": 9, "description": "Unknown category"},
    {"procedureNumber": 506, "procedureCode": "X3", "categoryNumber": 999, "description": "Never listed"},
    {"procedureNumber": 507, "procedureCode": "D1120", "categoryNumber": 2, "description": "Hidden", "hiddenFlag": 1},
    {"procedureNumber": 0, "procedureCode": "X4", "categoryNumber": 0, "description": "Number zero"}
  ]
})";

TEST(ProcedureFinder, CategoriesNoneAndTheNeverListed) {
    testsupport::PracticeSession practice(kProcedures);
    ASSERT_TRUE(practice.ready()) << practice.problem();
    const std::vector<finders::ProcedureCategory> categories = finders::ReadProcedureCategories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Preventive");
    EXPECT_EQ(categories[1].number, 5);
    // The table holds the category numbers that count as known, with 0 for none. Since 9 is not in
    // it, procedure 505 falls into the list for category 0.
    const finders::CategoryTable table{0, 2, 5};

    // Lines come in code order, so D0120 precedes D1110 although it is stored after it. The hidden
    // D1120 is left out. A line holds the indented code, the padded description and the number,
    // split by tabs.
    EXPECT_EQ(finders::ProceduresOfCategory(2, table),
              (std::vector<std::string>{"    D0120\tPeriodic oral evaluation       \t502",
                                        "    D1110\tProphylaxis - adult            \t501"}));
    const std::vector<std::string> none = finders::ProceduresOfCategory(0, table);
    // The three are X1, X2 and X4. X3 is missing because its category 999 appears in no list, not
    // even in this one for codes without a known category.
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(finders::ReadProcedureLine(none[0]).code, "X1");
    EXPECT_EQ(finders::ReadProcedureLine(none[1]).number, 505u);
    EXPECT_EQ(finders::ReadProcedureLine(none[2]).number, 0u);  // listed, but cannot be chosen
}

TEST(ProcedureFinder, LinesReadBack) {
    // The indent is dropped from the code, and the description need not be padded. An empty line
    // reads back as number 0, the same value that marks a line which cannot be chosen.
    const finders::ProcedureChoice choice = finders::ReadProcedureLine("    D1110\tProphylaxis\t501");
    EXPECT_EQ(choice.code, "D1110");
    EXPECT_EQ(choice.number, 501u);
    EXPECT_EQ(finders::ReadProcedureLine("").number, 0u);
}

// Five fixed rows come first, so each extra row can begin with a comma. The extras are all Spring
// Lake, with zips counting up from 70000, and share the prefix "Spring" but not "Springf" with
// Springfield.
std::string ZipFixture(int extraSprings) {
    std::string json = R"({"zipCode": [
      {"zip": "627040000", "city": "Springfield", "state": "IL"},
      {"zip": "62701", "city": "Springfield", "state": "IL"},
      {"zip": "10001", "city": "New York", "state": "NY"},
      {"zip": "01101", "city": "Springfield", "state": "MA"},
      {"zip": "60601", "city": "Chicago", "state": "IL"})";
    for (int i = 0; i < extraSprings; ++i) json += R"(, {"zip": ")" + std::to_string(70000 + i) + R"(", "city": "Spring Lake", "state": "NJ"})";
    return json + "]}";
}

TEST(ZipFinder, PrefixSearchInBothModes) {
    testsupport::PracticeSession practice(ZipFixture(0));
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // The search ignores case and trailing blanks: "sp  " finds Springfield. Rows of the same city
    // follow in zip order, and the nine digits 627040000 are shown as 62704-0000.
    finders::ZipLines cities = finders::SearchZips(nullptr, ZipSearchMode::City, "sp  ");
    EXPECT_EQ(cities.lines, (std::vector<std::string>{"Springfield         \tMA\t01101     ",
                                                      "Springfield         \tIL\t62701     ",
                                                      "Springfield         \tIL\t62704-0000"}));
    EXPECT_FALSE(cities.limitReached);
    EXPECT_EQ(finders::FirstFieldOf(cities.lines[2]), "Springfield");

    // The dash is ignored, so "627-" searches for 627 and finds both 62701 and 62704-0000.
    finders::ZipLines zips = finders::SearchZips(nullptr, ZipSearchMode::Zip, "627-");
    EXPECT_EQ(zips.lines, (std::vector<std::string>{"62701     \tSpringfield         \tIL",
                                                    "62704-0000\tSpringfield         \tIL"}));
    EXPECT_EQ(finders::FirstFieldOf(zips.lines[1]), "62704-0000");
    // A blank search finds nothing instead of matching every city; listing everything is left to
    // ListAllZips.
    EXPECT_TRUE(finders::SearchZips(nullptr, ZipSearchMode::City, "   ").lines.empty());

    // List All is in zip order in either mode, formatted for the mode.
    const finders::ZipLines all = finders::ListAllZips(nullptr, ZipSearchMode::City);
    ASSERT_EQ(all.lines.size(), 5u);
    EXPECT_EQ(all.lines[0], "Springfield         \tMA\t01101     ");
    EXPECT_EQ(all.lines[1], "New York            \tNY\t10001     ");
}

TEST(ZipFinder, StopsAtTheHundredFiftyFirstLine) {
    testsupport::PracticeSession practice(ZipFixture(160));
    ASSERT_TRUE(practice.ready()) << practice.problem();
    // "Spring" matches 160 extra rows and 3 Springfields, 163 in all, which is over the limit.
    // "Springf" matches only the 3, so the flag stays false there.
    const finders::ZipLines found = finders::SearchZips(nullptr, ZipSearchMode::City, "Spring");
    EXPECT_EQ(found.lines.size(), finders::kMaxZipLines);
    EXPECT_TRUE(found.limitReached);
    const finders::ZipLines fewer = finders::SearchZips(nullptr, ZipSearchMode::City, "Springf");
    EXPECT_EQ(fewer.lines.size(), 3u);
    EXPECT_FALSE(fewer.limitReached);
    EXPECT_TRUE(finders::ListAllZips(nullptr, ZipSearchMode::Zip).limitReached);
}

// ZipLine is given its settings directly, so this test needs no practice session.
TEST(ZipFinder, AustralianStatesHaveThreeLetters) {
    ZipCodeRecord zip{};
    zip.zip.set("2000");
    zip.city.set("Sydney");
    zip.state.set("NSW");
    EXPECT_EQ(finders::ZipLine(zip, ZipSearchMode::City, {61, kFreeTextCodes}), "Sydney              \tNSW\t2000      ");
    EXPECT_EQ(finders::ZipLine(zip, ZipSearchMode::Zip, {1, kZipCodes}).substr(0, 10), "2000      ");
    // Position 32 is where the state starts: 10 characters of zip, a tab, 20 of city and a tab.
    // With 1 the state is cut to two letters, so NSW becomes NS, while 61 above keeps all three.
    EXPECT_EQ(finders::ZipLine(zip, ZipSearchMode::Zip, {1, kZipCodes}).substr(32), "NS");
}

}  // namespace
