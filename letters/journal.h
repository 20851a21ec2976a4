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
#include "letters/match_journal.h"
#include "tlv32.h"

/* Who writes the batch: the two callers differ in the entries' time of day and in which entries
 * get the note. */
enum class JournalCaller {
    /* Times in milliseconds since midnight, 1 ms later for each further entry; every entry has
     * its note. */
    CategoryScreen,
    /* Times in seconds since midnight, the same for every entry; the last entry has the note. */
    QuickLetter,
};

/* The time of day of a batch's first entry, in the caller's unit (see JournalCaller). */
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
    JournalCaller caller = JournalCaller::CategoryScreen;
    /* null: the local time of day in the caller's unit. */
    JournalTimeSource timeOfDay = nullptr;
    /* The library that writes the notes; one that cannot be loaded (or lacks the function)
     * means no notes, the entries are written all the same. */
    const char *noteLibrary = kDocUtilsLibrary;
    /* The window over which a batch that could not be written is reported. */
    TLV_WINDOW owner = nullptr;
};

/* The note of every entry of a batch: letterName " - " templateName. */
std::string JournalNoteText(const LetterCriteria &criteria);

/* Adds one "Letter" entry per MatchJournal entry, dated today (TLV_SysDate), in a session of its
 * own and one batch, each entry with its note (kind 49, the entry's identifier, JournalNoteText)
 * written inside the same batch: the entries and their notes are in the database together or not
 * at all, whatever stops the program midway. A batch that meets another station's write is tried
 * again whole, as often and with the pauses of the access layer's retry settings. When it cannot be
 * written, the user is told that the letters were not recorded (TLV_ShowText over options.owner).
 * Returns the number of entries added: count, or 0 when none was. */
int32_t WriteJournalEntries(const LetterDefinition &definition, const MatchJournalEntry *journal, int32_t count,
                            const JournalBatchOptions &options = JournalBatchOptions());

/* ---- The loading shim (journal_note_library_*.cpp) ---- */

/* The note writer of the document-utilities library, loaded by name for one batch and unloaded
 * when the object goes. */
class JournalNoteLibrary {
public:
    explicit JournalNoteLibrary(const char *libraryName);
    ~JournalNoteLibrary();
    JournalNoteLibrary(const JournalNoteLibrary &) = delete;
    JournalNoteLibrary &operator=(const JournalNoteLibrary &) = delete;

    bool Loaded() const { return write_ != nullptr; }
    /* True when the library stored the note; only called when Loaded. */
    bool Write(int16_t kind, int32_t ownerId, const char *text) const;

private:
    using WriteNote = int16_t (*)(int16_t, int32_t, const char *);
    void *library_ = nullptr;
    WriteNote write_ = nullptr;
};

#endif /* LETTERS_JOURNAL_H */
