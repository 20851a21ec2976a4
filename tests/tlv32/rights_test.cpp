// Access rights: the users' store in file 900 and TLV_CheckAccess without a screen.
#include "rights_store.h"
#include "test_support.h"
#include "test_support/message_capture.h"
#include "tlv32.h"
#include "tlvdb32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tlv32::RightSet;
using tlv32::RightsStore;
using tlv32::UserRightsRecord;
using tlv32test::ConfigFolder;
using tlv32test::ScopedEnvironment;

namespace {

// Few rounds keep the tests quick; the tool stores the full count.
constexpr uint32_t kTestIterations = 1000;

RightSet Rights(std::initializer_list<int> numbers) {
    RightSet rights;
    for (int n : numbers) rights.set(static_cast<size_t>(n));
    return rights;
}

// Gives each test an empty user store, an open RightsStore and no logged-in user. The tests then
// add users and ask TLV_CheckAccess, which has to find them in the same database.
class AccessRights : public ::testing::Test {
protected:
    // The capture stands for a console program: nobody can sign in, so refusals are final.
    void SetUp() override {
        messages.answer = [](const testsupport::CapturedMessage &) -> int16_t { return TLV_ANSWER_CANCEL; };
        // Users left by an earlier test would switch security on, so they are removed before the
        // test begins.
        tlv32test::RemoveAllUsers();
        ASSERT_EQ(store.Open(), TDB_OK);
    }
    void TearDown() override {
        EXPECT_TRUE(messages.messages.empty());  // a refusal itself says nothing; the caller shows 3001
    }

    // The fatal check in here ends only this helper and not the calling test. The name in its
    // output tells which user could not be added.
    void AddUser(const char *name, const char *password, std::initializer_list<int> rights) {
        ASSERT_EQ(store.Add(name, password, Rights(rights), kTestIterations), TDB_OK) << name;
    }

    ConfigFolder config;
    // A null value stands for a variable that is not set, so a setting of the machine running the
    // tests cannot log somebody in.
    ScopedEnvironment noUser{"TOLVANE_USER", nullptr};
    ScopedEnvironment askAgain{"TOLVANE_ACCESS_HEADLESS", nullptr};
    // Declared after the configuration folder and the environment, so it is destroyed before them.
    RightsStore store;
    testsupport::MessageCapture messages;
};

TEST_F(AccessRights, APracticeWithoutUsersHasSecurityOff) {
    // With no user stored, a right is granted without asking who is logged in. The first user
    // added ends this, as the following tests show.
    for (int16_t right : {40, 131, 135, 143}) EXPECT_EQ(TLV_CheckAccess(nullptr, right, 0), 1) << right;
}

TEST_F(AccessRights, TheLoggedInUserGetsExactlyTheRightsHeHolds) {
    AddUser("Front Desk", "desk-pass", {40, 131, 132});
    AddUser("Manager", "manager-pass", {135, 136});
    ScopedEnvironment user("TOLVANE_USER", "front desk");  // names compare without regard to case
    EXPECT_EQ(TLV_CheckAccess(nullptr, 40, 0), 1);
    EXPECT_EQ(TLV_CheckAccess(nullptr, 132, 0), 1);
    // Refused without a screen: silently, so that a caller asking again while 0 stops.
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), -1);
    // Numbers outside 0 to 255 cannot be held by anybody, so they are refused like a right the
    // user lacks.
    EXPECT_EQ(TLV_CheckAccess(nullptr, 300, 0), -1);
    EXPECT_EQ(TLV_CheckAccess(nullptr, -1, 0), -1);
}

TEST_F(AccessRights, TheLoggedInUserComesFromTheProfileWhenTheEnvironmentNamesNone) {
    AddUser("Manager", "manager-pass", {135});
    config.WriteFile("TOLVANE.INI", "[NETWORK]\nStation=2\nUser=Manager\n");
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), 1);
    config.WriteFile("TOLVANE.INI", "[NETWORK]\nStation=2\n");
    // The profile no longer names a user, but one is still stored. Security therefore stays on,
    // and nobody logged in means refused.
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), -1);
    ScopedEnvironment unknown("TOLVANE_USER", "Nobody");
    // A name that is not in the store gets no rights, and this does not count as a practice
    // without users.
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), -1);
}

