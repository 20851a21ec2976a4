/* The journal batch of a letter run (journal.h). */
#include "letters/journal.h"

#include <ctime>

#include "db/access_layer.h"
#include "db/records.h"

#include "tlv32.h"
#include "tlvdb32.h"
#include "tlvdocutils.h"

namespace {

constexpr const char kEntryType[] = "Letter";
constexpr const char kMessageCaption[] = "Tolvane";
/* The batch's own failure when the note library answers that it stored nothing. */
constexpr int16_t kNoteNotWritten = -1;

/* A session of the batch's own with the journal file; both closed on every way out. Ending the
 * session with the batch still open takes the batch back, the notes written in it too. */
class JournalSession {
public:
    JournalSession() {
        session_ = TDB_StartSession(1);
        file_ = session_ ? TDB_OpenFile(session_, kJournalFile) : 0;
    }
    ~JournalSession() {
        if (file_) TDB_CloseFile(file_);
        if (session_) TDB_EndSession(session_);
    }
    JournalSession(const JournalSession &) = delete;
    JournalSession &operator=(const JournalSession &) = delete;

    TDB_HANDLE session() const { return session_; }
    TDB_HANDLE file() const { return file_; }
    /* The error of the last call that failed: the session's, or the process's when there is none. */
    int16_t LastError() const {
        const int16_t error = TDB_GetLastErrorNum(session_);
        return error ? error : int16_t(TDB_ERR_IO);
    }

private:
    TDB_HANDLE session_ = 0;
    TDB_HANDLE file_ = 0;
};

int32_t LocalTimeOfDay(JournalCaller caller) {
    const int32_t ms = LocalTimeOfDayMs();
    return caller == JournalCaller::QuickLetter ? ms / 1000 : ms;
}

JournalEntryRecord FirstEntry(const JournalBatchOptions &options) {
    JournalEntryRecord entry{};
    entry.entryDate.set(TLV_SysDate(0, nullptr));
    entry.timeOfDay.set(options.timeOfDay ? options.timeOfDay() : LocalTimeOfDay(options.caller));
    entry.entryType.set(kEntryType);
    entry.entryFlag = 1;
    return entry;
}

void SetEntry(JournalEntryRecord &entry, const MatchJournalEntry &letter) {
    entry.entryId.set(0);
    for (int i = 0; i < 4; ++i) entry.providerId.bytes[i] = uint8_t(uint32_t(letter.providerId) >> (8 * i));
    entry.patientId.set(letter.patientId);
    entry.referralSourceId.set(letter.referralSourceId);
}

struct Batch {
    const MatchJournalEntry *letters;
    int32_t count;
    const JournalBatchOptions &options;
    const JournalNoteLibrary &notes;
    const std::string &noteText;

    bool NoteFor(int32_t i) const {
        return notes.Loaded() && (options.caller == JournalCaller::CategoryScreen || i == count - 1);
    }
};

/* One attempt at the whole batch: 0 when it is in, else the error that kept it out (and nothing
 * of it is in). The note library's session is started on this thread inside the batch, so the
 * database library makes its note part of the batch. */
int16_t WriteBatchOnce(const Batch &batch, int32_t waitMs) {
    JournalSession journal;
    if (!journal.file()) return journal.LastError();
    TDB_SetBusyWait(journal.session(), waitMs, waitMs);
    JournalEntryRecord entry = FirstEntry(batch.options);
    const int32_t timeStep = batch.options.caller == JournalCaller::CategoryScreen ? 1 : 0;

    TDB_StartLocking(journal.session());
    for (int32_t i = 0; i < batch.count; ++i) {
        SetEntry(entry, batch.letters[i]);
        if (!TDB_AddRecEx(journal.file(), &entry, sizeof entry)) return journal.LastError();
        if (batch.NoteFor(i) && !batch.notes.Write(DOCUTILS_JOURNAL_NOTE, entry.entryId.get(), batch.noteText.c_str()))
            return kNoteNotWritten;  // the session's end takes the batch back with its notes
        entry.timeOfDay.set(entry.timeOfDay.get() + timeStep);
    }
    if (!TDB_StopLocking(journal.session())) return journal.LastError();
    return TDB_OK;
}

std::string ReasonFor(int16_t error) {
    switch (error) {
    case TDB_ERR_LOCKED:
        return "Another station kept the practice database busy for longer than this station waits.";
    case kNoteNotWritten:
        return "The note of a journal entry could not be written.";
    default:
        return std::string(TDB_ErrorText(error)) + " (error " + std::to_string(error) + ")";
    }
}

void ReportNotRecorded(TLV_WINDOW owner, int32_t count, int16_t error) {
    const std::string text = "The letters were created, but they were not recorded in the patients' journals: "
                             "no journal entry was written for these " +
                             std::to_string(count) + (count == 1 ? " letter.\n\n" : " letters.\n\n") +
                             ReasonFor(error);
    TLV_ShowText(owner, text.c_str(), kMessageCaption, TLV_MB_OK);
}

}  // namespace

int32_t LocalTimeOfDayMs() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
}

std::string JournalNoteText(const LetterCriteria &criteria) {
    return criteria.letterName.str() + " - " + criteria.templateName.str();
}

int32_t WriteJournalEntries(const LetterDefinition &definition, const MatchJournalEntry *journal, int32_t count,
                            const JournalBatchOptions &options) {
    if (journal == nullptr || count <= 0) return 0;
    if (count > kMatchJournalCapacity) count = kMatchJournalCapacity;
    const JournalNoteLibrary notes(options.noteLibrary);
    const std::string noteText = JournalNoteText(definition.criteria);
    const Batch batch{journal, count, options, notes, noteText};

    // Another station's write is waited for within the access layer's retry rule: its attempts
    // and pauses, each attempt waiting its share of the budget.
    const RetrySettings retry = DBL_GetRetrySettings();
    int16_t error = TDB_OK;
    for (int16_t attempt = 1;; ++attempt) {
        error = WriteBatchOnce(batch, DBL_WaitPerAttempt(retry));
        if (error != TDB_ERR_LOCKED || attempt >= retry.attempts) break;
        DBL_PauseBetweenAttempts();
    }
    if (error == TDB_OK) return count;
    ReportNotRecorded(options.owner, count, error);
    return 0;
}
