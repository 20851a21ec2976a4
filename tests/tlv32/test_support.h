// Shared pieces of the host library's tests: a private configuration folder and the practice
// database of the test program.
#pragma once

#include <string>

#include "test_support/environment.h"
#include "test_support/scratch_folder.h"

namespace tlv32test {

using testsupport::ScopedEnvironment;
using testsupport::ScratchFolder;

// A configuration folder of our own (TOLVANE_CONFIG), with no profile in it at first.
class ConfigFolder {
public:
    ConfigFolder() = default;
    std::string file(const std::string &name) const { return folder_.file(name); }
    void WriteFile(const std::string &name, const std::string &text) const;
    std::string ReadFile(const std::string &name) const;
    const std::string &path() const { return folder_.path(); }

private:
    ScratchFolder folder_{"tlv32-config"};
    ScopedEnvironment environment_{"TOLVANE_CONFIG", folder_.path()};
};

// The practice database of this test program, created and started on first use (the database
// library serves one practice per process). Tests empty what they use of it first.
const std::string &PracticeDatabase();
// Removes every user of the practice: security is off again.
void RemoveAllUsers();

}  // namespace tlv32test
