/*
 * The letter run: walks the practice database for one letter definition, keeps the candidates
 * that pass its filters and writes the merge data file.
 *
 * Three walks: the patients in name order (or the one patient of a quick letter), the
 * appointments of prospective patients, or the referral sources of one kind with the patients
 * each referred. The run reads the shared session's files through the access layer, shows the
 * progress display (query/progress.h) and reports its failures itself; callers act on the result.
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_LETTER_QUERY_H
#define QUERY_LETTER_QUERY_H

#include <cstdint>
#include <string>

#include "letters/letter_definition_record.h"
#include "letters/match_journal.h"
#include "tlv32.h"

class RunExplanation;

/* What the caller hands to a run and reads back from it. The program's start-up state (quick-letter
 * mode and patient) and the journal switch live with the caller; the run sees them only here, so
 * the engine never depends on the program that calls it. */
struct LetterRunContext {
    /* In: quick-letter mode examines only this patient (index 19) first. */
    bool quickLetterMode = false;
    int32_t quickLetterPatientId = 0;
    /* In: above 0, every kept patient is recorded in matchJournal (up to kMatchJournalCapacity). */
    int16_t journalCapture = 0;
    /* In: room for kMatchJournalCapacity entries, provided by the caller (may be null when
     * journalCapture is 0). */
    MatchJournalEntry *matchJournal = nullptr;

    /* In: when set, the run examines only the patient explainPatientId, tells the explanation
     * every test it makes and what its output stage would write (query/explain.h), and writes no
     * data file; journalCapture is then best left 0. */
    RunExplanation *explanation = nullptr;
    int32_t explainPatientId = 0;

    /* Out: entries recorded (set to 0 when the run starts). */
    int32_t journalCount = 0;
    /* Out: candidates read and lines written. */
    int32_t examinedCount = 0;
    int32_t writtenCount = 0;
    /* Out: where the merge data file was created (empty when it could not be). */
    std::string dataFilePath;
};

/* The run's own message box and caption when the merge data file cannot be created. */
constexpr const char kNoDataFileText[] = "'DocPath' is not set! List build canceled.";
constexpr const char kRunCaption[] = "Tolvane";
/* When lines were lost on the way to the file (a full disk), the run does not pretend to have
 * written them. */
constexpr const char kDataFileIncompleteText[] = "The merge data file could not be written completely. List build canceled.";

/* Host messages of the run. */
enum : int16_t {
    kMsgAppointmentsUnreadable = 3018,  // error, file
    kMsgNextPatientUnreadable = 3030,   // error, file
    kMsgPaymentPlanUnreadable = 3218,   // error
    kMsgNobodyMatched = 9149,
    kMsgPatientAskedNoMail = 9240,
    kMsgReferrerAskedNoMail = 9241
};

/* The progress display's title and its upper line. */
constexpr const char kRunProgressTitle[] = "Abort Query";
constexpr const char kRunProgressCaption[] = "List Count";

/* Runs the definition: 1 when the merge data file was created and the run ended normally, 0
 * otherwise (the file may then hold the header and some lines; callers neither merge nor
 * journal). The run writes only ccFirstTypeName and ccFirstTypeDescription of the definition.
 * instance: the program instance (an HINSTANCE on Windows; unused by the engine). */
int16_t RunLetterQuery(TLV_WINDOW owner, void *instance, LetterDefinition &definition, LetterRunContext &context);

#endif /* QUERY_LETTER_QUERY_H */
