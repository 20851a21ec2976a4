/*
 * The journal entries of a letter run: one entry per letter sent, added to the patients'
 * journals (file 149) in one batch after the run, each with a note naming the letter and its
 * template when the suite's document-utilities library is installed.
 *
 * Engine code: no windows.h (the library is loaded by journal_note_library_*.cpp).
 */
#ifndef LETTERS_JOURNAL_H
#define LETTERS_JOURNAL_H

#include <cstdint>
#include <string>

#include "letters/letter_definition_record.h"
#include "query/letter_query.h"

/* The time of day of a batch's first entry, in milliseconds since midnight. */
using JournalTimeSource = int32_t (*)();

/* Milliseconds since midnight of the local time, whole seconds: ((h * 60 + m) * 60 + s) * 1000. */
int32_t LocalTimeOfDayMs();

/* The document-utilities library's file name as the system loads it. */
#if defined(_WIN32)
constexpr const char kDocUtilsLibrary[] = "TlvDocUtils.dll";
#else
constexpr const char kDocUtilsLibrary[] = "libTlvDocUtils.so";
#endif

struct JournalBatchOptions {
    JournalTimeSource timeOfDay = LocalTimeOfDayMs;
    /* The library that writes the notes; one that cannot be loaded (or lacks the function)
     * means no notes, the entries are written all the same. */
    const char *noteLibrary = kDocUtilsLibrary;
};

/* The note of every entry of a batch: letterName " - " templateName. */
std::string JournalNoteText(const LetterCriteria &criteria);

/* Adds one "Letter" entry per MatchJournal entry, dated today (TLV_SysDate), the first at the
 * time of day given and each further one 1 ms later, in a session of its own and one batch:
 * when an entry cannot be added, the whole batch is left out, so a failure or a crash midway
 * never leaves half a batch. Once the batch is in, each entry gets its note (kind 49, the entry's
 * identifier, JournalNoteText). Returns the number of entries added: count, or 0 when nothing was
 * (no session, file 149 not opened, a failed addition). */
int32_t WriteJournalEntries(const LetterDefinition &definition, const MatchJournalEntry *journal, int32_t count,
                            const JournalBatchOptions &options = JournalBatchOptions());

/* ---- The loading shim (journal_note_library_*.cpp) ---- */

/* The note writer of the document-utilities library, loaded by name for one batch and unloaded
 * when the object goes. Write does nothing when the library or its function is missing. */
class JournalNoteLibrary {
public:
    explicit JournalNoteLibrary(const char *libraryName);
    ~JournalNoteLibrary();
    JournalNoteLibrary(const JournalNoteLibrary &) = delete;
    JournalNoteLibrary &operator=(const JournalNoteLibrary &) = delete;

    bool Loaded() const { return write_ != nullptr; }
    void Write(int16_t kind, int32_t ownerId, const char *text) const;

private:
    using WriteNote = int16_t (*)(int16_t, int32_t, const char *);
    void *library_ = nullptr;
    WriteNote write_ = nullptr;
};

#endif /* LETTERS_JOURNAL_H */
