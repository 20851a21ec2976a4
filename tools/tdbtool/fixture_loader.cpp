/*
 * Turns the text of a JSON fixture into finished record images, then adds those images to the
 * database. ReadFixture walks the JSON type by type and BuildRecord encodes each record's fields
 * over a blank image, all before LoadFixture starts a session. WriteFixtureRecords then works
 * through a Writer, which holds the open files, the count and the caller's error text. Records of
 * ordinary files are added as they come; those of numbering files wait until the rest are in and
 * are placed one type at a time. The first refusal ends the work.
 */
#include "fixture_loader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "db/records.h"
#include "fixture_values.h"
#include "letters/letter_definition_record.h"

namespace fixture {
namespace {

constexpr int32_t kIdentifierOffset = 2;  // the database writes a numbered record's identifier here
constexpr char kNoteText[] = "text";

bool IsNote(const RecordType &type) { return type.fileNumber == kNoteFile; }

bool IsProviderId(const RecordType &type, const FieldInfo &field) {
    return type.fileNumber == kProviderFile && field.name == "providerId";
}

// Assembles the value lowest byte first whatever the host's byte order, matching how EncodeField
// stores integers: E9 03 00 00 gives 1001.
int32_t GetInt32(const uint8_t *at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
    return int32_t(v);
}

std::string Place(const JsonValue &value) { return JsonPlace(value) + ": "; }

/* The identifier a record of a numbering file names: 0 (the database's next one) or one the
 * counter can be moved to. */
bool TakeGivenIdentifier(const JsonValue &value, FixtureRecord &out,
                         const std::string &where, std::string &error) {
    // The identifier is read back from the encoded image, so EncodeField must already have run for
    // this field; a null in the fixture has become 0 by now and counts as no identifier.
    const int32_t id = GetInt32(out.bytes.data() + kIdentifierOffset);
    if (id < 0 || id > kMaxGivenIdentifier) {
        error = where + "an identifier the database gives is 0 (the database's next one) or 1 to " +
                std::to_string(kMaxGivenIdentifier) + ", not " + value.text;
        return false;
    }
    out.givenId = id;
    return true;
}

bool SetNoteText(const JsonValue &value, FixtureRecord &out, const std::string &where, std::string &error) {
    std::string bytes, problem;
    if (!value.isString()) {
        error = where + std::string("expected a string, found ") + JsonKindName(value.kind);
        return false;
    }
    if (!Utf8ToRecordText(value.text, bytes, problem)) {
        error = where + problem;
        return false;
    }
    // The text and its terminator after the fixed part's first 10 bytes; never shorter than the
    // fixed part.
    const size_t length = std::max(out.bytes.size(), size_t(kNoteTextOffset) + bytes.size() + 1);
    out.bytes.resize(length, 0);
    // Clearing from the text offset to the end before the copy leaves a zero byte after the text
    // and no remains of fixed-part fields that lie in that stretch.
    std::memset(out.bytes.data() + kNoteTextOffset, 0, length - size_t(kNoteTextOffset));
    std::memcpy(out.bytes.data() + kNoteTextOffset, bytes.data(), bytes.size());
    return true;
}

/* The first byte of a layout that shares its file must stay the one that marks the layout. */
bool KeepsTypeMark(const RecordType &type, const FieldInfo &field, const FixtureRecord &out,
                   const std::string &where, std::string &error) {
    // A negative firstByte means the type has no mark. The comparison looks at the encoded byte,
    // so a fixture may name the field as long as it gives the same value.
    if (type.firstByte < 0 || field.offset != 0 || out.bytes[0] == uint8_t(type.firstByte)) return true;
    error = where + "every " + std::string(type.name) + " record has " + std::to_string(type.firstByte) +
            " here (another value makes it a record of another type); leave the field out";
    return false;
}

// Fills the zero bytes that EncodeField left behind a short identifier: "AB" in a field of 4
// becomes 41 42 20 20. A field whose first byte is 0 counts as not given and stays all zero.
void PadProviderId(const FieldInfo &field, FixtureRecord &out) {
    uint8_t *at = out.bytes.data() + field.offset;
    if (at[0] == 0) return;
    for (int32_t i = 0; i < field.width; ++i)
        if (at[i] == 0) at[i] = ' ';
}

}  // namespace

std::string RecordName(const RecordType &type, int32_t index) {
    return std::string(type.name) + "[" + std::to_string(index) + "]";
}

bool IdentifierFromDatabase(const RecordType &type) {
    return type.fileNumber == kLetterDefinitionFile || type.fileNumber == kJournalFile;
}

std::vector<uint8_t> BlankRecord(const RecordType &type) {
    std::vector<uint8_t> bytes(size_t(type.length), 0);
    if (type.firstByte >= 0) bytes[0] = uint8_t(type.firstByte);
    if (type.fileNumber == kPaymentAgreementFile) bytes[0] = 1;  // keyKind: the key is {1, account}
    return bytes;
}

bool BuildRecord(const RecordType &type, const JsonValue &object, int32_t index, FixtureRecord &out,
                 std::string &error) {
    out = FixtureRecord();
    // The address is kept, not a copy, so the RecordType must outlive the record;
    // WriteFixtureRecords also groups records by this pointer.
    out.type = &type;
    out.index = index;
    out.line = object.line;
    out.column = object.column;
    const std::string name = RecordName(type, index);
    if (!object.isObject()) {
        error = Place(object) + name + ": a record is written as an object of fields, not " + JsonKindName(object.kind);
        return false;
    }
    out.bytes = BlankRecord(type);
    // The note's text is set aside until the other fields are encoded, because SetNoteText resizes
    // the image and clears everything from the text offset on. Waiting also lets the clash with
    // textStart be found whichever of the two comes first.
    const JsonValue *noteText = nullptr;
    bool textStartNamed = false;
    for (const JsonMember &member : object.members) {
        const std::string where = Place(member.value) + name + "." + member.key + ": ";
        if (IsNote(type) && member.key == kNoteText) {
            noteText = &member.value;
            continue;
        }
        const FieldInfo *field = type.findField(member.key);
        if (field == nullptr) {
            error = where + "unknown field of " + type.name + " (the fields are listed in docs/records.md)";
            return false;
        }
        std::string problem;
        // EncodeField sets this to the index of the list element it refused, or leaves -1 when the
        // field as a whole is at fault; the message then reads name[2] or just name.
        int32_t element = -1;
        if (!EncodeField(*field, member.value, out.bytes.data(), problem, element)) {
            error = Place(member.value) + name + "." + member.key +
                    (element >= 0 ? "[" + std::to_string(element) + "]" : std::string()) + ": " + problem;
            return false;
        }
        // This and the steps below inspect or adjust bytes that EncodeField has just written, so
        // they have to follow it.
        if (!KeepsTypeMark(type, *field, out, where, error)) return false;
        if (IsProviderId(type, *field)) PadProviderId(*field, out);
        if (IsNote(type) && field->offset == kNoteTextOffset) textStartNamed = true;
        if (IdentifierFromDatabase(type) && field->offset == kIdentifierOffset &&
            !TakeGivenIdentifier(member.value, out, where, error))
            return false;
    }
    if (noteText != nullptr) {
        const std::string where = Place(*noteText) + name + "." + kNoteText + ": ";
        if (textStartNamed) {
            error = where + "name either text or textStart, not both";
            return false;
        }
        if (!SetNoteText(*noteText, out, where, error)) return false;
    }
    return true;
}

// On failure records still holds what was built so far, including the refused record, so a caller
// should use it only after true.
bool ReadFixture(std::string_view jsonText, std::vector<FixtureRecord> &records, std::string &error) {
    records.clear();
    JsonReader reader(jsonText);
    const auto readerFailed = [&](const std::string &context) {
        error = reader.error() + context;
        return false;
    };
    if (!reader.beginObject()) return readerFailed(" (a fixture is one object of record types)");
    std::string key;
    JsonValue keyPlace;
    // The loop ends both at the closing brace and on a syntax error, which is why failed() is
    // asked after it, and likewise after the inner loop.
    while (reader.nextMember(key, &keyPlace)) {
        const RecordType *type = FindRecordType(key);
        if (type == nullptr) {
            error = Place(keyPlace) + "unknown record type \"" + key + "\" (the types are listed in docs/records.md)";
            return false;
        }
        if (!reader.beginArray()) return readerFailed(" (the records of " + key + " are written as an array)");
        int32_t index = 0;
        while (reader.nextItem()) {
            JsonValue object;
            if (!reader.readValue(object)) return readerFailed("");
            // The record is built in place in the vector; the reference from back() is good until
            // the next emplace_back, which comes after BuildRecord has returned.
            records.emplace_back();
            if (!BuildRecord(*type, object, index++, records.back(), error)) return false;
        }
        if (reader.failed()) return readerFailed("");
    }
    // Anything left in the text after the one object refuses the whole fixture.
    if (reader.failed() || !reader.atEnd()) return readerFailed("");
    return true;
}

namespace {

/* The files a load writes to, each opened once and closed at the end. */
class OpenFiles {
public:
    explicit OpenFiles(TDB_HANDLE session) : session_(session) {}
    ~OpenFiles() {
        for (auto &entry : handles_) TDB_CloseFile(entry.second);
    }
    OpenFiles(const OpenFiles &) = delete;
    OpenFiles &operator=(const OpenFiles &) = delete;

