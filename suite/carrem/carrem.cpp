/* The carrier and employer library (carrem.h): the employer and insurance plan finders.
 *
 * An outside library of the suite: it knows the practice database's records only as the bytes it
 * reads, at the offsets below, and nothing of the programs that call it. */
#include "carrem.h"

#include <cstring>
#include <string>
#include <vector>

#include "name_finder.h"
#include "tlvdb32.h"

namespace {

/* One name ordering the finders walk: the file, its index on the name, the record's length and
 * where the name, the identifier and the city stand in the record. */
struct NameFile {
    int16_t file;
    int16_t nameIndex;
    int32_t recordLength;
    size_t nameOffset, nameWidth;
    size_t idOffset;
    size_t cityOffset, cityWidth;
};

constexpr NameFile kEmployers{38, 40, 210, 6, 32, 2, 69, 57};
constexpr NameFile kPlans{268, 271, 468, 10, 32, 2, 105, 50};

/* The entries whose name begins with the typed text, in name order. */
void FillByName(TDB_HANDLE session, const std::string &typed, std::vector<namefind::Entry> &entries,
                const void *context) {
    const NameFile &names = *static_cast<const NameFile *>(context);
    const TDB_HANDLE file = TDB_OpenFile(session, names.file);
    if (!file) return;
    std::string key = namefind::UpperCased(typed);
    key.resize(names.nameWidth, '\0');
    key.back() = '\0';
    std::vector<uint8_t> record(size_t(names.recordLength));
    int16_t found = TDB_GreaterThanOrEqualRecEx(file, names.nameIndex, key.data(), int32_t(key.size()),
                                                record.data(), names.recordLength);
    while (found && entries.size() < namefind::kMaxEntries) {
        const std::string name = namefind::TextAt(record.data(), names.nameOffset, names.nameWidth);
        if (!namefind::StartsWith(name, typed)) break;
        std::string city = namefind::TextAt(record.data(), names.cityOffset, names.cityWidth);
        entries.push_back({name + "\t" + city, name, namefind::Int32At(record.data(), names.idOffset)});
        found = TDB_NextRecEx(file, names.nameIndex, record.data(), names.recordLength);
    }
    TDB_CloseFile(file);
}

}  // namespace

extern "C" CARREM_API int32_t CARREM_FindEmployer(void *owner, char *text, int16_t) {
    const namefind::Finder finder{"Employers", "&Enter Employer Name:", "Employer\tCity", FillByName, &kEmployers};
    return namefind::RunNameFinder(owner, text, CARREM_TEXT_SIZE, finder);
}

/* The plan file does not tell dental from medical plans: either kind lists every plan, under a
 * caption of its own. */
extern "C" CARREM_API int32_t CARREM_FindInsurancePlan(void *owner, char *text, int16_t kind, int16_t) {
    const char *title = kind == CARREM_MEDICAL_PLANS ? "Medical Insurance Plans" : "Dental Insurance Plans";
    const namefind::Finder finder{title, "&Enter Plan Name:", "Plan\tCity", FillByName, &kPlans};
    return namefind::RunNameFinder(owner, text, CARREM_TEXT_SIZE, finder);
}
