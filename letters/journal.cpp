/* The journal batch of a letter run (journal.h). */
#include "letters/journal.h"

#include <ctime>
#include <vector>

#include "db/records.h"

#include "tlv32.h"
#include "tlvdb32.h"
#include "tlvdocutils.h"

namespace {

constexpr const char kEntryType[] = "Letter";

/* A session of the batch's own with the journal file; both closed on every way out. Ending the
 * session with the batch still open takes the batch back. */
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

    bool IsOpen() const { return file_ != 0; }
    TDB_HANDLE session() const { return session_; }
    TDB_HANDLE file() const { return file_; }

private:
    TDB_HANDLE session_ = 0;
    TDB_HANDLE file_ = 0;
};

JournalEntryRecord FirstEntry(JournalTimeSource timeOfDay) {
    JournalEntryRecord entry{};
    entry.entryDate.set(TLV_SysDate(0, nullptr));
    entry.timeOfDay.set(timeOfDay ? timeOfDay() : LocalTimeOfDayMs());
    entry.entryType.set(kEntryType);
    entry.entryFlag = 1;
    return entry;
}

/* The batch's entries, their identifiers as the database gave them; empty when the batch is not in. */
std::vector<int32_t> AddEntries(const MatchJournalEntry *journal, int32_t count, JournalTimeSource timeOfDay) {
    JournalSession journalFile;
    if (!journalFile.IsOpen()) return {};
    JournalEntryRecord entry = FirstEntry(timeOfDay);
    std::vector<int32_t> identifiers;
    identifiers.reserve(size_t(count));

    TDB_StartLocking(journalFile.session());
    for (int32_t i = 0; i < count; ++i) {
        entry.entryId.set(0);
        entry.providerId.bytes[0] = uint8_t(journal[i].providerId);
        entry.providerId.bytes[1] = uint8_t(journal[i].providerId >> 8);
        entry.providerId.bytes[2] = uint8_t(journal[i].providerId >> 16);
        entry.providerId.bytes[3] = uint8_t(journal[i].providerId >> 24);
        entry.patientId.set(journal[i].patientId);
        entry.referralSourceId.set(journal[i].referralSourceId);
        if (!TDB_AddRecEx(journalFile.file(), &entry, sizeof entry)) return {};  // the session's end takes the batch back
        identifiers.push_back(entry.entryId.get());
        entry.timeOfDay.set(entry.timeOfDay.get() + 1);
    }
    if (!TDB_StopLocking(journalFile.session())) return {};
    return identifiers;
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
    const std::vector<int32_t> identifiers = AddEntries(journal, count, options.timeOfDay);
    if (identifiers.empty()) return 0;

    // The notes follow the batch: the library writes in a session of its own, which could not
    // write while the batch holds the database, and a note must never name an entry that a failed
    // batch left out.
    const JournalNoteLibrary notes(options.noteLibrary);
    if (notes.Loaded()) {
        const std::string text = JournalNoteText(definition.criteria);
        for (int32_t identifier : identifiers) notes.Write(DOCUTILS_JOURNAL_NOTE, identifier, text.c_str());
    }
    return int32_t(identifiers.size());
}
