/*
 * The working copy: the one letter definition the program holds at a time.
 *
 * The category screens and the quick-letters screen load it from the database; the letter
 * editor, the criteria dialogs and the summaries change it through currentCriteria; the query run
 * reads it; saving writes it back. It has the stored layout, so that a definition read and
 * saved again keeps every byte this program does not use.
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_WORKING_COPY_H
#define LETTERS_WORKING_COPY_H

#include <cstdint>

#include "letters/letter_definition_record.h"

struct WorkingCopy {
    LetterDefinition definition{};                    /* the 1330 stored bytes */
    LetterCriteria &currentCriteria = definition.criteria;
    bool isNewDefinition = false;                     /* the editor works on a definition not yet stored */
    int32_t lastAddedLetterId = 0;                    /* letterId the database gave the last added record */

    WorkingCopy() = default;
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;
};

/* The program's one working copy (single user-interface thread). */
extern WorkingCopy workingCopy;

/* 1330 zero bytes; isNewDefinition and lastAddedLetterId are left as they are. */
void ClearWorkingCopy();

/* A new letter: the working copy cleared and isNewDefinition set. */
void BeginNewDefinition();

#endif /* LETTERS_WORKING_COPY_H */
