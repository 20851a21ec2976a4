/*
 * Turns the selection bytes of a letter definition into the header line and the record lines of a
 * merge data file. Header and records walk the bytes in the same ascending order, because a value
 * is matched to its column by position alone. The header turns set bits into names; a record hands
 * each non-zero byte to its field producer, which appends to the line. Each writer clears the
 * shared line first and ends in WriteMergeLine, which terminates, writes and empties it.
 */
#include "mergefile/merge_writer.h"

#include <cstdio>

#include "mergefile/merge_field_names.h"
#include "mergefile/merge_line.h"

namespace {

// Covers fields 150 to 157, "Appt_Date" to "Appt_Add2".
constexpr int kAppointmentSelectionByte = 15;

// Names go out unquoted, unlike values; the tab after the last one is dropped when the line is
// finished.
void AppendHeaderColumn(std::string &line, const char *name) {
    line += name;
    line += '\t';
}

// Goes from the lowest bit up. Byte 3 with bits 0x05 selects fields 30 and 32 and gives "Street",
// "Street2", "State".
void AppendHeaderColumnsOfByte(std::string &line, const LetterCriteria &criteria, int selectionByte) {
    uint8_t bits = SelectionBits(criteria, selectionByte);
    for (int bit = 0; bit < 8; ++bit) {
        if (!((bits >> bit) & 1)) continue;
        int field = selectionByte * 10 + bit;
        AppendHeaderColumn(line, MergeFieldName(field));
        if (const char *secondLine = SecondLineColumnName(field)) AppendHeaderColumn(line, secondLine);
    }
}

}  // namespace

uint8_t SelectionBits(const LetterCriteria &criteria, int selectionByte) {
    if (selectionByte < 0 || selectionByte >= kSelectionBytes) return 0;
    // SelectionByte knows where each byte is stored and that byte 14 holds no fields.
    const uint8_t *byte = SelectionByte(criteria, selectionByte * 10);
    // SelectionByte takes a field number, hence the factor of ten above; its null answer becomes
    // "nothing selected".
    return byte != nullptr ? *byte : 0;
}

int16_t WriteMergeHeader(MergeDataFile &file, const LetterCriteria &criteria, MergeColumns columns,
                         std::string &line) {
    line.clear();
    if (columns == MergeColumns::AppointmentFieldsOnly) {
        AppendHeaderColumnsOfByte(line, criteria, kAppointmentSelectionByte);
    } else {
        // Byte 14 is passed over here as in the record lines (SelectionBits answers 0 for it),
        // so that stray bits in it cannot give the header columns that no line fills.
        for (int selectionByte = 0; selectionByte < kSelectionBytes; ++selectionByte)
            AppendHeaderColumnsOfByte(line, criteria, selectionByte);
    }
    // Applies to both kinds of columns, always after the selected fields.
    if (criteria.multipleReferralsPerLetter != 0) {
        char name[32];
        for (int number = 1; number <= kReferralNameColumns; ++number) {
            std::snprintf(name, sizeof name, "RefName_%d", number);
            AppendHeaderColumn(line, name);
        }
    }
    if (line.empty()) line = "No Data Selected";
    return WriteMergeLine(file, line);
}

int16_t WriteMergeRecord(MergeDataFile &file, FieldProducerContext &context, std::string &line) {
    line.clear();
    for (int selectionByte = 0; selectionByte < kSelectionBytes; ++selectionByte) {
        uint8_t bits = SelectionBits(*context.criteria, selectionByte);
        FieldProducer produce = FieldProducerOf(selectionByte);
        // A byte without a producer adds nothing to the line.
        if (bits != 0 && produce != nullptr) produce(context, selectionByte, bits, line);
    }
    return WriteMergeLine(file, line);
}

int16_t WriteAppointmentRecord(MergeDataFile &file, FieldProducerContext &context, std::string &line) {
    line.clear();
    uint8_t bits = SelectionBits(*context.criteria, kAppointmentSelectionByte);
    if (bits != 0) {
        // The copied context points to this local blank record only during the call; the caller's
        // context keeps its own patient.
        const PatientRecord noPatient{};
        FieldProducerContext appointmentOnly = context;
        appointmentOnly.patient = &noPatient;
        FieldProducerOf(kAppointmentSelectionByte)(appointmentOnly, kAppointmentSelectionByte, bits, line);
    }
    if (line.empty()) line = "No Data";
    return WriteMergeLine(file, line);
}
