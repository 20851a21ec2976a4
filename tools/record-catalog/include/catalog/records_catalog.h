/*
 * The catalog of every record layout the program knows: the practice database's records, the
 * letter definition and the journal entry, each with its data file number, its length and its
 * fields by name. Built from the same field lists as the structures, so a tool that reads or
 * writes records by field name (fixture loader, dumper, demo-practice generator, the reference
 * page docs/records.md) cannot drift from the program's own layouts.
 *
 * Field names are the structure's member names. A structure inside a record is flattened into
 * dotted names: the letter definition's criteria block gives "criteria.letterName" (at its stored
 * offset, block offset + 174), and the note search terms "criteria.noteSearch[1].text".
 *
 * The catalog sits above the layouts of every layer; the program's engine never needs it.
 */
#ifndef DB_RECORDS_CATALOG_H
#define DB_RECORDS_CATALOG_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/records_layout.h"

struct FieldInfo {
    std::string name;
    int32_t offset;  // from the start of the record
    int32_t width;   // bytes of the whole field
    FieldKind kind;  // never Group: groups are flattened
    int32_t count;   // 1 one value, 2 a from/to range, n a list of n values
    bool isRange;    // count 2 read as beginning, end
    const char *meaning;

    int32_t elementWidth() const { return width / count; }
    int32_t elementOffset(int32_t element) const { return offset + element * elementWidth(); }
};

struct RecordType {
    const char *name;    // camelCase: "patient", "letterDefinition", ...
    const char *title;   // as the reference page heads it: "Patient"
    const char *layoutName;  // the structure: "PatientRecord"
    int16_t fileNumber;  // data file number of the practice database
    int32_t length;      // record length (for the note file: its fixed part)
    /* Files that hold records of more than one layout (provider 6, practice definition 47) tell
     * them apart by their first byte: the value that selects this layout, or -1 for a file's only
     * layout. */
    int16_t firstByte;
    std::vector<FieldInfo> fields;  // in offset order

    const FieldInfo *findField(std::string_view fieldName) const;
};

const std::vector<RecordType> &AllRecordTypes();
const RecordType *FindRecordType(std::string_view name);

/* The layout of one record of a file: the one whose firstByte matches, else the file's first
 * layout (a provider record of an unknown kind reads as a provider). nullptr for a file with none. */
const RecordType *RecordTypeForRecord(int16_t fileNumber, const void *record, size_t length);

/* Field values by table entry; element picks a value of a range or list. Integers take the kinds
 * Int8 to Money and Bits of at most 8 bytes; texts Text and RawText. Reading a wrong kind or
 * element gives 0 or "". Writing answers false, and changes nothing, for a wrong kind or element
 * or an integer outside the field's range; a text longer than the field is stored cut and answers
 * false. */
int64_t ReadIntegerField(const FieldInfo &field, const void *record, int32_t element = 0);
bool WriteIntegerField(const FieldInfo &field, void *record, int64_t value, int32_t element = 0);
std::string ReadTextField(const FieldInfo &field, const void *record, int32_t element = 0);
bool WriteTextField(const FieldInfo &field, void *record, std::string_view text, int32_t element = 0);

/* The reference page docs/records.md. */
std::string RecordsReferenceMarkdown();

#endif /* DB_RECORDS_CATALOG_H */
