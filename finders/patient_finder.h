// The patient finder ("Select Patient") and its family and appointment overview ("More
// Information"): the dialogs the name ranges of the filter page and the referred-by range open to
// pick one patient of the practice database.
//
// Windows build only (screens); the searches behind them are in finders/patient_search.h.
#ifndef FINDERS_PATIENT_FINDER_H
#define FINDERS_PATIENT_FINDER_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The text buffer the callers hand over holds a name edit's text and at least this many bytes.
constexpr size_t kPatientFinderTextSize = 40;

// Runs the finder with `text` as the starting search text (empty for none). On a choice `text`
// receives the chosen patient's line's first field without trailing blanks: a marker character
// ("*" or a blank) followed by the name as listed, so that callers take the text from its second
// character on. textSize: the buffer's size (at least kPatientFinderTextSize; the text is cut to
// it). Returns the chosen patient's identifier, or 0 when nothing was chosen (the buffer is then
// unchanged); not positive also when the dialog could not be created (host message 3040 shown).
int32_t FindPatient(HWND owner, char *text, size_t textSize);

// The family and appointment overview of *patientId. When a family member is chosen ("&Select"),
// *patientId becomes that member and the result is nonzero. dialDisabled greys "&Dial".
int16_t ShowPatientMoreInfo(HWND owner, int32_t *patientId, bool dialDisabled);

#endif
