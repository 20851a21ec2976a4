#include "rtfmerge/data_source.h"

#include "rtfmerge/text.h"

namespace rtfmerge {

namespace {

// The next line of `bytes` from `pos`, without its CR LF (or lone LF); moves `pos` past it.
std::string_view NextLine(std::string_view bytes, size_t &pos) {
    const size_t start = pos;
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
        pos = bytes.size();
        end = bytes.size();
    } else {
        pos = end + 1;
    }
    if (end > start && bytes[end - 1] == '\r') --end;
    return bytes.substr(start, end - start);
}

// A quote closes a quoted value only where the value can end: before a tab or the line's end.
bool EndsValue(std::string_view line, size_t at) { return at >= line.size() || line[at] == '\t'; }

}  // namespace

int DataSource::ColumnOf(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], name)) return int(i);
    return -1;
}

std::vector<std::string> SplitDataLine(std::string_view line) {
    std::vector<std::string> values;
    size_t pos = 0;
    while (true) {
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            while (pos < line.size()) {
                const char c = line[pos];
                if (c != '"') {
                    value += c;
                    ++pos;
                } else if (EndsValue(line, pos + 1)) {
                    ++pos;
                    break;
                } else if (line[pos + 1] == '"' && !EndsValue(line, pos + 2)) {
                    value += '"';  // "" inside a value
                    pos += 2;
                } else {
                    value += '"';  // a lone quote the writer left as it was
                    ++pos;
                }
            }
        } else {
            const size_t tab = line.find('\t', pos);
            const size_t end = tab == std::string_view::npos ? line.size() : tab;
            value.assign(line.substr(pos, end - pos));
            pos = end;
        }
        values.push_back(std::move(value));
        if (pos >= line.size()) break;
        ++pos;  // the tab
    }
    return values;
}

bool ReadDataSource(std::string_view bytes, DataSource &source, std::string &problem) {
    source = DataSource{};
    size_t pos = 0;
    const std::string_view header = NextLine(bytes, pos);
    if (header.empty()) {
        problem = "the data file has no header line of field names";
        return false;
    }
    source.names = SplitDataLine(header);
    // Every line is a letter, an empty one too (a definition that selects no field writes empty
    // lines); the end of the file after the last line end starts no line.
    while (pos < bytes.size()) source.records.push_back(SplitDataLine(NextLine(bytes, pos)));
    return true;
}

}  // namespace rtfmerge
