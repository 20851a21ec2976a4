/*
 * Holds an INI text as a list of lines and edits single lines of it. Parse splits the text and
 * notes its line end style, and Serialize joins the lines again from these. Get and Set both scan
 * from the top for the section header, then scan that section for the key, and parse the line
 * found afresh, so there is no index to keep in step with the lines. The two file helpers know
 * nothing of the INI format: a caller reads a text, parses, changes and serializes it, then hands
 * the result to ReplaceTextFile.
 */
#include "ini_file.h"

#include "platform.h"
#include "text_util.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace tlv32 {
namespace {

bool IsComment(std::string_view trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

// "[name]" gives name; anything else gives nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed[0] != '[') return std::nullopt;
    size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the bracket is ignored: "[ Main ] ; note" gives "Main". "[]" gives an empty name,
    // which still counts as a header and so ends the section before it.
    return Trim(trimmed.substr(1, close - 1));
}

// Both views point into the line given to ParseKeyLine and hold only while that text is unchanged.
// Set therefore copies the key before it rewrites the line.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || IsComment(trimmed) || trimmed[0] == '[') return std::nullopt;
    // The first "=" splits the line, so "Path=a=b" has the key "Path" and the value "a=b".
    size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Removes one pair only and leaves quotes inside the value alone; a single '"' is too short to be
// a pair and stays.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// Values that would lose their outer blanks or quotes on reading are written in quotes.
std::string QuoteIfNeeded(std::string_view value) {
    // A value that already has quotes gets a second pair, because Unquote takes one off: "a" with
    // its quotes is stored as ""a"" and reads back unchanged.
    bool needsQuotes = !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                                          value.back() == '\t' || (value.size() >= 2 && value.front() == '"' &&
                                                                   value.back() == '"'));
    if (!needsQuotes) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    // With the UTF-8 byte order mark left in, a header on the first line would not start with "["
    // and its section would not be found.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t firstEnd = text.find('\n');
    // The first line end decides for the whole document. A text without one keeps the default
    // "\r\n".
    if (firstEnd != std::string_view::npos) doc.newline_ = (firstEnd > 0 && text[firstEnd - 1] == '\r') ? "\r\n" : "\n";
    doc.endsWithNewline_ = text.empty() || text.back() == '\n';
    size_t start = 0;
    // A final line end adds no empty line: "a\n" gives the single line "a", and endsWithNewline_
    // remembers the rest.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        doc.lines_.push_back(Line{std::string(line)});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return doc;
}

size_t IniDocument::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i].text);
        if (name && EqualsIgnoreCase(*name, section)) return i;
    }
    return std::string::npos;
}

// Gives one past the section's last line, which is lines_.size() for the last section. header must
// be an index found by FindSection, not npos.
size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
    return i;
}

size_t IniDocument::FindKey(size_t header, std::string_view key) const {
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        auto keyLine = ParseKeyLine(lines_[i].text);
        if (keyLine && EqualsIgnoreCase(keyLine->key, key)) return i;
    }
    return std::string::npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    size_t header = FindSection(section);
    if (header == std::string::npos) return std::nullopt;
    size_t line = FindKey(header, key);
    if (line == std::string::npos) return std::nullopt;
    // FindKey returns only lines that ParseKeyLine accepts, so the result here holds a value.
    return std::string(Unquote(ParseKeyLine(lines_[line].text)->value));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        // A new section at the end, after one blank line when the file has text.
        while (!lines_.empty() && Trim(lines_.back().text).empty()) lines_.pop_back();
        if (!lines_.empty()) lines_.push_back(Line{""});
        lines_.push_back(Line{"[" + std::string(section) + "]"});
        lines_.push_back(Line{std::string(key) + "=" + QuoteIfNeeded(value)});
        endsWithNewline_ = true;
        return;
    }
    size_t existing = FindKey(header, key);
    if (existing != std::string::npos) {
        // Keep the key as spelled in the file.
        std::string keyText(ParseKeyLine(lines_[existing].text)->key);
        lines_[existing].text = keyText + "=" + QuoteIfNeeded(value);
        return;
    }
    // After the section's last non-blank line, so that the blank line before the next section stays.
    size_t insertAt = SectionEnd(header);
    while (insertAt > header + 1 && Trim(lines_[insertAt - 1].text).empty()) --insertAt;
    // With the header at 4, a key at 5, a blank line at 6 and the next header at 7, insertAt goes
    // from 7 back to 6 and the new key lands right under the old one.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{std::string(key) + "=" + QuoteIfNeeded(value)});
    if (insertAt == lines_.size() - 1) endsWithNewline_ = true;
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].text;
        // The last line gets a line end only if the text had one or Set added a line at the end.
        if (i + 1 < lines_.size() || endsWithNewline_) text += newline_;
    }
    return text;
}

bool IsValidIniName(std::string_view name) {
    if (name.empty() || Trim(name).size() != name.size()) return false;
    return name.find_first_of("\r\n=[]") == std::string_view::npos;
}

bool IsValidIniValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool ReadTextFile(const std::string &path, std::string &text) {
    // Binary mode keeps "\r\n" as it is, so that Parse can see which line end the file uses.
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReplaceTextFile(const std::string &path, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    fs::path target = platform::NativePath(path);
    // The temporary file lies beside the target, so the rename stays within one folder. The
    // counter keeps names apart within this process; the clock part makes a clash with another
    // process less likely.
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000) +
                 "_" + std::to_string(counter++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        // Checked after the flush, since a full disk may show only then. The stream is closed
        // before the removal because Windows does not normally delete an open file; on success the
        // end of the block closes it before the rename.
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace tlv32
