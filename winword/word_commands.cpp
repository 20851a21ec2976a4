/*
 * Reads an EXECUTE string in one left-to-right pass and turns it into a list of commands. The name
 * after each opening bracket picks a row of a table, and that row decides what may follow: a
 * dotted option, or strings and then numbers. One reader holds the position and never moves back,
 * so the steps must run in the order of the text. The first mismatch ends the pass with false, and
 * commands read before it stay in the output, so the result must be checked before they are used.
 */
#include "word_commands.h"

#include <cctype>

#include "rtfmerge/text.h"

namespace winword {

namespace {

struct CommandForm {
    const char *name;
    CommandKind kind;
    int minStrings, maxStrings;  // leading string arguments
    int maxNumbers;              // numbers after them
    const char *option;          // a ".Option" the command must carry, or none
};

constexpr CommandForm kForms[] = {
    {"FileOpen", CommandKind::kFileOpen, 1, 1, 0, nullptr},
    {"MailMergeOpenDataSource", CommandKind::kMailMergeOpenDataSource, 1, 1, 1, nullptr},
    {"MailMergeToDoc", CommandKind::kMailMergeToDoc, 0, 0, 0, nullptr},
    {"FilePrintMergeToDoc", CommandKind::kFilePrintMergeToDoc, 0, 0, 0, nullptr},
    {"FilePrintMerge", CommandKind::kFilePrintMergeNewDocument, 0, 0, 0, "NewDocument"},
    {"FilePrintDefault", CommandKind::kFilePrintDefault, 0, 0, 0, nullptr},
    {"FileClose", CommandKind::kFileClose, 0, 0, 1, nullptr},
    {"PrevWindow", CommandKind::kPrevWindow, 0, 0, 0, nullptr},
    {"AppRestore", CommandKind::kAppRestore, 0, 0, 0, nullptr},
};

// Holds a view, so the text must outlive it. A failed Take or Peek passes over blanks only, which
// lets callers test one character after another.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    bool Take(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        SkipBlanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    // Gives an empty view when no name character comes next; no table row matches that, so the
    // command is refused.
    std::string_view Name() {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // A double-quoted string; WordBasic has no escape inside one.
    bool String(std::string &value) {
        if (!Take('"')) return false;
        // Commas, parentheses and brackets before the closing quote belong to the value, and
        // backslashes are kept as they stand.
        const size_t close = text_.find('"', pos_);
        if (close == std::string_view::npos) return false;
        value.assign(text_.substr(pos_, close - pos_));
        pos_ = close + 1;
        return true;
    }
    // Checks the form only and drops the value. "-12" passes; a lone "-" moves the position but
    // fails, as its last character is no digit.
    bool Number() {
        SkipBlanks();
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return pos_ > start && std::isdigit(static_cast<unsigned char>(text_[pos_ - 1]));
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                       text_[pos_] == '\n'))
            ++pos_;
    }
    std::string_view text_;
    size_t pos_ = 0;
};

// The arguments after a command's name, in parentheses or not: strings, then numbers.
bool ReadArguments(Reader &reader, const CommandForm &form, WordCommand &command) {
    const bool parenthesised = reader.Take('(');
    int strings = 0, numbers = 0;
    bool first = true;
    // The closing character is only peeked at; a "]" is left for the caller. At the end of the
    // text neither is found, so Number fails and the loop cannot run on.
    while (!(parenthesised ? reader.Peek(')') : reader.Peek(']'))) {
        if (!first && !reader.Take(',')) return false;
        first = false;
        std::string value;
        if (reader.Peek('"')) {
            // A string after a number is refused, and so is one more than the form allows.
            if (numbers > 0 || strings == form.maxStrings || !reader.String(value)) return false;
            command.path = value;
            ++strings;
        } else {
            if (numbers == form.maxNumbers || !reader.Number()) return false;
            ++numbers;
        }
    }
    if (parenthesised && !reader.Take(')')) return false;
    // Catches [FileOpen()], where the loop ends without having read a string.
    return strings >= form.minStrings;
}

}  // namespace

bool ParseWordCommands(std::string_view text, std::vector<WordCommand> &commands, std::string &problem) {
    commands.clear();
    Reader reader(text);
    // Without this check a blank text would skip the loop and count as success with no commands.
    if (reader.AtEnd()) {
        problem = "an empty command";
        return false;
    }
    while (!reader.AtEnd()) {
        if (!reader.Take('[')) {
            problem = "a command must stand in brackets";
            return false;
        }
        const std::string_view name = reader.Name();
        const CommandForm *form = nullptr;
        for (const CommandForm &candidate : kForms)
            if (rtfmerge::EqualNoCase(candidate.name, name)) form = &candidate;
        if (form == nullptr) {
            problem = "unknown command " + std::string(name);
            return false;
        }
        WordCommand command{form->kind, {}};
        // A form with an option takes no arguments: after [FilePrintMerge .NewDocument only the
        // bracket may follow.
        if (form->option) {
            if (!reader.Take('.') || !rtfmerge::EqualNoCase(reader.Name(), form->option)) {
                problem = std::string(form->name) + " needs ." + form->option;
                return false;
            }
        } else if (!ReadArguments(reader, *form, command)) {
            problem = "the arguments of " + std::string(form->name) + " cannot be read";
            return false;
        }
        if (!reader.Take(']')) {
            problem = std::string(form->name) + " is not closed by ]";
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

}  // namespace winword
