/*
 * Carries out word processor commands on a list of open documents, one of which is active. Command
 * text is parsed and run step by step, and a poked list name becomes a data source in the export
 * folder. A template must be open and have a data source before it can be merged; the result then
 * joins the list as the active document, so that a following print or close applies to it.
 * Failures are logged and returned as false, and the log, the printer and the clock are reached
 * through the surroundings.
 */
#include "session.h"

#include "rtfmerge/data_source.h"
#include "rtfmerge/merge.h"
#include "rtfmerge/text.h"

namespace winword {

namespace {

// Accepts both separators: "C:\Letters\a.rtf" gives "a.rtf", and a name without a separator comes
// back whole.
std::string FileName(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Session::Session(Folders folders, Surroundings &surroundings)
    : folders_(std::move(folders)), surroundings_(surroundings) {}

// Merged results count as open documents here, so a client can also start a conversation on one of
// them.
bool Session::AnswersTopic(std::string_view topic) const {
    if (rtfmerge::EqualNoCase(topic, kSystemTopic)) return true;
    for (const Document &document : documents_)
        if (rtfmerge::EqualNoCase(document.path, topic)) return true;
    return false;
}

bool Session::Execute(std::string_view topic, std::string_view text) {
    std::vector<WordCommand> commands;
    std::string problem;
    // The whole text is parsed before anything runs, so a syntax problem in a later command leaves
    // the earlier ones undone.
    if (!ParseWordCommands(text, commands, problem)) return Refuse(std::string(text) + ": " + problem);
    // The first command that fails stops the rest, but what the ones before it did stays done.
    for (const WordCommand &command : commands)
        if (!Do(command, topic)) return false;
    return true;
}

bool Session::Poke(std::string_view topic, std::string_view item, std::string_view value) {
    if (!rtfmerge::EqualNoCase(item, "ListName")) return Refuse("poke of " + std::string(item) + ": no such item");
    // The data source by its bare name, in the export folder: a name that holds a folder is
    // not a bare name, and would reach outside that folder.
    if (value.empty() || value.find_first_of("/\\:") != std::string_view::npos || value == "." || value == "..")
        return Refuse("ListName " + std::string(value) + ": not a bare file name");
    return AttachDataSource(topic, rtfmerge::JoinPath(folders_.exportFolder, std::string(value)));
}

// The topic matters for attaching and merging; printing and closing act on the active document,
// whichever conversation asks.
bool Session::Do(const WordCommand &command, std::string_view topic) {
    switch (command.kind) {
    case CommandKind::kFileOpen: return Open(command.path);
    case CommandKind::kMailMergeOpenDataSource: return AttachDataSource(topic, command.path);
    case CommandKind::kMailMergeToDoc:
    case CommandKind::kFilePrintMergeToDoc:
    case CommandKind::kFilePrintMergeNewDocument: return Merge(topic);
    case CommandKind::kFilePrintDefault: return Print();
    case CommandKind::kFileClose: return Close();
    case CommandKind::kPrevWindow: return PreviousWindow();
    case CommandKind::kAppRestore: surroundings_.Restore(); return true;
    }
    return false;
}

bool Session::Open(const std::string &path) {
    // An open document is just brought to the front: it is not read again and keeps its data
    // source.
    if (Document *open = Find(path)) {
        // The position is kept as an index because pointers into documents_ become invalid when it
        // grows.
        active_ = size_t(open - documents_.data());
        return true;
    }
    std::string bytes, problem;
    if (!rtfmerge::ReadWholeFile(path, bytes)) return Refuse("cannot open " + path + ": file not found");
    Document document;
    document.path = path;
    // Compiled before it joins the list, so a faulty template changes neither the open documents
    // nor the active one.
    if (!rtfmerge::CompileTemplate(bytes, document.compiled, problem)) return Refuse(path + ": " + problem);
    documents_.push_back(std::move(document));
    active_ = documents_.size() - 1;
    surroundings_.Log("opened " + path + " (" + std::to_string(documents_.back().compiled.fields.size()) +
                      " merge fields)");
    return true;
}

bool Session::AttachDataSource(std::string_view topic, const std::string &path) {
    Document *document = TemplateFor(topic);
    if (document == nullptr) return Refuse("data source " + path + ": no template is open");
    std::string bytes, problem;
    rtfmerge::DataSource source;
    if (!rtfmerge::ReadWholeFile(path, bytes)) return Refuse("data source " + path + ": file not found");
    // The parsed source is dropped afterwards: reading it serves to refuse a bad file now, while
    // the client waits for the answer. Just the path is kept, and a failure leaves the previous
    // data source attached.
    if (!rtfmerge::ReadDataSource(bytes, source, problem)) return Refuse(path + ": " + problem);
    document->dataSource = path;
    surroundings_.Log("data source of " + FileName(document->path) + ": " + path);
    return true;
}

bool Session::Merge(std::string_view topic) {
    Document *document = TemplateFor(topic);
    if (document == nullptr) return Refuse("merge: no template is open");
    if (document->dataSource.empty()) return Refuse("merge of " + FileName(document->path) + ": no data source");
    // The data file is read as it is now, so that a file rewritten since it was attached merges
    // its new letters.
    const rtfmerge::MergeOutcome outcome =
        rtfmerge::MergeFiles(document->path, document->dataSource, folders_.outputFolder, surroundings_.Now());
    if (!outcome.merged) return Refuse("merge of " + FileName(document->path) + ": " + outcome.problem);
    // A missing field does not fail the merge; it is only reported.
    for (const std::string &missing : outcome.summary.missingFields)
        surroundings_.Log("the data source has no field " + missing + "; its letters show the gap");
    surroundings_.Log("merged " + std::to_string(outcome.summary.letters) + " letters of " + FileName(document->path) +
                      " into " + outcome.documentPath);
    Document merged;
    merged.path = outcome.documentPath;
    // Keeps TemplateFor from taking the result for a template. A merged document also has no
    // compiled fields or data source.
    merged.merged = true;
    // The list may move in memory here, so the document pointer from above must not be used after
    // this line.
    documents_.push_back(std::move(merged));
    active_ = documents_.size() - 1;
    return true;
}

bool Session::Print() {
    if (documents_.empty()) return Refuse("print: no document is open");
    const Document &document = documents_[active_];
    std::string printer;
    // Only a missing printer leads on to the print folder; a printer that failed is a refusal, and
    // no file is written.
    switch (surroundings_.PrintOnDefaultPrinter(document.path, printer)) {
    case Surroundings::Printing::kPrinted:
        surroundings_.Log("printed " + FileName(document.path) + " on " + printer);
        return true;
    case Surroundings::Printing::kFailed: return Refuse("print of " + FileName(document.path) + " on " + printer + " failed");
    case Surroundings::Printing::kNoPrinter: break;
    }
    // No printer: the document goes to the print folder instead, where it can be printed later.
    std::string bytes, problem;
    if (!rtfmerge::ReadWholeFile(document.path, bytes)) return Refuse("print: cannot read " + document.path);
    const std::string written = rtfmerge::WriteNewFile(folders_.printFolder, FileName(document.path), bytes, problem);
    // An empty path is how WriteNewFile reports failure, with the reason in problem.
    if (written.empty()) return Refuse("print: " + problem);
    surroundings_.Log("no printer: " + FileName(document.path) + " written to " + written);
    return true;
}

// With three documents open and index 2 active, closing leaves index 1 active. Closing index 0
// keeps 0, which is then the former second document. After the last one active_ is 0 on an empty
// list, so users of active_ must check for that first.
bool Session::Close() {
    if (documents_.empty()) return Refuse("close: no document is open");
    // The name is logged before the erase, which destroys the document.
    surroundings_.Log("closed " + FileName(documents_[active_].path));
    documents_.erase(documents_.begin() + long(active_));
    // The window before the closed one comes to the front, as Word's window list turns.
    if (active_ > 0) --active_;
    if (!documents_.empty() && active_ >= documents_.size()) active_ = documents_.size() - 1;
    return true;
}

bool Session::PreviousWindow() {
    if (documents_.empty()) return Refuse("previous window: no document is open");
    // Wraps around at the front: with three documents the index runs 2, 1, 0, 2.
    active_ = active_ == 0 ? documents_.size() - 1 : active_ - 1;
    return true;
}

// A conversation on an open template works on that template even when another document is active.
// On the system topic, on a merged document or on one closed since, the active document is used if
// it is a template; otherwise the result is null.
Session::Document *Session::TemplateFor(std::string_view topic) {
    Document *own = rtfmerge::EqualNoCase(topic, kSystemTopic) ? nullptr : Find(topic);
    if (own && !own->merged) return own;
    if (!documents_.empty() && !documents_[active_].merged) return &documents_[active_];
    return nullptr;
}

// Compares the paths as text without regard to case, so two spellings of one file count as two
// documents. The pointer holds only until documents_ changes.
Session::Document *Session::Find(std::string_view path) {
    for (Document &document : documents_)
        if (rtfmerge::EqualNoCase(document.path, path)) return &document;
    return nullptr;
}

// Returns false so that callers can log and fail in one statement; the client sees it as a
// negative acknowledgement.
bool Session::Refuse(const std::string &why) {
    surroundings_.Log("refused: " + why);
    return false;
}

}  // namespace winword
