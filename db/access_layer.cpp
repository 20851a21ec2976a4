/*
 * Gives the program access to its database through one shared session, in two levels. The DBL_
 * functions find the open file from a database number, make the library call, repeat it for reads
 * that meet a held record, and keep the outcome in one shared status. The DB_ functions build on
 * them and add messages, retry questions, key copies and locking. A session must be started before
 * a file is opened, and a file opened before it is read. Each new operation replaces the status,
 * so code that needs an earlier outcome copies it first.
 */
#include "db/access_layer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "db/messages.h"
#include "db/records.h"

namespace {

/* ---- Descriptors ---- */

struct GroupRange {
    // Both ends belong to the range, so the data file's number and the numbers of its indexes all
    // lead to the same descriptor and through it to the same slot.
    int16_t first;
    int16_t last;
    const FileDescriptor *descriptor;
};

/* Every database number of a group (the data file and its indexes) and the group's descriptor. */
constexpr GroupRange kGroups[] = {
    {1, 5, &kProcedureCodeDescriptor},         {6, 8, &kProviderDescriptor},
    {9, 15, &kAppointmentDescriptor},          {16, 17, &kFile16Descriptor},
    {18, 27, &kPatientDescriptor},             {36, 37, &kFile36Descriptor},
    {38, 40, &kEmployerDescriptor},            {44, 45, &kNoteDescriptor},
    {47, 48, &kPracticeDefinitionDescriptor},  {49, 51, &kAddressDescriptor},
    {52, 54, &kInsuranceCoverageDescriptor},   {55, 64, &kLedgerDescriptor},
    {66, 68, &kFile66Descriptor},                  {69, 70, &kFile69Descriptor},
    {71, 74, &kPaymentPlanDescriptor},         {75, 76, &kAccountDescriptor},
    {77, 80, &kLetterDefinitionDescriptor},    {87, 89, &kFile87Descriptor},
    {90, 91, &kFile90Descriptor},                  {92, 93, &kFile92Descriptor},
    {94, 96, &kFile94Descriptor},                  {97, 99, &kContinuingCareTypeDescriptor},
    {100, 105, &kContinuingCareDescriptor},    {106, 107, &kFile106Descriptor},
    {108, 109, &kFile108Descriptor},               {110, 112, &kZipCodeDescriptor},
    {113, 115, &kFile113Descriptor},               {116, 118, &kFile116Descriptor},
    {120, 121, &kFile120Descriptor},               {207, 209, &kReferralSourceDescriptor},
    {268, 275, &kInsurancePlanDescriptor},     {282, 287, &kFile282Descriptor},
};

/* ---- The layer's state: one shared session, single thread. ---- */

constexpr int kSlotCount = 34;                     /* slots 2 to 33 are in use */
// The slots' own sets take the entries from 0 to 33, so alternate sets start beyond them. Slot 2
// under set number 0 uses entry 2 + 35 = 37.
constexpr int kAlternateSetBase = 35;              /* offset of set number 0 */
// The highest entry is slot 33 + 35 + kMaxSetNumber, which is 68 + kMaxSetNumber and just the last
// index of a table of this size.
constexpr int kSetTableSize = kSlotCount + kAlternateSetBase + kMaxSetNumber;
constexpr int16_t kDefaultAttempts = 10;
constexpr int16_t kMaxPauseMs = 200;
constexpr int32_t kMaxTotalPauseMs = 2000;
constexpr int32_t kUnbounded = -1;                 /* buffer length unknown: the plain library call */

// Everything the layer remembers between calls. A zero handle means not open, for the session, a
// file and a set alike.
struct LayerState {
    TDB_HANDLE session = 0;
    DbStatus status{0, 0, 0};
    RetrySettings retry{kDefaultAttempts, 0};
    TDB_HANDLE files[kSlotCount] = {};
    int16_t opens[kSlotCount] = {};                /* nested opens of one slot share its handle */
    TDB_HANDLE sets[kSetTableSize] = {};
    int16_t setSlot[kSetTableSize] = {};           /* the slot whose file each set walks */
    // 0 selects the slots' own sets; otherwise it is the chosen set number plus kAlternateSetBase.
    // It applies to all slots at once.
    int16_t setOffset = 0;
    // Counted by the repeated calls only, so a write or another single call leaves the number of
    // the last repeated read here.
    int16_t lastAttempts = 0;
};

LayerState layer;

// Hands the result back so that a caller can record a failure and return it in one statement.
int16_t SetStatus(int16_t result, int16_t error, int16_t fileNumber) {
    layer.status = {result, error, fileNumber};
    return result;
}

// Must run straight after the library call it reports on, because it asks the session for its last
// numbers and a further call could replace them.
int16_t StoreLibraryStatus() {
    return SetStatus(TDB_GetLastResultNum(layer.session), TDB_GetLastErrorNum(layer.session),
                     TDB_GetLastFileNum(layer.session));
}

// Looks at both the result and the error number, because the held-record code counts in either
// place.
bool RecordHeldElsewhere() {
    return TDB_GetLastResultNum(layer.session) == TDB_ERR_LOCKED ||
           TDB_GetLastErrorNum(layer.session) == TDB_ERR_LOCKED;
}

// Only clears the tables; it closes nothing. setSlot can keep its old values, since it is read
// only where the matching set handle is not 0.
void ForgetHandles() {
    std::fill(std::begin(layer.files), std::end(layer.files), 0);
    std::fill(std::begin(layer.opens), std::end(layer.opens), 0);
    std::fill(std::begin(layer.sets), std::end(layer.sets), 0);
    layer.setOffset = 0;
}

void EndSetsOfSlot(int16_t slot) {
    // The whole table is searched because a slot can have sets under several set numbers besides
    // its own.
    for (int i = 0; i < kSetTableSize; ++i) {
        if (layer.sets[i] && layer.setSlot[i] == slot) {
            TDB_EndSet(layer.sets[i]);
            layer.sets[i] = 0;
        }
    }
}

/* Without a shorter wait in the library each attempt would wait the library's own 2000 ms: ten
 * attempts on a database another station is writing took 20 s. */
void ReadRetrySettings() {
    layer.retry = DBL_MakeRetrySettings(TLV_GetEngineProfileInt("TVCTREEM", "RETRY", kDefaultAttempts),
                                        TLV_GetEngineProfileInt("TVCTREEM", "PAUSE", 0));
    // The wait is a setting of the session, so callers make sure there is one first. With the
    // defaults of 10 attempts and no pause, each attempt waits 2000 / 10 - 0 = 200 ms.
    TDB_SetBusyWait(layer.session, DBL_WaitPerAttempt(layer.retry), kMaxTotalPauseMs);
}


/* A read meeting a record held by another station is tried again, up to the configured attempts
 * in all; the last attempt's status is the operation's. */
template <typename Call>
int16_t Repeat(Call call) {
    // The call runs at least once. With 10 attempts it runs at most ten times with nine pauses
    // between, since the limit is tested before the pause.
    for (int16_t attempt = 1;; ++attempt) {
        call();
        layer.lastAttempts = attempt;
        if (!RecordHeldElsewhere() || attempt >= layer.retry.attempts) break;
        DBL_PauseBetweenAttempts();
    }
    return StoreLibraryStatus();
}

// For calls that must not be repeated by the layer; a held record is reported to the caller on the
// first try.
template <typename Call>
int16_t Once(Call call) {
    call();
    return StoreLibraryStatus();
}

enum class Retry { No, WhileHeld };

/* The handle of the slot a number's group uses, or 0 with the status set (12 or 26). */
TDB_HANDLE FileHandleFor(int16_t number, int16_t *slot) {
    // The session is tested first, so a missing session is reported as such and not as a closed
    // file. The slot is written only on success.
    if (!layer.session) {
        SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
        return 0;
    }
    // Number 20, for example, lies in the group 18 to 27 and so gives the handle of the patient
    // file's slot.
    const FileDescriptor *descriptor = DBL_FindDescriptor(number);
    const TDB_HANDLE handle = descriptor ? layer.files[descriptor->slot] : 0;
    if (!handle) {
        SetStatus(DBL_NOT_OPEN, DBL_NOT_OPEN, number);
        return 0;
    }
    *slot = descriptor->slot;
    return handle;
}

// Slot 5 uses entry 5 by default and, after DBL_ChangeSet(1), entry 5 + 1 + 35 = 41.
int CurrentSetEntry(int16_t slot) { return slot + layer.setOffset; }

// The common path of calls that work on an open file. Without a handle the call is never run, and
// the status set by FileHandleFor is the answer.
template <typename Call>
int16_t OnFile(int16_t number, Retry retry, Call call) {
    int16_t slot = 0;
    const TDB_HANDLE file = FileHandleFor(number, &slot);
    if (!file) return layer.status.result;
    auto once = [&] { call(file); };
    return retry == Retry::WhileHeld ? Repeat(once) : Once(once);
}

/* Set steps use the set started on the slot under the current set offset. */
template <typename Call>
int16_t OnSet(int16_t index, Call call) {
    int16_t slot = 0;
    // The file is checked before the set, although only the set handle is passed on, because the
    // slot is needed to find the set's entry.
    if (!FileHandleFor(index, &slot)) return layer.status.result;
    const TDB_HANDLE set = layer.sets[CurrentSetEntry(slot)];
    if (!set) return SetStatus(DBL_NOT_OPEN, DBL_NOT_OPEN, index);
    return Repeat([&] { call(set); });
}

int16_t StartSet(int16_t index, int16_t fromLast, const void *key, int32_t keyLength, void *buffer,
                 int32_t bufferSize, int16_t keyBytes) {
    int16_t slot = 0;
    const TDB_HANDLE file = FileHandleFor(index, &slot);
    if (!file) return layer.status.result;
    const int entry = CurrentSetEntry(slot);
    // An entry holds one set, so starting another on the same slot and set number ends the earlier
    // one. Sets under other numbers stay usable.
    if (layer.sets[entry]) {
        TDB_EndSet(layer.sets[entry]);
        layer.sets[entry] = 0;
    }
    TDB_HANDLE set = 0;
    // Starting a set also reads its first or last record into the buffer, so a held record can
    // stop it and the start is repeated like a read.
    const int16_t result = Repeat([&] {
        set = bufferSize == kUnbounded
                  ? TDB_StartSet(file, index, fromLast, key, buffer, keyBytes)
                  : TDB_StartSetEx(file, index, fromLast, key, keyLength, buffer, bufferSize, keyBytes);
    });
    // The handle is stored whatever the result was. A handle of 0 leaves the entry empty, and
    // later set steps then answer DBL_NOT_OPEN.
    layer.sets[entry] = set;
    // Entry numbers beyond the slots do not tell which file they belong to, so the slot is noted
    // for EndSetsOfSlot.
    layer.setSlot[entry] = slot;
    return result;
}

enum class Nearest { Exact, AtOrAfter, AtOrBefore };

// One body for the three keyed searches. keyLength matters only in the bounded form; the plain
// calls get the key pointer alone, so the key must be long enough for the index.
int16_t FindNearest(Nearest how, int16_t index, const void *key, int32_t keyLength, void *buffer,
                    int32_t bufferSize) {
    return OnFile(index, Retry::WhileHeld, [&](TDB_HANDLE file) {
        const bool plain = bufferSize == kUnbounded;
        switch (how) {
        case Nearest::Exact:
            plain ? TDB_FindRec(file, index, key, buffer)
                  : TDB_FindRecEx(file, index, key, keyLength, buffer, bufferSize);
            break;
        case Nearest::AtOrAfter:
            plain ? TDB_GreaterThanOrEqualRec(file, index, key, buffer)
                  : TDB_GreaterThanOrEqualRecEx(file, index, key, keyLength, buffer, bufferSize);
            break;
        case Nearest::AtOrBefore:
            plain ? TDB_LessThanOrEqualRec(file, index, key, buffer)
                  : TDB_LessThanOrEqualRecEx(file, index, key, keyLength, buffer, bufferSize);
            break;
        }
    });
}

enum class Step { First, Next, Prev };

// Next and Prev pass no key or position: they continue from where the library stands in the file,
// so an earlier read has to have set the place.
int16_t StepOrdering(Step step, int16_t index, void *buffer, int32_t bufferSize) {
    return OnFile(index, Retry::WhileHeld, [&](TDB_HANDLE file) {
        const bool plain = bufferSize == kUnbounded;
        switch (step) {
        case Step::First:
            plain ? TDB_FirstRec(file, index, buffer) : TDB_FirstRecEx(file, index, buffer, bufferSize);
            break;
        case Step::Next:
            plain ? TDB_NextRec(file, index, buffer) : TDB_NextRecEx(file, index, buffer, bufferSize);
            break;
        case Step::Prev:
            plain ? TDB_PrevRec(file, index, buffer) : TDB_PrevRecEx(file, index, buffer, bufferSize);
            break;
        }
    });
}

// Walks within the set started earlier, not through the whole index as StepOrdering does.
int16_t StepSet(bool forward, int16_t index, void *buffer, int32_t bufferSize) {
    return OnSet(index, [&](TDB_HANDLE set) {
        if (bufferSize == kUnbounded) {
            forward ? TDB_NextRecInSet(set, buffer) : TDB_PrevRecInSet(set, buffer);
        } else {
            forward ? TDB_NextRecInSetEx(set, buffer, bufferSize) : TDB_PrevRecInSetEx(set, buffer, bufferSize);
        }
    });
}

}  // namespace

