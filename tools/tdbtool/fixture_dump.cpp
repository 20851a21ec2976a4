/*
 * Turns stored records into JSON and tests each result by loading it back. DumpFixture hands the
 * record types one by one to DumpRecords, which walks a file through one index, keeps the records
 * of the wanted layout and passes their JSON to a callback. Output is delivered while reading goes
 * on, so a failure leaves the text already handed over cut short. The counts add up in the
 * caller's DumpCounts from one call to the next.
 */
#include "fixture_dump.h"

#include <cstring>

#include "db/records.h"
#include "fixture_json.h"
#include "fixture_loader.h"
#include "fixture_values.h"

namespace fixture {
namespace {

// Upper end of the search in FirstIndexOf: a file whose indexes all had higher numbers would be
// reported as having no index.
constexpr int16_t kHighestIndexNumber = 999;

bool IsNote(const RecordType &type) { return type.fileNumber == kNoteFile; }

// The shorter side counts as if filled up with zeros: {1, 2} equals {1, 2, 0, 0} but not {1, 2, 0,
// 5}.
bool SameBytes(const uint8_t *a, size_t aLength, const uint8_t *b, size_t bLength) {
    const size_t common = aLength < bLength ? aLength : bLength;
    if (std::memcmp(a, b, common) != 0) return false;
    for (size_t i = common; i < aLength; ++i)
        if (a[i] != 0) return false;
    for (size_t i = common; i < bLength; ++i)
        if (b[i] != 0) return false;
    return true;
}

/* The lowest-numbered index of a file: its natural ordering (identifiers first where it has them). */
int16_t FirstIndexOf(int16_t fileNumber) {
    for (int16_t index = 1; index <= kHighestIndexNumber; ++index)
        if (TDB_GetIndexFile(index) == fileNumber) return index;
    // No index has the number 0, so DumpRecords can take it as "none found".
    return 0;
}

// The text ends at the first zero byte or at the end of the record. Bytes after that zero are
// dropped here and come to light in RecordRoundTrips.
std::string NoteText(const uint8_t *bytes, size_t length) {
    if (length <= size_t(kNoteTextOffset)) return std::string();
    const char *text = reinterpret_cast<const char *>(bytes) + kNoteTextOffset;
    size_t n = 0;
    while (n < length - size_t(kNoteTextOffset) && text[n] != '\0') ++n;
    return std::string(text, n);
}

/* Closes a file handle on every way out. */
class FileHandle {
public:
    FileHandle(TDB_HANDLE session, int16_t fileNumber) : handle_(TDB_OpenFile(session, fileNumber)) {}
    ~FileHandle() {
        if (handle_) TDB_CloseFile(handle_);
    }
    // A copy would close the same handle a second time.
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    TDB_HANDLE get() const { return handle_; }

private:
    TDB_HANDLE handle_;
};

// Reads the session's last error, so call it right after the failing step, before another library
// call can replace the code.
std::string DatabaseProblem(TDB_HANDLE session, const std::string &what) {
    const int16_t code = TDB_GetLastErrorNum(session);
    return what + ": " + TDB_ErrorText(code) + " (database error " + std::to_string(code) + ")";
}

}  // namespace

std::string RecordToJson(const RecordType &type, const uint8_t *bytes, size_t length) {
    const std::vector<uint8_t> blank = BlankRecord(type);
    std::string out = "{";
    bool first = true;
    const auto member = [&](const std::string &name, const std::string &value) {
        out += first ? "" : ", ";
        out += JsonQuote(name) + ": " + value;
        first = false;
    };
    for (const FieldInfo &field : type.fields) {
        if (IsNote(type) && field.offset == kNoteTextOffset) continue;  // the whole text follows
        // A record shorter than its layout lacks this field; comparing it would read past the end.
        if (size_t(field.offset + field.width) > length) continue;
        // Compared with the blank record, not with 0: a field holding 0 where the blank holds
        // something else is written.
        if (std::memcmp(bytes + field.offset, blank.data() + field.offset, size_t(field.width)) == 0) continue;
        member(field.name, DecodeField(field, bytes));
    }
    if (IsNote(type)) {
        const std::string text = NoteText(bytes, length);
        if (!text.empty()) member("text", JsonQuote(RecordTextToUtf8(text)));
    }
    return out + "}";
}

// JSON that fails to parse or build counts as not round-tripping; the reason is dropped.
bool RecordRoundTrips(const RecordType &type, const std::string &json, const uint8_t *bytes, size_t length) {
    JsonValue object;
    std::string error;
    FixtureRecord rebuilt;
    if (!ParseJson(json, object, error) || !BuildRecord(type, object, 0, rebuilt, error)) return false;
    return SameBytes(rebuilt.bytes.data(), rebuilt.bytes.size(), bytes, length);
}

bool DumpRecords(TDB_HANDLE session, const RecordType &type, const DumpLine &line, DumpCounts &counts,
                 std::string &error) {
    const int16_t index = FirstIndexOf(type.fileNumber);
    if (index == 0) {
        error = std::string("file ") + std::to_string(type.fileNumber) + " of " + type.name + " has no index";
        return false;
    }
    FileHandle file(session, type.fileNumber);
    if (file.get() == 0) {
        error = DatabaseProblem(session, "file " + std::to_string(type.fileNumber) + " could not be opened");
        return false;
    }
    std::vector<uint8_t> record(size_t(TDB_GetRecLength(type.fileNumber)));
    bool more = TDB_FirstRecEx(file.get(), index, record.data(), int32_t(record.size())) != 0;
    while (more) {
        size_t length = record.size();
        std::vector<uint8_t> whole;
        if (IsNote(type)) {
            whole.resize(size_t(TDB_GetVarRecLength(file.get())));
            // A note shorter than the fixed record length is treated as a failed read.
            if (whole.size() < record.size() ||
                !TDB_ReadEntireVarRecEx(file.get(), whole.data(), int32_t(whole.size()))) {
                error = DatabaseProblem(session, std::string("a ") + type.name + " record could not be read whole");
                return false;
            }
            length = whole.size();
        }
        const uint8_t *bytes = IsNote(type) ? whole.data() : record.data();
        // Compares addresses, so type must be the catalog's own entry; a copy of it would match no
        // record.
        if (RecordTypeForRecord(type.fileNumber, bytes, length) == &type) {
            const std::string json = RecordToJson(type, bytes, length);
            // A record that fails the check is still written, so notCarried is a part of records.
            if (!RecordRoundTrips(type, json, bytes, length)) ++counts.notCarried;
            ++counts.records;
            line(json);
        }
        more = TDB_NextRecEx(file.get(), index, record.data(), int32_t(record.size())) != 0;
    }
    // The loop ends alike at the last record and on a read error; the error code tells them apart.
    // An empty file is a success.
    if (TDB_GetLastErrorNum(session) != TDB_ERR_NOT_FOUND) {
        error = DatabaseProblem(session, std::string("the ") + type.name + " records could not be read");
        return false;
    }
    return true;
}

bool DumpFixture(TDB_HANDLE session, const std::function<void(std::string_view)> &out, DumpCounts &counts,
                 std::string &error) {
    bool anyType = false;
    out("{");
    for (const RecordType &type : AllRecordTypes()) {
        int32_t inType = 0;
        const bool ok = DumpRecords(
            session, type,
            [&](const std::string &json) {
                // The key and bracket wait for the first record, so a type without records leaves
                // no trace in the output.
                if (inType++ == 0) {
                    out(anyType ? ",\n" : "\n");
                    out(JsonQuote(type.name) + ": [\n");
                    anyType = true;
                } else {
                    out(",\n");
                }
                out(json);
            },
            counts, error);
        if (!ok) return false;
        if (inType > 0) out("\n]");
    }
    // With no records at all the output is still a valid empty object.
    out("\n}\n");
    return true;
}

}  // namespace fixture
