/* Running a letter from its category screen (create_merge.h). */
#include "letters/create_merge.h"

#include <cstdio>
#include <memory>
#include <new>

#include "tlv32.h"

namespace {

// Decides what a Create/Merge run does and in what order, while the dialogs, query, merge and
// journal writing are left to the caller's CreateMergeSteps. The option chosen sets the journal
// box, the box becomes a journalCapture value, and RunCreateMerge passes that to the query along
// with a buffer for the matches. The file checks ask the host for the folder on each call, so no
// path is kept between them.
constexpr int kFolderSize = 260;

std::string FolderOf(FileFolder folder) {
    char text[kFolderSize] = {};
    if (folder == FileFolder::Export)
        TLV_GetExportPath(text, kFolderSize);
    else
        TLV_GetProfileString("GENERAL", "DocPath", "", text, kFolderSize, "TOLVANE");
    return text;
}

}  // namespace

void ChooseCreateMergeOption(CreateMergeChoice &choice, CreateMergeOption option) {
    choice.option = option;
    const bool journaled = option == CreateMergeOption::CreateAndMerge;
    choice.journalBoxEnabled = journaled;
    // Overwrites the box on each choice, so a tick the user cleared returns when CreateAndMerge is
    // chosen again.
    choice.addToJournal = journaled;
}

int16_t JournalCaptureOf(const CreateMergeChoice &choice) { return choice.addToJournal ? kJournalCaptureOn : 0; }

std::string DataFilePath(std::string_view fileName, FileFolder folder) {
    return FolderOf(folder).append(fileName);
}

bool DataFileExists(std::string_view fileName, FileFolder folder) {
    std::FILE *file = std::fopen(DataFilePath(fileName, folder).c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

int16_t CheckMergeFileName(std::string_view fileName, FileFolder folder) {
    const bool dataFile = folder == FileFolder::Export;
    // Tested before the path is built, since an empty name would leave just the folder text: for
    // Export, "" gives 9144 and an absent file 9146.
    if (fileName.empty()) return dataFile ? kMsgDataFileNameEmpty : kMsgTemplateNameEmpty;
    if (!DataFileExists(fileName, folder)) return dataFile ? kMsgDataFileMissing : kMsgTemplateMissing;
    return 0;
}

std::string ViewDataFileCommand(std::string_view path) {
    // A quote inside the path would end the quoted argument early.
    if (path.find('"') != std::string_view::npos) return {};
    std::string command = "notepad.exe \"";
    command.append(path);
    command += '"';
    return command;
}

void RunCreateMerge(CreateMergeOption option, int16_t journalCapture, CreateMergeSteps &steps) {
    switch (option) {
    case CreateMergeOption::MergeExisting:
        if (steps.AskMergeFiles() && steps.MergeLetters() <= 0) steps.ShowMergeFailed();
        return;
    case CreateMergeOption::CreateOnly:
    case CreateMergeOption::CreateAndMerge:
        break;
    default:
        return;
    }

    // The trailing () zeroes the entries, and nothrow turns a failed allocation into the null
    // tested next. The context only borrows this buffer, which is freed on return.
    std::unique_ptr<MatchJournalEntry[]> journal(new (std::nothrow) MatchJournalEntry[kMatchJournalCapacity]());
    if (!journal) return;
    LetterRunContext context;
    context.journalCapture = journalCapture;
    context.matchJournal = journal.get();
    if (steps.RunQuery(context) <= 0) return;

    // CreateOnly skips the merge by short-circuit and goes straight to the journal.
    if (option == CreateMergeOption::CreateAndMerge && steps.MergeLetters() <= 0) {
        steps.ShowMergeFailed();
        return;
    }
    if (context.journalCount > 0) steps.WriteJournal(journal.get(), context.journalCount);
}