/* ---- Descriptors ---- */

const FileDescriptor *DBL_FindDescriptor(int16_t number) {
    // The ranges have gaps: 28 to 35 and 65, for example, belong to no group and give nullptr,
    // which callers report as not open.
    for (const GroupRange &group : kGroups) {
        if (number >= group.first && number <= group.last) return group.descriptor;
    }
    return nullptr;
}

DbStatus DBL_GetLastStatus() { return layer.status; }

/* ---- Session ---- */

RetrySettings DBL_MakeRetrySettings(int32_t retry, int32_t pause) {
    // The pause is limited first, because the limit on attempts depends on it. With retry 50 and
    // pause 100, 50 * 100 = 5000 exceeds 2000, so attempts become 2000 / 100 = 20. A retry value
    // of 0 or less becomes one attempt.
    const int32_t pauseMs = std::clamp<int32_t>(pause, 0, kMaxPauseMs);
    int32_t attempts = std::clamp<int32_t>(retry, 1, INT16_MAX);
    // The test for a positive pause also keeps the division from being by zero. The product fits
    // 32 bits, since both factors are already limited.
    if (pauseMs > 0 && attempts * pauseMs > kMaxTotalPauseMs) attempts = kMaxTotalPauseMs / pauseMs;
    return {static_cast<int16_t>(attempts), static_cast<int16_t>(pauseMs)};
}

