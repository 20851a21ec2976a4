/*
 * Builds one RTF document with a letter for each data record and saves it under a name not yet
 * taken. MergeFiles drives the run: it reads both inputs, compiles the template, parses the data,
 * merges in memory and only then touches the output folder. A step that fails leaves its reason in
 * the outcome's problem text and ends the run. The merge strings together the pieces
 * CompileTemplate cut: the prolog once, then for each record the literals, formats and values in
 * field order, then the closing literal.
 */
#include "rtfmerge/merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "rtfmerge/text.h"

namespace rtfmerge {

namespace {

// Creates the file only when no file of that name is there; -1 otherwise.
int CreateExclusive(const std::string &path) {
#if defined(_WIN32)
    // Without _O_BINARY the C library would write each "\r\n" of the document as "\r\r\n".
    return _open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
#endif
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than asked, so the loop drops what was written and goes on;
        // the 1 MiB cap keeps the count within the int that _write returns.
        const unsigned chunk = unsigned(std::min<size_t>(bytes.size(), 1u << 20));
#if defined(_WIN32)
        const int written = _write(fd, bytes.data(), chunk);
#else
        const ssize_t written = write(fd, bytes.data(), chunk);
#endif
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0) return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

int CloseFile(int fd) {
#if defined(_WIN32)
    return _close(fd);
#else
    return close(fd);
#endif
}

void RemoveFile(const std::string &path) { std::remove(path.c_str()); }

// Makes the folder and those above it that are missing. Paths are narrow text as the program
// hands them over (the ANSI code page on Windows), so each folder is made through the narrow C
// library rather than a conversion of the whole path.
void MakeFolders(const std::string &folder) {
    // Starting at index 1 keeps a leading separator from giving an empty part. "C:\a\b" yields
    // "C:", which is skipped, then "C:\a" and last, at npos, the whole path.
    for (size_t end = folder.find_first_of("/\\", 1); ; end = folder.find_first_of("/\\", end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && part.back() != ':') {
#if defined(_WIN32)
            _mkdir(part.c_str());
#else
            // The result is ignored because the call also fails for a folder that exists; a folder
            // that could not be made shows up when the file is created in it.
            mkdir(part.c_str(), 0755);
#endif
        }
        if (end == std::string::npos) break;
    }
}

}  // namespace

std::string MissingFieldMark(std::string_view name) {
    return "Error! The data file has no merge field " + std::string(name) + ".";
}

MergeSummary MergeDocument(const MergeTemplate &compiled, const DataSource &source, std::string &out) {
    MergeSummary summary;
    // Each field's column is looked up once; a field the source lacks has its mark instead.
    std::vector<int> columns;
    // Runs parallel to columns and to the template's fields: index i means the same field in all
    // three.
    std::vector<std::string> marks;
    columns.reserve(compiled.fields.size());
    marks.reserve(compiled.fields.size());
    for (const TemplateField &field : compiled.fields) {
        const int column = source.ColumnOf(field.name);
        columns.push_back(column);
        std::string mark;
        if (column < 0) {
            AppendRtfText(MissingFieldMark(field.name), mark);
            bool listed = false;
            // A field used several times in the template is reported once; names that differ in
            // case count as different here.
            for (const std::string &missing : summary.missingFields) listed = listed || missing == field.name;
            if (!listed) summary.missingFields.push_back(field.name);
        }
        marks.push_back(std::move(mark));
    }

    // The prolog begins with the document's opening brace, which stays open until the last "}" is
    // added after the records.
    out += compiled.prolog;
    for (const std::vector<std::string> &record : source.records) {
        // One group per letter, so that each starts with the formatting the template's text
        // starts with; a section break between letters starts each on a page of its own.
        if (summary.letters > 0) out += "\\sect ";
        out += '{';
        for (size_t i = 0; i < compiled.fields.size(); ++i) {
            const TemplateField &field = compiled.fields[i];
            out += field.literalBefore;
            out += '{';
            out += field.format;
            // A record too short for the column adds no text: column 4 of a record with three
            // values leaves just the format in its group. The group keeps that format from
            // reaching the literal that follows.
            const int column = columns[i];
            if (column < 0)
                out += marks[i];
            else if (size_t(column) < record.size())
                AppendRtfText(record[size_t(column)], out);
            out += '}';
        }
        out += compiled.literalAfter;
        out += '}';
        ++summary.letters;
    }
    out += "}\r\n";
    return summary;
}

bool ReadWholeFile(const std::string &path, std::string &bytes) {
    bytes.clear();
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    // fread returns 0 at the end and on an error alike, so the stream must be asked before it is
    // closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

std::string MergedDocumentName(std::string_view templatePath, const std::tm &when) {
    size_t start = templatePath.find_last_of("/\\");
    start = start == std::string_view::npos ? 0 : start + 1;
    std::string_view stem = templatePath.substr(start);
    const size_t dot = stem.find_last_of('.');
    // Only the last extension goes: "recall.v2.rtf" gives "recall.v2", while ".rtf" stays whole.
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    char stamp[32];
    // Dots part the time because Windows file names cannot hold colons.
    std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H.%M.%S", &when);
    return std::string(stem) + stamp + ".rtf";
}

std::string WriteNewFile(const std::string &folder, const std::string &name, std::string_view bytes,
                         std::string &problem) {
    if (!folder.empty()) MakeFolders(folder);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string path =
            JoinPath(folder, copy == 1 ? name : stem + " (" + std::to_string(copy) + ")" + extension);
        const int fd = CreateExclusive(path);
        if (fd < 0) {
            // Only a taken name moves on to the next, "x.rtf", "x (2).rtf" up to "x (999).rtf";
            // other errors end the search at once.
            if (errno == EEXIST) continue;
            problem = "cannot create " + path + ": " + std::strerror(errno);
            return {};
        }
        const bool written = WriteAll(fd, bytes);
        // Closing comes first in the condition so that the descriptor is released even after a
        // failed write.
        if (CloseFile(fd) != 0 || !written) {
            problem = "cannot write " + path + ": " + std::strerror(errno);
            RemoveFile(path);  // half a document would pass for a whole one
            return {};
        }
        return path;
    }
    problem = "too many documents named " + name + " in " + folder;
    return {};
}

MergeOutcome MergeFiles(const std::string &templatePath, const std::string &dataPath,
                        const std::string &outputFolder, const std::tm &when) {
    MergeOutcome outcome;
    std::string templateBytes, dataBytes;
    if (!ReadWholeFile(templatePath, templateBytes)) {
        outcome.problem = "cannot read the template " + templatePath;
        return outcome;
    }
    if (!ReadWholeFile(dataPath, dataBytes)) {
        outcome.problem = "cannot read the data file " + dataPath;
        return outcome;
    }
    MergeTemplate compiled;
    DataSource source;
    if (!CompileTemplate(templateBytes, compiled, outcome.problem)) {
        outcome.problem = templatePath + ": " + outcome.problem;
        return outcome;
    }
    if (!ReadDataSource(dataBytes, source, outcome.problem)) {
        outcome.problem = dataPath + ": " + outcome.problem;
        return outcome;
    }
    if (source.records.empty()) {
        outcome.problem = "the data file " + dataPath + " holds no letters";
        return outcome;
    }
    std::string document;
    // An estimate to save regrowth: a 10,000-byte template with a 4,000-byte prolog and 50 records
    // reserves 4,000 + 50 * 6,000 = 304,000 bytes. The prolog is cut from the template, so the
    // subtraction cannot wrap.
    document.reserve(compiled.prolog.size() + source.records.size() * (templateBytes.size() - compiled.prolog.size()));
    outcome.summary = MergeDocument(compiled, source, document);
    outcome.documentPath = WriteNewFile(outputFolder, MergedDocumentName(templatePath, when), document, outcome.problem);
    // An empty path is WriteNewFile's sign of failure, with the problem already filled in.
    outcome.merged = !outcome.documentPath.empty();
    return outcome;
}

}  // namespace rtfmerge