TEST_F(AccessRights, TestsMayAskForTheAskAgainAnswerWithoutAScreen) {
    AddUser("Front Desk", "desk-pass", {131});
    ScopedEnvironment user("TOLVANE_USER", "Front Desk");
    ScopedEnvironment again("TOLVANE_ACCESS_HEADLESS", "0");
    // The variable changes only the answer to a refusal, from -1 to 0. The right the user holds
    // still gives 1.
    EXPECT_EQ(TLV_CheckAccess(nullptr, 135, 0), 0);
    EXPECT_EQ(TLV_CheckAccess(nullptr, 131, 0), 1);
}

TEST_F(AccessRights, OnlyTheRightPasswordMatchesAndEveryUserHasHisOwnSalt) {
    AddUser("Ann", "same password", {1});
    AddUser("Bob", "same password", {1});
    UserRightsRecord ann, bob;
    // Names are found without regard to case, while the passwords checked below are case
    // sensitive.
    ASSERT_EQ(store.Find("ANN", ann), TDB_OK);
    ASSERT_EQ(store.Find("bob", bob), TDB_OK);
    EXPECT_TRUE(tlv32::PasswordMatches(ann, "same password"));
    EXPECT_FALSE(tlv32::PasswordMatches(ann, "same passwore"));
    EXPECT_FALSE(tlv32::PasswordMatches(ann, "Same password"));
    EXPECT_FALSE(tlv32::PasswordMatches(ann, ""));
    // Both users chose the same password. Different salts make the stored hashes differ, so equal
    // passwords cannot be seen in the file.
    EXPECT_NE(std::memcmp(ann.salt, bob.salt, sizeof ann.salt), 0);
    EXPECT_NE(std::memcmp(ann.passwordHash, bob.passwordHash, sizeof ann.passwordHash), 0);
    // A damaged iteration count never verifies (nor stalls the station).
    ann.iterations = 0;
    EXPECT_FALSE(tlv32::PasswordMatches(ann, "same password"));
    ann.iterations = -5;
    EXPECT_FALSE(tlv32::PasswordMatches(ann, "same password"));
}

TEST_F(AccessRights, StoredRecordsHaveTheAgreedLayout) {
    AddUser("Front Desk", "desk-pass", {0, 131, 255});
    // The key is the name in upper case, filled with zeros to the full 32 bytes. The search passes
    // the whole length, so the padding has to match too.
    uint8_t key[32] = {};
    std::memcpy(key, "FRONT DESK", 10);
    TDB_HANDLE session = TDB_StartSession(1);
    TDB_HANDLE file = TDB_OpenFile(session, 900);
    uint8_t raw[128];
    // Reads through the database library and not through RightsStore, so the bytes are checked
    // independently of the code that wrote them. 901 is the index by name within file 900.
    ASSERT_TRUE(TDB_FindRecEx(file, 901, key, sizeof key, raw, sizeof raw));
    TDB_CloseFile(file);
    TDB_EndSession(session);
    int32_t id, iterations;
    // Copied out because the number starts at offset 2, where an int32_t may not be aligned.
    std::memcpy(&id, raw + 2, 4);
    std::memcpy(&iterations, raw + 118, 4);
    EXPECT_GT(id, 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(raw + 6), "Front Desk");
    EXPECT_EQ(iterations, static_cast<int32_t>(kTestIterations));
    EXPECT_EQ(raw[86 + 0], 0x01);        // right 0: bit 0 of byte 0
    // Right n is bit n % 8 of byte n / 8, and the rights start at offset 86. For 131 that is byte
    // 16, bit 3, so the byte holds 1 << 3 = 0x08.
    EXPECT_EQ(raw[86 + 131 / 8], 0x08);  // right 131: bit 3 of byte 16
    EXPECT_EQ(raw[86 + 31], 0x80);       // right 255: bit 7 of byte 31
}