int32_t DBL_WaitPerAttempt(const RetrySettings &settings) {
    const int32_t attempts = std::max<int32_t>(settings.attempts, 1);
    // Shares the 2000 ms among the attempts and takes off the pause, so that waits and pauses
    // together stay near that total. With 4 attempts and a pause of 100 the wait is 500 - 100 =
    // 400 ms; with 20 attempts it is 100 - 100 = 0.
    return std::max<int32_t>(kMaxTotalPauseMs / attempts - settings.pauseMs, 0);
}

RetrySettings DBL_GetRetrySettings() { return layer.retry; }

/* Busy-waits on the clock: the pause is short and the program has only its one thread. */
void DBL_PauseBetweenAttempts() {
    if (layer.retry.pauseMs <= 0) return;
    // The steady clock is used so that a change of the system time cannot lengthen or cut the
    // pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(layer.retry.pauseMs);
    while (std::chrono::steady_clock::now() < until) {
    }
}

int16_t DBL_GetLastAttempts() { return layer.lastAttempts; }

int16_t DBL_StartSession() {
    // Calling this again keeps the running session with its files and sets, but still reads the
    // retry settings anew.
    if (!layer.session) {
        layer.session = TDB_StartSession(1);
        ForgetHandles();
    }
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    ReadRetrySettings();
    return SetStatus(0, 0, 0);
}

