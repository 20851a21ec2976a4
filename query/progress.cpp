/*
 * Passes a run's progress calls on to the one display held in a shared pointer, which is borrowed
 * and never deleted here. With no display set, opening returns 0, no abort is reported and the
 * other calls do nothing.
 */
#include "query/progress.h"

namespace {
ProgressDisplay *currentDisplay = nullptr;
}

void SetProgressDisplay(ProgressDisplay *display) { currentDisplay = display; }
ProgressDisplay *CurrentProgressDisplay() { return currentDisplay; }

int16_t OpenProgressWindow(ProgressOwner owner, const char *title, int16_t placementFlag) {
    return currentDisplay != nullptr ? currentDisplay->Open(owner, title, placementFlag) : 0;
}

void SetProgressText(const char *text, int16_t line) {
    if (currentDisplay != nullptr) currentDisplay->SetText(text, line);
}

int16_t ProgressAborted() { return currentDisplay != nullptr ? currentDisplay->Aborted() : 0; }

void CloseProgressWindow(ProgressOwner owner) {
    if (currentDisplay != nullptr) currentDisplay->Close(owner);
}