    // Handles are kept by file number, so record types that share a file share one handle and with
    // it the current record that rewrite and removeCurrent act on. A failed open is not
    // remembered: it returns 0 and the next call tries again.
    TDB_HANDLE get(int16_t fileNumber) {
        auto found = handles_.find(fileNumber);
        if (found != handles_.end()) return found->second;
        const TDB_HANDLE handle = TDB_OpenFile(session_, fileNumber);
        if (handle != 0) handles_[fileNumber] = handle;
        return handle;
    }

private:
    TDB_HANDLE session_;
    std::map<int16_t, TDB_HANDLE> handles_;
};

// Carries one session through a series of adds and turns each database refusal into a message in
// the caller's string, which must outlive the Writer. Destroying it closes the files, so in
// LoadFixture they are closed before the batch is stopped.
class Writer {
public:
    Writer(TDB_HANDLE session, std::string &error) : session_(session), files_(session), error_(error) {}

    /* Adds the record; id is the identifier the database gave (numbered files). */
    bool add(const RecordType &type, std::vector<uint8_t> bytes, const std::string &name, int32_t *id = nullptr) {
        const TDB_HANDLE file = open(type, name);
        if (file == 0) return false;
        if (!TDB_AddRecEx(file, bytes.data(), int32_t(bytes.size()))) return refused(name, "added");
        ++written_;
        if (id) *id = GetInt32(bytes.data() + kIdentifierOffset);
        return true;
    }
    /* Rewrites the record just added. */
    bool rewrite(const RecordType &type, const std::vector<uint8_t> &bytes, const std::string &name) {
        if (!TDB_WriteRecEx(open(type, name), bytes.data(), int32_t(bytes.size()))) return refused(name, "written");
        return true;
    }
    // Takes the record off the count again, so blanks used as fillers do not show in written().
    // WriteNumbered relies on the identifier staying used up after the delete.
    bool removeCurrent(const RecordType &type, const std::string &name) {
        if (!TDB_DeleteCurRec(open(type, name))) return refused(name, "placed");
        --written_;
        return true;
    }
    int32_t written() const { return written_; }

private:
    TDB_HANDLE open(const RecordType &type, const std::string &name) {
        const TDB_HANDLE file = files_.get(type.fileNumber);
        if (file == 0) refused(name, "opened (file " + std::to_string(type.fileNumber) + ")");
        return file;
    }
    bool refused(const std::string &name, const std::string &what) {
        // The code is fetched before anything else is asked of the session, so that it belongs to
        // the call that failed.
        const int16_t code = TDB_GetLastErrorNum(session_);
        error_ = name + ": the record could not be " + what + ": " + TDB_ErrorText(code) + " (database error " +
                 std::to_string(code) + ")";
        return false;
    }

