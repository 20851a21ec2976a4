// Reading the patient number of the command line: which tokens start quick-letter mode.
#include <gtest/gtest.h>

#include <cstdint>

#include "command_line.h"

namespace {

struct Case {
    const wchar_t *commandLine;
    int32_t patientId;
};

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, GivesThePatientOfTheFirstIdToken) {
    EXPECT_EQ(ParseCommandLinePatientId(GetParam().commandLine), GetParam().patientId);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, CommandLine,
    testing::Values(Case{L"/ID1234", 1234}, Case{L"-id77", 77}, Case{L"/iD12", 12}, Case{L"/X /ID5", 5},
                    Case{L"--ID7", 7}, Case{L"/ID", 0}, Case{L"/IDENT", 0}, Case{L"/IDENT /ID9", 0},
                    Case{L"ID5", 0}, Case{L"/ID 42", 42}, Case{L"/ID\t 42", 42}, Case{L"/ID-5", -5},
                    Case{L"/ID+6", 6}, Case{L"/ID12abc", 12}, Case{L"", 0}, Case{L"/", 0},
                    Case{L"/X", 0}, Case{L"report.txt /ID31", 31},
                    // 19 characters after "ID" are read: the last digits here are cut off.
                    Case{L"/ID0000000000000000012345", 12},
                    // Beyond the 32-bit range the value is held at its limit.
                    Case{L"/ID9999999999999999999999", INT32_MAX},
                    Case{L"/ID-99999999999", INT32_MIN}, Case{L"/ID2147483647", INT32_MAX}));

TEST(CommandLine, NoTextGivesNoPatient) { EXPECT_EQ(ParseCommandLinePatientId(nullptr), 0); }

}  // namespace
