/*
 * The progress window of the screens: the modeless window DLG_ABORT_ABORT over the screen that
 * started the run, with two lines of text and an Abort button that asks before it stops the run.
 *
 * Windows build only (user interface layer).
 */
#ifndef QUERY_PROGRESS_WINDOW_WIN32_H
#define QUERY_PROGRESS_WINDOW_WIN32_H

#include <windows.h>

#include <string>

#include "query/progress.h"

/* The window's data: what it shows and what it tells the run. The window works on it while it is
 * open (one progress window at a time). */
struct ProgressWindowData {
    HWND window = nullptr;      /* the open window; nullptr when closed or once an abort destroyed it */
    HWND owner = nullptr;       /* disabled while the window is open */
    bool aborted = false;       /* the user confirmed the abort */
    bool abortEnabled = true;   /* the Abort button is shown and usable; no caller turns it off */
    std::string title;
    int16_t placementCode = 11; /* TLV_PositionWindow's code */
};

class ProgressWindow : public ProgressDisplay {
public:
    /* resources: the module that holds the template DLG_ABORT_ABORT (the program itself). */
    explicit ProgressWindow(HINSTANCE resources);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    int16_t Open(ProgressOwner owner, const char *title, int16_t placementFlag) override;
    void SetText(const char *text, int16_t line) override;
    /* Passes at most 100 waiting messages (the window's own through IsDialogMessage), then
     * answers whether the abort was confirmed. */
    int16_t Aborted() override;
    void Close(ProgressOwner owner) override;

    /* The open window; nullptr when closed or after a confirmed abort destroyed it. */
    HWND Window() const { return data_.window; }

private:
    HINSTANCE resources_;
    ProgressWindowData data_;
};

#endif /* QUERY_PROGRESS_WINDOW_WIN32_H */