TEST_F(AccessRights, TheStoreAddsListsChangesAndRemovesUsers) {
    AddUser("Manager", "manager-pass", {135});
    // The name differs only in case, so it counts as the same user.
    EXPECT_EQ(store.Add("MANAGER", "other", RightSet(), kTestIterations), TDB_ERR_DUPLICATE);
    EXPECT_EQ(store.Add(" padded", "x", RightSet(), kTestIterations), TDB_ERR_BAD_ARGUMENT);
    // The name field has 32 bytes and needs one for the terminator, so 31 characters is the
    // longest name accepted.
    EXPECT_EQ(store.Add(std::string(32, 'n'), "x", RightSet(), kTestIterations), TDB_ERR_BAD_ARGUMENT);
    EXPECT_EQ(store.Add("Nopass", "", RightSet(), kTestIterations), TDB_ERR_BAD_ARGUMENT);
    AddUser("Assistant", "assistant-pass", {});

    // The function receives the rights already stored and edits them in place, so rights it does
    // not touch are kept.
    ASSERT_EQ(store.ChangeRights("assistant", [](RightSet &rights) { rights.set(131).set(132); }), TDB_OK);
    ASSERT_EQ(store.ChangeRights("Manager", [](RightSet &rights) { rights.reset(135); }), TDB_OK);
    std::vector<std::string> listed;
    ASSERT_EQ(store.ForEach([&](const UserRightsRecord &user) {
        listed.push_back(std::string(user.name) + ":" + std::to_string(tlv32::RightsOf(user).count()));
    }),
              TDB_OK);
    // The Assistant was added last but is listed first, so the order follows the names. The
    // numbers are the counts of rights after the two changes.
    EXPECT_EQ(listed, (std::vector<std::string>{"Assistant:2", "Manager:0"}));

    ScopedEnvironment user("TOLVANE_USER", "Assistant");
    EXPECT_EQ(TLV_CheckAccess(nullptr, 132, 0), 1);
    ASSERT_EQ(store.Remove("Assistant"), TDB_OK);
    EXPECT_EQ(store.Remove("Assistant"), TDB_ERR_NOT_FOUND);
    EXPECT_EQ(TLV_CheckAccess(nullptr, 132, 0), -1);  // Manager is still a user: security stays on
}

}  // namespace

namespace {

TEST(UserNames, AreReadNoFurtherThanTheirField) {
    UserRightsRecord record{};
    std::memcpy(record.name, "Front Desk", 10);
    EXPECT_EQ(tlv32::NameOf(record), "Front Desk");
    // A name that fills its field, followed by salt bytes: the salt is not part of it.
    std::memset(record.name, 'n', sizeof record.name);
    // With no zero byte left in the name field, a plain string read would run on into these bytes.
    std::memset(record.salt, 's', sizeof record.salt);
    EXPECT_EQ(tlv32::NameOf(record), std::string(32, 'n'));
}

TEST(RightLists, NumbersAndRangesFromZeroTo255) {
    RightSet rights;
    // The blank after a comma is accepted, and a range includes both of its ends.
    ASSERT_TRUE(tlv32::ParseRightList("131, 132,140-143,0,255", rights));
    EXPECT_EQ(rights, Rights({0, 131, 132, 140, 141, 142, 143, 255}));
    // Writing joins neighbouring rights into ranges, so 131 and 132 come back as "131-132", and
    // single numbers stand alone.
    EXPECT_EQ(tlv32::FormatRightList(rights), "0,131-132,140-143,255");
    // An empty list is valid and means no rights. The set still holds the numbers of the first
    // call, so this also shows that parsing replaces them.
    ASSERT_TRUE(tlv32::ParseRightList("", rights));
    EXPECT_TRUE(rights.none());
    // Refused are numbers past 255 or below 0, a comma with nothing after it, a range that runs
    // backwards or has no end, and text that is not a plain decimal number.
    for (const char *bad : {"256", "-1", "131,", "a", "140-131", "1-", "1.5", "0x10"})
        EXPECT_FALSE(tlv32::ParseRightList(bad, rights)) << bad;
}

}  // namespace
