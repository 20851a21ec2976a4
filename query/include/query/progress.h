/*
 * Progress of a letter run: two lines of text, and whether the user asked to stop.
 *
 * The run calls these once per candidate and never knows what shows them: the screens install
 * the progress window (progress_window_win32.h), the batch tool a console line
 * (progress_console.h). One progress display is open at a time.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_PROGRESS_H
#define QUERY_PROGRESS_H

#include <cstdint>

/* The window a progress display sits over (an HWND in the Windows build; may be nullptr). */
using ProgressOwner = void *;

/* Placement flag of OpenProgressWindow: 1 places the window as the run does. */
constexpr int16_t kProgressPlaceOverOwner = 1;
/* Lines of SetProgressText. */
constexpr int16_t kProgressUpperLine = 0;
constexpr int16_t kProgressLowerLine = 1;

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    /* Shows the display over the owner, which cannot be used meanwhile, and clears an earlier
     * abort. An empty or missing title shows "ABORT". 1 when open, 0 when it could not be shown
     * (the owner is usable again then). */
    virtual int16_t Open(ProgressOwner owner, const char *title, int16_t placementFlag) = 0;
    /* Line kProgressUpperLine or kProgressLowerLine. */
    virtual void SetText(const char *text, int16_t line) = 0;
    /* Lets pending input through, then 1 when the user confirmed stopping the run, else 0. */
    virtual int16_t Aborted() = 0;
    /* Makes the owner usable again and takes the display away (once: an abort may have taken it
     * already). */
    virtual void Close(ProgressOwner owner) = 0;
};

/* Progress when nobody watches (a tool writing to a file, a benchmark, a test): nothing is shown
 * and nobody can stop the run. */
class SilentProgress : public ProgressDisplay {
public:
    int16_t Open(ProgressOwner, const char *, int16_t) override { return 1; }
    void SetText(const char *, int16_t) override {}
    int16_t Aborted() override { return 0; }
    void Close(ProgressOwner) override {}
};

/* The display the run's calls below go to; the program sets it once at start (nullptr: none, and
 * OpenProgressWindow answers 0). The display must outlive every run. */
void SetProgressDisplay(ProgressDisplay *display);
ProgressDisplay *CurrentProgressDisplay();

/* The run's calls, to the current display. */
int16_t OpenProgressWindow(ProgressOwner owner, const char *title, int16_t placementFlag);
void SetProgressText(const char *text, int16_t line);
int16_t ProgressAborted();
void CloseProgressWindow(ProgressOwner owner);

#endif /* QUERY_PROGRESS_H */