int16_t DBL_UseSession(TDB_HANDLE session) {
    // Handles belong to the session that gave them, so another session makes the tables worthless;
    // they are cleared, not closed. Passing the session already in use keeps open files and sets.
    if (session != layer.session) ForgetHandles();
    layer.session = session;
    if (!session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    ReadRetrySettings();
    return SetStatus(0, 0, 0);
}

TDB_HANDLE DBL_GetSession() { return layer.session; }

int16_t DBL_EndSession() {
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    // Sets end before their file, and files close before the session that owns them. Nested opens
    // are not counted here: a file opened twice is closed once. Failures of the single closes are
    // not reported.
    for (int16_t slot = 0; slot < kSlotCount; ++slot) {
        EndSetsOfSlot(slot);
        if (layer.files[slot]) TDB_CloseFile(layer.files[slot]);
    }
    ForgetHandles();
    TDB_EndSession(layer.session);
    layer.session = 0;
    return SetStatus(0, 0, 0);
}

/* ---- Files ---- */

int16_t DBL_OpenFile(const FileDescriptor &descriptor) {
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    // The slot is used as an index into the tables, so a value outside 0 to 33 is refused before
    // it is used.
    if (descriptor.slot < 0 || descriptor.slot >= kSlotCount)
        return SetStatus(DBL_NOT_OPEN, DBL_NOT_OPEN, descriptor.dataFile);
    if (layer.files[descriptor.slot]) {
        /* Opened again inside an operation that has it open: share the handle, so that the inner
         * close does not take the file from under the outer one. */
        ++layer.opens[descriptor.slot];
        return SetStatus(0, 0, descriptor.dataFile);
    }
    // Bit 0 of openMode chooses the ordinary open; without it the file is opened exclusively.
    const TDB_HANDLE file = (descriptor.openMode & 1)
                                ? TDB_OpenFile(layer.session, descriptor.dataFile)
                                : TDB_OpenFileExclusive(layer.session, descriptor.dataFile);
    const int16_t result = StoreLibraryStatus();
    // The handle, not the status, decides whether the slot is filled. A handle that comes together
    // with an error number is kept, and the caller still gets the non-zero result.
    if (file) {
        layer.files[descriptor.slot] = file;
        layer.opens[descriptor.slot] = 1;
    }
    return result;
}

int16_t DBL_CloseFile(const FileDescriptor &descriptor) {
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    const int16_t slot = descriptor.slot;
    if (slot < 0 || slot >= kSlotCount || !layer.files[slot])
        return SetStatus(DBL_NOT_OPEN, DBL_NOT_OPEN, descriptor.dataFile);
    // Only the last of the nested closes goes on. After two opens the first close takes the count
    // from 2 to 1 and returns, and the second reaches 0 and closes the file.
    if (--layer.opens[slot] > 0) return SetStatus(0, 0, descriptor.dataFile);
    // Sets walk the file's records, so they are ended while its handle is still valid.
    EndSetsOfSlot(slot);
    const TDB_HANDLE file = layer.files[slot];
    // The slot is emptied before the library call, so the layer counts the file as closed even
    // when the call reports an error.
    layer.files[slot] = 0;
    layer.opens[slot] = 0;
    return Once([&] { TDB_CloseFile(file); });
}

/* ---- Reads ---- */

int16_t DBL_FindRec(int16_t index, const void *key, void *buffer) {
    // In this plain form the library is not told the buffer's size, so the buffer must hold the
    // whole record. The Ex form passes bufferSize on.
    return FindNearest(Nearest::Exact, index, key, 0, buffer, kUnbounded);
}
int16_t DBL_GreaterOrEqualRec(int16_t index, const void *key, void *buffer) {
    return FindNearest(Nearest::AtOrAfter, index, key, 0, buffer, kUnbounded);
}
int16_t DBL_LessOrEqualRec(int16_t index, const void *key, void *buffer) {
    return FindNearest(Nearest::AtOrBefore, index, key, 0, buffer, kUnbounded);
}
int16_t DBL_FindRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer, int32_t bufferSize) {
    return FindNearest(Nearest::Exact, index, key, keyLength, buffer, bufferSize);
}
int16_t DBL_GreaterOrEqualRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                                int32_t bufferSize) {
    return FindNearest(Nearest::AtOrAfter, index, key, keyLength, buffer, bufferSize);
}
int16_t DBL_LessOrEqualRecEx(int16_t index, const void *key, int32_t keyLength, void *buffer,
                             int32_t bufferSize) {
    return FindNearest(Nearest::AtOrBefore, index, key, keyLength, buffer, bufferSize);
}

int16_t DBL_FirstRec(int16_t index, void *buffer) { return StepOrdering(Step::First, index, buffer, kUnbounded); }
int16_t DBL_NextRec(int16_t index, void *buffer) { return StepOrdering(Step::Next, index, buffer, kUnbounded); }
int16_t DBL_PrevRec(int16_t index, void *buffer) { return StepOrdering(Step::Prev, index, buffer, kUnbounded); }
int16_t DBL_FirstRecEx(int16_t index, void *buffer, int32_t bufferSize) {
    return StepOrdering(Step::First, index, buffer, bufferSize);
}
int16_t DBL_NextRecEx(int16_t index, void *buffer, int32_t bufferSize) {
    return StepOrdering(Step::Next, index, buffer, bufferSize);
}
int16_t DBL_PrevRecEx(int16_t index, void *buffer, int32_t bufferSize) {
    return StepOrdering(Step::Prev, index, buffer, bufferSize);
}

// keyBytes goes to the library with the key and stays fixed for the set; the later steps pass only
// the set.
int16_t DBL_FirstInSet(int16_t index, const void *key, void *buffer, int16_t keyBytes) {
    return StartSet(index, 0, key, 0, buffer, kUnbounded, keyBytes);
}
int16_t DBL_LastInSet(int16_t index, const void *key, void *buffer, int16_t keyBytes) {
    return StartSet(index, 1, key, 0, buffer, kUnbounded, keyBytes);
}
int16_t DBL_FirstInSetEx(int16_t index, const void *key, int32_t keyLength, void *buffer, int32_t bufferSize,
                         int16_t keyBytes) {
    return StartSet(index, 0, key, keyLength, buffer, bufferSize, keyBytes);
}
int16_t DBL_LastInSetEx(int16_t index, const void *key, int32_t keyLength, void *buffer, int32_t bufferSize,
                        int16_t keyBytes) {
    return StartSet(index, 1, key, keyLength, buffer, bufferSize, keyBytes);
}
// Needs a set started before on the same slot and set number. The index serves only to find the
// slot, so the order walked is that of the index the set was started with.
int16_t DBL_NextInSet(int16_t index, void *buffer) { return StepSet(true, index, buffer, kUnbounded); }
int16_t DBL_PrevInSet(int16_t index, void *buffer) { return StepSet(false, index, buffer, kUnbounded); }
int16_t DBL_NextInSetEx(int16_t index, void *buffer, int32_t bufferSize) {
    return StepSet(true, index, buffer, bufferSize);
}
int16_t DBL_PrevInSetEx(int16_t index, void *buffer, int32_t bufferSize) {
    return StepSet(false, index, buffer, bufferSize);
}

int16_t DBL_ReadRec(int16_t file, int32_t position, void *buffer) {
    return OnFile(file, Retry::WhileHeld, [&](TDB_HANDLE handle) { TDB_ReadRec(handle, position, buffer); });
}
int16_t DBL_ReadRecEx(int16_t file, int32_t position, void *buffer, int32_t bufferSize) {
    return OnFile(file, Retry::WhileHeld,
                  [&](TDB_HANDLE handle) { TDB_ReadRecEx(handle, position, buffer, bufferSize); });
}

// A failure gives 0, the starting value, so a caller that must tell it from a position looks at
// DBL_GetLastStatus.
int32_t DBL_GetFilePos(int16_t file) {
    int32_t position = 0;
    OnFile(file, Retry::No, [&](TDB_HANDLE handle) { position = TDB_GetFilePos(handle); });
    return position;
}

