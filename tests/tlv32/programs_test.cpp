// Starting programs: the old start results, and a command line that is never run by a shell.
#include "test_support.h"
#include "tlv32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(RunProgram, AnswersAbove32WhenStartedAndTheReasonOtherwise) {
#if defined(_WIN32)
    EXPECT_EQ(TLV_RunProgram("cmd.exe /c exit 0", 0), 33);
#else
    EXPECT_EQ(TLV_RunProgram("true", 0), 33);
#endif
    // Results above 32 mean started, and 2 means that the program was not found. An empty or null
    // command line gives the same 2.
    EXPECT_EQ(TLV_RunProgram("no-such-program-anywhere.exe x", 1), 2);
    EXPECT_EQ(TLV_RunProgram("", 1), 2);
    EXPECT_EQ(TLV_RunProgram(nullptr, 1), 2);
}

#if !defined(_WIN32)
// Polls every 20 ms, because the started program runs on its own and its file may appear after
// TLV_RunProgram has returned. The file is looked for at least once, even with a wait of zero.
bool AppearsWithin(const std::string &path, std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    do {
        if (fs::exists(fs::u8path(path))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TEST(RunProgram, QuotesGroupWordsAndNoShellSeesTheLine) {
    tlv32test::ScratchFolder folder("tlv32-run");
    std::string grouped = folder.file("with blank");
    // Without the quotes touch would get two names and create neither file under the grouped one.
    ASSERT_EQ(TLV_RunProgram(("touch \"" + grouped + "\"").c_str(), 1), 33);
    EXPECT_TRUE(AppearsWithin(grouped, std::chrono::seconds(5)));

    std::string injected = folder.file("injected");
    ASSERT_EQ(TLV_RunProgram(("true; touch " + injected + " && touch " + injected).c_str(), 1), 2);  // "true;"
    // The program "true" does start, but "&&", "touch" and the path are merely arguments that it
    // ignores.
    ASSERT_EQ(TLV_RunProgram(("true && touch " + injected).c_str(), 1), 33);
    // Absence can only be shown by waiting, so this check costs its full 300 ms when it passes.
    EXPECT_FALSE(AppearsWithin(injected, std::chrono::milliseconds(300)));
}
#endif

}  // namespace
