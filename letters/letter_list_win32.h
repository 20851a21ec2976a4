// The letter lists of the category and quick-letters screens (Windows build only): fills a sorted
// list box with the lines of ListLetterDefinitions (letters/letter_definitions.h), the letterId
// of each as its item data.
#ifndef LETTERS_LETTER_LIST_WIN32_H
#define LETTERS_LETTER_LIST_WIN32_H

#include <windows.h>

#include "letters/letter_definitions.h"

// Empties `list` without redrawing, adds the category's lines (the box sorts them), selects the
// line at positionToSelect or the last line when there are fewer, and redraws. Returns what the
// engine listing returns: the count listed, or 0 after a message (the lines read stay listed).
int32_t ListLetterDefinitions(HWND list, int16_t category, LetterListFormat format, int32_t positionToSelect);

#endif
