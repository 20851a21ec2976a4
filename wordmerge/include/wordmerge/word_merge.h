/*
 * The program's output stage in Word: merging a letter run's data file into its template, and
 * opening a template for editing. Both find Word through the registry ("App Paths"), start it
 * when no DDE server "winword" answers, and drive it over the DDE client with the command set of
 * the "WordProcessor" setting (word_commands.h).
 */
#pragma once

#include <windows.h>

#include "letters/letter_definition_record.h"

/* Merges (print 0) or merges and prints (print 1) the definition's merge data file into its
 * Word template. 1 when the whole sequence completed; 0 otherwise (the callers show message
 * 3219). Messages of its own: "MS Word not found." and "File not found.". */
int WORD_MergeLetters(HWND owner, HINSTANCE instance, const LetterDefinition &definition, int print);

/* Opens the template in Word for editing. 1 when Word opened it, 0 otherwise; the callers go on
 * either way. */
int WORD_OpenTemplate(HWND owner, HINSTANCE instance, const char *templateName);
