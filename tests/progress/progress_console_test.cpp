// The console progress line of the batch tool, and Ctrl+C as its Abort button.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "query/progress.h"
#include "query/progress_console.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

// A scratch stream standing in for the console; the text written so far.
class CapturedStream {
public:
    // The C library deletes a tmpfile when it is closed, so the destructor has nothing else to
    // tidy up.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() {
        if (file_ != nullptr) std::fclose(file_);
    }
    std::FILE *file() const { return file_; }
    // After the flush the stream's position is the length of what was written. The seek back to
    // the end lets the display go on appending after a look at the text; C also requires a seek
    // between reading and writing on one stream.
    std::string Text() const {
        std::fflush(file_);
        long size = std::ftell(file_);
        std::string text(static_cast<size_t>(size), '\0');
        std::rewind(file_);
        size_t read = std::fread(text.data(), 1, text.size(), file_);
        text.resize(read);
        std::fseek(file_, 0, SEEK_END);
        return text;
    }

private:
    std::FILE *file_;
};

// Makes the calls of a run in their order: open, the heading once, then the counters for each
// candidate. The second number is half the first, rounded down, so 100 ends as "100 - 50" and 3 as
// "3 - 1". A failed ASSERT leaves only this helper, not the test that called it.
void RunCounting(ProgressDisplay &progress, int examined) {
    ASSERT_EQ(progress.Open(nullptr, "Abort Query", kProgressPlaceOverOwner), 1);
    progress.SetText("List Count", kProgressUpperLine);
    for (int n = 1; n <= examined; ++n) {
        std::string counts = std::to_string(n) + " - " + std::to_string(n / 2);
        progress.SetText(counts.c_str(), kProgressLowerLine);
    }
}

TEST(ConsoleProgress, LineJoinsBothTexts) {
    EXPECT_EQ(ConsoleProgressLine("List Count", "12 - 5", false), "List Count: 12 - 5");
    EXPECT_EQ(ConsoleProgressLine("", "3 - 1", false), "3 - 1");
    EXPECT_EQ(ConsoleProgressLine("List Count", "", true), "List Count (aborted)");
}

TEST(ConsoleProgress, ALogGetsOnlyTheFinalLine) {
    CapturedStream out;
    // With an interval of zero no redraw would be held back by time, so the empty text before
    // Close shows that the stream's kind alone keeps the counters out of a log.
    ConsoleProgress progress(out.file(), false, std::chrono::milliseconds(0));
    RunCounting(progress, 100);
    EXPECT_EQ(out.Text(), "");
    progress.Close(nullptr);
    EXPECT_EQ(out.Text(), "List Count: 100 - 50\n");
}

TEST(ConsoleProgress, ATerminalIsRedrawnInPlaceNoMoreOftenThanTheInterval) {
    CapturedStream out;
    // An hour is far longer than the hundred texts take, so the result does not hang on the
    // machine's speed. Close writes the last state whatever the interval.
    ConsoleProgress slow(out.file(), true, std::chrono::hours(1));
    RunCounting(slow, 100);
    slow.Close(nullptr);
    EXPECT_EQ(out.Text(), "\rList Count\rList Count: 100 - 50\n") << "the first state and the last, nothing between";

    CapturedStream every;
    ConsoleProgress fast(every.file(), true, std::chrono::milliseconds(0));
    ASSERT_EQ(fast.Open(nullptr, "", 0), 1);
    fast.SetText("1000 - 1", kProgressLowerLine);
    // "1000 - 1" has eight characters and "5 - 1" five, hence three blanks. The final line needs
    // none, because this redraw has already covered the old text.
    fast.SetText("5 - 1", kProgressLowerLine);
    fast.Close(nullptr);
    EXPECT_EQ(every.Text(), "\r1000 - 1\r5 - 1   \r5 - 1\n") << "blanks cover the longer line before";
}

TEST(ConsoleProgress, TheRunGoesToTheInstalledDisplay) {
    // The installed display is shared by the whole program, so one left by another test must go
    // first.
    SetProgressDisplay(nullptr);
    EXPECT_EQ(OpenProgressWindow(nullptr, "Abort Query", kProgressPlaceOverOwner), 0) << "nothing to show it";

    CapturedStream out;
    ConsoleProgress progress(out.file(), false, std::chrono::milliseconds(0));
    SetProgressDisplay(&progress);
    EXPECT_EQ(OpenProgressWindow(nullptr, "Abort Query", kProgressPlaceOverOwner), 1);
    SetProgressText("List Count", kProgressUpperLine);
    SetProgressText("2 - 2", kProgressLowerLine);
    EXPECT_EQ(ProgressAborted(), 0);
    CloseProgressWindow(nullptr);
    // Uninstalled before `progress` goes out of scope, or the program would keep a pointer to a
    // destroyed object.
    SetProgressDisplay(nullptr);
    EXPECT_EQ(out.Text(), "List Count: 2 - 2\n");
}

#ifndef _WIN32
TEST(ConsoleProgress, CtrlCIsAConfirmedAbortWhileOpen) {
    struct sigaction before = {};
    sigaction(SIGINT, nullptr, &before);

    CapturedStream out;
    ConsoleProgress progress(out.file(), false, std::chrono::milliseconds(0));
    RunCounting(progress, 3);
    EXPECT_EQ(progress.Aborted(), 0);
    // raise returns only after the handler has run, so the next Aborted() sees the abort without
    // waiting.
    std::raise(SIGINT);  // the program would end here without the display's handler
    EXPECT_EQ(progress.Aborted(), 1);
    EXPECT_EQ(progress.Aborted(), 1) << "an abort stays confirmed";
    progress.Close(nullptr);
    EXPECT_EQ(out.Text(), "List Count: 3 - 1 (aborted)\n");

    struct sigaction after = {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "Ctrl+C is the program's own again";

    ASSERT_EQ(progress.Open(nullptr, "Abort Query", kProgressPlaceOverOwner), 1);
    EXPECT_EQ(progress.Aborted(), 0) << "a new run starts without the old abort";
    progress.Close(nullptr);
}
#endif

}  // namespace