int16_t DBL_SetCurrent(int16_t file, int32_t position, void *buffer) {
    // The call needs the database number as well as the handle. It is tried once, so a held record
    // comes back at once.
    return OnFile(file, Retry::No,
                  [&](TDB_HANDLE handle) { TDB_SETCURI(handle, file, position, buffer, 0); });
}

/* The library has no bounded form of this call: the layer checks the buffer against the record. */
int16_t DBL_SetCurrentEx(int16_t file, int32_t position, void *buffer, int32_t bufferSize) {
    const FileDescriptor *descriptor = DBL_FindDescriptor(file);
    const int32_t recordLength = descriptor ? TDB_GetRecLength(descriptor->dataFile) : 0;
    // The size is compared only when there is a session and an open file; otherwise DBL_SetCurrent
    // is left to report the true cause. A buffer of exactly the record's length is accepted.
    if (layer.session && descriptor && layer.files[descriptor->slot] && bufferSize < recordLength)
        return SetStatus(TDB_ERR_BUFFER, TDB_ERR_BUFFER, file);
    return DBL_SetCurrent(file, position, buffer);
}

// Like the reads of variable records below, this passes no key or position: it concerns the record
// the library has current, so a find or set step must come first. A failure gives 0.
int32_t DBL_GetVarRecLength(int16_t file) {
    int32_t length = 0;
    OnFile(file, Retry::No, [&](TDB_HANDLE handle) { length = TDB_GetVarRecLength(handle); });
    return length;
}

int16_t DBL_ReadVarRec(int16_t file, void *buffer) {
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_ReadEntireVarRec(handle, buffer); });
}
int16_t DBL_ReadVarRecEx(int16_t file, void *buffer, int32_t bufferSize) {
    return OnFile(file, Retry::No,
                  [&](TDB_HANDLE handle) { TDB_ReadEntireVarRecEx(handle, buffer, bufferSize); });
}

/* ---- Writes ---- */

int16_t DBL_AddRec(int16_t file, void *record) {
    // Writes run once only, so nothing is added or changed twice by a repeat.
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_AddRec(handle, record); });
}
int16_t DBL_WriteRec(int16_t file, const void *record) {
    // Takes no key: it rewrites the record that is current in the file, so that record must have
    // been read or made current before.
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_WriteRec(handle, record); });
}
int16_t DBL_AddRecEx(int16_t file, void *record, int32_t recordSize) {
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_AddRecEx(handle, record, recordSize); });
}
int16_t DBL_WriteRecEx(int16_t file, const void *record, int32_t recordSize) {
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_WriteRecEx(handle, record, recordSize); });
}
int16_t DBL_DeleteCurRec(int16_t file) {
    return OnFile(file, Retry::No, [&](TDB_HANDLE handle) { TDB_DeleteCurRec(handle); });
}

/* ---- Locks and sets ---- */

int16_t DBL_SetLockMode(int16_t mode) {
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    // The mode belongs to the session and not to one file, so it affects later reads on every open
    // file until it is changed.
    return Once([&] { TDB_LKISAM(layer.session, mode); });
}

int16_t DBL_GetLockMode() {
    if (!layer.session) {
        SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
        return TDB_LOCK_FREE;
    }
    int16_t mode = TDB_LOCK_FREE;
    // A failed query shows only in the status; the return value alone does not tell it from a free
    // lock mode.
    Once([&] { mode = TDB_GetLockMode(layer.session); });
    return mode;
}

int16_t DBL_CheckSets(int16_t count) {
    if (!layer.session) return SetStatus(DBL_NO_SESSION, DBL_NO_SESSION, 0);
    // Fails while an alternate set number is selected, so a caller can tell before using such
    // numbers whether code further out is already doing so. Nothing is reserved or changed here.
    if (layer.setOffset != 0) return SetStatus(DBL_ALTERNATE_SET_IN_USE, DBL_ALTERNATE_SET_IN_USE, 0);
    if (count > kMaxSetNumber) return SetStatus(DBL_SET_NUMBER_TOO_HIGH, DBL_SET_NUMBER_TOO_HIGH, 0);
    return SetStatus(0, 0, 0);
}

int16_t DBL_ChangeSet(int16_t setNumber) {
    /* A negative number would reach into the slots' own sets. */
    if (setNumber < 0 || setNumber > kMaxSetNumber)
        return SetStatus(DBL_SET_NUMBER_TOO_HIGH, DBL_SET_NUMBER_TOO_HIGH, 0);
    // Only the offset changes. The slots' own sets stay open at their place in the meantime, so an
    // outer walk can go on after DBL_ResetSet.
    layer.setOffset = static_cast<int16_t>(setNumber + kAlternateSetBase);
    return SetStatus(0, 0, 0);
}

int16_t DBL_ResetSet() {
    // Sets started under the alternate number are not ended here. They last until a new set takes
    // their entry, their file is closed or the session ends.
    layer.setOffset = 0;
    return SetStatus(0, 0, 0);
}

/* ======== Operations with messages ======== */

