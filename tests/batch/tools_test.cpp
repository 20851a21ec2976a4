// Every tool as a user runs it: one rule of exit codes (0 done, 1 failed, 2 wrong use), usage on
// standard output for --help, and tdbtool on bad input: a fixture key holding a zero byte and a
// damaged database.
#include <gtest/gtest.h>

#include <string>

#include "db/records.h"
#include "test_support/practice_fixture.h"
#include "test_support/scratch_folder.h"
#include "tool_process.h"


namespace {

using tool_test::RunTool;
using tool_test::ToolRun;

#if defined(_WIN32)
constexpr const char *kExe = ".exe";
#else
constexpr const char *kExe = "";
#endif

std::string Program(const char *name) { return std::string(name) + kExe; }

TEST(Tools, OneRuleOfExitCodesAndHelpOnStandardOutput) {
    testsupport::ScratchFolder scratch;
    // Nothing creates this path in the fresh scratch folder, so commands that are otherwise well
    // formed fail with 1 instead of 2. It carries its own quotes because RunTool passes arguments
    // to the shell as they are.
    const std::string missing = "\"" + scratch.file("missing") + "\"";
    const struct {
        const char *tool;
        std::string arguments;
        int status;
    } cases[] = {
        {"tdbtool", "--help", 0},
        {"tdbtool", "-h", 0},
        {"tdbtool", "stats --help", 0},
        {"practice-seed", "--help", 0},
        {"practice-seed", "-h", 0},
        {"letters-batch", "--help", 0},
        {"letters-batch", "--data x -h", 0},
        {"tlvusers", "--help", 0},
        {"tlvusers", "-h", 0},
        {"tdbtool", "", 2},
        {"tdbtool", "frobnicate", 2},
        {"tdbtool", "stats", 2},
        {"practice-seed", "--patients none --out x", 2},
        {"letters-batch", "--list", 2},
        {"tlvusers", "list", 2},
        {"tdbtool", "stats " + missing, 1},
        {"tdbtool", "load " + missing + " " + missing, 1},
        {"letters-batch", "--data " + missing + " --list", 1},
        {"tlvusers", "list " + missing, 1},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::string(test.tool) + " " + test.arguments);
        const ToolRun run = RunTool(Program(test.tool), test.arguments, scratch.path());
        EXPECT_EQ(run.status, test.status) << run.err;
        if (test.status == 0) {
            // rfind with position 0 can match only at the very start, so the help must begin with
            // "usage: " and not merely contain it.
            EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        } else {
            // After a failure, wrong use included, standard output must stay free of the usage
            // text, and standard error must say something.
            EXPECT_EQ(run.out.find("usage: "), std::string::npos) << run.out;
            EXPECT_NE(run.err, "");
        }
    }
}

TEST(Tools, LoadShowsAKeyWithAZeroByteEscaped) {
    testsupport::ScratchFolder scratch;
    const std::string json = scratch.file("zero-byte-key.json");
    testsupport::WriteFileBytes(json, R"({"patient": [{"\u0000x": 1}]})");
    const ToolRun run = RunTool(Program("tdbtool"), "load \"" + scratch.file("db") + "\" \"" + json + "\"", scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("patient[0].\\u0000x: unknown field of patient"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
}

// A patient's key cut short, which the library cannot step past: stats and dump both end and
// say so.
TEST(Tools, StatsAndDumpEndOnADamagedRecordAndSaySo) {
    testsupport::ScratchFolder scratch;
    const std::string db = scratch.file("db");
    ASSERT_TRUE(testsupport::MakePracticeFromFixture(db, R"({"patient": [{"patientId": 1, "lastName": "Adams"},
        {"patientId": 2, "lastName": "Baker"}]})").ok);
    // Asserted, because on an undamaged database the checks below would mean nothing.
    ASSERT_TRUE(tool_test::CutFirstKey(db, kPatientFile, 19));
    const ToolRun stats = RunTool(Program("tdbtool"), "stats \"" + db + "\"", scratch.path());
    EXPECT_EQ(stats.status, 1);
    // The first key is the one cut, so file 18 is listed with 0 records although two were loaded.
    EXPECT_NE(stats.out.find("   18          0  (stopped after record 0: "), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("damaged"), std::string::npos) << stats.out;
    // stats reports the damage in its table on standard output, while dump, whose output is the
    // records themselves, reports it on standard error. Both exit with 1.
    const ToolRun dump = RunTool(Program("tdbtool"), "dump \"" + db + "\" patient", scratch.path());
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("the patient records could not be read: "), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("damaged"), std::string::npos) << dump.err;
}

}  // namespace
