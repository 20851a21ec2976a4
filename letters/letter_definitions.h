/*
 * Letter definitions in the practice database (file 77): listing one category, reading one
 * definition into the working copy, saving the working copy, deleting, the record locks around an
 * editing session, and the filters a new definition starts with.
 *
 * Every operation opens file 77 through the access layer for its duration and closes it again;
 * the access layer shows the database failures, so callers act only on the result.
 *
 * Engine code: no windows.h. The list box side of the listing is letters/letter_list_win32.h.
 */
#ifndef LETTERS_LETTER_DEFINITIONS_H
#define LETTERS_LETTER_DEFINITIONS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "letters/letter_definition_record.h"
#include "tlv32.h"

/* Index 78: one definition by its 4-byte letterId. Index 80: category first; the definitions of
 * one category are the set on its two leading key bytes. */

/* Host messages of the listing, both with the error and the file number as inserts. */
constexpr int16_t kMsgLetterSetNotStarted = 3027;
constexpr int16_t kMsgLetterSetReadFailed = 3035;

/* The name range a new definition shows; stored as empty names (open). */
constexpr const char kOpenNameRangeText[] = "<ALL>";

/* ---- Listing ---- */

enum class LetterListFormat {
    CategoryScreen,  /* "%s\t%s": headerLetterName, templateName */
    QuickLetters     /* "%s\t%s\t%d\t%ld": headerLetterName, templateName, privacyMode, letterId */
};

struct LetterListLine {
    std::string text;
    int32_t letterId = 0;  /* the line's item data */
};

struct LetterList {
    std::vector<LetterListLine> lines;  /* in the order of a sorted list box */
    int32_t selection = -1;             /* line to select, -1 none */
};

/* The line of one stored definition. */
std::string FormatLetterListLine(const LetterDefinition &definition, LetterListFormat format);

/* The order of a sorted list box: case-insensitive text order (letters folded to small ones, as
 * _stricmp compares); equal texts keep the order they were added in. */
bool LetterListLineBefore(const std::string &a, const std::string &b);

/* Fills list with the definitions of category, sorted, and chooses the line at positionToSelect,
 * or the last line when there are fewer (a negative position selects nothing). Returns the count
 * listed. An empty (101) or locked (160) category lists nothing and shows nothing; any other
 * failure to start the set shows message 3027, a failure reading on shows 3035, and the result is
 * then 0 with the lines already read kept in list. owner: the messages' owner. */
int32_t ListLetterDefinitions(TLV_WINDOW owner, int16_t category, LetterListFormat format,
                              int32_t positionToSelect, LetterList &list);

/* ---- One definition ---- */

/* Reads the definition into the working copy: 0 on success (isNewDefinition is then false), else
 * the database result, with the working copy left as it was. Reads lock the record when the
 * session's lock mode says so (the editing session). */
int16_t ReadLetterDefinition(TLV_WINDOW owner, int32_t letterId);

/* Stores the working copy: a new definition (isNewDefinition) is added and its letterId kept in
 * lastAddedLetterId; an existing one is found again by its letterId and rewritten, every byte this
 * program does not use carried from the working copy. letterName and dataFileName go into the
 * header (the data file name normalised); criteria is the criteria block to store. 1 saved, 0 not. */
int16_t SaveLetterDefinition(TLV_WINDOW owner, int16_t category, const char *letterName,
                             const char *dataFileName, const LetterCriteria &criteria);

/* Finds the definition under record locking and deletes it: the database result (0 deleted, 101
 * not found). */
int16_t DeleteLetterDefinition(TLV_WINDOW owner, int32_t letterId);

/* The header's data file name as saved: leading blanks removed; when there is no capital letter,
 * each word's first letter made capital. out: the 80-byte header field. */
void NormaliseHeaderDataFileName(const char *dataFileName, FixedText<80> &out);

/* ---- Editing session ---- */

/* The letter editor run inside the session; its result is the session's. */
using LetterEditor = std::function<int16_t(int16_t category)>;

/* Keeps the stored definition locked against other stations while it is edited: lock mode 2; an
 * existing definition (letterId not 0) is read into the working copy, a new one begun cleared;
 * lock mode 5 while the editor runs; then 6 and 0. A failed read leaves no lock (mode 0), runs no
 * editor and gives 0. Otherwise gives the editor's result. */
int16_t RunEditingSession(TLV_WINDOW owner, int32_t letterId, int16_t category, const LetterEditor &editor);

/* ---- New definitions ---- */

/* The filters a new definition starts with: open name range (shown as "<ALL>"), all providers and
 * billing types, every status, gender and position, no aging, privacy mode 2 ("Applies for
 * Patients and Guarantors"), and the merge fields LName, FName, MI, PrefName, Salutation, Title,
 * Street, City, State, Zip, HPhone, Prov_Name and Prov_Title. */
void ApplyNewDefinitionDefaults(LetterCriteria &criteria);

#endif /* LETTERS_LETTER_DEFINITIONS_H */
