// The data-fields page's rules: field numbers, box numbers and selection bits, the country
// variants, the boxes of one-letter-per-referrer mode, and what a page (or a quick letter) reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <set>
#include <vector>

#include "letters/data_fields.h"

namespace {

// The boxes of the zip-code page by group, as the page's users know them; literal numbers, so that
// a changed rule fails here rather than follows.
const std::vector<int> kPatientBoxes = {2000, 2001, 2002, 2020, 2021, 2022, 2023, 2024, 2014, 2015,
                                        2016, 2004, 2005, 2006, 2017, 2007, 2010, 2003, 2013, 2120,
                                        2121, 2170, 2171, 2172, 2180, 2181, 2182, 2183, 2184, 2185};
// The order matters: the Canadian case takes the medical group by its index, 7, so a group added
// before it would make that test remove the wrong boxes.
const std::vector<std::vector<int>> kOtherGroups = {
    {2140, 2141, 2142, 2144, 2186, 2143, 2145, 2146, 2147},                    // Appointment
    {2150, 2151, 2152, 2187, 2155, 2156, 2154, 2160, 2161, 2162, 2163},        // Continuing Care
    {2110, 2114, 2115, 2122, 2116, 2111, 2112, 2113, 2124},                    // Referred By
    {2100, 2105, 2106, 2123, 2107, 2101, 2102, 2103, 2104, 2125},              // Referred To
    {2070, 2071, 2072, 2073},                                                  // Employer
    {2060, 2061, 2226, 2227},                                                  // Provider
    {2080, 2190, 2081, 2191, 2192, 2193, 2194, 2195, 2090, 2196, 2091, 2197, 2200, 2201, 2202, 2203},
    {2230, 2231, 2232, 2233, 2234, 2235, 2236, 2237, 2240, 2241, 2242, 2243, 2244, 2245},  // Medical
    {2204, 2205, 2206, 2207, 2210, 2211, 2212, 2213, 2214, 2215, 2216, 2217},  // Payment Agreement
    {2044, 2040, 2041, 2042, 2043, 2045, 2046, 2047, 2030, 2031, 2220},        // Billing
    {2050, 2051, 2052, 2053},                                                  // FD Payment Plan
    {2221, 2222, 2223, 2224, 2225},                                            // Practice
};

// Being a set, it would swallow a number listed twice; the check for 139 boxes, 30 patient and 109
// others, brings such a slip to light.
std::set<int> ZipCodePageBoxes() {
    std::set<int> boxes(kPatientBoxes.begin(), kPatientBoxes.end());
    for (const std::vector<int> &group : kOtherGroups) boxes.insert(group.begin(), group.end());
    return boxes;
}

// Loses order and repeats, so callers compare the sizes separately.
std::set<int> AsSet(const std::vector<int> &boxes) { return {boxes.begin(), boxes.end()}; }

TEST(DataFieldBoxes, EachVariantHasItsBoxesOncePerFieldBothWays) {
    const std::set<int> zipCode = ZipCodePageBoxes();
    // Checks the literal tables themselves first, since the sets for the other two pages are made
    // from this one.
    ASSERT_EQ(zipCode.size(), 139u);
    std::set<int> australia = zipCode, canada = zipCode;
    australia.erase(2124);
    australia.erase(2125);
    for (int box : kOtherGroups[7]) canada.erase(box);

    const struct {
        int page;
        std::set<int> boxes;
    } pages[] = {{702, zipCode}, {720, australia}, {721, canada}};
    for (const auto &page : pages) {
        SCOPED_TRACE(page.page);
        const std::vector<int> boxes = DataFieldBoxes(page.page);
        // Compared on the vector, before AsSet hides a repeated box.
        EXPECT_EQ(boxes.size(), page.boxes.size()) << "no box twice";
        EXPECT_EQ(AsSet(boxes), page.boxes);
        // The order is by field, not by box number: 2170 is field 20 and so comes before 2020,
        // which is field 30.
        EXPECT_TRUE(std::is_sorted(boxes.begin(), boxes.end(),
                                   [](int a, int b) { return DataFieldOfBox(a) < DataFieldOfBox(b); }));
        // Goes from box to field and back on the same page, so two boxes sharing one field would
        // fail here.
        for (int box : boxes) EXPECT_EQ(DataFieldBox(DataFieldOfBox(box), page.page), box) << box;
    }
}

TEST(DataFieldBoxes, FieldNumberToBoxAndBack) {
    // Covers both ends of the numbering runs. Fields 0 to 17 add 2000, 20 to 22 add 2150, 30 to
    // 173 add 1990 and those from 180 add 2000 again: 17 gives 2017, 22 gives 2172, 173 gives 2163
    // and 186 gives 2186. A result of 0 means the page has no such box.
    const struct {
        int field, page, box;
    } cases[] = {
        {0, 702, 2000},   {17, 702, 2017},  {20, 702, 2170},  {22, 721, 2172},  {30, 702, 2020},  // "Street"
        {134, 702, 2124}, {135, 702, 2125}, {173, 702, 2163}, {180, 702, 2180}, {186, 702, 2186},
        {187, 702, 2187}, {245, 702, 2245}, {230, 720, 2230},
        {11, 702, 0},     {12, 702, 0},     {163, 702, 0},  // bits without a box
        {134, 720, 0},    {135, 720, 0},    {230, 721, 0},    {245, 721, 0},  // left out by a variant
        {18, 702, 0},     {23, 702, 0},     {35, 702, 0},     {140, 702, 0},  {174, 702, 0},  // no such field
        {246, 702, 0},    {-1, 702, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(DataFieldBox(c.field, c.page), c.box) << c.field << " on " << c.page;

    // The reverse needs no page number. Boxes 2011, 2012 and 2153 would be fields 11, 12 and 163,
    // which have a bit but no box, so they give -1 just like numbers outside the runs.
    const struct {
        int box, field;
    } back[] = {{2000, 0}, {2020, 30}, {2170, 20}, {2163, 173}, {2187, 187}, {2245, 245},
                {2011, -1}, {2012, -1}, {2153, -1}, {2018, -1}, {2164, -1}, {2173, -1}, {2246, -1}, {1999, -1}};
    for (const auto &c : back) EXPECT_EQ(DataFieldOfBox(c.box), c.field) << c.box;
}

TEST(DataFieldBits, AreTheBoxesAndTheThreeBoxlessFields) {
    size_t bits = 0;
    for (uint8_t byte : kDataFieldBits) bits += std::bitset<8>(byte).count();
    EXPECT_EQ(bits, 139u + 3u);
    // The tens pick the byte and the units pick the bit: field 163 is byte 16, bit 3. That is why
    // no field number ends in 8 or 9.
    for (int field : {11, 12, 163}) EXPECT_TRUE(kDataFieldBits[size_t(field / 10)] >> (field % 10) & 1) << field;
    EXPECT_EQ(kDataFieldBits[14], 0) << "numbers 140 to 147 are no fields";
}

TEST(DataFieldBoxes, PatientBoxesAreTiedToReferrerModeAndNothingElse) {
    std::set<int> tied(kPatientBoxes.begin(), kPatientBoxes.end());
    tied.insert(2187);  // the continuing-care note, read from the patient's own note
    // Compares the answer for each box on the page, so a box wrongly tied fails as well as one
    // wrongly left out.
    for (int box : DataFieldBoxes(702)) EXPECT_EQ(IsReferrerModeBox(box), tied.count(box) == 1) << box;
    EXPECT_FALSE(IsReferrerModeBox(2186)) << "Last Missed Appt Date stays enabled";
}

// Only 2, 61 and 64 lead to a page of their own here; the others, 0 and 62 among them, fall back
// to 702.
TEST(DataFieldsPage, VariantByCountry) {
    const struct {
        int32_t country;
        int page;
    } cases[] = {{1, 702}, {0, 702}, {44, 702}, {2, 721}, {61, 720}, {64, 720}, {62, 702}};
    for (const auto &c : cases) EXPECT_EQ(DataFieldsPageFor(c.country), c.page) << c.country;
}

// Pins where the 25 selection bytes lie in the criteria: 16 at offset 750, 2 at 869 and 7 at 964.
// The rest of the structure must come through a store unchanged.
TEST(DataFieldSelection, LivesInTheThreeSelectionFieldsOfTheCriteria) {
    LetterCriteria criteria{};
    // A non-zero fill makes a stray write visible, even one of zero. The selection's own values
    // run from 1 to 25, so none can be mistaken for 0xA5.
    std::memset(&criteria, 0xA5, sizeof criteria);
    const LetterCriteria before = criteria;
    DataFieldSelection selection{};
    // A different value in each byte shows up swapped or shifted bytes, which equal values would
    // hide.
    for (size_t index = 0; index < selection.size(); ++index) selection[index] = uint8_t(index + 1);
    StoreDataFieldSelection(criteria, selection);

    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&criteria);
    const uint8_t *old = reinterpret_cast<const uint8_t *>(&before);
    for (size_t offset = 0; offset < sizeof criteria; ++offset) {
        // Stays -1 for offsets outside the three ranges, where the old byte is expected. Offset
        // 870, for example, gives index 17 and so the value 18.
        int index = -1;
        if (offset >= 750 && offset < 766) index = int(offset - 750);
        if (offset >= 869 && offset < 871) index = int(offset - 869 + 16);
        if (offset >= 964 && offset < 971) index = int(offset - 964 + 18);
        EXPECT_EQ(bytes[offset], index < 0 ? old[offset] : uint8_t(index + 1)) << "criteria offset " << offset;
    }
    EXPECT_EQ(LoadDataFieldSelection(criteria), selection);

    // Field 245 ("Med_SIns_Contact") is bit 5 of byte 24; 170 ("CC_ApptDate") bit 0 of byte 17.
    DataFieldSelection only{};
    only[24] = 0x20;
    only[17] = 0x01;
    EXPECT_TRUE(IsBoxSelected(only, 2245));
    EXPECT_TRUE(IsBoxSelected(only, 2160));
    // Box 2244 is bit 4 of the same byte, so this fails if the whole byte were tested instead of
    // one bit.
    EXPECT_FALSE(IsBoxSelected(only, 2244));
    EXPECT_FALSE(IsBoxSelected(only, 2011)) << "no box";
}

// A page whose checked boxes are those of a selection, as FillDataFieldsPage leaves it.
auto PageShowing(const DataFieldSelection &selection) {
    // Captures the selection by value, so the returned function does not depend on the caller's
    // object.
    return [selection](int box) { return IsBoxSelected(selection, box); };
}

TEST(ReadDataFieldSelection, EditorReadsTheBoxesAndNothingElse) {
    DataFieldSelection out;
    out.fill(0xEE);  // nothing of what was there survives
    EXPECT_EQ(ReadDataFieldSelection(out, kDataFieldsForEditor, 702, [](int box) { return box == 2020; }), 1);
    DataFieldSelection street{};
    street[3] = 0x01;  // field 30: "Street" (and its "Street2" column)
    EXPECT_EQ(out, street);

    // out still holds the street bit from the read above, so this also shows that an empty page
    // clears the result and does not just return 0.
    EXPECT_EQ(ReadDataFieldSelection(out, kDataFieldsForEditor, 702, [](int) { return false; }), 0);
    EXPECT_EQ(out, DataFieldSelection{}) << "No Data Selected!";

    // Every box checked gives every bit but those without a box, and the variant's missing ones.
    DataFieldSelection every = kDataFieldBits;
    // The cast is needed because ~ works on int. 0x06 is bits 1 and 2 of byte 1, fields 11 and 12.
    every[1] &= uint8_t(~0x06);  // 11 CC_Date, 12 CC_Intv
    every[16] &= uint8_t(~0x08);  // 163 CC_Note
    // Page 720 lacks fields 134 and 135, bits 4 and 5 of byte 13, which leaves 0x0F. Page 721
    // lacks 230 to 245, so bytes 23 and 24 become zero.
    const struct {
        int page;
        DataFieldSelection expected;
    } pages[] = {{702, every},
                 {720, [&] { DataFieldSelection s = every; s[13] = 0x0F; return s; }()},
                 {721, [&] { DataFieldSelection s = every; s[23] = 0; s[24] = 0; return s; }()}};
    for (const auto &page : pages) {
        EXPECT_EQ(ReadDataFieldSelection(out, kDataFieldsForEditor, page.page, [](int) { return true; }), 1);
        EXPECT_EQ(out, page.expected) << page.page;
    }
}

// The read asks box by box, so a stored bit that no box stands for has no way into the result.
TEST(ReadDataFieldSelection, StoredBitsWithoutABoxAreLostOnTheEditorsNextOk) {
    DataFieldSelection stored{};
    stored[0] = 0x01;   // LName
    stored[1] = 0x06;   // CC_Date, CC_Intv: only quick letters set them
    stored[16] = 0x08;  // CC_Note 163
    stored[23] = 0x81;  // Med_PIns_Name, Med_SIns_Name
    // Bits 5 to 7 of byte 3 would be fields 35 to 37.
    stored[3] = 0xE0;   // bits that are no fields
    DataFieldSelection out;
    ASSERT_EQ(ReadDataFieldSelection(out, kDataFieldsForEditor, 702, PageShowing(stored)), 1);
    DataFieldSelection kept{};
    kept[0] = 0x01;
    kept[23] = 0x81;
    EXPECT_EQ(out, kept);

    ASSERT_EQ(ReadDataFieldSelection(out, kDataFieldsForEditor, 721, PageShowing(stored)), 1);
    // Field 0 is still expected, so the read still returns 1 and only the medical byte goes.
    kept[23] = 0;
    EXPECT_EQ(out, kept) << "the Canadian page has no medical insurance boxes";
}

TEST(ReadDataFieldSelection, QuickLetterTakesEveryFieldWithoutAskingThePage) {
    DataFieldSelection out{};
    const std::function<bool(int)> noPage;  // calling it would throw
    EXPECT_EQ(ReadDataFieldSelection(out, kDataFieldsForQuickLetter, 702, noPage), 1);
    // Here the three boxless fields are present: byte 1 is 0xFF where the editor can give at most
    // 0xF9, and byte 16 is 0x7F where it can give at most 0x77. Byte 14 stays zero because 140 to
    // 147 are no fields.
    EXPECT_EQ(out, (DataFieldSelection{0xFF, 0xFF, 0x07, 0x1F, 0x03, 0xFF, 0x0F, 0x03, 0x0F, 0x03, 0x03, 0xFF, 0x7F,
                                       0x3F, 0x00, 0xFF, 0x7F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}));
}

}  // namespace
