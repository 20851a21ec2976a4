/*
 * Users of a test practice: with any user in the practice's rights file (900) the practice
 * checks access rights, and a station signed in as a user holds exactly his rights.
 *
 *   ASSERT_TRUE(testsupport::AddPracticeUser("clerk", {40, 131}, "clerk's word"));
 *   // TOLVANE_USER=clerk (or "NETWORK" "User"): rights 40 and 131 granted, every other one asked
 */
#ifndef TEST_SUPPORT_PRACTICE_USERS_H
#define TEST_SUPPORT_PRACTICE_USERS_H

#include <initializer_list>
#include <string_view>

namespace testsupport {

/* Adds the user with these rights and password to the practice the database library is open on
 * (TDB_InitDataBase, as MakePracticeFromFixture leaves it). One round of hashing: a sign-in in a
 * test costs nothing. false when the user could not be added. */
bool AddPracticeUser(std::string_view name, std::initializer_list<int> rights, std::string_view password);

}  // namespace testsupport

#endif /* TEST_SUPPORT_PRACTICE_USERS_H */
