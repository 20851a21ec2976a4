/*
 * Keeps the users, their password hashes and their rights in the practice database. The free
 * functions work on one record in memory: they convert its right bits to and from sets and text
 * and check passwords. RightsStore does the database work on one session and one file handle, so
 * Open must succeed before its other calls. Remove, ChangePassword and ChangeRights start with
 * Find, which both reads the record and makes it the current one that the following delete or
 * write acts on.
 */
#include "rights_store.h"

#include "secure_random.h"
#include "sha256.h"
#include "text_util.h"

#include <cstring>

namespace tlv32 {
namespace {

constexpr int16_t kOk = TDB_OK;

// The sizes are those of the record's salt and passwordHash fields; the pointers carry no length,
// so callers must pass buffers of 16 and 32 bytes.
bool Pbkdf2(std::string_view password, const uint8_t *salt, uint32_t iterations, uint8_t *hash) {
    return Pbkdf2Sha256(password.data(), password.size(), salt, 16, iterations, hash, 32);
}

// Capitals make the lookup ignore case, so "Anna" and "ANNA" are one user. The key is filled with
// zeros to its full 32 bytes, and at most 31 are copied, so the last stays zero. Taking the array
// by reference keeps sizeof at 32.
void NameKey(std::string_view name, uint8_t (&key)[kUserNameSize]) {
    std::memset(key, 0, sizeof key);
    std::string upper = UpperCase(name.substr(0, kUserNameSize - 1));
    std::memcpy(key, upper.data(), upper.size());
}

}  // namespace

std::string NameOf(const UserRightsRecord &record) {
    const void *end = std::memchr(record.name, '\0', sizeof record.name);
    size_t length = end ? static_cast<size_t>(static_cast<const char *>(end) - record.name) : sizeof record.name;
    return std::string(record.name, length);
}

// Right 131 is bit 3 of byte 16, since 131 = 16 * 8 + 3.
RightSet RightsOf(const UserRightsRecord &record) {
    RightSet rights;
    for (int right = 0; right < kRightCount; ++right)
        rights[right] = (record.rights[right / 8] >> (right % 8)) & 1;
    return rights;
}

// The field is cleared first because the loop only sets bits; a right taken away would otherwise
// remain.
void SetRights(UserRightsRecord &record, const RightSet &rights) {
    std::memset(record.rights, 0, sizeof record.rights);
    for (int right = 0; right < kRightCount; ++right)
        if (rights[right]) record.rights[right / 8] |= uint8_t(1u << (right % 8));
}

// A number outside 0 to 255 is a right nobody holds, and the test keeps the index within the 32
// bytes.
bool HoldsRight(const UserRightsRecord &record, int right) {
    if (right < 0 || right >= kRightCount) return false;
    return (record.rights[right / 8] >> (right % 8)) & 1;
}

bool PasswordMatches(const UserRightsRecord &record, std::string_view password) {
    // The count comes from the stored record and is checked before any hashing: zero or less
    // cannot be computed, and a huge one would block the caller for a long time.
    if (record.iterations < 1 || static_cast<uint32_t>(record.iterations) > kMaximumIterations) return false;
    uint8_t hash[32];
    // The record's own count is used, so records stored with different counts can be checked side
    // by side.
    bool computed = Pbkdf2(password, record.salt, static_cast<uint32_t>(record.iterations), hash);
    bool matches = computed && EqualConstantTime(hash, record.passwordHash, sizeof hash);
    WipeMemory(hash, sizeof hash);
    return matches;
}

// The hash is thrown away; only the time counts. It matches a check of a record stored with
// kDefaultIterations.
void SpendPasswordCheckTime() {
    uint8_t salt[16] = {}, hash[32];
    Pbkdf2("", salt, kDefaultIterations, hash);
}

// The set is cleared first and filled item by item, so after false it may hold part of the list
// and must not be used. Blank text is a valid list of no rights.
bool ParseRightList(std::string_view text, RightSet &rights) {
    rights.reset();
    auto number = [](std::string_view digits, int &value) {
        // Three digits at most keep std::stoi within range; 256 to 999 then fail the comparison.
        if (!IsDigits(digits) || digits.size() > 3) return false;
        value = std::stoi(std::string(digits));
        return value < kRightCount;
    };
    if (Trim(text).empty()) return true;
    for (;;) {
        size_t comma = text.find(',');
        // For "131,140-143" the first pass takes "131", whose missing dash makes last equal first;
        // the second takes "140-143" and sets four rights. Without a comma or dash, substr takes
        // the whole rest.
        std::string_view item = Trim(text.substr(0, comma));
        size_t dash = item.find('-');
        int first = 0, last = 0;
        if (!number(Trim(item.substr(0, dash)), first)) return false;
        last = first;
        if (dash != std::string_view::npos && (!number(Trim(item.substr(dash + 1)), last) || last < first)) return false;
        for (int right = first; right <= last; ++right) rights.set(static_cast<size_t>(right));
        if (comma == std::string_view::npos) return true;
        text = text.substr(comma + 1);
    }
}

// Writes a form that ParseRightList reads back. Neighbours are joined, even just two: 131, 132 and
// 140 to 143 give "131-132,140-143".
std::string FormatRightList(const RightSet &rights) {
    std::string text;
    for (int right = 0; right < kRightCount; ++right) {
        if (!rights[right]) continue;
        int last = right;
        while (last + 1 < kRightCount && rights[last + 1]) ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(right);
        if (last > right) text += "-" + std::to_string(last);
        // The loop's own step then goes on after the run just written.
        right = last;
    }
    return text;
}

// The limit of 31 bytes leaves room for a terminator in the record's field. Bytes from 0x80 up are
// accepted, so accented letters pass in any encoding.
bool IsValidUserName(std::string_view name) {
    if (name.empty() || name.size() >= kUserNameSize || Trim(name).size() != name.size()) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// The file goes before the session it was opened in; a handle of 0 was never opened.
RightsStore::~RightsStore() {
    if (file_ != 0) TDB_CloseFile(file_);
    if (session_ != 0) TDB_EndSession(session_);
}

// The fallback is used when there is no session or the database reports no error, so that a failed
// call is not returned as success.
int16_t RightsStore::LastError(int16_t fallback) const {
    int16_t error = session_ != 0 ? TDB_GetLastErrorNum(session_) : 0;
    return error != 0 ? error : fallback;
}

// May be called again: an open file is kept, and after a failed open the session remains, so a
// retry opens only the file.
int16_t RightsStore::Open() {
    if (file_ != 0) return TDB_OK;
    if (session_ == 0) session_ = TDB_StartSession(1);
    if (session_ == 0) return TDB_ERR_NO_SESSION;
    file_ = TDB_OpenFile(session_, kUserRightsFile);
    if (file_ == 0) return LastError(TDB_ERR_BAD_FILE);
    return TDB_OK;
}

int16_t RightsStore::AnyUser(bool &any) {
    UserRightsRecord record;
    any = false;
    if (TDB_FirstRecEx(file_, kUserNameIndex, &record, sizeof record)) {
        any = true;
        return TDB_OK;
    }
    int16_t error = LastError(TDB_ERR_NOT_FOUND);
    // An empty file is an answer, not a failure: any stays false and the result is success.
    return error == TDB_ERR_NOT_FOUND ? kOk : error;
}

int16_t RightsStore::Find(std::string_view name, UserRightsRecord &record) {
    // A name that could not have been added is simply unknown, and the database is not asked.
    if (!IsValidUserName(name)) return TDB_ERR_NOT_FOUND;
    uint8_t key[kUserNameSize];
    NameKey(name, key);
    if (TDB_FindRecEx(file_, kUserNameIndex, key, sizeof key, &record, sizeof record)) return TDB_OK;
    return LastError(TDB_ERR_NOT_FOUND);
}

// One record buffer serves the whole walk, so the visitor must copy what it wants to keep. Running
// out of records ends it as success; other errors are returned after the records already visited.
int16_t RightsStore::ForEach(const std::function<void(const UserRightsRecord &)> &visit) {
    UserRightsRecord record;
    bool found = TDB_FirstRecEx(file_, kUserNameIndex, &record, sizeof record);
    while (found) {
        visit(record);
        found = TDB_NextRecEx(file_, kUserNameIndex, &record, sizeof record);
    }
    int16_t error = LastError(TDB_ERR_NOT_FOUND);
    return error == TDB_ERR_NOT_FOUND ? kOk : error;
}

int16_t RightsStore::Add(std::string_view name, std::string_view password, const RightSet &rights,
                         uint32_t iterations) {
    if (!IsValidUserName(name) || password.empty() || iterations < 1 || iterations > kMaximumIterations)
        return TDB_ERR_BAD_ARGUMENT;
    UserRightsRecord record;
    int16_t found = Find(name, record);
    if (found == TDB_OK) return TDB_ERR_DUPLICATE;
    // Only a definite "not found" lets the add go on; another error could hide an existing user.
    if (found != TDB_ERR_NOT_FOUND) return found;

    // The zeros terminate the name and leave userId for the database to give.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.name, name.data(), name.size());
    // Without a random salt nothing is stored.
    if (!FillSecureRandom(record.salt, sizeof record.salt)) return TDB_ERR_IO;
    record.iterations = static_cast<int32_t>(iterations);
    Pbkdf2(password, record.salt, iterations, record.passwordHash);
    SetRights(record, rights);
    bool added = TDB_AddRecEx(file_, &record, sizeof record);
    int16_t result = added ? kOk : LastError(TDB_ERR_IO);
    WipeMemory(record.passwordHash, sizeof record.passwordHash);
    return result;
}

int16_t RightsStore::Remove(std::string_view name) {
    UserRightsRecord record;
    int16_t found = Find(name, record);
    if (found != TDB_OK) return found;
    return TDB_DeleteCurRec(file_) ? kOk : LastError(TDB_ERR_IO);
}

int16_t RightsStore::ChangePassword(std::string_view name, std::string_view password, uint32_t iterations) {
    if (password.empty() || iterations < 1 || iterations > kMaximumIterations) return TDB_ERR_BAD_ARGUMENT;
    UserRightsRecord record;
    int16_t found = Find(name, record);
    if (found != TDB_OK) return found;
    // A new password gets a new salt, so equal passwords do not give equal hashes. The name,
    // identifier and rights stay as Find read them.
    if (!FillSecureRandom(record.salt, sizeof record.salt)) return TDB_ERR_IO;
    record.iterations = static_cast<int32_t>(iterations);
    Pbkdf2(password, record.salt, iterations, record.passwordHash);
    bool written = TDB_WriteRecEx(file_, &record, sizeof record);
    WipeMemory(record.passwordHash, sizeof record.passwordHash);
    return written ? kOk : LastError(TDB_ERR_IO);
}

// The change gets the rights as stored now and edits them in memory; the whole record is then
// written back with its password fields untouched.
int16_t RightsStore::ChangeRights(std::string_view name, const std::function<void(RightSet &)> &change) {
    UserRightsRecord record;
    int16_t found = Find(name, record);
    if (found != TDB_OK) return found;
    RightSet rights = RightsOf(record);
    change(rights);
    SetRights(record, rights);
    return TDB_WriteRecEx(file_, &record, sizeof record) ? kOk : LastError(TDB_ERR_IO);
}

}  // namespace tlv32
