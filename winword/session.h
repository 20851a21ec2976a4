// What the Word stand-in does with the commands it is sent, apart from DDE and windows: its
// open documents (templates and merged letters) with the active one, each template's data
// source, the merges and the printing. Commands are refused (false) when they cannot be done,
// and then change nothing.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "rtfmerge/rtf_template.h"
#include "word_commands.h"

namespace winword {

struct Folders {
    std::string exportFolder;  // where a data source poked by its bare name is found
    std::string outputFolder;  // where merged documents are saved
    std::string printFolder;   // where a printed document goes when there is no printer
};

// The stand-in's surroundings: its list of what it did, its window, the printer and the clock.
class Surroundings {
public:
    virtual ~Surroundings() = default;
    virtual void Log(const std::string &line) = 0;
    virtual void Restore() = 0;
    enum class Printing { kPrinted, kNoPrinter, kFailed };
    // Prints the RTF document on the default printer, naming it in `printer`.
    virtual Printing PrintOnDefaultPrinter(const std::string &path, std::string &printer) = 0;
    virtual std::tm Now() = 0;
};

class Session {
public:
    Session(Folders folders, Surroundings &surroundings);

    static constexpr const char *kSystemTopic = "System";

    // Whether a conversation on `topic` is answered: "System", or an open document's path.
    bool AnswersTopic(std::string_view topic) const;
    // An EXECUTE on a conversation of `topic`.
    bool Execute(std::string_view topic, std::string_view text);
    // A POKE on a conversation of `topic`; only "ListName", the data source by bare name.
    bool Poke(std::string_view topic, std::string_view item, std::string_view value);

private:
    struct Document {
        std::string path;
        bool merged = false;               // a merged document, not a template
        rtfmerge::MergeTemplate compiled;  // a template's fields
        std::string dataSource;            // a template's data file
    };

    bool Do(const WordCommand &command, std::string_view topic);
    bool Open(const std::string &path);
    bool AttachDataSource(std::string_view topic, const std::string &path);
    bool Merge(std::string_view topic);
    bool Print();
    bool Close();
    bool PreviousWindow();
    // The template a command on `topic` works on: the topic's own document, else the active one.
    Document *TemplateFor(std::string_view topic);
    Document *Find(std::string_view path);
    bool Refuse(const std::string &why);

    Folders folders_;
    Surroundings &surroundings_;
    std::vector<Document> documents_;  // in the order they were opened
    size_t active_ = 0;                // index into documents_ when there is any
};

}  // namespace winword
