/*
 * The exported calls of tlvdb32.h: each takes the library's mutex, checks its handles and
 * arguments, does its work through operations.h, and records the outcome as the session's last
 * status (and the process's, for calls whose session is unknown).
 *
 * Checks, in this order: handle (12 session, 26 file or set), file or index number (22), null
 * pointers (155), key length (150), buffer length (153).
 */
#include "library.h"
#include "operations.h"

#include <tlvdb32.h>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace tdb;

namespace {

using Guard = std::lock_guard<std::mutex>;

/* The last status of the sessions in the first slots of the session table, each packed with its
 * handle's generation into one word that is read without the library's mutex: the access layer
 * asks for the three values after every call it makes, so a walk would otherwise take the mutex
 * four times per record. Generation 0 is never given out, so 0 is an empty entry. */
constexpr size_t kStatusBoardSlots = 64;
// Static storage starts at zero, so each slot begins empty. Stores happen with the library's mutex
// held; loads do without it, which is why the whole status has to fit in one atomic word.
std::atomic<uint64_t> statusBoard[kStatusBoardSlots];

// A handle carries its slot in bits 0 to 15, its generation in bits 16 to 27 and its kind in the
// top four bits. 0x10030005 has kind 1, generation 3 and slot 5.
uint64_t HandleGeneration(TDB_HANDLE handle) { return (handle >> 16) & 0xFFFu; }
size_t HandleSlot(TDB_HANDLE handle) { return handle & 0xFFFFu; }
bool OnStatusBoard(TDB_HANDLE handle) {
    return (handle >> 28) == kSessionKind && HandleSlot(handle) < kStatusBoardSlots;
}

// Needs the session's handle to be set already, since the handle picks the slot and supplies the
// generation. Sessions in slot 64 and above are passed over here, and StatusOf reads theirs under
// the mutex.
void PublishStatus(const Session &session) {
    if (!OnStatusBoard(session.handle())) return;
    const Status &s = session.status;
    // Each value goes through uint16_t first: a negative int16_t widened directly would spread its
    // sign bits over the fields above it. Generation 3, result 12, error 12 and file 0 pack to
    // 0x0003000C000C0000.
    const uint64_t packed = (HandleGeneration(session.handle()) << 48) | (uint64_t(uint16_t(s.result)) << 32) |
                            (uint64_t(uint16_t(s.error)) << 16) | uint64_t(uint16_t(s.file));
    statusBoard[HandleSlot(session.handle())].store(packed, std::memory_order_release);
}

// Must run when a session ends. Its generation would otherwise still match, and the board would go
// on answering for the dead handle.
void WithdrawStatus(TDB_HANDLE handle) {
    if (OnStatusBoard(handle)) statusBoard[HandleSlot(handle)].store(0, std::memory_order_release);
}

/* The published status of a live session; false when the handle is not on the board. */
bool PublishedStatus(TDB_HANDLE handle, Status &status) {
    if (!OnStatusBoard(handle)) return false;
    const uint64_t packed = statusBoard[HandleSlot(handle)].load(std::memory_order_acquire);
    // A slot given out again holds another generation, so an old handle does not read the new
    // session's status; the caller then falls back to the lookup under the mutex.
    if ((packed >> 48) != HandleGeneration(handle)) return false;
    // Each cast keeps the low 16 bits of the shifted word, undoing the packing. Because the word
    // was loaded once, the three values come from the same recorded outcome.
    status = {int16_t(packed >> 32), int16_t(packed >> 16), int16_t(packed)};
    return true;
}

/* Records the outcome; a call answers 1 when it did its work, 0 otherwise. */
int16_t Answer(Session *session, int16_t error, int16_t fileNumber) {
    // Result and error receive the same code. The caller must hold the library's mutex, as both
    // the process's status and the session's are plain memory. With a null session only the
    // process's status changes.
    const Status status{error, error, fileNumber};
    Lib().processStatus = status;
    if (session) {
        session->status = status;
        PublishStatus(*session);
    }
    return error == TDB_OK ? 1 : 0;
}

/* The session a closed file or set handle belonged to, while its slot is not given out again. */
Session *FormerSessionOfFile(TDB_HANDLE handle) {
    // The table still knows the owner's handle after the file is closed. If that session has ended
    // too, the lookup gives null and Answer records the outcome for the process alone.
    return Lib().sessions.Find(Lib().files.FormerOwner(handle));
}
Session *FormerSessionOfSet(TDB_HANDLE handle) {
    return Lib().sessions.Find(Lib().sets.FormerOwner(handle));
}

// Runs work on an open file with the mutex held from the lookup until the status is recorded. work
// returns an error code, which Answer turns into 1 or 0. The mutex is not recursive, so work must
// not make an exported call that takes it.
template <class Work>
int16_t OnFile(TDB_HANDLE handle, Work work) {
    Guard guard(Lib().mutex);
    OpenFile *file = Lib().files.Find(handle);
    if (!file) return Answer(FormerSessionOfFile(handle), TDB_ERR_NOT_OPEN, 0);
    Session *session = file->session;
    const int16_t number = file->def->number;
    return Answer(session, work(*file), number);
}

// The counterpart of OnFile for set handles. The status goes to the session of the set's file and
// names that file's number, so a set has no status of its own.
template <class Work>
int16_t OnSet(TDB_HANDLE handle, Work work) {
    Guard guard(Lib().mutex);
    OpenSet *set = Lib().sets.Find(handle);
    if (!set) return Answer(FormerSessionOfSet(handle), TDB_ERR_NOT_OPEN, 0);
    Session *session = set->file->session;  /* taken first: TDB_EndSet's work frees the set */
    const int16_t number = set->file->def->number;
    return Answer(session, work(*set), number);
}

// For calls that concern no particular file, hence file number 0. An unknown handle leaves no
// session to record the error in, so it goes to the process's status.
template <class Work>
int16_t OnSession(TDB_HANDLE handle, Work work) {
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(handle);
    if (!session) return Answer(nullptr, TDB_ERR_NO_SESSION, 0);
    return Answer(session, work(*session), 0);
}

const IndexDef *IndexOfFile(const OpenFile &file, int16_t number) {
    // Index numbers are looked up across the whole database, so finding one is not enough. It must
    // also belong to this file, or its key layout would be applied to another file's records.
    const IndexDef *index = FindIndex(number);
    return (index && index->file == file.def->number) ? index : nullptr;
}

/* A key argument: keyLength < 0 stands for the index's own key length (the plain calls). */
int16_t CheckKey(const IndexDef &index, const void *key, int32_t *keyLength) {
    if (!key) return TDB_ERR_BAD_ARGUMENT;
    // The resolved length is written back for the caller to pass on to the read. For a 10-byte
    // key, -1 becomes 10 and 4 stays 4 as a shorter key, while 0 and 11 answer TDB_ERR_KEY.
    if (*keyLength < 0) *keyLength = KeyLength(index);
    return (*keyLength == 0 || *keyLength > KeyLength(index)) ? TDB_ERR_KEY : TDB_OK;
}

/* A record buffer for a read: size < 0 trusts it to hold the record (its fixed part for a
 * variable-length file). */
int16_t CheckReadBuffer(const OpenFile &file, const void *record, int32_t size) {
    if (!record) return TDB_ERR_BAD_ARGUMENT;
    // For a file with a record length of 100, a size of 99 is refused, 100 or more is accepted,
    // and a negative size skips the comparison.
    return (size >= 0 && size < file.def->recordLength) ? TDB_ERR_BUFFER : TDB_OK;
}

/* Reads copy the record; from a variable-length file its fixed part only. */
void CopyOut(const OpenFile &file, void *record) {
    // Call this only after a read has succeeded: it takes for granted that file.record holds at
    // least recordLength bytes, and that CheckReadBuffer has accepted the destination.
    std::memcpy(record, file.record.data(), size_t(file.def->recordLength));
}

/* The bounded twins take no negative lengths: those stand for "trusted" inside the library. */
int32_t Bounded(int32_t length) { return length < 0 ? 0 : length; }

// Shared frame of the reads that need an index but no key; read does the positioning and fills
// file.record. The index and the buffer are checked before read runs, so a refused call moves
// nothing, and the caller's buffer is written only on success.
template <class Read>
int16_t ReadOnIndex(TDB_HANDLE handle, int16_t index, void *record, int32_t size, Read read) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        const IndexDef *def = IndexOfFile(file, index);
        if (!def) return TDB_ERR_BAD_FILE;
        if (int16_t error = CheckReadBuffer(file, record, size)) return error;
        if (int16_t error = read(file, *def)) return error;
        CopyOut(file, record);
        return TDB_OK;
    });
}

