/*
 * The continuing-care type of a patient with the practice's type filled in.
 *
 * A type is the practice's record (patient identifier 0); a patient may have a record of the same
 * type that overrides some of its settings. The reader answers the patient's record merged with the
 * practice's: names, descriptions and the practice-wide settings always come from the practice's
 * record, the overridable settings from the patient's record only where its override bits say so.
 *
 * The type file stays open in the run context between reads (the query run reads one per
 * candidate) and is closed when the context ends.
 */
#ifndef DB_CC_TYPE_READER_H
#define DB_CC_TYPE_READER_H

#include <cstdint>

#include "db/records.h"
#include "db/run_context.h"
#include "tlv32.h"

inline constexpr int32_t kContinuingCareTypeLength = 92;

/* Reads (patientId, typeNumber), or the practice's record of the type when the patient has none,
 * and merges the practice's record into it. 0 with the 92-byte record in record; otherwise the
 * error of the failed read (101 when neither exists; failures other than 101 have been shown). */
int16_t ReadContinuingCareType(RunContext &run, TLV_WINDOW window, int32_t patientId, int16_t typeNumber,
                               uint8_t (&record)[kContinuingCareTypeLength]);

/* The practice's own record of a type (patient 0), read once a run; false (an empty record) when
 * it cannot be read. */
bool ReadPracticeCareType(RunContext &run, TLV_WINDOW window, int16_t typeNumber, ContinuingCareTypeRecord &type);

/* Merges the practice's record of a type into a record of the type (the rule of the reader). */
void MergePracticeContinuingCareType(const uint8_t (&practice)[kContinuingCareTypeLength],
                                     uint8_t (&record)[kContinuingCareTypeLength]);

#endif /* DB_CC_TYPE_READER_H */
