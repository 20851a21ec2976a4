/*
 * Turns the listed rights into a set and stores the user with it; a store that does not open
 * yields false without an add.
 */
#include "test_support/practice_users.h"

#include "rights_store.h"

namespace testsupport {

bool AddPracticeUser(std::string_view name, std::initializer_list<int> rights, std::string_view password) {
    tlv32::RightSet held;
    for (int right : rights) held.set(size_t(right));
    tlv32::RightsStore store;
    return store.Open() == 0 && store.Add(name, password, held, 1) == 0;
}

}  // namespace testsupport
