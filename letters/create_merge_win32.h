// The dialogs of Create/Merge on a category screen (Windows build only): the option dialog
// DLG_LTR_ASKPRINT, the merge dialog DLG_QRY_PRINT for an existing data file, and the data-file
// viewer. Their decisions are the engine's (letters/create_merge.h).
#ifndef LETTERS_CREATE_MERGE_WIN32_H
#define LETTERS_CREATE_MERGE_WIN32_H

#include <windows.h>

#include "letters/create_merge.h"
#include "letters/letter_definition_record.h"
#include "ui/placement.h"  // CenterOnOwner, which every dialog of these screens calls

// Asks what Create/Merge is to do. On OK gives the option chosen and sets journalCapture (2 with
// "Add to Journal" checked, else 0); Cancel gives CreateMergeOption::Cancelled and leaves
// journalCapture as it was.
CreateMergeOption AskCreateMergeOption(HWND owner, HINSTANCE instance, int16_t &journalCapture);

// Asks for the data file and template of a merge without a run, showing the definition's. 1 when
// the user pressed Merge with both naming files that exist (written into the definition), 0 on
// Cancel.
int16_t AskMergeFiles(HWND owner, HINSTANCE instance, LetterDefinition &definition);

// Shows the file in Notepad; host message 9146, with the start's result, when Notepad could not
// be started.
void ViewDataFile(HWND owner, const char *fileName, FileFolder folder);

#endif
