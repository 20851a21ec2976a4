// Shared pieces of the host library's tests: a private configuration folder and environment
// variables that are put back when a test ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tlv32test {

// Sets (or with nullptr removes) an environment variable for the rest of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

void SetEnvironment(const char *name, const char *value);

// A new empty folder under the temporary folder, removed again at the end of the scope.
class TempFolder {
public:
    explicit TempFolder(const char *prefix);
    ~TempFolder();
    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const;

private:
    std::string path_;
};

// A configuration folder of our own (TOLVANE_CONFIG), with no profile in it at first.
class ConfigFolder {
public:
    ConfigFolder();
    std::string File(const std::string &name) const { return folder_.File(name); }
    void WriteFile(const std::string &name, const std::string &text) const;
    std::string ReadFile(const std::string &name) const;
    const std::string &Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
    ScopedEnvironment environment_;
};

// The practice database of this test program, created and started on first use (the database
// library serves one practice per process). Tests empty what they use of it first.
const std::string &PracticeDatabase();
// Removes every user of the practice: security is off again.
void RemoveAllUsers();

}  // namespace tlv32test