int16_t ReadKeyed(TDB_HANDLE handle, int16_t index, const void *key, int32_t keyLength,
                  void *record, int32_t size, KeyMatch match) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        const IndexDef *def = IndexOfFile(file, index);
        if (!def) return TDB_ERR_BAD_FILE;
        // Has to come before ReadByKey, because it replaces a negative keyLength with the index's
        // full length in the captured parameter that ReadByKey is then given.
        if (int16_t error = CheckKey(*def, key, &keyLength)) return error;
        if (int16_t error = CheckReadBuffer(file, record, size)) return error;
        if (int16_t error = ReadByKey(file, *def, static_cast<const uint8_t *>(key), keyLength, match))
            return error;
        CopyOut(file, record);
        return TDB_OK;
    });
}

/* number: for TDB_SETCURI the file's number or one of its indexes; kAnyNumber for TDB_ReadRec. */
constexpr int32_t kAnyNumber = 0x10000; /* outside the int16_t numbers */

int16_t ReadPosition(TDB_HANDLE handle, int32_t number, int32_t position, void *record,
                     int32_t size) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        // kAnyNumber is tested first, so the narrowing cast only sees values that came in as
        // int16_t. Cast to 16 bits, 0x10000 would turn into 0 and be looked up as an index.
        if (number != kAnyNumber && number != file.def->number && !IndexOfFile(file, int16_t(number)))
            return TDB_ERR_BAD_FILE;
        if (int16_t error = CheckReadBuffer(file, record, size)) return error;
        // Positions start at 1, so 0, which TDB_GetFilePos returns on failure, is refused here
        // rather than looked up.
        if (position <= 0) return TDB_ERR_BAD_ARGUMENT;
        if (int16_t error = ReadAtPosition(file, position)) return error;
        CopyOut(file, record);
        return TDB_OK;
    });
}

