/*
 * Shows a run's progress on one console line and turns Ctrl+C into an abort request that the run
 * polls. Open resets the state and installs the interrupt handler, SetText stores the texts and
 * redraws a terminal at a limited rate, and Close restores the handler and prints the final line.
 * The interrupt flag belongs to the whole process, so displays open together would share an abort.
 */
#include "query/progress_console.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// Set from the interrupt handler (a signal handler natively, the console's handler thread on
// Windows), read by the run's thread.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

#ifdef _WIN32

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted = 1;
    return TRUE;  // handled: the program goes on and the run ends at its next candidate
}
void CatchInterrupt() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
void ReleaseInterrupt() { SetConsoleCtrlHandler(OnConsoleControl, FALSE); }
bool IsTerminal(std::FILE *out) { return out != nullptr && _isatty(_fileno(out)) != 0; }

#else

// Saved by CatchInterrupt for ReleaseInterrupt. A second catch without a release would overwrite
// it with OnInterrupt itself, which is why Open catches only when not already open.
struct sigaction previousInterruptAction;

void OnInterrupt(int) { interrupted = 1; }
void CatchInterrupt() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterruptAction);
}
void ReleaseInterrupt() { sigaction(SIGINT, &previousInterruptAction, nullptr); }
bool IsTerminal(std::FILE *out) { return out != nullptr && isatty(fileno(out)) != 0; }

#endif

}  // namespace

std::string ConsoleProgressLine(std::string_view upper, std::string_view lower, bool aborted) {
    std::string line(upper);
    if (!upper.empty() && !lower.empty()) line += ": ";
    line += lower;
    if (aborted) line += " (aborted)";
    return line;
}

ConsoleProgress::ConsoleProgress(std::FILE *out) : ConsoleProgress(out, IsTerminal(out), kRefreshInterval) {}

ConsoleProgress::ConsoleProgress(std::FILE *out, bool terminal, std::chrono::milliseconds refreshInterval)
    : out_(out), terminal_(terminal), refreshInterval_(refreshInterval) {}

ConsoleProgress::~ConsoleProgress() {
    if (open_) Close(nullptr);
}

int16_t ConsoleProgress::Open(ProgressOwner, const char *, int16_t) {
    // An interrupt left from an earlier run must not abort this one.
    interrupted = 0;
    upper_.clear();
    lower_.clear();
    drawn_ = false;
    drawnLength_ = 0;
    if (!open_) CatchInterrupt();
    open_ = true;
    return 1;
}

void ConsoleProgress::SetText(const char *text, int16_t line) {
    (line == kProgressUpperLine ? upper_ : lower_) = text != nullptr ? text : "";
    if (!terminal_) return;
    auto now = std::chrono::steady_clock::now();
    // A text that comes too soon is only stored; a later draw or Close shows it.
    if (drawn_ && now - lastDraw_ < refreshInterval_) return;
    lastDraw_ = now;
    Draw();
}

int16_t ConsoleProgress::Aborted() { return interrupted != 0 ? 1 : 0; }

void ConsoleProgress::Close(ProgressOwner) {
    if (!open_) return;
    open_ = false;
    ReleaseInterrupt();
    if (out_ == nullptr || (upper_.empty() && lower_.empty())) return;
    // The refresh limit may have held back the newest texts, so a terminal is drawn once more;
    // other output gets only this one line.
    if (terminal_) {
        Draw();
    } else {
        std::fputs(ConsoleProgressLine(upper_, lower_, interrupted != 0).c_str(), out_);
    }
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ConsoleProgress::Draw() {
    if (out_ == nullptr) return;
    std::string line = ConsoleProgressLine(upper_, lower_, interrupted != 0);
    std::size_t length = line.size();
    // Blanks over whatever of a longer earlier line would still show.
    if (length < drawnLength_) line.append(drawnLength_ - length, ' ');
    // The length without padding: after 20 characters, a line of 15 gets 5 blanks and 15 is kept.
    drawnLength_ = length;
    std::fputc('\r', out_);
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    drawn_ = true;
}
