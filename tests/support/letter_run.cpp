/*
 * Runs one letter query against a fixture practice and hands back what it did. QueryPractice
 * points the export at a folder inside the practice folder and makes its own recorder the progress
 * display. NewDefinition supplies a minimal definition, and RunDefinition runs it and keeps the
 * result, the context and the journal. Lines and Fields then cut the exported bytes, as ReadExport
 * returns them, into values to compare.
 */
#include "test_support/letter_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tlv32.h"

namespace testsupport {

int16_t RecordingProgress::Open(ProgressOwner, const char *text, int16_t) {
    ++opened;
    title = text ? text : "";
    return 1;
}

void RecordingProgress::SetText(const char *text, int16_t line) { (line == kProgressUpperLine ? upper : lower) = text; }

// The call is counted before the comparison: with abortAfter 2 the first two calls answer 0 and
// the third answers 1. With 0 the first call aborts, and a negative value lets the run go on to
// its end.
int16_t RecordingProgress::Aborted() {
    ++asked;
    return abortAfter >= 0 && asked > abortAfter ? 1 : 0;
}

QueryPractice::QueryPractice(std::string_view fixtureJson)
    : PracticeSession(fixtureJson), exportFolder_(PathIn(folder(), "export")),
      export_("TOLVANE_EXPORT", exportFolder_) {
    std::filesystem::create_directories(std::filesystem::u8path(exportFolder_));
    SetProgressDisplay(&progress);
}

// The display points into this object, so it is taken away before the members go.
QueryPractice::~QueryPractice() { SetProgressDisplay(nullptr); }

std::string QueryPractice::ReadExport(const std::string &name) const {
    return ReadFileBytes(PathIn(exportFolder_, name));
}

// Everything not set here stays zero.
LetterDefinition NewDefinition(const char *dataFileName) {
    LetterDefinition definition{};
    definition.category.set(kCategoryMisc);
    definition.criteria.letterName.set("Test letter");
    definition.criteria.dataFileName.set(dataFileName);
    definition.criteria.templateName.set("test.dot");
    SelectField(definition.criteria, 0);  // "LName"
    return definition;
}

std::vector<int32_t> RunOutcome::journaledPatients() const {
    std::vector<int32_t> ids;
    for (const MatchJournalEntry &entry : journal) ids.push_back(entry.patientId);
    return ids;
}

RunOutcome RunDefinition(LetterDefinition &definition, const RunOptions &options) {
    RunOutcome outcome;
    // The query writes its journal into this buffer, which has room for the full capacity; only
    // the first journalCount entries are copied out.
    std::vector<MatchJournalEntry> room(kMatchJournalCapacity);
    outcome.context.quickLetterMode = options.quick;
    outcome.context.quickLetterPatientId = options.quickPatientId;
    outcome.context.journalCapture = options.journalCapture;
    outcome.context.matchJournal = room.data();
    outcome.result = RunLetterQuery(nullptr, nullptr, definition, outcome.context);
    outcome.journal.assign(room.begin(), room.begin() + outcome.context.journalCount);
    // The buffer dies with this function while the context is returned, so its pointer is cleared.
    outcome.context.matchJournal = nullptr;
    return outcome;
}

// "a\r\nb" gives "a" and "b<no line end>", so a missing last line end shows in a comparison. Empty
// input gives no lines.
std::vector<std::string> Lines(const std::string &bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Empty fields are kept: "a\t\tb" gives three fields, and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string PackedName(const char *last, const char *first, const char *middle) {
    char packed[38];
    TLV_PackName(packed, last, first, middle, sizeof packed);
    return packed;
}

}  // namespace testsupport