int16_t SetStep(TDB_HANDLE handle, void *record, int32_t size, Direction direction) {
    return OnSet(handle, [&](OpenSet &set) -> int16_t {
        // A set has no record buffer of its own. The step leaves the record in the file the set
        // was started on, so the size is checked against that file and the copy is taken from it.
        if (int16_t error = CheckReadBuffer(*set.file, record, size)) return error;
        if (int16_t error = ReadSetStep(set, direction)) return error;
        CopyOut(*set.file, record);
        return TDB_OK;
    });
}

TDB_HANDLE StartSet(TDB_HANDLE handle, int16_t index, int16_t fromLast, const void *key,
                    int32_t keyLength, void *record, int32_t size, int16_t keyBytes) {
    TDB_HANDLE result = 0;
    // The 1 or 0 from OnFile is dropped: the caller gets a handle, and result stays 0 on each
    // error path. The reason is still recorded as the session's last status.
    OnFile(handle, [&](OpenFile &file) -> int16_t {
        const IndexDef *def = IndexOfFile(file, index);
        if (!def) return TDB_ERR_BAD_FILE;
        if (int16_t error = CheckKey(*def, key, &keyLength)) return error;
        // keyLength says how many key bytes the caller supplied, while keyBytes is a separate
        // count handed on to ReadSetStart. With a 10-byte key, a keyBytes of 0 or 11 is refused
        // before anything is allocated.
        if (keyBytes <= 0 || keyBytes > KeyLength(*def) || !PrefixKeepsMeaning(*def, keyBytes))
            return TDB_ERR_KEY;
        if (int16_t error = CheckReadBuffer(file, record, size)) return error;
        std::unique_ptr<OpenSet> set(new OpenSet);
        set->file = &file;
        set->index = def;
        // The first record is read before the set gets a handle. If that read fails, the
        // unique_ptr frees the set and neither the table nor the file ever knew of it.
        if (int16_t error = ReadSetStart(*set, static_cast<const uint8_t *>(key), keyLength,
                                         keyBytes, fromLast != 0))
            return error;
        OpenSet *raw = set.get();
        /* A full table destroys the set: raw is only touched once the table holds it. */
        const TDB_HANDLE handle = Lib().sets.Add(std::move(set), file.session->handle());
        if (!handle) return TDB_ERR_NO_MEMORY;
        raw->handle = handle;
        // The set points at its file without owning it. This list is how CloseFileHandle finds the
        // sets it must remove before the file goes away.
        file.sets.push_back(raw->handle);
        CopyOut(file, record);
        result = raw->handle;
        return TDB_OK;
    });
    return result;
}

/* The length a write stores: the file's record length, or for a variable-length file the length
 * the caller gave (size < 0: the fixed part, for the plain calls). */
int16_t WriteLength(const OpenFile &file, const void *record, int32_t size, int32_t *length) {
    if (!record) return TDB_ERR_BAD_ARGUMENT;
    const FileDef &def = *file.def;
    // Take a fixed part of 100 bytes. A size of -1 stores 100 and 80 answers TDB_ERR_BUFFER; 120
    // stores 120 bytes in a variable-length file but only the first 100 in a fixed one.
    if (size < 0) size = def.recordLength;
    if (size < def.recordLength) return TDB_ERR_BUFFER;
    if (def.variable && size > kMaxVariableRecord) return TDB_ERR_BAD_ARGUMENT;
    *length = def.variable ? size : def.recordLength;
    return TDB_OK;
}

