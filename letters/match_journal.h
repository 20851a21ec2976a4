/*
 * The letters a run sent, as the run records them for the caller, who writes them to the
 * patients' journals afterwards (letters/journal.h).
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_MATCH_JOURNAL_H
#define LETTERS_MATCH_JOURNAL_H

#include <cstdint>

/* One letter sent, as the caller later writes it to the patient's journal. */
struct MatchJournalEntry {
    int32_t providerId;        // the patient's first provider identifier: its four bytes as stored
    int32_t patientId;
    int32_t referralSourceId;  // the referred-by source found for the patient, else the referred-to one, else 0
};
static_assert(sizeof(MatchJournalEntry) == 12, "a journal entry of the run is three 32-bit values");

/* At most this many letters of one run are journaled; further kept patients are still written. */
constexpr int32_t kMatchJournalCapacity = 5000;

#endif /* LETTERS_MATCH_JOURNAL_H */
