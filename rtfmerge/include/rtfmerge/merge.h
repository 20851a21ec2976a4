// The mail merge: a compiled template and a data source become one RTF document holding one
// section per letter, each merge field replaced by the letter's value. The letter screens' Word
// stand-in and letters-batch both merge through here.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "rtfmerge/data_source.h"
#include "rtfmerge/rtf_template.h"

namespace rtfmerge {

struct MergeSummary {
    size_t letters = 0;
    std::vector<std::string> missingFields;  // fields of the template the data source lacks
};

// Shown in a letter where the template names a field the data source does not have, so that
// the gap is seen rather than printed as an empty place.
std::string MissingFieldMark(std::string_view name);

// Appends the merged document to `out`.
MergeSummary MergeDocument(const MergeTemplate &compiled, const DataSource &source, std::string &out);

// The whole of a file, or false when it cannot be read.
bool ReadWholeFile(const std::string &path, std::string &bytes);

// The file name of a merged document: the template's own name without its extension, the
// date and the time, as in "birthday 2026-12-18 21.57.33.rtf".
std::string MergedDocumentName(std::string_view templatePath, const std::tm &when);

// Writes `bytes` as a new file in `folder` (made when missing) under `name`, never over a file
// that is there: a name taken already gets " (2)", " (3)", ... before its extension. The path
// written, or an empty text with the reason in `problem`.
std::string WriteNewFile(const std::string &folder, const std::string &name, std::string_view bytes,
                         std::string &problem);

struct MergeOutcome {
    bool merged = false;
    std::string documentPath;
    MergeSummary summary;
    std::string problem;  // why nothing was written
};

// Reads the template and the data file, merges them and writes the merged document into
// `outputFolder` under MergedDocumentName. A data file without letters writes nothing.
MergeOutcome MergeFiles(const std::string &templatePath, const std::string &dataPath,
                        const std::string &outputFolder, const std::tm &when);

}  // namespace rtfmerge