/* A write that fails inside a batch takes the whole batch back (Session::FailBatch). */
int16_t Written(OpenFile &file, int16_t error) {
    // Passes the error through unchanged, so it can wrap the return value of any write. Outside
    // the error case it does nothing.
    if (error) file.session->FailBatch(error);
    return error;
}

int16_t Add(TDB_HANDLE handle, void *record, int32_t size) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        int32_t length = 0;
        // A refused argument goes through Written as well, so a bad buffer inside a batch fails
        // the batch just as a failed insert does. A closed file handle does not get this far,
        // because OnFile answers it without running the work.
        if (int16_t error = WriteLength(file, record, size, &length)) return Written(file, error);
        return Written(file, AddRecord(file, static_cast<uint8_t *>(record), length));
    });
}

int16_t Rewrite(TDB_HANDLE handle, const void *record, int32_t size) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        int32_t length = 0;
        if (int16_t error = WriteLength(file, record, size, &length)) return Written(file, error);
        return Written(file, RewriteRecord(file, static_cast<const uint8_t *>(record), length));
    });
}

// Hands out the record that an earlier call left in the file, without reading the database again.
// There must therefore be a current record, and it must be usable.
int16_t ReadWhole(TDB_HANDLE handle, void *record, int32_t size) {
    return OnFile(handle, [&](OpenFile &file) -> int16_t {
        if (!record) return TDB_ERR_BAD_ARGUMENT;
        if (!file.current) return TDB_ERR_NO_CURRENT;
        if (!file.usable) return TDB_ERR_DAMAGED;
        // Compared with the record's actual length, not the fixed part: a 300-byte record in a
        // file with a fixed part of 100 needs a size of at least 300. A negative size skips the
        // check.
        if (size >= 0 && size_t(size) < file.record.size()) return TDB_ERR_BUFFER;
        std::memcpy(record, file.record.data(), file.record.size());
        return TDB_OK;
    });
}

/* Handles are mostly given back in the reverse order of their opening: search from the end. */
void EraseHandle(std::vector<TDB_HANDLE> &handles, TDB_HANDLE handle) {
    const auto found = std::find(handles.rbegin(), handles.rend(), handle);
    // The base of a reverse iterator points one element past the one it denotes, hence the step
    // with next. In {5, 7, 9}, finding 9 gives rbegin, whose base is the end; the base of the next
    // one points at 9.
    if (found != handles.rend()) handles.erase(std::next(found).base());
}

void EndSetOf(OpenFile &file, TDB_HANDLE set) {
    // Destroys the set, so the caller must not use its OpenSet afterwards. The handle is passed
    // separately and remains valid for the erase that follows.
    Lib().sets.Remove(set);
    EraseHandle(file.sets, set);
}

// Order matters here. The sets go first because they point at the file, and the file's own entry
// goes last because removing it destroys the object whose number, handle and exclusive flag the
// earlier steps read. The session reference is taken at the start, so it can still be used after
// that.
void CloseFileHandle(OpenFile &file) {
    Session &session = *file.session;
    for (TDB_HANDLE set : file.sets) Lib().sets.Remove(set);
    session.UnclaimFile(file.def->number, file.exclusive);
    EraseHandle(session.files, file.handle);
    Lib().files.Remove(file.handle);
    // Once the session's last file is closed, its read is ended too. While other files remain open
    // it is left alone.
    if (session.files.empty()) session.EndRead();
}

// Does its own lookup instead of using OnSession, because it returns a handle and its status has
// to name the requested file number even when the open fails.
TDB_HANDLE Open(TDB_HANDLE sessionHandle, int16_t fileNumber, bool exclusive) {
    TDB_HANDLE result = 0;
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(sessionHandle);
    if (!session) {
        Answer(nullptr, TDB_ERR_NO_SESSION, fileNumber);
        return 0;
    }
    const FileDef *def = FindFile(fileNumber);
    if (!def) {
        Answer(session, TDB_ERR_BAD_FILE, fileNumber);
        return 0;
    }
    std::unique_ptr<OpenFile> file(new OpenFile);
    file->session = session;
    file->def = def;
    NewCursor(file->cursor);
    OpenFile *raw = file.get();
    /* A full table destroys the file: raw is only touched once the table holds it. */
    const TDB_HANDLE handle = Lib().files.Add(std::move(file), session->handle());
    if (!handle) {
        Answer(session, TDB_ERR_NO_MEMORY, fileNumber);
        return 0;
    }
    // Both places need the handle: CloseFileHandle removes the file by the handle stored in it,
    // and TDB_EndSession walks the session's list to close what is still open.
    raw->handle = handle;
    session->files.push_back(raw->handle);
    /* An exclusive open while another session has the file open still gives a usable handle,
     * opened shared, and answers 46. */
    raw->exclusive = session->ClaimFile(fileNumber, exclusive) && exclusive;
    result = raw->handle;
    // A nonzero handle may thus come with TDB_ERR_BUSY_OPEN as the last error. Callers tell
    // failure by handle 0, and learn from the status whether they really have the file
    // exclusively. A shared open that gets this far answers TDB_OK.
    Answer(session, (exclusive && !raw->exclusive) ? TDB_ERR_BUSY_OPEN : TDB_OK, fileNumber);
    return result;
}

}  // namespace

