/* The reference page of the record layouts, written from the catalog so that it never drifts. */
#include <cctype>
#include <sstream>

#include "catalog/records_catalog.h"
#include "letters/letter_definition_record.h"

namespace {

// Fixed text, not derived from the catalog. Its conventions describe what the read and write
// functions in records_catalog.cpp do, and its width and offset notations are those of WidthCell
// and OffsetCell, so a change there needs a matching change here.
const char kIntroduction[] =
    "# Record layouts\n"
    "\n"
    "Every record this program reads from or writes to the practice database, byte for byte: the\n"
    "practice records (`db/records.h`), the letter definition and the journal entry\n"
    "(`letters/letter_definition_record.h`). The tables list the named fields only; every other byte\n"
    "of a record is reserved, carried unchanged when a record is rewritten and zero in a record the\n"
    "program creates.\n"
    "\n"
    "This page is generated from the same field lists as the structures: run\n"
    "`build-native/bin/records-doc docs/records.md` after changing a layout. The records test fails\n"
    "while the page differs from what the program would write.\n"
    "\n"
    "## Conventions\n"
    "\n"
    "- Integers are little-endian and need no alignment; int32 and int16 are signed.\n"
    "- `date` is a packed date (int32 day number, 0 = none); `money` is int32 hundredths.\n"
    "- `text` of width n holds a zero-terminated string of at most n - 1 characters; a field found\n"
    "  without its terminator is read as its n characters and no more. `rawtext` is n characters\n"
    "  without a terminator (a shorter value ends with a zero byte).\n"
    "- `bits` is a set of flags: bit k is bit k mod 8 of byte k div 8 (for a 2-byte field, of the\n"
    "  little-endian value); a flag of value 2 is bit 1. `bytes` are kept as they are.\n"
    "- Width \"4 + 4\" is a range (beginning, then end); \"10 x 4\" a list of 10 values of 4 bytes.\n"
    "- Where the database fixes no width for a text field, it reaches to the next named field; the\n"
    "  program reads only the characters each use states. The exceptions, where the bytes up to the\n"
    "  next field evidently hold further fields, say so in their meaning.\n"
    "\n"
    "## Names\n"
    "\n"
    "A record type is named in camelCase after what it holds (`patient`, `continuingCareType`);\n"
    "fixtures and the dumper use these names. A field's name is the member name of its structure,\n"
    "camelCase after its meaning: identifiers end in `Id`, dates in `Date`, flag bytes in `Flag` or\n"
    "`Flags`, ranges in `Range`. A structure inside a record is flattened into dotted names: the\n"
    "letter definition's criteria block gives `criteria.letterName`, listed at its stored offset\n"
    "(block offset + 174, the block offset in brackets), and its note search terms give\n"
    "`criteria.noteSearch[0].text`.\n"
    "\n";

// Escapes the vertical bar, which markdown would otherwise take as the end of a table cell: "a|b"
// becomes "a\|b". The text must not be null.
std::string Cell(const char *text) {
    std::string out;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p == '|') out += '\\';
        out += *p;
    }
    return out;
}

// A range of width 8 gives "4 + 4" and a list of 10 values in 40 bytes gives "10 x 4". The range
// test must come before the list form, since a range also has a count above 1.
std::string WidthCell(const FieldInfo &field) {
    if (field.count == 1) return std::to_string(field.width);
    std::string element = std::to_string(field.elementWidth());
    if (field.isRange) return element + " + " + element;
    return std::to_string(field.count) + " x " + element;
}

// Gives the offset within the record. In file 77, fields from kCriteriaOffset on also get their
// offset within the criteria block in brackets: with the block at 174, as the introduction states,
// offset 180 shows as "180 (6)".
std::string OffsetCell(const RecordType &type, const FieldInfo &field) {
    std::string cell = std::to_string(field.offset);
    if (type.fileNumber == 77 && field.offset >= kCriteriaOffset)
        cell += " (" + std::to_string(field.offset - kCriteriaOffset) + ")";
    return cell;
}

/* The anchor a markdown viewer gives the heading "## name". */
std::string Anchor(const char *name) {
    // Lowercasing is enough because the type names are single camelCase words: "insuranceCoverage"
    // becomes "insurancecoverage". The cast is needed because tolower is undefined for negative
    // char values other than EOF.
    std::string anchor;
    for (const char *p = name; *p != '\0'; ++p) anchor += char(std::tolower(static_cast<unsigned char>(*p)));
    return anchor;
}

// Writes one table row per type, linked to its section. The links work only while WriteType uses
// the bare type name as its heading, because Anchor is computed from that same name.
void WriteIndex(std::ostringstream &out) {
    out << "## Record types\n\n";
    out << "| Record type | File | Length | Structure |\n|---|---|---|---|\n";
    for (const RecordType &type : AllRecordTypes())
        out << "| [`" << type.name << "`](#" << Anchor(type.name) << ") | " << type.fileNumber << " | " << type.length
            << " | `" << type.layoutName << "` |\n";
    out << "\n";
}

// Writes one type's section: heading, summary sentence and field table. Titles and meanings are
// free text and pass through Cell, while names go out as they are. The blank line before the table
// is needed for markdown to recognise it.
void WriteType(std::ostringstream &out, const RecordType &type) {
    out << "## " << type.name << "\n\n";
    out << Cell(type.title) << ": file " << type.fileNumber << ", " << type.length << " bytes, structure `"
        << type.layoutName << "`";
    // Printed only for layouts that share their file with others, since -1 marks a file's only
    // layout.
    if (type.firstByte >= 0) out << "; the records whose first byte is " << type.firstByte;
    out << ".\n\n";
    out << "| Offset | Width | Kind | Field | Meaning |\n|---|---|---|---|---|\n";
    for (const FieldInfo &field : type.fields)
        out << "| " << OffsetCell(type, field) << " | " << WidthCell(field) << " | " << FieldKindName(field.kind)
            << " | `" << field.name << "` | " << Cell(field.meaning) << " |\n";
    // Separates the table from the next heading. After the last type it leaves the page ending in
    // two newlines, which is why RecordsReferenceMarkdown drops one.
    out << "\n";
}

}  // namespace

// Joins introduction, index and sections. Index and sections walk the same catalog in the same
// order, so a type added to BuildCatalog appears in both without a change here.
std::string RecordsReferenceMarkdown() {
    std::ostringstream out;
    out << kIntroduction;
    WriteIndex(out);
    for (const RecordType &type : AllRecordTypes()) WriteType(out, type);
    std::string page = out.str();
    page.pop_back();  // one newline at the end of the page
    return page;
}
