// The mail-merge data source as the letter runs write it: a header line of field names and one
// line per letter, fields separated by tabs, values in double quotes ("" inside a value for one
// quote), every line ended by CR LF. Bytes are Windows-1252 and are kept as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtfmerge {

struct DataSource {
    std::vector<std::string> names;                 // the header's field names, in column order
    std::vector<std::vector<std::string>> records;  // one per letter, values in column order

    // The column of a field name, compared without regard to case as Word does; -1 when the
    // header has no such field.
    int ColumnOf(std::string_view name) const;
};

// Splits one line (without its line end) into its values. A value that starts with a double
// quote runs to the quote that stands before a tab or the line's end; inside it "" is one quote
// and a tab is part of the value. A value written without quotes is taken as it stands.
std::vector<std::string> SplitDataLine(std::string_view line);

// Reads a whole data file's bytes. False (with the reason in `problem`) when there is no header.
bool ReadDataSource(std::string_view bytes, DataSource &source, std::string &problem);

}  // namespace rtfmerge
