/*
 * Running a letter from its category screen: the Create/Merge options, the checks of the merge
 * dialog, where a merge data file or template is looked for, how it is shown, and the order of
 * the run, the merge and the journal.
 *
 * The dialogs only show and read controls (create_merge_win32.cpp); what they decide is here, so
 * that it is tested without a screen.
 *
 * Engine code: no windows.h.
 */
#ifndef LETTERS_CREATE_MERGE_H
#define LETTERS_CREATE_MERGE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "query/letter_query.h"

/* The options of the Create/Merge dialog, with the results the dialog gives for them. */
enum class CreateMergeOption : int16_t {
    Cancelled = 0,
    CreateOnly = 913,
    MergeExisting = 915,
    CreateAndMerge = 916
};

/* journalCapture for a run whose letters go into the patients' journals. */
constexpr int16_t kJournalCaptureOn = 2;

/* What the option dialog shows: the option chosen and the "Add to Journal" box. */
struct CreateMergeChoice {
    CreateMergeOption option = CreateMergeOption::CreateAndMerge;
    bool addToJournal = true;
    bool journalBoxEnabled = true;
};

/* Choosing an option: creating and merging enables and checks "Add to Journal"; creating only
 * and merging an existing file uncheck and disable it, since no letter is sent by the first and
 * the second has no list of patients to journal. */
void ChooseCreateMergeOption(CreateMergeChoice &choice, CreateMergeOption option);

/* journalCapture of the run on OK: on when the box is checked, else 0. */
int16_t JournalCaptureOf(const CreateMergeChoice &choice);

/* ---- Merge data files and templates ---- */

/* Host messages of the merge dialog and of viewing a data file. */
enum : int16_t {
    kMsgDataFileNameEmpty = 9144,
    kMsgTemplateNameEmpty = 9145,
    kMsgDataFileMissing = 9146,  // also: notepad.exe could not be started (its result as insert)
    kMsgTemplateMissing = 9147,
    kMsgMergeFailed = 3219
};

/* Characters of a file name the merge dialog reads from its boxes: the width of the definition's
 * dataFileName and templateName fields. */
constexpr int kMergeFileNameChars = 12;

enum class FileFolder {
    Export,    /* the host's export folder: merge data files */
    Templates  /* "GENERAL" "DocPath": Word templates */
};

/* The folder's text followed directly by the name, no separator added (the export folder ends in
 * one; a "DocPath" without it names a file beside the folder, which then does not exist). */
std::string DataFilePath(std::string_view fileName, FileFolder folder);

/* true when the file can be opened for reading. */
bool DataFileExists(std::string_view fileName, FileFolder folder);

/* The merge dialog's check of one of its names: 0 when it names a file that exists, else the host
 * message to show (9144 or 9146 for the data file, 9145 or 9147 for the template). */
int16_t CheckMergeFileName(std::string_view fileName, FileFolder folder);

/* The command line that shows a data file in Notepad: "notepad.exe " and the path in quotes, so
 * that a folder with blanks opens the file it names and nothing else. Empty for a path that
 * cannot be quoted (one holding a quote itself, which no file name can). */
std::string ViewDataFileCommand(std::string_view path);

/* ---- The run ---- */

/* The steps of Create/Merge, done by the screen. */
class CreateMergeSteps {
public:
    virtual ~CreateMergeSteps() = default;
    /* MergeExisting: the merge dialog; true when the user pressed Merge with both files valid. */
    virtual bool AskMergeFiles() = 0;
    /* The letter run over the working copy: 1 when the data file was created. */
    virtual int16_t RunQuery(LetterRunContext &context) = 0;
    /* The merge in Word (print flag 0): 1 when merged. */
    virtual int16_t MergeLetters() = 0;
    /* Host message 3219. */
    virtual void ShowMergeFailed() = 0;
    virtual void WriteJournal(const MatchJournalEntry *journal, int32_t count) = 0;
};

/* Create/Merge once the option is chosen. MergeExisting merges the files the merge dialog names,
 * with no run and no journal. The other two run the letter, with room for kMatchJournalCapacity
 * journal entries (when that room cannot be had, nothing happens); after a failed run nothing more
 * happens. CreateOnly then writes the journal of the run (there is none unless journalCapture was
 * on); CreateAndMerge merges, and only letters that were merged are journaled. */
void RunCreateMerge(CreateMergeOption option, int16_t journalCapture, CreateMergeSteps &steps);

#endif /* LETTERS_CREATE_MERGE_H */
