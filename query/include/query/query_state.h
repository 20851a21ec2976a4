/*
 * Program-wide state of the query engine that lives longer than one test of a run.
 *
 * Everything a caller hands to a run and reads back from it (quick-letter mode, the journal
 * capture and MatchJournal) travels in LetterRunContext (letter_query.h) instead, so that the
 * engine never depends on the program that calls it.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_QUERY_STATE_H
#define QUERY_QUERY_STATE_H

#include <cstdint>

/* Why the last examined patient gave no letter: 0 no privacy reason, 1 the patient's own privacy
 * request ("No correspondence"), 2 the privacy request of the patient who made the referral. Set
 * by PassesBasicFilters, the referred-by test and the run's output stage; read only by the run,
 * whose quick-letter ending tells the user which request stopped the letter. */
extern int16_t privacySkipReason;

enum : int16_t {
    kNoPrivacySkip = 0,
    kPatientPrivacySkip = 1,
    kReferringPatientPrivacySkip = 2
};

/* The birthday dialog's "Search as Date Range": false at start, set by the dialog, read by the
 * birthday filter. Not stored in the definition; lasts until the program ends. */
extern bool BirthdaySearchAsDateRange;

#endif /* QUERY_QUERY_STATE_H */
