/*
 * The line writers of a letter run: the header line naming the selected fields, one record line
 * per kept patient, and one per prospective patient's appointment.
 *
 * Each writer assembles its line whole in `line` (the run's one line string, reused from line to
 * line) and writes it with one call. They return 1 when the file took the line, 0 when it did
 * not (the file remembers that too, MergeDataFile::WriteFailed).
 *
 * Engine code: no windows.h.
 */
#ifndef MERGEFILE_MERGE_WRITER_H
#define MERGEFILE_MERGE_WRITER_H

#include <cstdint>
#include <string>

#include "letters/letter_definition_record.h"
#include "mergefile/field_producers.h"
#include "mergefile/merge_data_file.h"

/* The columns of a run's lines: a walk of prospective patients' appointments has no patient, so
 * its header and lines hold only the appointment fields (selection byte 15). */
enum class MergeColumns : uint8_t { AllFields, AppointmentFieldsOnly };

/* The selection byte 0 to 24 of a definition; 0 for byte 14, which holds no fields, and for a
 * number outside 0 to 24. */
uint8_t SelectionBits(const LetterCriteria &criteria, int selectionByte);

/* The selected fields' names, tab-separated in selection order, with the second-line column after
 * each field that has one; then "RefName_1" to "RefName_100" when the definition lists the
 * patients of each referral source. "No Data Selected" when there is no column at all. */
int16_t WriteMergeHeader(MergeDataFile &file, const LetterCriteria &criteria, MergeColumns columns,
                         std::string &line);

/* One line for a kept patient: the producers of the non-zero selection bytes, in byte order. A
 * definition that selects nothing writes an empty line. */
int16_t WriteMergeRecord(MergeDataFile &file, FieldProducerContext &context, std::string &line);

/* One line for a prospective patient's appointment (context.appointment): the appointment fields
 * with an empty patient record, or "No Data" when none is selected. */
int16_t WriteAppointmentRecord(MergeDataFile &file, FieldProducerContext &context, std::string &line);

#endif /* MERGEFILE_MERGE_WRITER_H */
