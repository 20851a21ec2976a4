// The edits every range dialog shares (Windows build only): how a bound is shown on opening, what
// a name, date, amount or year edit does when it loses the focus, and the three checks that read
// a pair of edits on OK. The decisions are the engine's (criteria/range_checks.h, util/); these
// read and write the edits, report and focus.
#ifndef CRITERIA_RANGE_FIELDS_WIN32_H
#define CRITERIA_RANGE_FIELDS_WIN32_H

#include <windows.h>

#include <string_view>

#include "criteria/range_checks.h"
#include "db/records_layout.h"

// The resources of the range dialogs: the program's own module.
HINSTANCE RangeDialogResources();

// Every range dialog on opening: centred on its owner, titled with the caller's text (nullptr
// keeps the template's caption).
void PlaceRangeDialog(HWND dialog, HWND owner, const char *title);

// ---- Showing bounds on opening

// A name bound, or "<ALL>" when it is empty.
void ShowNameBound(HWND dialog, int control, std::string_view name);
// A packed date in the standard form; 0 leaves the edit blank.
void ShowDateBound(HWND dialog, int control, int32_t date);
// An amount as its edit takes it ("1234.50"); 0 leaves the edit blank.
void ShowAmountBound(HWND dialog, int control, int32_t amount);

// ---- Edits that lose the focus (call from OnCommand with the command's control and notification)

// A name edit left empty shows "<ALL>" again.
void RefillEmptyNameEdit(HWND dialog, WORD control, WORD notification);

// ---- Name edits and their finders

// The edit shows the open bound, "<ALL>".
void ShowOpenName(HWND dialog, int control);
// The name edit that a ">>" button (893 or 894) fills.
int NameEditOfFinder(WORD findButton);
// What a finder starts from: the edit's text (at most 36 characters), or nothing when it holds
// "<ALL>". text has the finder's room.
void FinderStartText(HWND dialog, int edit, char *text, size_t size);

// ---- Refusals: the message, and the focus on the edit to mend. The focus moves there before the
// box as well, because the dialog gives the focus back to the control that had it when the box
// took over, and under Wine that can happen after the box has returned.
void RefuseWithHostMessage(HWND dialog, int control, int16_t message);
void RefuseWithMessageBox(HWND dialog, int control, const char *text, const char *caption, UINT icon);

// ---- The checks on OK. Each reads its two edits; true when the range is accepted and written
// into the outputs, false when it was refused and said so (the focus on the edit to mend).

// Reads at most 48 characters of each edit and cuts the stored texts to the field.
bool CheckNameRange(HWND dialog, int fromControl, int toControl, char *fromOut, char *toOut, OpenBound openBound,
                    size_t fieldWidth);
template <size_t N>
bool CheckNameRange(HWND dialog, int fromControl, int toControl, Range<FixedText<N>> &out, OpenBound openBound) {
    char from[N], to[N];
    if (!CheckNameRange(dialog, fromControl, toControl, from, to, openBound, N)) return false;
    out.from.set(from);
    out.to.set(to);
    return true;
}

// relativeOut, when given, is set to 0 (the date ranges are never relative once edited here).
bool CheckDateRange(HWND dialog, int fromControl, int toControl, Range<LeInt32> &out, uint8_t *relativeOut);

bool CheckAmountRange(HWND dialog, int fromControl, int toControl, Range<LeInt32> &out);

#endif
