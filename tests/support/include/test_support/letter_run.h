// What the letter-run tests stand on: a practice made from a JSON fixture with the shared session
// started, the export folder inside the fixture's folder, the host's messages captured, and a
// progress display that counts candidates and can abort after a given number.
#ifndef TEST_SUPPORT_LETTER_RUN_H
#define TEST_SUPPORT_LETTER_RUN_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "letters/letter_definition_record.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "test_support/environment.h"
#include "test_support/practice_session.h"

namespace testsupport {

// Counts what the run asks of its progress display; answers "aborted" once it has been asked
// abortAfter times (never when negative).
class RecordingProgress : public ProgressDisplay {
public:
    int16_t Open(ProgressOwner, const char *title, int16_t) override;
    void SetText(const char *text, int16_t line) override;
    int16_t Aborted() override;
    void Close(ProgressOwner) override { ++closed; }

    int abortAfter = -1;
    int asked = 0;
    int opened = 0;
    int closed = 0;
    std::string title;
    std::string upper;
    std::string lower;
};

class QueryPractice : public PracticeSession {
public:
    explicit QueryPractice(std::string_view fixtureJson);
    ~QueryPractice();

    // The bytes of a file of the export folder ("" when there is none).
    std::string ReadExport(const std::string &name) const;
    const std::string &exportFolder() const { return exportFolder_; }

    RecordingProgress progress;

private:
    std::string exportFolder_;
    ScopedEnvironment export_;
};

// A definition that selects "LName" only and writes "run.txt".
LetterDefinition NewDefinition(const char *dataFileName = "run.txt");

struct RunOutcome {
    int16_t result = 0;
    LetterRunContext context;
    std::vector<MatchJournalEntry> journal;  // what the run recorded
    std::vector<int32_t> journaledPatients() const;
};

struct RunOptions {
    bool quick = false;
    int32_t quickPatientId = 0;
    int16_t journalCapture = 1;
};

// Runs the definition with a MatchJournal of full capacity.
RunOutcome RunDefinition(LetterDefinition &definition, const RunOptions &options = RunOptions());

// The lines of a merge data file, each without its "\r\n"; the header first.
std::vector<std::string> Lines(const std::string &bytes);
// The tab-separated fields of a line.
std::vector<std::string> Fields(const std::string &line);

// "Last, First MI" as the host packs it: what the quick-letter screen puts into the name range.
std::string PackedName(const char *last, const char *first, const char *middle);

}  // namespace testsupport

#endif
