// letters-batch: runs a stored letter definition without a screen. The same run as the letter
// screens' Create Data File, with a console progress line instead of the progress window; then,
// when asked for, the letters merged into the definition's template (the Word stand-in's merge
// engine, no Word) and a PDF of them, and the journal entries.
//
//   letters-batch --data DB --letter ID [--export DIR] [--journal] [--patient ID]
//                 [--merge [--templates DIR]] [--pdf] [--times]
//   letters-batch --data DB --category N --name TEXT [...]
//   letters-batch --data DB --list
//
// Exit status, the rule of every tool: 0 done, 1 failed (the messages say why: nobody matched, a
// database, letter or patient that is not there, ...), 2 wrong use.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/access_layer.h"
#include "merged_output.h"
#include "letters/journal.h"
#include "query/explain.h"
#include "letters/letter_definition_record.h"
#include "query/letter_query.h"
#include "query/progress.h"
#include "query/progress_console.h"
#include "query/referral_criteria.h"
#include "rtfmerge/merge.h"
#include "tlv32.h"
#include "tlvdb32.h"

#if defined(_WIN32)
#include <io.h>
#define IS_TERMINAL(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define IS_TERMINAL(stream) (isatty(fileno(stream)) != 0)
#endif

namespace {

enum ExitStatus { kRunSucceeded = 0, kRunFailed = 1, kWrongUse = 2 };

constexpr int16_t kPackedNameSize = 38;  // a packed name of at most 37 characters

struct Options {
    std::string data;
    std::string exportFolder;
    int32_t letterId = 0;
    bool byName = false;
    int32_t category = 0;
    std::string name;
    bool list = false;
    bool journal = false;
    int32_t patientId = 0;
    bool merge = false;
    bool pdf = false;
    bool times = false;
    int32_t explainPatientId = 0;
    std::string templatesFolder;
};

void PrintUsage(std::FILE *to) {
    std::fprintf(to,
                 "usage: letters-batch --data DB --letter ID [--export DIR] [--journal] [--patient ID]\n"
                 "                     [--merge [--templates DIR]] [--pdf] [--times]\n"
                 "       letters-batch --data DB --letter ID --explain PATIENT\n"
                 "       letters-batch --data DB --category N --name TEXT [same options]\n"
                 "       letters-batch --data DB --list\n");
}

int Usage(const char *problem) {
    if (problem) std::fprintf(stderr, "letters-batch: %s\n", problem);
    PrintUsage(stderr);
    return kWrongUse;
}

bool AsksForHelp(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

/* A whole decimal number that fits an int32 and is above 0. */
bool ParsePositive(const char *text, int32_t &value) {
    if (text == nullptr || *text == '\0') return false;
    char *end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (*end != '\0' || parsed <= 0 || parsed > 0x7FFFFFFF) return false;
    value = int32_t(parsed);
    return true;
}

/* Fills options; a problem text when the arguments do not make one of the three forms. */
const char *ParseArguments(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto takes = [&](std::string &into) {
            if (!value) return false;
            into = value;
            ++i;
            return true;
        };
        auto takesNumber = [&](int32_t &into) {
            if (!ParsePositive(value, into)) return false;
            ++i;
            return true;
        };
        if (argument == "--data") {
            if (!takes(options.data)) return "--data needs the practice database folder";
        } else if (argument == "--export") {
            if (!takes(options.exportFolder) || options.exportFolder.empty()) return "--export needs a folder";
        } else if (argument == "--letter") {
            if (!takesNumber(options.letterId)) return "--letter needs a letter identifier";
        } else if (argument == "--category") {
            if (!takesNumber(options.category) || options.category > 0x7FFF) return "--category needs a category number";
        } else if (argument == "--name") {
            if (!takes(options.name) || options.name.empty()) return "--name needs the letter's name";
            options.byName = true;
        } else if (argument == "--patient") {
            if (!takesNumber(options.patientId)) return "--patient needs a patient identifier";
        } else if (argument == "--journal") {
            options.journal = true;
        } else if (argument == "--merge") {
            options.merge = true;
        } else if (argument == "--pdf") {
            options.merge = options.pdf = true;
        } else if (argument == "--templates") {
            if (!takes(options.templatesFolder) || options.templatesFolder.empty()) return "--templates needs a folder";
        } else if (argument == "--times") {
            options.times = true;
        } else if (argument == "--explain") {
            if (!takesNumber(options.explainPatientId)) return "--explain needs a patient identifier";
        } else if (argument == "--list") {
            options.list = true;
        } else {
            return "unknown argument";
        }
    }
    if (options.data.empty()) return "--data is missing";
    const int forms = (options.list ? 1 : 0) + (options.letterId ? 1 : 0) + (options.byName || options.category ? 1 : 0);
    if (forms != 1) return "give exactly one of --letter, --category with --name, or --list";
    if ((options.byName || options.category) && !(options.byName && options.category))
        return "--category and --name go together";
    if (options.list &&
        (options.journal || options.merge || options.patientId || options.times || !options.exportFolder.empty()))
        return "--list takes no other options";
    if (!options.templatesFolder.empty() && !options.merge) return "--templates goes with --merge or --pdf";
    if (options.explainPatientId && (options.list || options.journal || options.merge || options.patientId))
        return "--explain writes nothing: it takes no --list, --journal, --merge, --pdf or --patient";
    return nullptr;
}

/* Host messages go to stderr as "message NNNN: text"; a question is answered with Cancel, since
 * nobody is there to answer it. */
int16_t PrintMessage(int16_t number, const char *text, uint32_t style, void *) {
    std::fprintf(stderr, "message %04d: %s\n", int(number), text ? text : "");
    std::fflush(stderr);
    return (style & 0xF) == TLV_MB_OK ? int16_t(TLV_ANSWER_OK) : int16_t(TLV_ANSWER_CANCEL);
}

void SetEnvironment(const char *name, const std::string &value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

/* The letter definitions file, open while the object lives. */
class LetterFile {
public:
    LetterFile() : open_(DB_OpenFile(kLetterDefinitionDescriptor) != 0) {}
    ~LetterFile() {
        if (open_) DB_CloseFile(kLetterDefinitionDescriptor);
    }
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

std::string ShownName(const LetterDefinition &definition) {
    const std::string header = definition.headerLetterName.str();
    return header.empty() ? definition.criteria.letterName.str() : header;
}

/* Every definition, one a line. A damaged record is named by its position on stderr and the list
 * goes on after it; when the library cannot step past it the list ends there. */
int ListDefinitions() {
    LetterFile file;
    if (!file.IsOpen()) return kRunFailed;
    LetterDefinition definition{};
    int status = kRunSucceeded;
    int32_t lastPosition = 0;
    int16_t result = DBL_FirstRec(kLetterIdIndex, definition);
    for (;; result = DBL_NextRec(kLetterIdIndex, definition)) {
        if (result == TDB_ERR_NOT_FOUND) break;
        const int32_t position = DBL_GetFilePos(kLetterDefinitionFile);
        if (result != 0) {
            status = kRunFailed;
            const bool stuck = position == lastPosition;
            std::fprintf(stderr, "letters-batch: the letter definition %s%d cannot be read: %s (database error %d)%s\n",
                         stuck ? "after position " : "at position ", int(position), TDB_ErrorText(result),
                         int(result), stuck ? "; the list ends here" : "");
            if (stuck) break;
            lastPosition = position;
            continue;
        }
        lastPosition = position;
        std::printf("%d\t%d\t%s\t%s\t%s\n", int(definition.letterId.get()), int(definition.category.get()),
                    ShownName(definition).c_str(), definition.criteria.dataFileName.str().c_str(),
                    definition.criteria.templateName.str().c_str());
    }
    return status;
}

bool ReadDefinitionById(int32_t letterId, LetterDefinition &definition) {
    const RecordKey key = IdKey(letterId);
    return DB_ReadByKeyOpened(nullptr, 0, kLetterDefinitionDescriptor, kLetterIdIndex, key.data(), key.length,
                              definition, nullptr) == 0;
}

/* The first definition of the category whose name is the given one (in any case). */
bool ReadDefinitionByName(int32_t category, const std::string &name, LetterDefinition &definition) {
    LetterFile file;
    if (!file.IsOpen()) return false;
    const RecordKey key = Int16Key(int16_t(category));
    int16_t result = DBL_FirstInSet(kLetterCategoryIndex, key.data(), key.length, definition, key.length);
    for (; result == 0; result = DBL_NextInSet(kLetterCategoryIndex, definition)) {
        const std::string shown = ShownName(definition);
        if (shown.size() == name.size() && CompareNoCase(shown.c_str(), name.c_str(), name.size()) == 0) return true;
    }
    return false;
}

/* Quick-letter mode: the patient's packed name as both ends of the name range, as the
 * quick-letters screen sets it. */
bool PrepareQuickLetter(int32_t patientId, LetterCriteria &criteria) {
    const RecordKey key = IdKey(patientId);
    PatientRecord patient{};
    if (DB_ReadByKeyOpened(nullptr, 0, kPatientDescriptor, kPatientIdIndex, key.data(), key.length, patient,
                           nullptr) != 0)
        return false;
    char packed[kPackedNameSize];
    TLV_PackName(packed, patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                 patient.middleInitial.str().c_str(), kPackedNameSize);
    criteria.nameFrom.set(packed);
    criteria.nameTo.set(packed);
    criteria.nameRangeFlags = 3;
    criteria.employerRange.from.bytes[0] = '\0';
    return true;
}

/* The run's data file merged into the definition's template, and its PDF when asked for. The
 * journal is written only after this succeeded, as the letter screens write it after Word's merge. */
bool MergeLetters(const Options &options, const LetterDefinition &definition, const std::string &dataFile) {
    const std::string templatePath = TemplatePath(options.templatesFolder, definition.criteria.templateName.str());
    const std::time_t now = std::time(nullptr);
    const rtfmerge::MergeOutcome outcome = rtfmerge::MergeFiles(templatePath, dataFile, MergedFolder(), *std::localtime(&now));
    if (!outcome.merged) {
        std::fprintf(stderr, "letters-batch: no letters merged: %s\n", outcome.problem.c_str());
        return false;
    }
    for (const std::string &missing : outcome.summary.missingFields)
        std::fprintf(stderr, "letters-batch: the data file has no field %s; the letters show the gap\n", missing.c_str());
    std::printf("merged document: %s\nletters merged: %d\n", outcome.documentPath.c_str(), int(outcome.summary.letters));
    if (!options.pdf) return true;
    std::string pdfPath;
    switch (WritePdf(outcome.documentPath, pdfPath)) {
    case PdfResult::kWritten:
        std::printf("pdf: %s\n", pdfPath.c_str());
        return true;
    case PdfResult::kNoOffice:
        std::fprintf(stderr, "letters-batch: no PDF written: LibreOffice (soffice) is not installed; the merged "
                             "document is there\n");
        return false;
    case PdfResult::kFailed: break;
    }
    std::fprintf(stderr, "letters-batch: no PDF written: LibreOffice could not convert %s\n", outcome.documentPath.c_str());
    return false;
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/* An explaining run's tests, one a line ("birthday: born 06/14/1980, range 06/01 to 06/30:
 * passes"), and what its output stage would write; the last test that failed stopped the letter. */
class ExplanationPrinter : public RunExplanation {
public:
    void Tested(const std::string &filter, const std::string &compared, bool passes) override {
        std::printf("%s: %s: %s\n", filter.c_str(), compared.c_str(), passes ? "passes" : "fails");
        if (!passes) lastFailed = filter;
    }
    void Output(const std::string &text) override { std::printf("output: %s\n", text.c_str()); }

    std::string lastFailed;
};

/* Why the patient gets the letter or not: the run for that patient alone, writing nothing. */
int ExplainDefinition(const Options &options, LetterDefinition &definition) {
    ExplanationPrinter printer;
    LetterRunContext context;
    context.explanation = &printer;
    context.explainPatientId = options.explainPatientId;
    std::printf("letter %d %s, patient %d\n", int(definition.letterId.get()), ExplainText(ShownName(definition)).c_str(),
                int(options.explainPatientId));
    SilentProgress progress;
    SetProgressDisplay(&progress);
    RunLetterQuery(nullptr, nullptr, definition, context);
    SetProgressDisplay(nullptr);
    if (context.examinedCount == 0) return kRunFailed;  // no such patient, or not a letter for patients
    if (context.writtenCount > 0) std::printf("verdict: gets the letter\n");
    else if (!printer.lastFailed.empty()) std::printf("verdict: no letter, stopped by %s\n", printer.lastFailed.c_str());
    else std::printf("verdict: no letter\n");
    return kRunSucceeded;
}

int RunDefinition(const Options &options, LetterDefinition &definition) {
    std::vector<MatchJournalEntry> journal(options.journal ? size_t(kMatchJournalCapacity) : 0);
    LetterRunContext context;
    context.quickLetterMode = options.patientId != 0;
    context.quickLetterPatientId = options.patientId;
    context.journalCapture = options.journal ? 2 : 0;
    context.matchJournal = options.journal ? journal.data() : nullptr;

    std::unique_ptr<ProgressDisplay> progress;
    if (IS_TERMINAL(stderr))
        progress = std::make_unique<ConsoleProgress>(stderr);
    else
        progress = std::make_unique<SilentProgress>();
    SetProgressDisplay(progress.get());
    const Clock::time_point started = Clock::now();
    const int16_t result = RunLetterQuery(nullptr, nullptr, definition, context);
    const double runMilliseconds = MillisecondsSince(started);
    SetProgressDisplay(nullptr);

    if (!context.dataFilePath.empty()) std::printf("data file: %s\n", context.dataFilePath.c_str());
    std::printf("examined: %d\nwritten: %d\n", int(context.examinedCount), int(context.writtenCount));
    if (options.times) std::printf("run: %.2f ms\n", runMilliseconds);
    if (result != 1) return kRunFailed;

    if (options.merge && !MergeLetters(options, definition, context.dataFilePath)) return kRunFailed;
    if (options.journal) {
        JournalBatchOptions journalOptions;  // a quick letter's batch as the quick-letters screen writes it
        journalOptions.caller = options.patientId ? JournalCaller::QuickLetter : JournalCaller::CategoryScreen;
        const Clock::time_point journaling = Clock::now();
        const int32_t added = WriteJournalEntries(definition, journal.data(), context.journalCount, journalOptions);
        std::printf("journal entries: %d\n", int(added));
        if (options.times) std::printf("journal: %.2f ms\n", MillisecondsSince(journaling));
        if (added != context.journalCount) return kRunFailed;
    }
    return kRunSucceeded;
}

}  // namespace

int main(int argc, char **argv) {
    if (AsksForHelp(argc, argv)) {
        PrintUsage(stdout);
        return kRunSucceeded;
    }
    Options options;
    if (const char *problem = ParseArguments(argc, argv, options)) return Usage(problem);

    // The export folder is the host library's; the environment names it for this run only.
    if (!options.exportFolder.empty()) SetEnvironment("TOLVANE_EXPORT", options.exportFolder);
    // The practice is the one named here, also for the host: without a configured export folder
    // the data files go to "export" beside it, not beside the program.
    SetEnvironment("TOLVANE_DATA", options.data);
    TLV_SetMessageHook(PrintMessage, nullptr);

    const Clock::time_point opening = Clock::now();
    if (TDB_InitDataBase(options.data.c_str()) != TDB_INIT_READY) {
        std::fprintf(stderr, "letters-batch: the practice database in %s cannot be opened: %s\n", options.data.c_str(),
                     TDB_InitFailureText());
        return kRunFailed;
    }
    if (options.times) std::printf("open: %.2f ms\n", MillisecondsSince(opening));
    if (DBL_StartSession() != 0) {
        std::fprintf(stderr, "letters-batch: no database session could be started\n");
        return kRunFailed;
    }

    int status = kRunSucceeded;
    LetterDefinition definition{};
    if (options.list) {
        status = ListDefinitions();
    } else if (options.letterId ? !ReadDefinitionById(options.letterId, definition)
                                : !ReadDefinitionByName(options.category, options.name, definition)) {
        std::fprintf(stderr, "letters-batch: there is no such letter definition\n");
        status = kRunFailed;
    } else if (options.patientId && !PrepareQuickLetter(options.patientId, definition.criteria)) {
        std::fprintf(stderr, "letters-batch: there is no patient %d\n", int(options.patientId));
        status = kRunFailed;
    } else if (options.explainPatientId) {
        status = ExplainDefinition(options, definition);
    } else {
        status = RunDefinition(options, definition);
    }
    std::fflush(stdout);
    DBL_EndSession();
    return status;
}
