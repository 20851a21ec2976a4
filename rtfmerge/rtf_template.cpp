#include "rtfmerge/rtf_template.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace rtfmerge {

namespace {

enum class TokenKind { kOpen, kClose, kWord, kSymbol, kText, kIgnorable, kEnd };

struct Token {
    TokenKind kind = TokenKind::kEnd;
    size_t begin = 0;        // where the token's bytes start
    size_t end = 0;          // one past them (a control word's delimiting space included)
    std::string_view word;   // a control word's name, or a control symbol's character
    long parameter = 0;
    bool hasParameter = false;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads RTF one token at a time. Binary data after \bin N is taken as part of that word.
class Lexer {
public:
    explicit Lexer(std::string_view text, size_t pos = 0) : text_(text), pos_(pos) {}
    size_t Position() const { return pos_; }

    Token Next() {
        Token token;
        token.begin = pos_;
        if (pos_ >= text_.size()) {
            token.end = pos_;
            return token;
        }
        const char c = text_[pos_++];
        if (c == '{') {
            token.kind = TokenKind::kOpen;
        } else if (c == '}') {
            token.kind = TokenKind::kClose;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            token.kind = TokenKind::kIgnorable;
        } else if (c != '\\') {
            token.kind = TokenKind::kText;
        } else if (pos_ < text_.size() && IsLetter(text_[pos_])) {
            ReadWord(token);
        } else {
            token.kind = TokenKind::kSymbol;
            token.word = text_.substr(pos_, pos_ < text_.size() ? 1 : 0);
            if (pos_ < text_.size()) ++pos_;
            if (token.word == "'") pos_ = std::min(text_.size(), pos_ + 2);
        }
        token.end = pos_;
        return token;
    }

    // From just after a group's "{": moves past its closing "}". False when the text ends first.
    bool SkipGroup() {
        int depth = 1;
        for (Token token = Next(); token.kind != TokenKind::kEnd; token = Next()) {
            if (token.kind == TokenKind::kOpen) ++depth;
            if (token.kind == TokenKind::kClose && --depth == 0) return true;
        }
        return false;
    }

private:
    void ReadWord(Token &token) {
        token.kind = TokenKind::kWord;
        const size_t nameStart = pos_;
        while (pos_ < text_.size() && IsLetter(text_[pos_])) ++pos_;
        token.word = text_.substr(nameStart, pos_ - nameStart);
        const size_t numberStart = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        if (pos_ > numberStart && IsDigit(text_[pos_ - 1])) {
            token.hasParameter = true;
            token.parameter = std::strtol(std::string(text_.substr(numberStart, pos_ - numberStart)).c_str(), nullptr, 10);
        } else {
            pos_ = numberStart;
        }
        if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (token.word == "bin" && token.parameter > 0)
            pos_ = std::min(text_.size(), pos_ + size_t(token.parameter));
    }

