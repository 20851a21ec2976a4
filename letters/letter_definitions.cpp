/*
 * Moves letter definitions between the database and the shared workingCopy, and turns one
 * category's records into sorted list lines. A save builds a separate record from workingCopy plus
 * the caller's values, then adds or rewrites it according to workingCopy.isNewDefinition, so
 * ReadLetterDefinition or BeginNewDefinition has to come first. RunEditingSession does that
 * loading and suspends the lock mode while the editor runs; SaveLetterDefinition resumes the mode
 * for its database work and suspends it again, which lets it be called from inside the editor.
 */
#include "letters/letter_definitions.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "db/access_layer.h"
#include "db/records.h"
#include "letters/working_copy.h"
#include "util/formats.h"

namespace {

constexpr int16_t kLetterFile = kLetterDefinitionDescriptor.dataFile;
// Length of the leading key part that ReadCategorySet matches on, out of the 6-byte key it passes.
constexpr int16_t kCategoryKeyBytes = 2;
/* A set that another station holds cannot be started; like an empty one it is not reported. */
constexpr int16_t kSetLocked = 160;

/* The file open for one operation, closed on every way out. */
class OpenLetterFile {
public:
    OpenLetterFile() : open_(DB_OpenFile(kLetterDefinitionDescriptor) != 0) {}
    ~OpenLetterFile() {
        if (open_) DB_CloseFile(kLetterDefinitionDescriptor);
    }
    // A copy would close the same file a second time in its destructor.
    OpenLetterFile(const OpenLetterFile &) = delete;
    OpenLetterFile &operator=(const OpenLetterFile &) = delete;
    bool isOpen() const { return open_; }

private:
    bool open_;
};

LeInt32 LetterIdKey(int32_t letterId) {
    LeInt32 key;
    key.set(letterId);
    return key;
}

// Folds only A to Z; other bytes, accented letters included, pass through unchanged.
char FoldToSmall(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Takes the error from the last database status, so call it straight after the failing call,
// before another database call can replace that status.
void ShowListFailure(TLV_WINDOW owner, int16_t message) {
    const DbStatus status = DBL_GetLastStatus();
    TLV_MessageBox(owner, 6, message, status.error, status.fileNumber, TLV_MB_OK);
}

// Clamps the wanted position to the last line: with 3 lines, position 1 stays 1 and position 5
// becomes 2. Call it after sorting, since the position counts sorted lines.
void ChooseSelection(LetterList &list, int32_t positionToSelect) {
    const int32_t count = static_cast<int32_t>(list.lines.size());
    if (count == 0 || positionToSelect < 0)
        list.selection = -1;
    else
        list.selection = std::min(positionToSelect, count - 1);
}

/* Reads the category's set into lines: the count read, or -1 after a message. */
int32_t ReadCategorySet(TLV_WINDOW owner, int16_t category, LetterListFormat format,
                        std::vector<LetterListLine> &lines) {
    // The category fills the first two bytes and the other four stay zero; only the first two
    // decide which records belong to the set.
    uint8_t key[6] = {};
    LeInt16 categoryKey;
    categoryKey.set(category);
    std::memcpy(key, categoryKey.bytes, sizeof categoryKey.bytes);

    LetterDefinition record{};
    if (DBL_FirstInSet(kLetterCategoryIndex, key, sizeof key, record, kCategoryKeyBytes) != 0) {
        const int16_t error = DBL_GetLastStatus().error;
        if (error == TDB_ERR_NOT_FOUND || error == kSetLocked) return 0;
        ShowListFailure(owner, kMsgLetterSetNotStarted);
        return -1;
    }
    // The record from DBL_FirstInSet is already loaded, so each pass stores the current record
    // before fetching the next. Running out of records arrives as TDB_ERR_NOT_FOUND and is the
    // normal end.
    for (;;) {
        lines.push_back({FormatLetterListLine(record, format), record.letterId.get()});
        if (DBL_NextInSet(kLetterCategoryIndex, record) == 0) continue;
        if (DBL_GetLastStatus().error == TDB_ERR_NOT_FOUND) return static_cast<int32_t>(lines.size());
        ShowListFailure(owner, kMsgLetterSetReadFailed);
        return -1;
    }
}

/* The record a save stores: steps 1 and 2 of saving. */
void BuildRecordToStore(LetterDefinition &record, int16_t category, const char *letterName,
                        const char *dataFileName, const LetterCriteria &criteria) {
    // An existing definition starts as a full copy, which carries its letterId and unused bytes
    // along; the assignments below then replace the edited parts, so they must follow the copy.
    if (workingCopy.isNewDefinition)
        std::memset(&record, 0, sizeof record);
    else
        std::memcpy(&record, &workingCopy.definition, sizeof record);
    record.category.set(category);
    std::memset(record.reserved6, 0, sizeof record.reserved6);
    record.savedDate.set(TLV_SysDate(0, nullptr));
    std::memmove(&record.criteria, &criteria, sizeof record.criteria);
    NormaliseHeaderDataFileName(dataFileName, record.headerDataFileName);
    record.headerLetterName.set(letterName ? letterName : "");
}

/* The added record is locked under the resumed mode. An editing session frees that lock when it
 * ends; a quick letter is saved outside one, so its lock is freed here, or the new letter would
 * stay held against every other station while the screen is open. */
bool AddDefinition(TLV_WINDOW owner, int16_t category, LetterDefinition &record) {
    const bool added = DB_AddRec(owner, kLetterDefinitionDescriptor, kLetterFile, record) == 0;
    // The id is taken from the record after the add; a failed add leaves the previous
    // lastAddedLetterId in place.
    if (added) workingCopy.lastAddedLetterId = record.letterId.get();
    if (category == kCategoryQuickLetter) DBL_SetLockMode(TDB_LOCK_FREE);
    return added;
}

/* The stored record is found again (and so locked under the resumed mode) before it is
 * rewritten; a quick letter, saved outside an editing session, locks it only for the rewrite. */
bool RewriteDefinition(TLV_WINDOW owner, int16_t category, const LetterDefinition &record) {
    // The key is copied out first because the read below overwrites workingCopy.definition. The
    // record to write was built before that read, so the edits in it are not affected.
    const LeInt32 key = LetterIdKey(workingCopy.definition.letterId.get());
    if (DB_ReadByKey(owner, kLetterDefinitionDescriptor, kLetterIdIndex, key.bytes, sizeof key.bytes,
                     workingCopy.definition) != 0)
        return false;
    const bool quickLetter = category == kCategoryQuickLetter;
    if (quickLetter) DBL_SetLockMode(TDB_LOCK_READ);
    // The outcome is kept in a variable so that the lock mode is freed whether or not the rewrite
    // succeeds.
    const bool written = DB_RewriteRec(owner, kLetterDefinitionDescriptor, kLetterFile, record) == 0;
    if (quickLetter) DBL_SetLockMode(TDB_LOCK_FREE);
    return written;
}

}  // namespace

/* ---- Listing ---- */

std::string FormatLetterListLine(const LetterDefinition &definition, LetterListFormat format) {
    std::string line = definition.headerLetterName.str();
    line += '\t';
    line += definition.criteria.templateName.view();
    if (format == LetterListFormat::QuickLetters) {
        // Two tabs, two 32-bit numbers of up to 11 characters and the terminator need 25 bytes, so
        // 32 are enough.
        char numbers[32];
        std::snprintf(numbers, sizeof numbers, "\t%d\t%" PRId32, int(definition.criteria.privacyMode),
                      definition.letterId.get());
        line += numbers;
    }
    return line;
}

// Bytes compare as unsigned, so those above 127 sort after plain letters. The tab after the name
// (9) is below a space (32), so "Recall" followed by its tab comes before "Recall 2".
bool LetterListLineBefore(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldToSmall(x)) < static_cast<unsigned char>(FoldToSmall(y));
    });
}

