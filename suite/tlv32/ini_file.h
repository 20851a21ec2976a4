// A small INI reader and writer for the suite's profiles. Sections and keys compare without
// regard to case; the first of two equal sections or keys counts. Writing a value keeps every
// other line of the file as it was (comments, order, unknown keys, line ends).
#ifndef TLV32_INI_FILE_H
#define TLV32_INI_FILE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlv32 {

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);

    // The value of a key, with the blanks around it and one pair of enclosing double quotes
    // removed; nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Replaces the key's value, or adds the key at the end of its section (the section at the
    // end of the file when it is new). Callers check names and value with IsValidIniName and
    // IsValidIniValue first.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Serialize() const;

private:
    struct Line {
        std::string text;  // without its line end
    };
    // Index of the section's header line, or npos; the section runs to the next header.
    size_t FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;
    size_t FindKey(size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    std::string newline_ = "\r\n";
    bool endsWithNewline_ = true;
};

// Section and key names: not empty, no line ends, no "=" or "[" "]" and no blanks at either end.
bool IsValidIniName(std::string_view name);
// Values: any text without line ends.
bool IsValidIniValue(std::string_view value);

// Whole-file helpers. Paths are UTF-8. Writing goes through a temporary file that replaces the
// old one, so a crash never leaves half a profile.
bool ReadTextFile(const std::string &path, std::string &text);
bool ReplaceTextFile(const std::string &path, std::string_view text);

}  // namespace tlv32

#endif
