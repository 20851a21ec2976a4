/*
 * Holds the program's one working copy and clears only its definition, leaving the currentCriteria
 * reference intact.
 */
#include "letters/working_copy.h"

#include <cstring>

WorkingCopy workingCopy;

void ClearWorkingCopy() { std::memset(&workingCopy.definition, 0, sizeof workingCopy.definition); }

void BeginNewDefinition() {
    ClearWorkingCopy();
    workingCopy.isNewDefinition = true;
}
