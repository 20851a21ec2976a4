// What the field producers' tests stand on: a fixture practice with the shared session started
// ("today" fixed at 2026-05-15), a candidate with the run's record slots, and a record line made
// the way the run makes one, written out as readable fields.
#ifndef TESTS_PRODUCERS_PRODUCER_HARNESS_H
#define TESTS_PRODUCERS_PRODUCER_HARNESS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "letters/letter_definition_record.h"
#include "mergefile/field_producers.h"
#include "test_support/practice_session.h"
#include "mergefile/query_work_set.h"

namespace producers_test {

// A field of an expected line written bare (a tab alone); every other text is a quoted value.
inline constexpr const char kBare[] = "<bare>";

// The fields as a record line holds them before its "\r\n": quoted values and bare fields, tab
// separated, the last tab dropped.
std::string Fields(std::initializer_list<std::string> fields);

LetterCriteria Selecting(std::initializer_list<int> fields);

// One candidate of a run: its patient record (read from the practice), the slots, the flags and
// the appointment buffer, and the producers' context over them. Its look-ups go through the run
// context given (several candidates of one run) or, without one, through a context of its own.
struct Candidate {
    RunContext own;
    PatientRecord patient{};
    AppointmentRecord appointment{};
    QueryWorkSet workSet{};
    LoadedRecordFlags loaded{};
    FieldProducerContext context;
    LetterCriteria criteria{};

    explicit Candidate(const LetterCriteria &selection, RunContext *run = nullptr);
    // Reads the patient and, when given, the run's referral sources into their slots.
    bool Read(int32_t patientId, int32_t referredById = 0, int32_t referredToId = 0);
    // The record line of the producers of every selected byte, without its "\r\n".
    std::string Line();
};

// A record of the practice by key, for tests that set up slots themselves.
bool ReadSource(int32_t sourceId, ReferralSourceRecord &source);
bool ReadAddressRecord(int32_t addressId, AddressRecord &address);

}  // namespace producers_test

#endif