    std::string_view text_;
    size_t pos_;
};

// Control words that put something on the page; everything before the first of them (or the
// first text) is formatting that a letter's text inherits.
bool ProducesText(std::string_view word) {
    static constexpr std::array<std::string_view, 26> kWords = {
        "par", "sect", "page", "line", "tab", "cell", "row", "nestcell", "nestrow", "column",
        "emdash", "endash", "emspace", "enspace", "qmspace", "bullet", "lquote", "rquote",
        "ldblquote", "rdblquote", "u", "chdate", "chtime", "chpgn", "zwj", "zwnj"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// Groups that may stand before a document's text without being part of it: the header's
// tables, the document information and the section's headers and footers.
bool IsHeaderDestination(std::string_view word) {
    static constexpr std::array<std::string_view, 25> kWords = {
        "fonttbl", "filetbl", "colortbl", "stylesheet", "info", "revtbl", "listtable",
        "listoverridetable", "rsidtbl", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "pgdsctbl", "xmlnstbl"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// The first token inside the group that opens just before `pos`, skipping line ends.
Token FirstInGroup(std::string_view rtf, size_t pos) {
    Lexer lexer(rtf, pos);
    Token token = lexer.Next();
    while (token.kind == TokenKind::kIgnorable) token = lexer.Next();
    return token;
}

bool IsDestinationGroup(std::string_view rtf, size_t pos) {
    const Token first = FirstInGroup(rtf, pos);
    return (first.kind == TokenKind::kSymbol && first.word == "*") ||
           (first.kind == TokenKind::kWord && IsHeaderDestination(first.word));
}

bool IsWordGroup(std::string_view rtf, size_t pos, std::string_view word) {
    const Token first = FirstInGroup(rtf, pos);
    return first.kind == TokenKind::kWord && first.word == word;
}

// Where the letter's text starts: the first text, text-producing word or group of the document
// that is not a header destination. `end` is the document's closing brace.
size_t FindBodyStart(std::string_view rtf, size_t afterRtfWord, size_t end) {
    Lexer lexer(rtf, afterRtfWord);
    while (lexer.Position() < end) {
        const Token token = lexer.Next();
        switch (token.kind) {
        case TokenKind::kOpen:
            if (!IsDestinationGroup(rtf, token.end)) return token.begin;
            lexer.SkipGroup();
            break;
        case TokenKind::kWord:
            if (ProducesText(token.word)) return token.begin;
            break;
        case TokenKind::kSymbol:
            if (token.word != "*") return token.begin;
            break;
        case TokenKind::kText:
            return token.begin;
        default:
            break;
        }
    }
    return end;
}

void AppendByte(unsigned char byte, std::string &out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The plain text of a field instruction from just after its "{\*\fldinst": text of nested
// groups included (Word splits an instruction over several runs), other destinations left out.
std::string InstructionText(std::string_view rtf, size_t pos) {
    std::string text;
    Lexer lexer(rtf, pos);
    int depth = 1;
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
        if (token.kind == TokenKind::kOpen) {
            if (IsDestinationGroup(rtf, token.end) || IsWordGroup(rtf, token.end, "field")) {
                lexer.SkipGroup();
            } else {
                ++depth;
            }
        } else if (token.kind == TokenKind::kClose) {
            if (--depth == 0) break;
        } else if (token.kind == TokenKind::kText) {
            text += rtf[token.begin];
        } else if (token.kind == TokenKind::kSymbol) {
            if (token.word == "'" && token.end - token.begin == 4) {
                const int high = HexValue(rtf[token.begin + 2]), low = HexValue(rtf[token.begin + 3]);
                if (high >= 0 && low >= 0) text += char(high * 16 + low);
            } else if (token.word == "\\" || token.word == "{" || token.word == "}") {
                text += token.word;
            } else if (token.word == "~") {
                text += ' ';
            }
        }
    }
    return text;
}

// The merge field's name when the instruction is "MERGEFIELD name [switches]"; empty otherwise.
std::string MergeFieldName(std::string_view instruction) {
    size_t pos = instruction.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return {};
    static constexpr std::string_view kKeyword = "MERGEFIELD";
    if (instruction.size() - pos <= kKeyword.size()) return {};
    for (size_t i = 0; i < kKeyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(instruction[pos + i])) != kKeyword[i]) return {};
    pos += kKeyword.size();
    if (instruction[pos] != ' ' && instruction[pos] != '\t') return {};
    pos = instruction.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) return {};
    if (instruction[pos] == '"') {
        const size_t close = instruction.find('"', pos + 1);
        if (close == std::string_view::npos) return {};
        return std::string(instruction.substr(pos + 1, close - pos - 1));
    }
    const size_t end = instruction.find_first_of(" \t\\", pos);
    return std::string(instruction.substr(pos, end == std::string_view::npos ? end : end - pos));
}

// The control words that open a field result (from just after "{\fldrslt"), down the nested
// groups up to the result's first text: the formatting its text is shown in.
std::string ResultFormat(std::string_view rtf, size_t pos) {
    std::vector<std::string> levels(1);
    Lexer lexer(rtf, pos);
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
        if (token.kind == TokenKind::kOpen) {
            if (IsDestinationGroup(rtf, token.end)) {
                lexer.SkipGroup();
            } else {
                levels.emplace_back();
            }
        } else if (token.kind == TokenKind::kClose) {
            levels.pop_back();
            if (levels.empty()) break;
        } else if (token.kind == TokenKind::kWord) {
            if (ProducesText(token.word)) break;
            levels.back().append(rtf.substr(token.begin, token.end - token.begin));
            if (levels.back().back() != ' ') levels.back() += ' ';
        } else if (token.kind == TokenKind::kSymbol || token.kind == TokenKind::kText) {
            break;
        }
    }
    std::string format;
    for (const std::string &level : levels) format += level;
    return format;
}

// A field group opening at `open` (the "{"): when it is a merge field, its name and result
// format, and `end` moved past the group.
bool ReadMergeField(std::string_view rtf, size_t open, size_t &end, std::string &name, std::string &format) {
    Lexer lexer(rtf, open + 1);
    int depth = 1;
    std::string instruction;
    size_t resultStart = std::string_view::npos;
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
        if (token.kind == TokenKind::kClose && --depth == 0) break;
        if (token.kind != TokenKind::kOpen) continue;
        if (depth == 1 && FirstInGroup(rtf, token.end).word == "*") {
            Lexer inner(rtf, token.end);
            Token star = inner.Next();
            while (star.kind == TokenKind::kIgnorable) star = inner.Next();
            const Token destination = inner.Next();
            if (destination.kind == TokenKind::kWord && destination.word == "fldinst")
                instruction = InstructionText(rtf, destination.end);
            lexer.SkipGroup();
        } else if (depth == 1 && IsWordGroup(rtf, token.end, "fldrslt")) {
            Lexer inner(rtf, token.end);
            Token word = inner.Next();
            while (word.kind == TokenKind::kIgnorable) word = inner.Next();
            resultStart = word.end;
            lexer.SkipGroup();
        } else {
            lexer.SkipGroup();
        }
    }
    if (depth != 0) return false;
    name = MergeFieldName(instruction);
    if (name.empty()) return false;
    format = resultStart == std::string_view::npos ? std::string() : ResultFormat(rtf, resultStart);
    end = lexer.Position();
    return true;
}

// Whether the groups of the document close, and where its closing brace stands.
bool FindDocumentEnd(std::string_view rtf, size_t afterOpen, size_t &closing) {
    Lexer lexer(rtf, afterOpen);
    int depth = 1;
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
        if (token.kind == TokenKind::kOpen) ++depth;
        if (token.kind == TokenKind::kClose && --depth == 0) {
            closing = token.begin;
            return true;
        }
    }
    return false;
}

}  // namespace

