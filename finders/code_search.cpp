// The searches of the procedure-code finder and of the city and zip finder (code_search.h).
#include "finders/code_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "db/access_layer.h"
#include "util/formats.h"

namespace finders {
namespace {

// Reads the category, procedure and zip files through the access layer and turns their records
// into tab-separated list lines. A search opens its file for one call, sets a key on an index,
// walks on from there and formats the records that pass its test. Both zip searches share one walk
// and differ in index, key and test. The lines also carry the answer back: a chosen line is taken
// apart at its tabs, so the formats and the functions that read them must change together.
constexpr int16_t kMsgReadFailed = 3020;
constexpr int16_t kNotFound = TDB_ERR_NOT_FOUND;
constexpr int16_t kProceduresByCategoryIndex = 3;  // category, then code
constexpr int16_t kProceduresByCodeIndex = 4;
constexpr int16_t kZipsByZipIndex = 111;
constexpr int16_t kZipsByCityIndex = 112;

// A file of one reading, closed again on every way out.
class OpenedFile {
public:
    explicit OpenedFile(const FileDescriptor &descriptor) : descriptor_(descriptor), open_(DB_OpenFile(descriptor) != 0) {}
    ~OpenedFile() {
        if (open_) DB_CloseFile(descriptor_);
    }
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;
    bool ok() const { return open_; }

private:
    const FileDescriptor &descriptor_;
    bool open_;
};

bool Listable(const ProcedureCodeRecord &procedure) {
    return procedure.categoryNumber.get() != kNeverListedCategory && procedure.hiddenFlag == 0;
}

// Index 0 is skipped because it stands for [None]. The range test comes first, so category 0
// cannot match an unused slot holding 0, and a procedure with category 17 ends up under [None].
bool InTable(int16_t category, const CategoryTable &table) {
    if (category < 1 || category > int16_t(kMaxProcedureCategories)) return false;
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i] == category) return true;
    return false;
}

std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool StartsWithFolded(const std::string &text, const std::string &prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldForOrder(text[i]) != FoldForOrder(prefix[i])) return false;
    return true;
}

// Walks the zip ordering from the key on while keep(record) holds, adding lines up to the limit.
template <typename Keep>
ZipLines WalkZips(TLV_WINDOW owner, ZipSearchMode mode, int16_t index, const std::vector<uint8_t> &key, Keep keep) {
    ZipLines found;
    OpenedFile file(kZipCodeDescriptor);
    if (!file.ok()) {
        found.failed = true;
        return found;
    }
    const ZipCountry country{TLV_GetCountryCode(), TLV_GetCountryMode(0)};
    ZipCodeRecord zip{};
    // Starts at the first record at or after the key. Matching records lie together in the index
    // order, so the first one that keep refuses ends the walk.
    int16_t result = DBL_GreaterOrEqualRec(index, key.data(), int32_t(key.size()), zip);
    while (result == 0 && keep(zip)) {
        found.lines.push_back(ZipLine(zip, mode, country));
        found.positions.push_back(DBL_GetFilePos(kZipCodeFile));
        // Tested after the adding, so the 151st line is kept and the flag is set even when no
        // further record matches.
        if (found.lines.size() == kMaxZipLines) {
            found.limitReached = true;
            return found;
        }
        result = DBL_NextRec(index, zip);
    }
    // A walk ended by keep leaves result at 0, and the end of the index gives kNotFound. Another
    // status is shown to the user, and the lines found so far stay in the result.
    if (result != 0 && result != kNotFound) {
        TLV_MessageBox(owner, 6, kMsgReadFailed, result, 0, TLV_MB_OK);
        found.failed = true;
    }
    return found;
}

// Builds a key of the index's full length with the folded text in front. At most width - 1
// characters go in, 25 of a city and 14 of a zip, and the key must have room for them. A longer
// city text is still compared in full by the keep test.
std::vector<uint8_t> TextKey(int16_t index, const std::string &text, size_t width) {
    std::vector<uint8_t> key(size_t(std::max<int32_t>(TDB_GetKeyLength(index), 1)), 0);
    for (size_t i = 0; i < text.size() && i + 1 < width; ++i) key[i] = uint8_t(FoldForOrder(text[i]));
    return key;
}

}  // namespace

std::vector<ProcedureCategory> ReadProcedureCategories() {
    std::vector<ProcedureCategory> categories;
    OpenedFile file(kPracticeDefinitionDescriptor);
    if (!file.ok()) return categories;
    const RecordKey key = PracticeDefinitionKey(kProcedureCategoryDefinition, 0);
    ProcedureCategoryDefinitionRecord definition{};
    int16_t result = DBL_GreaterOrEqualRec(kPracticeDefinitionIndex, key.data(), key.size(), definition);
    while (result == 0 && definition.definitionType == kProcedureCategoryDefinition &&
           categories.size() < kMaxProcedureCategories) {
        categories.push_back({definition.categoryNumber, definition.name.str()});
        result = DBL_NextRec(kPracticeDefinitionIndex, definition);
    }
    return categories;
}

