/*
 * Makes both sides of a comparison: Fields writes the expected line, and a Candidate produces the
 * actual one. Selecting sets the criteria, the Candidate copies them, Read fills its record slots,
 * and Line runs the producers over those slots. Read comes before Line unless a test fills the
 * slots itself. The read helpers turn the access layer's result of 0 into true.
 */
#include "producer_harness.h"

#include <gtest/gtest.h>

#include "db/access_layer.h"
#include "mergefile/merge_line.h"

namespace producers_test {

// Fields({"Smith", kBare}) gives the quoted name, its tab and the bare field's tab, then loses one
// tab. A bare last field thus still shows as a tab at the end, and a single bare field gives an
// empty line.
std::string Fields(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string &field : fields) {
        if (field == kBare)
            line += '\t';
        else
            line += "\"" + field + "\"\t";
    }
    if (!line.empty() && line.back() == '\t') line.pop_back();
    return line;
}

LetterCriteria Selecting(std::initializer_list<int> fields) {
    LetterCriteria criteria{};
    // A number that SelectField refuses fails the test here and is named in the message, but the
    // criteria are still returned without it.
    for (int field : fields) EXPECT_TRUE(SelectField(criteria, field)) << field;
    return criteria;
}

// The context points at this object's own members, so a Candidate has to stay where it was built:
// the context of a copy would still point into the first object. The criteria are copied, so later
// changes to the caller's selection have no effect. A run passed in must outlive the candidate.
Candidate::Candidate(const LetterCriteria &selection, RunContext *run) : criteria(selection) {
    context.lookups = run != nullptr ? run : &own;
    context.criteria = &criteria;
    context.patient = &patient;
    context.appointment = &appointment;
    context.workSet = &workSet;
    context.loaded = &loaded;
}

// Stops at the first record that cannot be read, leaving the slots filled so far. A referral
// number of 0 means no source, and its slot keeps its zeros.
bool Candidate::Read(int32_t patientId, int32_t referredById, int32_t referredToId) {
    const RecordKey key = IdKey(patientId);
    if (DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, 19, key.data(), key.size(), patient, nullptr) != 0)
        return false;
    if (referredById != 0 && !ReadSource(referredById, workSet.referredBy)) return false;
    if (referredToId != 0 && !ReadSource(referredToId, workSet.referredTo)) return false;
    return true;
}

std::string Candidate::Line() {
    std::string line;
    // The tens of a field number are its selection byte and the last digit is its place in it:
    // field 185 is in byte 18. Columns therefore follow the byte order, whatever order the numbers
    // were given to Selecting in.
    for (int byte = 0; byte < kSelectionBytes; ++byte) {
        const uint8_t *bits = SelectionByte(criteria, byte * 10);
        FieldProducer produce = FieldProducerOf(byte);
        // A producer is called once for its whole byte, with all the selected bits, and appends
        // its columns to the shared line. Bytes with nothing selected or without a producer add
        // nothing.
        if (bits != nullptr && *bits != 0 && produce != nullptr) produce(context, byte, *bits, line);
    }
    FinishMergeLine(line);
    // Cuts off the closing "\r\n", which the texts made by Fields do not have.
    return line.substr(0, line.size() - 2);
}

bool ReadSource(int32_t sourceId, ReferralSourceRecord &source) {
    const RecordKey key = IdKey(sourceId);
    return DB_ReadByKeyOpened(nullptr, 0, kReferralSourceDescriptor, 208, key.data(), key.size(), source,
                              nullptr) == 0;
}

bool ReadAddressRecord(int32_t addressId, AddressRecord &address) {
    const RecordKey key = IdKey(addressId);
    return DB_ReadByKeyOpened(nullptr, 0, kAddressDescriptor, 50, key.data(), key.size(), address, nullptr) == 0;
}

}  // namespace producers_test