int32_t ListLetterDefinitions(TLV_WINDOW owner, int16_t category, LetterListFormat format,
                              int32_t positionToSelect, LetterList &list) {
    list.lines.clear();
    list.selection = -1;
    int32_t listed = 0;
    {
        // The inner block closes the file before the sorting starts.
        OpenLetterFile file;
        if (!file.isOpen()) return 0;
        listed = ReadCategorySet(owner, category, format, list.lines);
    }
    std::stable_sort(list.lines.begin(), list.lines.end(), [](const LetterListLine &a, const LetterListLine &b) {
        return LetterListLineBefore(a.text, b.text);
    });
    ChooseSelection(list, positionToSelect);
    return listed < 0 ? 0 : listed;
}

/* ---- One definition ---- */

int16_t ReadLetterDefinition(TLV_WINDOW owner, int32_t letterId) {
    const LeInt32 key = LetterIdKey(letterId);
    // Reading into a local record keeps a failed read from disturbing the working copy.
    LetterDefinition record{};
    int16_t fileNumber = 0;
    const int16_t result = DB_ReadByKeyOpened(owner, 0, kLetterDefinitionDescriptor, kLetterIdIndex, key.bytes,
                                              sizeof key.bytes, record, &fileNumber);
    if (result != 0) return result;
    std::memcpy(&workingCopy.definition, &record, sizeof record);
    workingCopy.isNewDefinition = false;
    return 0;
}

