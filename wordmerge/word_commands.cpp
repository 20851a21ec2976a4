// The WordBasic sequences of the Word merge. Each command set is written out whole, step by step,
// so that what goes to Word for a code can be read here as Word's own documentation lists it.
#include "wordmerge/word_commands.h"

#include <cstring>

#include "tlv32.h"

namespace {

constexpr int32_t kAppRestoreBeforeTimeout = 10000;
constexpr int32_t kListNameTimeout = 5000;
constexpr int32_t kPrevWindowTimeout = 5000;
constexpr int32_t kClosingTimeout = 7000;
// The table of conversations holds five; a template conversation that finds it full is given up.
constexpr int kConversationTableSize = 5;

WordStep Execute(const char *command, int32_t timeoutMs) {
    return WordStep{WordStep::Execute, command, std::string(), timeoutMs};
}

// For a poke, the text is the data and the item names where it goes; Send passes both to DDE_Poke,
// while an execute step leaves the item empty.
WordStep ListNamePoke(const std::string &dataFileName) {
    return WordStep{WordStep::Poke, dataFileName, kListNameItem, kListNameTimeout};
}

// Puts the path in double quotes between the two halves of a command, so C:\L\A.DOC becomes
// [FileOpen("C:\L\A.DOC")]. A quote or control character in the path would break up the command
// text, so such a path yields nullopt.
std::optional<std::string> QuotedCommand(const char *opening, const std::string &path, const char *closing) {
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
    // character test.
    for (unsigned char c : path) {
        if (c == '"' || c < 0x20) return std::nullopt;
    }
    return std::string(opening) + '"' + path + '"' + closing;
}

}  // namespace

WordStep FailureCloseStep() { return Execute("[FileClose(2)]", kClosingTimeout); }

// Looks only at the first and fifth characters, so "6" and "WORD6" both give 3. The order of the
// tests decides when the two differ: "1...6" gives 1. Null, empty or unmatched text gives 2.
int WordVersionCodeOf(const char *wordProcessor) {
    char first = '\0', fifth = '\0';
    if (wordProcessor != nullptr) {
        size_t length = std::strlen(wordProcessor);
        if (length > 0) first = wordProcessor[0];
        if (length > 4) fifth = wordProcessor[4];
    }
    auto either = [&](char c) { return first == c || fifth == c; };
    if (either('1')) return 1;
    if (either('2')) return 2;
    if (either('3') || either('6')) return 3;
    return 2;
}

int WordVersionCode() {
    char value[64] = {};
    TLV_GetProfileString("GENERAL", "WordProcessor", "WORD6", value, static_cast<int16_t>(sizeof value), "TOLVANE");
    return WordVersionCodeOf(value);
}

// Folder and name are joined as they stand, with no separator put between them, so DocPath has to
// end in its own backslash. A null name leaves the folder alone.
std::string WordTemplatePath(const char *templateName) {
    char folder[260] = {};
    TLV_GetProfileString("GENERAL", "DocPath", "", folder, static_cast<int16_t>(sizeof folder), "TOLVANE");
    return std::string(folder) + (templateName != nullptr ? templateName : "");
}

std::optional<std::string> FileOpenCommand(const std::string &templatePath) {
    return QuotedCommand("[FileOpen(", templatePath, ")]");
}

std::optional<std::string> DataSourceCommand(const std::string &dataSourcePath) {
    return QuotedCommand("[MailMergeOpenDataSource(", dataSourcePath, ",1)]");
}

// Code 3 attaches the data by its full path; the other codes poke the bare file name instead. Only
// code 3 can return nullopt, when the path cannot be quoted.
std::optional<WordMergeSteps> MergeStepsFor(int code, bool print, const std::string &dataSourcePath,
                                            const std::string &dataFileName) {
    WordMergeSteps steps;
    const WordStep prevWindow = Execute("[PrevWindow()]", kPrevWindowTimeout);
    if (code == 3) {
        std::optional<std::string> dataSource = DataSourceCommand(dataSourcePath);
        if (!dataSource) return std::nullopt;
        if (print) {
            // The merged document is printed and closed unsaved; the closing steps then go back to
            // the template and close it.
            steps.beforeMain = {Execute(dataSource->c_str(), kNoTimeout), Execute("[MailMergeToDoc]", kNoTimeout),
                                Execute("[FilePrintDefault]", kNoTimeout)};
            // Closes the merged document here, so that the FileClose in the closing steps meets
            // the template.
            steps.mainStep = Execute("[FileClose(2)]", kNoTimeout);
        } else {
            steps.beforeMain = {Execute("[AppRestore]", kAppRestoreBeforeTimeout), Execute(dataSource->c_str(), kNoTimeout)};
            steps.mainStep = Execute("[MailMergeToDoc]", kNoTimeout);
        }
        steps.closing = {prevWindow, Execute("[FileClose(2)]", kClosingTimeout)};
        return steps;
    }
    // Code 1 sends the same steps whether or not print is set.
    if (code == 1) {
        steps.beforeMain = {ListNamePoke(dataFileName)};
        steps.mainStep = Execute("[FilePrintMerge .NewDocument]", kNoTimeout);
    } else if (print) {
        steps.beforeMain = {ListNamePoke(dataFileName)};
        steps.mainStep = Execute("[FilePrintMergeToDoc]", kNoTimeout);
    } else {
        steps.beforeMain = {Execute("[AppRestore]", kAppRestoreBeforeTimeout), ListNamePoke(dataFileName)};
        steps.mainStep = Execute("[FilePrintMergeToDoc]", kNoTimeout);
    }
    steps.closing = {prevWindow, Execute("[AppRestore]", kClosingTimeout), Execute("[FileClose(2)]", kClosingTimeout)};
    return steps;
}

// RunCommandSet asks this after the main step and before the closing ones: a count of 4 goes on, 5
// ends the merge as failed.
bool MergeMayClose(int conversationCount) { return conversationCount < kConversationTableSize; }