namespace {

constexpr int32_t kNoteFixedPart = 36;
// One key byte and two 32-bit values: 1 + 4 + 4 = 9, as DB_ReadVarRecord builds it.
constexpr int16_t kNoteKeyLength = 9;
constexpr int16_t kOutOfMemoryResult = 1;   /* the keyed read's answer when its key buffer fails */
constexpr int16_t kOpenedOutOfMemory = 2;   /* the opening variants' answer for the same */

/* A zeroed copy of the caller's key, long enough for the index's whole key, so that the library
 * never reads past the caller's bytes. */
struct KeyCopy {
    // Null when the memory could not be had; length is set even then, so callers test bytes.
    std::unique_ptr<uint8_t[]> bytes;
    int32_t length = 0;
};

KeyCopy CopyKey(int16_t index, const void *key, int16_t keyLength) {
    // A null key or a length of 0 or less counts as no bytes given, which leaves the whole key
    // zero.
    const int32_t given = (key && keyLength > 0) ? keyLength : 0;
    KeyCopy copy;
    // A 9-byte key on an index with 12-byte keys gets 9 + 20 = 29 bytes; with 40-byte keys it gets
    // 40.
    copy.length = std::max<int32_t>(given + 20, TDB_GetKeyLength(index));
    // The non-throwing form gives null on failure, so that callers can show a message and return a
    // code. The empty parentheses zero the bytes.
    copy.bytes.reset(new (std::nothrow) uint8_t[copy.length]());
    if (copy.bytes && given) std::memcpy(copy.bytes.get(), key, given);
    return copy;
}

int16_t LastError() { return layer.status.error; }

int16_t FindWithCopy(int16_t index, const KeyCopy &key, void *buffer, int32_t bufferSize) {
    if (bufferSize == kUnbounded) return DBL_FindRec(index, key.bytes.get(), buffer);
    const int32_t indexKey = TDB_GetKeyLength(index);
    // The bounded call is told the index's own key length, not the longer copy's. The copy's
    // length serves only when the library gives no positive one.
    return DBL_FindRecEx(index, key.bytes.get(), indexKey > 0 ? indexKey : key.length, buffer, bufferSize);
}

/* What a failed keyed find means for its caller. */
enum class FindFailure { NotFound, Held, Other };

// Sorts errors by what the user sees: not found is an ordinary answer without a message, held
// leads to the retry question, and the rest are shown as errors.
FindFailure Classify(int16_t error) {
    if (error == TDB_ERR_NOT_FOUND) return FindFailure::NotFound;
    if (error == TDB_ERR_LOCKED) return FindFailure::Held;
    return FindFailure::Other;
}

bool UserWantsRetry(TLV_WINDOW window, const FileDescriptor &descriptor) {
    // An answer other than retry counts as giving up.
    return TLV_AskRetryLocked(window, descriptor.dataFile) == TLV_ANSWER_RETRY;
}

void ShowFindError(const FileDescriptor &descriptor) {
    const DbStatus status = layer.status;
    TLV_ShowDbError(DbActiveWindow(), descriptor.dataFile, status.error, status.fileNumber);
}

void ShowStatus(DbOperation operation, const FileDescriptor &descriptor) {
    const DbStatus status = layer.status;
    ShowDbOperationError(operation, descriptor.dataFile, status.error, status.fileNumber);
}

// Expects the file to be open already and neither opens, closes nor locks. Returns 0 when found,
// 101 when there is no such record, 42 when the user gives up on a held one, kOutOfMemoryResult,
// or an error already shown.
int16_t ReadByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, const void *key,
                  int16_t keyLength, void *buffer, int32_t bufferSize) {
    for (;;) {
        const KeyCopy copy = CopyKey(index, key, keyLength);
        if (!copy.bytes) {
            ShowOutOfMemory();
            return kOutOfMemoryResult;
        }
        if (FindWithCopy(index, copy, buffer, bufferSize) == 0) return 0;
        const int16_t error = LastError();
        switch (Classify(error)) {
        case FindFailure::NotFound: return TDB_ERR_NOT_FOUND;
        case FindFailure::Held:
            // continue goes to the outer loop, so the search starts afresh with a new key copy.
            // The user can repeat this without limit, on top of the layer's own attempts.
            if (UserWantsRetry(window, descriptor)) continue;
            return TDB_ERR_LOCKED;
        case FindFailure::Other:
            ShowFindError(descriptor);
            return error;
        }
    }
}

/* Opens with messages; on failure gives the open error and the file concerned. */
bool OpenForOperation(const FileDescriptor &descriptor, int16_t *result, int16_t *outFileNumber) {
    // True can also follow an open that showed a message, as DB_OpenFile lets some errors pass.
    if (DB_OpenFile(descriptor)) return true;
    *result = LastError() ? LastError() : layer.status.result;
    if (outFileNumber) *outFileNumber = layer.status.fileNumber;
    return false;
}

// Opens the file, reads and closes it again. The result is kept in a local because the status is
// replaced on the way out. A successful read with lockFlag leaves the lock mode set; the failing
// paths after the lock request free it.
int16_t ReadByKeyOpened(TLV_WINDOW window, int16_t lockFlag, const FileDescriptor &descriptor, int16_t index,
                        const void *key, int16_t keyLength, void *buffer, int32_t bufferSize,
                        int16_t *outFileNumber) {
    int16_t result = 0;
    if (!OpenForOperation(descriptor, &result, outFileNumber)) return result;
    for (;;) {
        const KeyCopy copy = CopyKey(index, key, keyLength);
        if (!copy.bytes) {
            ShowOutOfMemory();
            result = kOpenedOutOfMemory;
            break;
        }
        // The mode is set before the search, so that it already applies when the record is read.
        if (lockFlag && DBL_SetLockMode(TDB_LOCK_READ) != 0) {
            result = LastError();
            ShowStatus(DbOperation::Read, descriptor);
            DBL_SetLockMode(TDB_LOCK_FREE);
            break;
        }
        if (FindWithCopy(index, copy, buffer, bufferSize) == 0) {
            result = 0;
            break;
        }
        result = LastError();
        // Freeing the lock writes a status of its own, so the failed search's status is saved and
        // put back for the message and the file number below.
        const DbStatus failed = layer.status;
        // Freed before the retry question, so the mode is not in force while the box waits for an
        // answer. The next pass sets it again.
        if (lockFlag) DBL_SetLockMode(TDB_LOCK_FREE);
        layer.status = failed;
        const FindFailure failure = Classify(result);
        if (failure == FindFailure::Held && UserWantsRetry(window, descriptor)) continue;
        if (failure == FindFailure::Other) ShowFindError(descriptor);
        break;
    }
    // Taken before the close, which replaces the status. After this function the status is that of
    // the close, so callers go by the result and this number.
    if (outFileNumber) *outFileNumber = layer.status.fileNumber;
    DB_CloseFile(descriptor);
    return result;
}

