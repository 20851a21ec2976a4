#include "test_support.h"

#include "rights_store.h"
#include "tlvdb32.h"

#include <gtest/gtest.h>

namespace tlv32test {

void ConfigFolder::WriteFile(const std::string &name, const std::string &text) const {
    testsupport::WriteFileBytes(file(name), text);
}

std::string ConfigFolder::ReadFile(const std::string &name) const { return testsupport::ReadFileBytes(file(name)); }

const std::string &PracticeDatabase() {
    static ScratchFolder *folder = [] {
        auto *created = new ScratchFolder("tlv32-practice");  // kept to the end of the program
        if (TDB_CreateDataBase(created->path().c_str()) != 1 ||
            TDB_InitDataBase(created->path().c_str()) != TDB_INIT_READY)
            ADD_FAILURE() << "no practice database: " << TDB_InitFailureText();
        return created;
    }();
    return folder->path();
}

void RemoveAllUsers() {
    PracticeDatabase();
    tlv32::RightsStore store;
    ASSERT_EQ(store.Open(), TDB_OK);
    std::vector<std::string> names;
    ASSERT_EQ(store.ForEach([&](const tlv32::UserRightsRecord &user) { names.push_back(user.name); }), TDB_OK);
    for (const std::string &name : names) ASSERT_EQ(store.Remove(name), TDB_OK);
}

}  // namespace tlv32test