int16_t SaveLetterDefinition(TLV_WINDOW owner, int16_t category, const char *letterName,
                             const char *dataFileName, const LetterCriteria &criteria) {
    LetterDefinition record;
    BuildRecordToStore(record, category, letterName, dataFileName, criteria);

    bool saved = false;
    {
        OpenLetterFile file;
        if (!file.isOpen()) return 0;
        // The mode is resumed only once the file is open, so the early return above leaves the
        // lock mode untouched.
        DBL_SetLockMode(TDB_LOCK_RESUME2);
        saved = workingCopy.isNewDefinition ? AddDefinition(owner, category, record)
                                            : RewriteDefinition(owner, category, record);
    }
    DBL_SetLockMode(TDB_LOCK_SUSPEND);
    return saved ? 1 : 0;
}

// The deleted record lands in a local, so workingCopy is not changed. Zero means success here,
// whereas SaveLetterDefinition returns 1 for it.
int16_t DeleteLetterDefinition(TLV_WINDOW owner, int32_t letterId) {
    const LeInt32 key = LetterIdKey(letterId);
    LetterDefinition found{};
    int16_t fileNumber = 0;
    return DB_DeleteByKey(owner, kLetterDefinitionDescriptor, kLetterIdIndex, kLetterFile, key.bytes,
                          sizeof key.bytes, found, &fileNumber);
}

void NormaliseHeaderDataFileName(const char *dataFileName, FixedText<80> &out) {
    // The text is edited in place, so a local buffer is used: longer names are cut to fit with
    // their terminator, and a null name becomes empty text.
    char text[sizeof out.bytes] = {};
    if (dataFileName) std::snprintf(text, sizeof text, "%s", dataFileName);
    CapitalizeText(text);
    out.set(text);
}

/* ---- Editing session ---- */

int16_t RunEditingSession(TLV_WINDOW owner, int32_t letterId, int16_t category, const LetterEditor &editor) {
    // The mode has to be set before the read, because the read is what takes the lock.
    DBL_SetLockMode(TDB_LOCK_READ);
    if (letterId != 0) {
        if (ReadLetterDefinition(owner, letterId) != 0) {
            DBL_SetLockMode(TDB_LOCK_FREE);
            return 0;
        }
    } else {
        BeginNewDefinition();
    }
    DBL_SetLockMode(TDB_LOCK_SUSPEND);
    // An empty editor counts as a result of 0, and the lock is still released below.
    const int16_t result = editor ? editor(category) : 0;
    DBL_SetLockMode(TDB_LOCK_RESUME2);
    DBL_SetLockMode(TDB_LOCK_FREE);
    return result;
}

/* ---- New definitions ---- */

void ApplyNewDefinitionDefaults(LetterCriteria &criteria) {
    criteria.nameFrom.set("");
    criteria.nameTo.set("");
    criteria.nameRangeFlags = 0;
    criteria.providerCount = 0;
    criteria.billingTypeCount = 0;
    criteria.statusFlags = 1 | 2 | 4;
    criteria.genderFlags = 1 | 2;
    criteria.positionFlags = 1 | 2 | 4 | 8;
    criteria.agingFlags = 0;
    criteria.privacyMode = 2;
    // A field's number divided by 10 gives the byte and the remainder gives the bit: field 34 is
    // bit 4 of byte 3, and fields 30 to 34 together make 0x1F.
    criteria.dataFieldsA.bytes[0] = 0x0F;  /* 0 to 3: LName, FName, MI, PrefName */
    criteria.dataFieldsA.bytes[2] = 0x03;  /* 20, 21: Salutation, Title */
    criteria.dataFieldsA.bytes[3] = 0x1F;  /* 30 to 34: Street, City, State, Zip, HPhone */
    criteria.dataFieldsA.bytes[7] = 0x03;  /* 70, 71: Prov_Name, Prov_Title */
}
