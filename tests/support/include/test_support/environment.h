// An environment variable set (or, with nullptr, removed) for the rest of the scope and put back
// as it was at its end, so that no test leaves its settings to the next one.
#ifndef TEST_SUPPORT_ENVIRONMENT_H
#define TEST_SUPPORT_ENVIRONMENT_H

#include <optional>
#include <string>

namespace testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const char *value);
    ScopedEnvironment(const char *name, const std::string &value) : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace testsupport

#endif