/* ---- Database and sessions ---- */

int16_t TDB_InitDataBase(const char *location) {
    Guard guard(Lib().mutex);
    // InitDatabase's own value is passed on as it is, not turned into 1 or 0, and no last status
    // is recorded.
    return InitDatabase(location);
}

int16_t TDB_LocationIsServer(const char *location) {
    // Judges only the text of the location it is given, so it needs neither the mutex nor an
    // initialised database. A null location answers 0.
    return (location && EngineOfLocation(location) == EngineKind::Postgresql) ? 1 : 0;
}

int16_t TDB_CreateDataBase(const char *location) {
    Guard guard(Lib().mutex);
    // CreateDatabase reports success as 1, whereas CopyDatabase below reports it as TDB_OK; the
    // two comparisons are not interchangeable.
    return CreateDatabase(location) == 1 ? 1 : 0;
}

int16_t TDB_CopyDataBase(const char *from, const char *to, TDB_COPY_PROGRESS progress, void *context) {
    Guard guard(Lib().mutex);
    // The mutex stays held for the whole copy. Other threads' calls that need it wait, and a
    // progress callback must not make such a call itself.
    return CopyDatabase(from, to, progress, context) == TDB_OK ? 1 : 0;
}

const char *TDB_InitFailureText(void) {
    Guard guard(Lib().mutex);
    // The pointer leads into the library's own string, so a caller should copy the text before a
    // later call can change it.
    return Lib().failureText.c_str();
}

TDB_HANDLE TDB_StartSession(int16_t mode) {
    Guard guard(Lib().mutex);
    Library &lib = Lib();
    if (lib.address.kind == EngineKind::None) {
        Answer(nullptr, TDB_ERR_NO_DATABASE, 0);
        return 0;
    }
    std::unique_ptr<Session> session(new Session(mode));
    Session *raw = session.get();
    // Sessions are the top of the ownership chain, hence owner 0; files and sets are added with
    // their session's handle instead.
    const TDB_HANDLE handle = lib.sessions.Add(std::move(session), 0);
    if (!handle) {
        Answer(nullptr, TDB_ERR_NO_MEMORY, 0);
        return 0;
    }
    // Must precede the Answer at the end, which publishes the status under the handle stored in
    // the session.
    raw->SetHandle(handle);
    // If another session already hosts a batch for this thread, the new one joins it instead of
    // opening the database itself. The first match wins. The new session is skipped in the search
    // because it is already in the table.
    Session *batchHost = nullptr;
    lib.sessions.ForEach([&](Session &other) {
        if (!batchHost && &other != raw && other.HostsBatchOfThisThread()) batchHost = &other;
    });
    if (batchHost) {
        raw->JoinBatchOf(*batchHost, lib.address);
    } else if (int16_t error = raw->Open(lib.address)) {
        // Removing the entry destroys the session, so raw is dead from here on and the error is
        // recorded for the process only. Nothing was published for the handle yet, so there is
        // nothing to withdraw.
        lib.sessions.Remove(handle);
        Answer(nullptr, error, 0);
        return 0;
    }
    Answer(raw, TDB_OK, 0);
    return handle;
}

int16_t TDB_EndSession(TDB_HANDLE handle) {
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(handle);
    if (!session) return Answer(nullptr, TDB_ERR_NO_SESSION, 0);
    // Files go before the session because each holds a plain pointer to it. CloseFileHandle erases
    // the handle from this very list, and a handle the table no longer knows is popped, so each
    // round shortens the list.
    while (!session->files.empty()) {
        OpenFile *file = Lib().files.Find(session->files.back());
        if (file) CloseFileHandle(*file);
        else session->files.pop_back();
    }
    WithdrawStatus(handle);
    Lib().sessions.Remove(handle);  /* rolls back an unfinished batch, releases its locks */
    return Answer(nullptr, TDB_OK, 0);
}

