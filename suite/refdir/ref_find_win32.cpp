/* The referral-source finder of the range dialogs (REFDIR_RefFind in refdir.h). */
#include "refdir.h"

#include <algorithm>
#include <string>
#include <vector>

#include "name_finder.h"
#include "tlvdb32.h"

namespace {

constexpr int16_t kSourceFile = 207;
constexpr int16_t kSourcesByKindIndex = 209; /* kind byte, last name (32), first name (16), initial (2) */
constexpr int32_t kSourceLength = REFDIR_SOURCE_RECORD_LENGTH;
constexpr size_t kIdOffset = 2, kLastOffset = 6, kLastWidth = 32, kFirstOffset = 38, kFirstWidth = 16,
                 kInitialOffset = 54, kInitialWidth = 2;
constexpr uint8_t kKinds[] = {0, 1}; /* patients, then doctors and other sources */

// Gives "Smith, John A"; an empty part drops out with its separator, so without a first name it is
// "Smith A".
std::string PackedName(const uint8_t *record) {
    std::string name = namefind::TextAt(record, kLastOffset, kLastWidth);
    const std::string first = namefind::TextAt(record, kFirstOffset, kFirstWidth);
    const std::string initial = namefind::TextAt(record, kInitialOffset, kInitialWidth);
    if (!first.empty()) name += ", " + first;
    if (!initial.empty()) name += " " + initial;
    return name;
}

/* The sources of one kind whose packed name begins with the typed text, in name order. */
void FillKind(TDB_HANDLE file, uint8_t kind, const std::string &typed, std::vector<namefind::Entry> &entries) {
    // The key is 1 + 32 + 16 + 2 = 51 bytes. Its zero bytes sort lowest, so the read starts at the
    // first source of the kind whose last name is not below the typed one.
    std::string key(1 + kLastWidth + kFirstWidth + kInitialWidth, '\0');
    key[0] = char(kind);
    // Only the part before the comma can be searched by last name: "smith, jo" gives "SMITH".
    // Without a comma the whole text is used.
    const std::string last = namefind::UpperCased(typed.substr(0, typed.find(',')));
    // At most 31 characters go in, which keeps the field's terminating zero and the key's length.
    key.replace(1, std::min(last.size(), kLastWidth - 1), last.substr(0, kLastWidth - 1));
    uint8_t record[kSourceLength];
    int16_t found = TDB_GreaterThanOrEqualRecEx(file, kSourcesByKindIndex, key.data(), int32_t(key.size()), record,
                                                kSourceLength);
    while (found && record[0] == kind && entries.size() < namefind::kMaxEntries) {
        const std::string name = PackedName(record);
        // Last names with the same beginning stand together in the index, so the first mismatch
        // ends the walk.
        if (!namefind::StartsWith(name, last)) break;
        // A mismatch here only skips the record: for "smith, jo", "Smith, Adam" is passed over on
        // the way to "Smith, John". The kind is added to the shown line only, not to the name
        // handed back.
        if (namefind::StartsWith(name, typed))
            entries.push_back({name + (kind == 0 ? "\tPatient" : "\tDoctor/Other"), name,
                               namefind::Int32At(record, kIdOffset)});
        found = TDB_NextRecEx(file, kSourcesByKindIndex, record, kSourceLength);
    }
}

/* Both kinds, merged in name order. */
void FillSources(TDB_HANDLE session, const std::string &typed, std::vector<namefind::Entry> &entries, const void *) {
    const TDB_HANDLE file = TDB_OpenFile(session, kSourceFile);
    if (!file) return;
    // Both kinds share one file handle; each FillKind call sets its own position with a keyed
    // read.
    for (uint8_t kind : kKinds) FillKind(file, kind, typed, entries);
    TDB_CloseFile(file);
    // The sort is stable, so a patient stays ahead of a doctor of the same name, patients having
    // been added first.
    std::stable_sort(entries.begin(), entries.end(), [](const namefind::Entry &a, const namefind::Entry &b) {
        return namefind::UpperCased(a.name) < namefind::UpperCased(b.name);
    });
    if (entries.size() > namefind::kMaxEntries) entries.resize(namefind::kMaxEntries);
}

}  // namespace

// The direction changes only the caption; the list is the same both ways. The caller's text buffer
// must hold REFDIR_TEXT_SIZE bytes.
extern "C" REFDIR_API int32_t REFDIR_RefFind(void *owner, char *text, int16_t direction, int32_t, int32_t) {
    const char *title = direction == REFDIR_REFERRED_TO ? "Referred To Sources" : "Referred By Sources";
    const namefind::Finder finder{title, "&Enter Name (Last, First MI):", "Name\tKind", FillSources, nullptr};
    return namefind::RunNameFinder(owner, text, REFDIR_TEXT_SIZE, finder);
}
