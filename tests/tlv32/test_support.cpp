#include "test_support.h"

#include "rights_store.h"
#include "tlvdb32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tlv32test {

void SetEnvironment(const char *name, const char *value) {
#if defined(_WIN32)
    // _putenv_s is how the program's tests set the environment; an empty value removes it.
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

ScopedEnvironment::ScopedEnvironment(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) previous_ = old;
    SetEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetEnvironment(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }

TempFolder::TempFolder(const char *prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    fs::path folder = fs::temp_directory_path() /
                      (std::string(prefix) + "-" + std::to_string(random()) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.u8string();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(fs::u8path(path_), ignored);
}

std::string TempFolder::File(const std::string &name) const { return (fs::u8path(path_) / fs::u8path(name)).u8string(); }

ConfigFolder::ConfigFolder() : folder_("tlv32-config"), environment_("TOLVANE_CONFIG", folder_.Path().c_str()) {}

void ConfigFolder::WriteFile(const std::string &name, const std::string &text) const {
    std::ofstream out(fs::u8path(File(name)), std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ConfigFolder::ReadFile(const std::string &name) const {
    std::ifstream in(fs::u8path(File(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string &PracticeDatabase() {
    static TempFolder *folder = [] {
        auto *created = new TempFolder("tlv32-practice");  // kept to the end of the program
        if (TDB_CreateDataBase(created->Path().c_str()) != 1 ||
            TDB_InitDataBase(created->Path().c_str()) != TDB_INIT_READY)
            ADD_FAILURE() << "no practice database: " << TDB_InitFailureText();
        return created;
    }();
    return folder->Path();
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
