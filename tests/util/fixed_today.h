// Fixes the host's "today" for a test through TOLVANE_TODAY, and restores it afterwards.
#ifndef TESTS_UTIL_FIXED_TODAY_H
#define TESTS_UTIL_FIXED_TODAY_H

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

inline void SetToday(const char *isoDate) {
#ifdef _WIN32
    _putenv_s("TOLVANE_TODAY", isoDate);
#else
    setenv("TOLVANE_TODAY", isoDate, 1);
#endif
}

inline void ClearToday() {
#ifdef _WIN32
    _putenv_s("TOLVANE_TODAY", "");
#else
    unsetenv("TOLVANE_TODAY");
#endif
}

// Today is 15 May 2026 in every test of a fixture derived from this one.
class FixedToday : public ::testing::Test {
protected:
    void SetUp() override { SetToday("2026-05-15"); }
    void TearDown() override { ClearToday(); }
};

#endif