int16_t TDB_GetAccessMode(TDB_HANDLE handle) {
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(handle);
    if (!session) {
        Answer(nullptr, TDB_ERR_NO_SESSION, 0);
        return 0;
    }
    // A successful query records nothing, so the status of the call before it can still be asked
    // for.
    return session->accessMode();
}

/* ---- Files ---- */

TDB_HANDLE TDB_OpenFile(TDB_HANDLE session, int16_t fileNumber) { return Open(session, fileNumber, false); }

TDB_HANDLE TDB_OpenFileExclusive(TDB_HANDLE session, int16_t fileNumber) {
    return Open(session, fileNumber, true);
}

int16_t TDB_CloseFile(TDB_HANDLE handle) {
    Guard guard(Lib().mutex);
    OpenFile *file = Lib().files.Find(handle);
    if (!file) return Answer(FormerSessionOfFile(handle), TDB_ERR_NOT_OPEN, 0);
    // Session and number are copied first because CloseFileHandle destroys the file. Closing the
    // same handle again then answers TDB_ERR_NOT_OPEN, recorded in the former session if that
    // still lives.
    Session *session = file->session;
    const int16_t number = file->def->number;
    CloseFileHandle(*file);
    return Answer(session, TDB_OK, number);
}

/* ---- Keyed reads and walks ---- */

int16_t TDB_FindRecEx(TDB_HANDLE file, int16_t index, const void *key, int32_t keyLength,
                      void *record, int32_t recordSize) {
    // Without Bounded, a caller's -1 would mean the full key length and an unchecked buffer. Here
    // a keyLength of -1 becomes 0 and answers TDB_ERR_KEY.
    return ReadKeyed(file, index, key, Bounded(keyLength), record, Bounded(recordSize), KeyMatch::Exact);
}
int16_t TDB_GreaterThanOrEqualRecEx(TDB_HANDLE file, int16_t index, const void *key,
                                    int32_t keyLength, void *record, int32_t recordSize) {
    return ReadKeyed(file, index, key, Bounded(keyLength), record, Bounded(recordSize), KeyMatch::AtOrAfter);
}
int16_t TDB_LessThanOrEqualRecEx(TDB_HANDLE file, int16_t index, const void *key,
                                 int32_t keyLength, void *record, int32_t recordSize) {
    return ReadKeyed(file, index, key, Bounded(keyLength), record, Bounded(recordSize), KeyMatch::AtOrBefore);
}
int16_t TDB_FindRec(TDB_HANDLE file, int16_t index, const void *key, void *record) {
    // The two -1 values select the index's full key length and an unchecked buffer: the caller
    // must supply a complete key and room for the file's fixed record length.
    return ReadKeyed(file, index, key, -1, record, -1, KeyMatch::Exact);
}
int16_t TDB_GreaterThanOrEqualRec(TDB_HANDLE file, int16_t index, const void *key, void *record) {
    return ReadKeyed(file, index, key, -1, record, -1, KeyMatch::AtOrAfter);
}
int16_t TDB_LessThanOrEqualRec(TDB_HANDLE file, int16_t index, const void *key, void *record) {
    return ReadKeyed(file, index, key, -1, record, -1, KeyMatch::AtOrBefore);
}

static int16_t End(TDB_HANDLE file, int16_t index, void *record, int32_t size, bool last) {
    return ReadOnIndex(file, index, record, size,
                       [&](OpenFile &f, const IndexDef &def) { return ReadEnd(f, def, last); });
}
static int16_t Step(TDB_HANDLE file, int16_t index, void *record, int32_t size, Direction direction) {
    // The step starts from wherever the file's cursor stands, so its result depends on the reads
    // made earlier through the same file handle.
    return ReadOnIndex(file, index, record, size,
                       [&](OpenFile &f, const IndexDef &def) { return ReadStep(f, def, direction); });
}

int16_t TDB_FirstRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize) {
    return End(file, index, record, Bounded(recordSize), false);
}
int16_t TDB_LastRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize) {
    return End(file, index, record, Bounded(recordSize), true);
}
int16_t TDB_NextRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize) {
    return Step(file, index, record, Bounded(recordSize), Direction::Forward);
}
int16_t TDB_PrevRecEx(TDB_HANDLE file, int16_t index, void *record, int32_t recordSize) {
    return Step(file, index, record, Bounded(recordSize), Direction::Backward);
}
int16_t TDB_FirstRec(TDB_HANDLE file, int16_t index, void *record) { return End(file, index, record, -1, false); }
int16_t TDB_LastRec(TDB_HANDLE file, int16_t index, void *record) { return End(file, index, record, -1, true); }
int16_t TDB_NextRec(TDB_HANDLE file, int16_t index, void *record) {
    return Step(file, index, record, -1, Direction::Forward);
}
int16_t TDB_PrevRec(TDB_HANDLE file, int16_t index, void *record) {
    return Step(file, index, record, -1, Direction::Backward);
}