std::string ProcedureLine(const ProcedureCodeRecord &procedure) {
    char line[96];
    std::snprintf(line, sizeof line, "%9.9s\t%-31.31s\t%-lu", procedure.procedureCode.str().c_str(),
                  procedure.description.str().c_str(),
                  static_cast<unsigned long>(uint32_t(procedure.procedureNumber.get())));
    return line;
}

std::vector<std::string> ProceduresOfCategory(int16_t number, const CategoryTable &table) {
    std::vector<std::string> lines;
    OpenedFile file(kProcedureCodeDescriptor);
    if (!file.ok()) return lines;
    ProcedureCodeRecord procedure{};
    int16_t result;
    if (number != 0) {
        const RecordKey key = Int16Key(number);
        result = DBL_FirstInSet(kProceduresByCategoryIndex, key.data(), key.size(), procedure, 2);
        for (; result == 0; result = DBL_NextInSet(kProceduresByCategoryIndex, procedure))
            if (Listable(procedure)) lines.push_back(ProcedureLine(procedure));
    } else {
        // Procedures without a listed category can carry many different numbers and form no single
        // set, so the whole file is read in code order and filtered.
        result = DBL_FirstRec(kProceduresByCodeIndex, procedure);
        for (; result == 0; result = DBL_NextRec(kProceduresByCodeIndex, procedure))
            if (Listable(procedure) && !InTable(procedure.categoryNumber.get(), table))
                lines.push_back(ProcedureLine(procedure));
    }
    return lines;
}

// Reads back what ProcedureLine wrote. For code A100 the line begins with 5 blanks, so start is 5,
// the first tab is at 9 and the code is the 4 characters between. The description fills 31 places,
// so the second tab is at 41 and the number follows it.
ProcedureChoice ReadProcedureLine(const std::string &line) {
    ProcedureChoice choice;
    // For an empty or blank line find_first_not_of gives npos; the minimum keeps start within the
    // line, since substr throws beyond its end.
    const size_t start = std::min(line.find_first_not_of(' '), line.size());
    const size_t tab = line.find('\t', start);
    choice.code = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    const size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (second != std::string::npos) choice.number = uint32_t(std::strtoul(line.c_str() + second + 1, nullptr, 10));
    return choice;
}

std::string ZipLine(const ZipCodeRecord &zip, ZipSearchMode mode, const ZipCountry &country) {
    char shownZip[16] = {};
    FormatZip(shownZip, sizeof shownZip, zip.zip.str().c_str(), country.zipMode);
    const std::string city = zip.city.str(), state = zip.state.str();
    const bool threeLetterStates = country.code == kCountryAustralia;
    char line[96];
    if (mode == ZipSearchMode::City)
        std::snprintf(line, sizeof line, threeLetterStates ? "%-20.26s\t%-3.3s\t%-10.10s" : "%-20.26s\t%-2.2s\t%-10.10s",
                      city.c_str(), state.c_str(), shownZip);
    else
        std::snprintf(line, sizeof line, threeLetterStates ? "%-10.10s\t%-20.26s\t%-3.3s" : "%-10.10s\t%-20.26s\t%-2.2s",
                      shownZip, city.c_str(), state.c_str());
    return line;
}

ZipLines SearchZips(TLV_WINDOW owner, ZipSearchMode mode, const std::string &typed) {
    const std::string text = WithoutTrailingBlanks(typed.substr(0, 30));
    if (text.empty()) return {};
    if (mode == ZipSearchMode::City) {
        return WalkZips(owner, mode, kZipsByCityIndex, TextKey(kZipsByCityIndex, text, 26),
                        [&](const ZipCodeRecord &zip) { return StartsWithFolded(zip.city.str(), text); });
    }
    char stored[16] = {};
    // The file holds zips in their stored form, so the typed text is converted before it serves as
    // key and prefix. Text that does not parse gives an empty result with failed unset.
    if (!ParseZip(stored, sizeof stored, text.c_str())) return {};
    const std::string prefix(stored);
    return WalkZips(owner, mode, kZipsByZipIndex, TextKey(kZipsByZipIndex, prefix, 15),
                    [&](const ZipCodeRecord &zip) { return StartsWithFolded(zip.zip.str(), prefix); });
}

// The mode changes just the line format; the order is by zip in both. The test accepts every
// record, so the walk ends with the index, at a failed read or at 151 lines.
ZipLines ListAllZips(TLV_WINDOW owner, ZipSearchMode mode) {
    return WalkZips(owner, mode, kZipsByZipIndex, TextKey(kZipsByZipIndex, std::string(), 15),
                    [](const ZipCodeRecord &) { return true; });
}

std::string FirstFieldOf(const std::string &line) { return WithoutTrailingBlanks(line.substr(0, line.find('\t'))); }

}  // namespace finders
