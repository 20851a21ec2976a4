// Fixes the host's "today" for a test through TOLVANE_TODAY, and restores it afterwards.
#ifndef TESTS_UTIL_FIXED_TODAY_H
#define TESTS_UTIL_FIXED_TODAY_H

#include <optional>

#include <gtest/gtest.h>

#include "test_support/environment.h"

// Today is 15 May 2026 in every test of a fixture derived from this one.
class FixedToday : public ::testing::Test {
protected:
    void SetUp() override { today_.emplace("TOLVANE_TODAY", "2026-05-15"); }
    void TearDown() override { today_.reset(); }

private:
    std::optional<testsupport::ScopedEnvironment> today_;
};

#endif