/* ---- Sets ---- */

TDB_HANDLE TDB_StartSetEx(TDB_HANDLE file, int16_t index, int16_t fromLast, const void *key,
                          int32_t keyLength, void *record, int32_t recordSize, int16_t keyBytes) {
    // keyBytes needs no Bounded, since StartSet refuses zero and negative values itself.
    return StartSet(file, index, fromLast, key, Bounded(keyLength), record, Bounded(recordSize), keyBytes);
}
TDB_HANDLE TDB_StartSet(TDB_HANDLE file, int16_t index, int16_t fromLast, const void *key,
                        void *record, int16_t keyBytes) {
    return StartSet(file, index, fromLast, key, -1, record, -1, keyBytes);
}
int16_t TDB_NextRecInSetEx(TDB_HANDLE set, void *record, int32_t recordSize) {
    return SetStep(set, record, Bounded(recordSize), Direction::Forward);
}
int16_t TDB_PrevRecInSetEx(TDB_HANDLE set, void *record, int32_t recordSize) {
    return SetStep(set, record, Bounded(recordSize), Direction::Backward);
}
int16_t TDB_NextRecInSet(TDB_HANDLE set, void *record) { return SetStep(set, record, -1, Direction::Forward); }
int16_t TDB_PrevRecInSet(TDB_HANDLE set, void *record) { return SetStep(set, record, -1, Direction::Backward); }

int16_t TDB_EndSet(TDB_HANDLE set) {
    return OnSet(set, [&](OpenSet &open) -> int16_t {
        // open is destroyed by this call. The lambda touches only its own copy of the handle and
        // the file, and OnSet took the session and number beforehand.
        EndSetOf(*open.file, set);
        return TDB_OK;
    });
}

/* ---- File positions ---- */

int32_t TDB_GetFilePos(TDB_HANDLE handle) {
    int32_t position = 0;
    OnFile(handle, [&](OpenFile &file) -> int16_t {
        // Unlike the length query for variable records, this does not ask whether the record is
        // usable, so the position of a damaged one can still be obtained.
        if (!file.current) return TDB_ERR_NO_CURRENT;
        position = int32_t(file.cursor.position);
        return TDB_OK;
    });
    return position;
}

int16_t TDB_ReadRecEx(TDB_HANDLE file, int32_t position, void *record, int32_t recordSize) {
    return ReadPosition(file, kAnyNumber, position, record, Bounded(recordSize));
}
int16_t TDB_ReadRec(TDB_HANDLE file, int32_t position, void *record) {
    return ReadPosition(file, kAnyNumber, position, record, -1);
}

int16_t TDB_SETCURI(TDB_HANDLE file, int16_t number, int32_t position, void *record, int16_t zero) {
    (void)zero;
    // The number must be the file's own or that of one of its indexes, but it only serves as a
    // check: the record is found by position alone.
    return ReadPosition(file, number, position, record, -1);
}

/* ---- Variable-length records ---- */

int32_t TDB_GetVarRecLength(TDB_HANDLE handle) {
    int32_t length = 0;
    OnFile(handle, [&](OpenFile &file) -> int16_t {
        if (!file.current) return TDB_ERR_NO_CURRENT;
        if (!file.usable) return TDB_ERR_DAMAGED;
        // This is the length of the whole record, which lets a caller size a buffer for
        // TDB_ReadEntireVarRecEx after an ordinary read has delivered the fixed part. On failure 0
        // is returned.
        length = int32_t(file.record.size());
        return TDB_OK;
    });
    return length;
}

int16_t TDB_ReadEntireVarRecEx(TDB_HANDLE file, void *record, int32_t recordSize) {
    return ReadWhole(file, record, Bounded(recordSize));
}
int16_t TDB_ReadEntireVarRec(TDB_HANDLE file, void *record) { return ReadWhole(file, record, -1); }

/* ---- Writing ---- */

int16_t TDB_AddRecEx(TDB_HANDLE file, void *record, int32_t recordSize) {
    // A negative size becomes 0 and is refused as too short, which also fails a running batch.
    return Add(file, record, Bounded(recordSize));
}
int16_t TDB_AddRec(TDB_HANDLE file, void *record) { return Add(file, record, -1); }
int16_t TDB_WriteRecEx(TDB_HANDLE file, const void *record, int32_t recordSize) {
    return Rewrite(file, record, Bounded(recordSize));
}
int16_t TDB_WriteRec(TDB_HANDLE file, const void *record) { return Rewrite(file, record, -1); }

