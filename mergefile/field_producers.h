/*
 * The field producers: one per selection byte, each appending the values of the byte's selected
 * fields to a record line, in bit order, so that every line matches the header.
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_FIELD_PRODUCERS_H
#define MERGEFILE_FIELD_PRODUCERS_H

#include <cstdint>
#include <string>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "query/query_work_set.h"

/* What a producer works from: the run's records for the current candidate. The run fills it once
 * (the buffers stay the same for the whole run); the producers may read related records into the
 * work set's slots and the appointment buffer, flagging them in `loaded`. */
struct FieldProducerContext {
    void *owner = nullptr;                     // the window the access layer reports over (HWND on Windows)
    const LetterCriteria *criteria = nullptr;  // the definition being run
    const PatientRecord *patient = nullptr;    // the candidate (an empty record for appointment lines)
    AppointmentRecord *appointment = nullptr;  // the run's appointment record buffer
    QueryWorkSet *workSet = nullptr;
    LoadedRecordFlags *loaded = nullptr;
};

/* Appends one field per set bit of `selectedBits` (bit 0 first) of selection byte
 * `selectionByte`, plus the second-line column right after a field that has one. A producer
 * never stops the run: a record it cannot read gives that record's missing-record fields. */
using FieldProducer = void (*)(FieldProducerContext &context, int selectionByte, uint8_t selectedBits,
                               std::string &line);

/* The producer of selection byte 0 to 24; nullptr for byte 14, which holds no fields, and for a
 * number outside 0 to 24. */
FieldProducer FieldProducerOf(int selectionByte);

#endif /* MERGEFILE_FIELD_PRODUCERS_H */
