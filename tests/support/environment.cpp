#include "test_support/environment.h"

#include <cstdlib>

namespace testsupport {

namespace {

void Set(const char *name, const char *value) {
#if defined(_WIN32)
    // The C runtime's own copy is what getenv reads; an empty value removes the variable.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) previous_ = old;
    Set(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { Set(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }

}  // namespace testsupport
