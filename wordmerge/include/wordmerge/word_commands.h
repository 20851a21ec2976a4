/*
 * What the Word merge says to Word, apart from how DDE carries it: the command set chosen by the
 * "WordProcessor" setting, the WordBasic strings of each set in their order with their time-outs,
 * the paths they name, and the rule that decides whether the template may be closed.
 *
 * Engine code: no windows.h. The conversation itself is in dde_client.h, the two Word operations
 * in word_merge.h.
 */
#ifndef WORDMERGE_WORD_COMMANDS_H
#define WORDMERGE_WORD_COMMANDS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/* Word's DDE service and the topic every operation starts on. */
constexpr const char *kWordApplication = "winword";
constexpr const char *kWordSystemTopic = "System";
/* The item whose poked value names a merge's data source by its bare file name. */
constexpr const char *kListNameItem = "ListName";

/* Time-outs in milliseconds; 0 waits until Word answers. */
constexpr int32_t kNoTimeout = 0;
constexpr int32_t kFileOpenTimeout = 15000;

/* One DDE transaction of a sequence: an EXECUTE of `text`, or a POKE of `text` into `item`. */
struct WordStep {
    enum Kind { Execute, Poke };
    Kind kind = Execute;
    std::string text;
    std::string item;
    int32_t timeoutMs = kNoTimeout;

    bool operator==(const WordStep &other) const {
        return kind == other.kind && text == other.text && item == other.item && timeoutMs == other.timeoutMs;
    }
};

/* The steps on the template's own conversation, in the order they are sent. */
struct WordMergeSteps {
    std::vector<WordStep> beforeMain;
    WordStep mainStep;
    /* After the main step, when MergeMayClose allows: "[PrevWindow()]" first. */
    std::vector<WordStep> closing;
};

/* What a failed step, or a refused close, leads to on the template's conversation. */
WordStep FailureCloseStep();

/* The command set of a "WordProcessor" value: 1, 2 or 3 from its first and fifth characters
 * ('1' before '2' before '3' or '6'), 2 when neither says. */
int WordVersionCodeOf(const char *wordProcessor);
/* The code of the "GENERAL" "WordProcessor" setting of profile "TOLVANE" (default "WORD6"). */
int WordVersionCode();

/* The template's path: the "GENERAL" "DocPath" setting (default empty) with the template's file
 * name appended as it stands, no separator added (the setting carries its own). */
std::string WordTemplatePath(const char *templateName);

/* "[FileOpen("path")]" and "[MailMergeOpenDataSource("path",1)]". WordBasic has no escape for a
 * quote inside a string, so a path holding one (or a control character) could end the string and
 * append commands of its own: such a path gives no command (nullopt). */
std::optional<std::string> FileOpenCommand(const std::string &templatePath);
std::optional<std::string> DataSourceCommand(const std::string &dataSourcePath);

/* The steps of command set `code` (1, 2 or 3; others as 2) for a merge (print false) or a print
 * (print true). The data source is named by its full path for code 3 and by its bare file name,
 * poked into "ListName", for codes 1 and 2. nullopt when code 3's path cannot be quoted. */
std::optional<WordMergeSteps> MergeStepsFor(int code, bool print, const std::string &dataSourcePath,
                                            const std::string &dataFileName);

/* Whether the merge may go on from its main step to closing the template, given the number of
 * conversations the template's initiate left in the table: not when the table was full. */
bool MergeMayClose(int conversationCount);

#endif /* WORDMERGE_WORD_COMMANDS_H */