int16_t TDB_DeleteCurRec(TDB_HANDLE file) {
    return OnFile(file, [&](OpenFile &open) { return Written(open, DeleteCurrentRecord(open)); });
}

/* ---- Record locks and batches ---- */

int16_t TDB_LKISAM(TDB_HANDLE session, int16_t mode) {
    return OnSession(session, [&](Session &s) { return s.SetLockMode(mode); });
}

int16_t TDB_GetLockMode(TDB_HANDLE handle) {
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(handle);
    if (!session) {
        Answer(nullptr, TDB_ERR_NO_SESSION, 0);
        return 0;
    }
    return session->lockMode();
}

int16_t TDB_StartLocking(TDB_HANDLE session) {
    return OnSession(session, [&](Session &s) -> int16_t {
        s.StartBatch();
        return TDB_OK;
    });
}

int16_t TDB_StopLocking(TDB_HANDLE session) {
    // StopBatch has an outcome to report and its code becomes the answer. StartBatch has none, so
    // TDB_StartLocking answers 1 for any live session.
    return OnSession(session, [&](Session &s) { return s.StopBatch(); });
}

int16_t TDB_SetBusyWait(TDB_HANDLE session, int32_t readWaitMs, int32_t writeWaitMs) {
    return OnSession(session, [&](Session &s) -> int16_t {
        s.SetBusyWaits(readWaitMs, writeWaitMs);
        return TDB_OK;
    });
}

/* ---- Status ---- */

static Status StatusOf(TDB_HANDLE handle) {
    Status published;
    // The mutex is taken only when the board has no entry for the handle. A failed
    // TDB_StartSession returns 0, and asking with that handle reaches the process's status, where
    // the reason was recorded.
    if (PublishedStatus(handle, published)) return published;
    Guard guard(Lib().mutex);
    Session *session = Lib().sessions.Find(handle);
    return session ? session->status : Lib().processStatus;
}

int16_t TDB_GetLastResultNum(TDB_HANDLE session) { return StatusOf(session).result; }
int16_t TDB_GetLastErrorNum(TDB_HANDLE session) { return StatusOf(session).error; }
int16_t TDB_GetLastFileNum(TDB_HANDLE session) { return StatusOf(session).file; }

/* ---- The shape of the database ---- */

int32_t TDB_GetRecLength(int16_t fileNumber) {
    // The calls on the shape of the database work from the definitions alone: they take no mutex,
    // leave the last status untouched and answer 0 for an unknown number.
    const FileDef *file = FindFile(fileNumber);
    return file ? file->recordLength : 0;
}

int32_t TDB_GetKeyLength(int16_t index) {
    const IndexDef *def = FindIndex(index);
    return def ? KeyLength(*def) : 0;
}

int16_t TDB_GetIndexFile(int16_t index) {
    const IndexDef *def = FindIndex(index);
    return def ? def->file : 0;
}

int32_t TDB_BuildKey(int16_t index, const void *record, int32_t recordLength, void *key,
                     int32_t keySize) {
    const IndexDef *def = FindIndex(index);
    // All sizes are checked before anything is written, so a return of 0 leaves the key buffer as
    // it was. An index with a 10-byte key refuses a keySize of 8.
    if (!def || !record || !key || recordLength < KeySpan(*def) || keySize < KeyLength(*def)) return 0;
    CallerKeyOfRecord(*def, static_cast<const uint8_t *>(record), static_cast<uint8_t *>(key));
    return KeyLength(*def);
}

/* ---- Counters ---- */

int32_t TDB_StatRecordsRead(int16_t fileNumber) {
    Guard guard(Lib().mutex);
    const Stats &stats = Lib().stats;
    // File number 0 asks for the total over all files. The range check keeps other numbers inside
    // the per-file array: 1 to 999 are looked up, anything else answers 0.
    if (fileNumber == 0) return stats.allRecordsRead;
    return (fileNumber > 0 && fileNumber < 1000) ? stats.recordsRead[fileNumber] : 0;
}

int32_t TDB_StatStatementsPrepared(void) {
    Guard guard(Lib().mutex);
    return Lib().stats.statementsPrepared;
}

void TDB_StatReset(void) {
    Guard guard(Lib().mutex);
    // Replaces the whole structure at once, so the total, the per-file counts and the statement
    // count restart together.
    Lib().stats = Stats();
}