    TDB_HANDLE session_;
    OpenFiles files_;
    std::string &error_;
    int32_t written_ = 0;
};

std::string NameWithPlace(const FixtureRecord &record) {
    return "line " + std::to_string(record.line) + ", column " + std::to_string(record.column) + ": " +
           RecordName(*record.type, record.index);
}

/* The records of one numbering file: each record that names an identifier is added when the
 * database's counter stands just before it. Records that name none fill the identifiers passed
 * over on the way; where none is left, a blank record takes the identifier and is deleted again. */
bool WriteNumbered(Writer &writer, const RecordType &type, const std::vector<const FixtureRecord *> &records) {
    std::vector<const FixtureRecord *> given;
    std::deque<const FixtureRecord *> others;
    for (const FixtureRecord *record : records) (record->givenId > 0 ? given.push_back(record) : others.push_back(record));
    // Ascending order is needed because the counter moves upward only. Records with equal
    // identifiers keep fixture order, so the later one is refused.
    std::stable_sort(given.begin(), given.end(),
                     [](const FixtureRecord *a, const FixtureRecord *b) { return a->givenId < b->givenId; });

    bool known = false;  // whether last is the counter's value
    int32_t last = 0;
    // Uses up exactly one identifier and records it in last, with the next waiting record if there
    // is one, otherwise with a blank that is deleted at once.
    const auto passOver = [&]() {
        if (!others.empty()) {
            const FixtureRecord *next = others.front();
            others.pop_front();
            return writer.add(type, next->bytes, NameWithPlace(*next), &last);
        }
        return writer.add(type, BlankRecord(type), std::string(type.name), &last) &&
               writer.removeCurrent(type, std::string(type.name));
    };
    for (const FixtureRecord *record : given) {
        const std::string name = NameWithPlace(*record);
        // With the counter at 0, one record naming 3 and one naming none: the unnamed one takes 1,
        // a blank takes 2 and is deleted, then 2 + 1 is no longer below 3 and the record gets 3.
        while (true) {
            // The first add of the file learns where the counter stands: a record that names no
            // identifier can take whatever it is.
            if ((!known && !others.empty()) || (known && last + 1 < record->givenId)) {
                if (!passOver()) return false;
                known = true;
                continue;
            }
            if (!writer.add(type, record->bytes, name, &last)) return false;
            known = true;
            // last remains the number the database gave, even after a rewrite, so the next record
            // is measured against the true counter. If 5 is named twice, the second add gets 6 and
            // its rewrite to 5 meets the unique key.
            if (last == record->givenId) break;
            if (last > record->givenId) {
                // The counter is already past it (a database that had records): keep the named
                // identifier; the file's unique key refuses one that is taken.
                if (!writer.rewrite(type, record->bytes, name)) return false;
                break;
            }
            // Reached when this add was the one that showed where the counter stands and it is
            // still too low; the record is taken out and tried again after the gap has been
            // filled.
            if (!writer.removeCurrent(type, name)) return false;
        }
    }
    // Whatever was not needed as filler follows in fixture order; when no record names an
    // identifier, this loop does all the adding.
    for (const FixtureRecord *record : others)
        if (!writer.add(type, record->bytes, NameWithPlace(*record))) return false;
    return true;
}

/* Ends the session when it goes out of scope; a batch not stopped by then is rolled back. */
class SessionGuard {
public:
    SessionGuard() : session_(TDB_StartSession(1)) {}
    ~SessionGuard() {
        if (session_) TDB_EndSession(session_);
    }
    SessionGuard(const SessionGuard &) = delete;
    SessionGuard &operator=(const SessionGuard &) = delete;
    TDB_HANDLE get() const { return session_; }

private:
    TDB_HANDLE session_;
};

}  // namespace

bool WriteFixtureRecords(TDB_HANDLE session, const std::vector<FixtureRecord> &records, std::string &error,
                         int32_t *written) {
    Writer writer(session, error);
    std::map<const RecordType *, std::vector<const FixtureRecord *>> numbered;
    std::vector<const RecordType *> numberedOrder;
    bool ok = true;
    for (const FixtureRecord &record : records) {
        if (!IdentifierFromDatabase(*record.type)) {
            ok = writer.add(*record.type, record.bytes, NameWithPlace(record));
            if (!ok) break;
            continue;
        }
        auto &list = numbered[record.type];
        // The map is ordered by pointer value, which says nothing about the fixture; this list
        // keeps the types in the order they first appear.
        if (list.empty()) numberedOrder.push_back(record.type);
        list.push_back(&record);
    }
    for (size_t i = 0; ok && i < numberedOrder.size(); ++i)
        ok = WriteNumbered(writer, *numberedOrder[i], numbered[numberedOrder[i]]);
    // Set on failure too, as the number of records added up to that point; LoadFixture passes it
    // on only after the batch is written.
    if (written) *written = writer.written();
    return ok;
}

bool LoadFixture(std::string_view jsonText, std::string &error, int32_t *written) {
    if (written) *written = 0;
    std::vector<FixtureRecord> records;
    if (!ReadFixture(jsonText, records, error)) return false;
    // Started after the fixture has been read in full, so a mistake in the JSON is reported
    // without touching the database. Each return below runs the guard's destructor.
    SessionGuard session;
    if (session.get() == 0) {
        error = std::string("no database session: ") + TDB_ErrorText(TDB_GetLastErrorNum(0));
        return false;
    }
    TDB_StartLocking(session.get());
    int32_t count = 0;
    if (!WriteFixtureRecords(session.get(), records, error, &count)) return false;  // the guard rolls back
    if (!TDB_StopLocking(session.get())) {
        const int16_t code = TDB_GetLastErrorNum(session.get());
        error = std::string("the batch could not be written: ") + TDB_ErrorText(code) + " (database error " +
                std::to_string(code) + ")";
        return false;
    }
    if (written) *written = count;
    return true;
}

}  // namespace fixture