void AppendRtfText(std::string_view value, std::string &out) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (byte >= 0x80 || byte < 0x20) {
            AppendByte(byte, out);
        } else {
            out += c;
        }
    }
}

bool CompileTemplate(std::string_view rtf, MergeTemplate &compiled, std::string &problem) {
    compiled = MergeTemplate{};
    const size_t open = rtf.find_first_not_of(" \t\r\n");
    if (open == std::string_view::npos || rtf.compare(open, 5, "{\\rtf") != 0) {
        problem = "the template is not an RTF document";
        return false;
    }
    size_t closing = 0;
    if (!FindDocumentEnd(rtf, open + 1, closing)) {
        problem = "the template's RTF groups do not close";
        return false;
    }
    Lexer rtfWord(rtf, open + 1);
    const size_t bodyStart = FindBodyStart(rtf, rtfWord.Next().end, closing);
    compiled.prolog.assign(rtf.substr(open, bodyStart - open));

    // Literal runs are copied from the body between the merge fields found in it.
    size_t copiedUpTo = bodyStart;
    Lexer lexer(rtf, bodyStart);
    while (lexer.Position() < closing) {
        const Token token = lexer.Next();
        if (token.kind != TokenKind::kOpen || !IsWordGroup(rtf, token.end, "field")) continue;
        TemplateField field;
        size_t fieldEnd = 0;
        if (!ReadMergeField(rtf, token.begin, fieldEnd, field.name, field.format)) continue;
        field.literalBefore.assign(rtf.substr(copiedUpTo, token.begin - copiedUpTo));
        compiled.fields.push_back(std::move(field));
        copiedUpTo = fieldEnd;
        lexer = Lexer(rtf, fieldEnd);
    }
    compiled.literalAfter.assign(rtf.substr(copiedUpTo, closing - copiedUpTo));
    return true;
}

}  // namespace rtfmerge
