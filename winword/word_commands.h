// The WordBasic commands the stand-in understands, read from a DDE EXECUTE string such as
// [FileOpen("C:\Letters\birthday.rtf")] or [MailMergeOpenDataSource("C:\export\bday.out",1)].
// A string may hold several bracketed commands; one that cannot be read makes the whole string
// refused, so that nothing of it is done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winword {

enum class CommandKind {
    kFileOpen,                 // FileOpen("path")
    kMailMergeOpenDataSource,  // MailMergeOpenDataSource("path"[, format])
    kMailMergeToDoc,           // MailMergeToDoc
    kFilePrintMergeToDoc,      // FilePrintMergeToDoc
    kFilePrintMergeNewDocument,  // FilePrintMerge .NewDocument
    kFilePrintDefault,         // FilePrintDefault
    kFileClose,                // FileClose[(how)]
    kPrevWindow,               // PrevWindow()
    kAppRestore,               // AppRestore
};

struct WordCommand {
    CommandKind kind;
    std::string path;  // FileOpen and MailMergeOpenDataSource
};

// The commands of an EXECUTE string; false (with the reason in `problem`) when any part of it
// is not one of the commands above in its form.
bool ParseWordCommands(std::string_view text, std::vector<WordCommand> &commands, std::string &problem);

}  // namespace winword
