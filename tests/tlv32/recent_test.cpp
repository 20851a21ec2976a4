// The three most recently chosen patients.
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tlv32test::ConfigFolder;

namespace {

struct Slot {
    int32_t id;
    std::string line;
    bool operator==(const Slot &other) const { return id == other.id && line == other.line; }
};

// Reads the list as a caller sees it, newest first, with reading slots counted from 1. An empty
// slot gives identifier 0 and an empty line, so the result has three entries whatever is stored.
std::vector<Slot> Slots() {
    std::vector<Slot> slots;
    for (int16_t slot = 1; slot <= 3; ++slot) {
        // Room for 101 characters and the terminator. The call is given no size, so the caller's
        // buffer must be at least this large.
        char line[102];
        int32_t id = TLV_GetRecentPatient(slot, line);
        slots.push_back({id, line});
    }
    return slots;
}

// A finder line: marker, name, tab-separated columns, identifier and mode letter.
std::string Line(const char *name, int32_t id) {
    return std::string(" ") + name + "\t01/02/1970\tDR1 \tSmith         \t" + std::to_string(id) + "L";
}

TEST(RecentPatients, NewestFirstWithoutDuplicatesAndAtMostThree) {
    ConfigFolder config;
    EXPECT_EQ(Slots(), (std::vector<Slot>{{0, ""}, {0, ""}, {0, ""}}));
    ASSERT_EQ(TLV_AddRecentPatient(Line("Adams, Ann", 11).c_str(), 11), 1);
    ASSERT_EQ(TLV_AddRecentPatient(Line("Baker, Bob", 22).c_str(), 22), 1);
    ASSERT_EQ(TLV_AddRecentPatient(Line("Clark, Cy", 33).c_str(), 33), 1);
    // Patient 11 is already the oldest entry. Adding him again moves him to the front with the new
    // text and pushes nobody out.
    ASSERT_EQ(TLV_AddRecentPatient(Line("Adams, Ann B", 11).c_str(), 11), 1);
    EXPECT_EQ(Slots(), (std::vector<Slot>{{11, Line("Adams, Ann B", 11)}, {33, Line("Clark, Cy", 33)},
                                          {22, Line("Baker, Bob", 22)}}));
    ASSERT_EQ(TLV_AddRecentPatient(Line("Dunn, Di", 44).c_str(), 44), 1);
    EXPECT_EQ(Slots()[0].id, 44);
    EXPECT_EQ(Slots()[2].id, 33);  // Baker dropped off the end
}

TEST(RecentPatients, RemovingASlotMovesTheOlderOnesUp) {
    ConfigFolder config;
    TLV_AddRecentPatient(Line("Adams, Ann", 11).c_str(), 11);
    TLV_AddRecentPatient(Line("Baker, Bob", 22).c_str(), 22);
    TLV_AddRecentPatient(Line("Clark, Cy", 33).c_str(), 33);
    // The order before is 33, 22, 11, so index 0 removes 33, the newest, and leaves the last slot
    // empty.
    ASSERT_EQ(TLV_RemoveRecentPatient(0), 1);  // removing counts the slots from 0
    EXPECT_EQ(Slots(), (std::vector<Slot>{{22, Line("Baker, Bob", 22)}, {11, Line("Adams, Ann", 11)}, {0, ""}}));
    EXPECT_EQ(TLV_RemoveRecentPatient(2), 0);  // already empty
    EXPECT_EQ(TLV_RemoveRecentPatient(3), 0);
    EXPECT_EQ(TLV_RemoveRecentPatient(-1), 0);
}

TEST(RecentPatients, LinesKeepTheirBlanksTabsAndBackslashesAndStayInTheirBuffer) {
    ConfigFolder config;
    // Outer blanks and quotes are what a profile reader would strip, so this line must come back
    // exactly as it was given.
    std::string awkward = "  \"Quoted\\Name\" \t x ";
    ASSERT_EQ(TLV_AddRecentPatient(awkward.c_str(), 5), 1);
    std::string tooLong(150, 'a');
    ASSERT_EQ(TLV_AddRecentPatient(tooLong.c_str(), 6), 1);
    char line[110];
    std::memset(line, '#', sizeof line);
    EXPECT_EQ(TLV_GetRecentPatient(1, line), 6);
    // The 150 letters are cut to 101. The terminator then sits at index 101, and index 102 must
    // keep its filler.
    EXPECT_EQ(std::string(line), std::string(101, 'a'));
    EXPECT_EQ(line[102], '#');
    EXPECT_EQ(TLV_GetRecentPatient(2, line), 5);
    EXPECT_EQ(std::string(line), awkward);
    // A slot outside 1 to 3 also clears the line, so the text of the earlier call does not remain.
    EXPECT_EQ(TLV_GetRecentPatient(4, line), 0);
    EXPECT_STREQ(line, "");
}

TEST(RecentPatients, NoPatientIsNotRecorded) {
    ConfigFolder config;
    EXPECT_EQ(TLV_AddRecentPatient("Nobody", 0), 0);
    // Identifier 0 marks an empty slot and cannot be stored as a patient. A null line is accepted
    // by a caller who wants only the identifier.
    EXPECT_EQ(TLV_GetRecentPatient(1, nullptr), 0);
}

}  // namespace