void ShowWriteError(DbOperation operation, const FileDescriptor &descriptor) {
    // A duplicate key in the note file gets a message of its own; the same error in another file
    // goes through the general one.
    if (descriptor.dataFile == kNoteFile && LastError() == TDB_ERR_DUPLICATE) {
        TLV_MessageBox(DbActiveWindow(), 6, kMsgNoteFileDuplicate, LastError(), layer.status.fileNumber,
                       TLV_MB_OK);
        return;
    }
    ShowStatus(operation, descriptor);
}

// Opens the file, finds the record under a lock, deletes it and closes the file. index is what the
// key is searched in, while file is the number the deletion is made on; both lead to the same slot
// when they are of one group.
int16_t DeleteByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, int16_t file,
                    const void *key, int16_t keyLength, void *buffer, int32_t bufferSize,
                    int16_t *outFileNumber) {
    int16_t result = 0;
    if (!OpenForOperation(descriptor, &result, outFileNumber)) return result;
    for (;;) {
        const KeyCopy copy = CopyKey(index, key, keyLength);
        if (!copy.bytes) {
            ShowOutOfMemory();
            result = kOpenedOutOfMemory;
            break;
        }
        // The lock comes before the search, so that the record is locked as it is read and cannot
        // change before it is deleted.
        if (DBL_SetLockMode(TDB_LOCK_READ) != 0) {
            result = LastError();
            ShowStatus(DbOperation::Delete, descriptor);
            break;
        }
        if (FindWithCopy(index, copy, buffer, bufferSize) == 0) {
            // No key is passed: the deletion takes the record that the search has just made
            // current, so no other read may come between.
            result = DBL_DeleteCurRec(file);
            if (result != 0) {
                // The error number replaces the result, so callers get the same kind of code from
                // a failed search and a failed deletion.
                result = LastError();
                ShowStatus(DbOperation::Delete, descriptor);
            }
            break;
        }
        result = LastError();
        const FindFailure failure = Classify(result);
        if (failure == FindFailure::Held) {
            const DbStatus failed = layer.status;
            // As in the opened read, the lock is given up before the user is asked, and the
            // search's status is put back after it.
            DBL_SetLockMode(TDB_LOCK_FREE);
            layer.status = failed;
            if (UserWantsRetry(window, descriptor)) continue;
        }
        if (failure == FindFailure::Other) ShowStatus(DbOperation::Delete, descriptor);
        break;
    }
    // Freeing the lock and closing both replace the status, so it is saved here and restored at
    // the end. DBL_GetLastStatus then still tells how the deletion went.
    const DbStatus outcome = layer.status;
    if (outFileNumber) *outFileNumber = outcome.fileNumber;
    // Runs on every way out of the loop, success included, and before the close.
    DBL_SetLockMode(TDB_LOCK_FREE);
    DB_CloseFile(descriptor);
    layer.status = outcome;
    return result;
}

/* The note's first record of its set: 0 found, 101 none, else the failure (already shown, or
 * 42 when the user gave up on a held record). */
int16_t FindNoteStart(const FileDescriptor &descriptor, const uint8_t *key, uint8_t *fixedPart) {
    for (;;) {
        // All nine key bytes define the set. The fixed part goes to the caller's 36-byte buffer,
        // and the record becomes the one whose length and text are read next.
        if (DBL_FirstInSet(kNoteIndex, key, fixedPart, kNoteKeyLength) == 0) return 0;
        const int16_t error = LastError();
        switch (Classify(error)) {
        case FindFailure::NotFound: return TDB_ERR_NOT_FOUND;
        case FindFailure::Held:
            if (UserWantsRetry(DbActiveWindow(), descriptor)) continue;
            return TDB_ERR_LOCKED;
        case FindFailure::Other:
            ShowFindError(descriptor);
            return error;
        }
    }
}

/* The whole note at the start of its set into a block of length + 1 zeroed bytes. */
uint8_t *ReadNoteBlock(const FileDescriptor &descriptor, const uint8_t *fixedPart, int32_t *length) {
    *length = std::max<int32_t>(DBL_GetVarRecLength(descriptor.dataFile), 0);
    // The extra byte keeps a zero after the last byte of the note, so its text ends even when the
    // record carries no terminator. It also avoids asking for 0 bytes when the length is 0.
    uint8_t *block = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(*length) + 1, 1));
    if (!block) {
        ShowOutOfMemory();
        return nullptr;
    }
    // A note of up to 36 bytes is already whole in fixedPart and is copied from there; one of 37
    // needs a second read for the entire record.
    if (*length <= kNoteFixedPart) {
        std::memcpy(block, fixedPart, static_cast<size_t>(*length));
        return block;
    }
    if (DBL_ReadVarRecEx(descriptor.dataFile, block, *length) != 0) {
        ShowFindError(descriptor);
        // Freed here because on failure the caller gets only nullptr. On success the block passes
        // to the caller, who releases it with DB_FreeVarRecord.
        std::free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

// Answers 1 to go on and 0 to stop, the reverse of the DBL_ functions, where 0 is success.
int16_t DB_OpenFile(const FileDescriptor &descriptor) {
    if (DBL_OpenFile(descriptor) == 0) return 1;
    const int16_t error = LastError();
    // A busy file is announced but still answered with 1. Whether a handle was stored is decided
    // in DBL_OpenFile; without one, later calls on the file answer DBL_NOT_OPEN.
    if (error == TDB_ERR_BUSY_OPEN) {
        ShowDataFileMessage(kMsgOpenBusy, descriptor.dataFile);
        return 1;
    }
    ShowStatus(DbOperation::Open, descriptor);
    // These two errors show the error itself and then a warning, and the program goes on. Other
    // errors end with 0.
    if (error == TDB_ERR_OPEN_14 || error == TDB_ERR_OPEN_15) {
        ShowDataFileMessage(kMsgOpenWithWarning, descriptor.dataFile);
        return 1;
    }
    return 0;
}

int16_t DB_CloseFile(const FileDescriptor &descriptor) {
    // A failed close is shown but does not change the answer. The file's slot can then be the
    // closed one of DBL_CloseFile, so there is nothing to repeat.
    if (DBL_CloseFile(descriptor) != 0) ShowStatus(DbOperation::Close, descriptor);
    return 1;
}

int16_t DB_ReadByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, const void *key,
                     int16_t keyLength, void *buffer) {
    return ReadByKey(window, descriptor, index, key, keyLength, buffer, kUnbounded);
}

