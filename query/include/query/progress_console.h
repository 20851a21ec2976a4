/*
 * The progress display of a run without a screen (the batch tool): one line with the two
 * counters, and Ctrl+C as the Abort button.
 *
 * On a terminal the line is redrawn in place (carriage return) at most a few times a second, so
 * a fast run does not spend its time drawing; written to a log or a pipe, only the final state is
 * written, once, when the run ends. While the display is open, Ctrl+C (SIGINT, or the console's
 * Ctrl+C and Ctrl+Break on Windows) does not end the program: it counts as a confirmed abort, so
 * the run ends at its next candidate and leaves a well-formed file.
 *
 * Engine code: no windows.h in this header.
 */
#ifndef QUERY_PROGRESS_CONSOLE_H
#define QUERY_PROGRESS_CONSOLE_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "query/progress.h"

/* The line shown: "List Count: 12 - 5", then " (aborted)" after an abort. Either text may be
 * empty; the separator appears only between two texts. */
std::string ConsoleProgressLine(std::string_view upper, std::string_view lower, bool aborted);

class ConsoleProgress : public ProgressDisplay {
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{250};

    /* Draws on `out` (stderr by default), redrawing in place when it is a terminal. */
    explicit ConsoleProgress(std::FILE *out = stderr);
    ConsoleProgress(std::FILE *out, bool terminal, std::chrono::milliseconds refreshInterval);
    ~ConsoleProgress() override;
    ConsoleProgress(const ConsoleProgress &) = delete;
    ConsoleProgress &operator=(const ConsoleProgress &) = delete;

    int16_t Open(ProgressOwner owner, const char *title, int16_t placementFlag) override;
    void SetText(const char *text, int16_t line) override;
    int16_t Aborted() override;
    void Close(ProgressOwner owner) override;

private:
    void Draw();

    std::FILE *out_;
    bool terminal_;
    std::chrono::milliseconds refreshInterval_;
    std::chrono::steady_clock::time_point lastDraw_{};
    bool drawn_ = false;
    std::size_t drawnLength_ = 0;
    std::string upper_;
    std::string lower_;
    bool open_ = false;
};

#endif /* QUERY_PROGRESS_CONSOLE_H */
