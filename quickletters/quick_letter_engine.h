/*
 * What the quick-letters screen decides, apart from its controls: how a quick letter is stored,
 * how it is set up for the current patient before a run, the screen's title, its list lines and
 * the order of a run, its merge and its journal.
 *
 * Engine code: no windows.h (the screen is quick_letters.cpp).
 */
#ifndef QUICKLETTERS_QUICK_LETTER_ENGINE_H
#define QUICKLETTERS_QUICK_LETTER_ENGINE_H

#include <cstdint>
#include <string>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "query/letter_query.h"

/* What the New and Edit dialogs show and read, and what a list line holds. */
struct QuickLetterValues {
    std::string name;      /* at most 31 characters */
    std::string templateName;  /* at most 12 characters, lower case */
    int privacy = kPrivacyPatients;  /* privacyMode: one of the three choices of its dialogs */
    int32_t letterId = 0;
};

constexpr int kQuickLetterNameChars = 31;
constexpr int kQuickLetterTemplateChars = 12;

/* A list line: "%s\t%s\t%d\t%ld" of name, template, privacy mode and identifier. */
std::string FormatQuickLetterLine(const QuickLetterValues &values);
/* A line read back, split at its tabs; missing parts stay empty or 0. */
QuickLetterValues ParseQuickLetterLine(const std::string &line);

/* The 25 merge-field selection bytes of a quick letter: every field, so that its data file
 * carries all of them. */
void SetQuickLetterSelection(LetterCriteria &criteria);

/* A quick letter as stored: a cleared criteria block with the values, the station's data file,
 * every merge field, and the filters the editor's read-back gives a quick letter (the patient's
 * name range, letters/filter_page.h). */
void BuildQuickLetter(LetterCriteria &criteria, const QuickLetterValues &values, const PatientRecord &patient);

/* A stored quick letter made ready to run for the current patient (which may not be the one it
 * was created for): the patient's name range and every merge field. */
void PrepareQuickLetterRun(LetterCriteria &criteria, const PatientRecord &patient);

/* "Quick Letters - (name)" with the patient's preferred-name form cut to nameLimit characters,
 * then " - PRIVACY REQUESTS" when any privacy flag is set. */
std::string QuickLetterTitle(const PatientRecord &patient, size_t nameLimit);
constexpr size_t kOpeningTitleNameLimit = 199;
constexpr size_t kSwitchTitleNameLimit = 99;

/* The radio button a privacy value checks: 0 does-not-apply (bit 1), 2 referred-by (bit 8),
 * else 1 patients-or-guarantors. */
int PrivacyChoiceOf(int privacy);
/* The privacy value of the checked choice (0, 1 or 2 as above). */
int PrivacyOfChoice(int choice);

/* The line selected after the line at removed went: the one before it, the first for the first. */
int SelectionAfterDelete(int removed);

/* The steps of Print and Build/View, done by the screen. */
class QuickLetterRunSteps {
public:
    virtual ~QuickLetterRunSteps() = default;
    /* The selected definition into the working copy, made ready for the patient: false when it
     * cannot be read (the access layer has said why). */
    virtual bool LoadSelectedLetter() = 0;
    virtual int16_t RunQuery(LetterRunContext &context) = 0;
    virtual int16_t MergeLetters(int16_t printFlag) = 0;
    /* Host message 3219. */
    virtual void ShowMergeFailed() = 0;
    virtual void WriteJournal(const MatchJournalEntry *journal, int32_t count) = 0;
};

/* Print (printFlag 1) and Build/View (0): the letter run for the current patient with the journal
 * captured, the merge, and the journal of a merged letter. Nothing is merged after a failed run;
 * nothing is journaled after a failed merge. */
void RunQuickLetter(int32_t patientId, int16_t printFlag, QuickLetterRunSteps &steps);

#endif /* QUICKLETTERS_QUICK_LETTER_ENGINE_H */