int16_t DB_ReadByKeyEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, const void *key,
                       int16_t keyLength, void *buffer, int32_t bufferSize) {
    return ReadByKey(window, descriptor, index, key, keyLength, buffer, bufferSize);
}

int16_t DB_ReadByKeyOpened(TLV_WINDOW window, int16_t lockFlag, const FileDescriptor &descriptor,
                           int16_t index, const void *key, int16_t keyLength, void *buffer,
                           int16_t *outFileNumber) {
    return ReadByKeyOpened(window, lockFlag, descriptor, index, key, keyLength, buffer, kUnbounded,
                           outFileNumber);
}

int16_t DB_ReadByKeyOpenedEx(TLV_WINDOW window, int16_t lockFlag, const FileDescriptor &descriptor,
                             int16_t index, const void *key, int16_t keyLength, void *buffer,
                             int32_t bufferSize, int16_t *outFileNumber) {
    return ReadByKeyOpened(window, lockFlag, descriptor, index, key, keyLength, buffer, bufferSize,
                           outFileNumber);
}

int16_t DB_RewriteRec(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, const void *record) {
    // The record must be current from an earlier read. A held record is not asked about here: it
    // is shown as an error and returned.
    const int16_t result = DBL_WriteRec(file, record);
    if (result != 0) ShowWriteError(DbOperation::Rewrite, descriptor);
    return result;
}

int16_t DB_RewriteRecEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, const void *record,
                        int32_t recordSize) {
    const int16_t result = DBL_WriteRecEx(file, record, recordSize);
    if (result != 0) ShowWriteError(DbOperation::Rewrite, descriptor);
    return result;
}

int16_t DB_AddRec(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, void *record) {
    const int16_t result = DBL_AddRec(file, record);
    if (result != 0) ShowWriteError(DbOperation::Add, descriptor);
    return result;
}

int16_t DB_AddRecEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t file, void *record,
                    int32_t recordSize) {
    const int16_t result = DBL_AddRecEx(file, record, recordSize);
    if (result != 0) ShowWriteError(DbOperation::Add, descriptor);
    return result;
}

int16_t DB_DeleteByKey(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, int16_t file,
                       const void *key, int16_t keyLength, void *buffer, int16_t *outFileNumber) {
    return DeleteByKey(window, descriptor, index, file, key, keyLength, buffer, kUnbounded, outFileNumber);
}

int16_t DB_DeleteByKeyEx(TLV_WINDOW window, const FileDescriptor &descriptor, int16_t index, int16_t file,
                         const void *key, int16_t keyLength, void *buffer, int32_t bufferSize,
                         int16_t *outFileNumber) {
    return DeleteByKey(window, descriptor, index, file, key, keyLength, buffer, bufferSize, outFileNumber);
}

int16_t DB_ReadVarRecord(uint8_t keyByte, const FileDescriptor &descriptor, int32_t keyValue1,
                         int32_t keyValue2, void **outBlock, int32_t *outLength) {
    // The outputs are cleared before anything can fail, so a caller that gets 0 finds a null block
    // and length 0.
    if (outBlock) *outBlock = nullptr;
    if (outLength) *outLength = 0;
    // A zero first value or key byte means there is no note to look for and is answered without
    // opening the file. A zero second value is allowed.
    if (!outBlock || keyValue1 == 0 || keyByte == 0) return 0;
    if (!DB_OpenFile(descriptor)) return 0;

    uint8_t key[kNoteKeyLength];
    key[0] = keyByte;
    // The values are copied byte by byte because offsets 1 and 5 are not aligned for 32-bit
    // access. They keep the machine's byte order: on a little-endian machine 5 becomes 05 00 00
    // 00.
    std::memcpy(key + 1, &keyValue1, 4);
    std::memcpy(key + 5, &keyValue2, 4);
    uint8_t fixedPart[kNoteFixedPart] = {};
    int16_t found = 0;
    if (FindNoteStart(descriptor, key, fixedPart) == 0) {
        int32_t length = 0;
        // A found note can still end in 0 here, when memory or the full read fails; the message
        // has then been shown already.
        if (uint8_t *block = ReadNoteBlock(descriptor, fixedPart, &length)) {
            *outBlock = block;
            if (outLength) *outLength = length;
            found = 1;
        }
    }
    DB_CloseFile(descriptor);
    return found;
}

// The block comes from calloc, so it must go back through free and not delete. A null block is
// accepted.
void DB_FreeVarRecord(void *block) { std::free(block); }

int16_t DB_SuspendLock() {
    // The mode is read first because it is also the answer: the caller keeps it and gives it to
    // DB_RestoreLock. Modes outside the four cases are returned but left as they are.
    const int16_t mode = DBL_GetLockMode();
    switch (mode) {
    case TDB_LOCK_READ:
    case TDB_LOCK_MODE3:
    case TDB_LOCK_MODE4:
    case TDB_LOCK_MODE11: DBL_SetLockMode(TDB_LOCK_SUSPEND); break;
    default: break;
    }
    return mode;
}

void DB_RestoreLock(int16_t previousMode) {
    // Each suspended mode has its own resume code, so the earlier mode has to be known. Other
    // values do nothing, which lets callers pair the two functions without testing whether a lock
    // was in force.
    switch (previousMode) {
    case TDB_LOCK_READ: DBL_SetLockMode(TDB_LOCK_RESUME2); break;
    case TDB_LOCK_MODE3: DBL_SetLockMode(TDB_LOCK_RESUME3); break;
    case TDB_LOCK_MODE4: DBL_SetLockMode(TDB_LOCK_RESUME4); break;
    case TDB_LOCK_MODE11: DBL_SetLockMode(TDB_LOCK_RESUME11); break;
    default: break;
    }
}
