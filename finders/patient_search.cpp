// The searches of the patient finder (patient_search.h).
#include "finders/patient_search.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/access_layer.h"
#include "util/formats.h"

namespace finders {
namespace {

// Finds runs of neighbouring patients in a chosen ordering and renders each as a tab-separated
// line. BuildSearchKey turns typed text into index key bytes, Ordering finds and steps through
// places, Walk gathers the patients that are not archived, and BuildPatientLine formats them.
// FillPatientWindow and ScrollPatientWindow open the files for their own duration and resume from
// the item value stored in a line, so no database position has to survive between calls. Within a
// call, stepping depends on the patient file's current record, so another read of that file in the
// middle of a walk would derail it.
constexpr int16_t kMsgReadFailed = 3020;
constexpr uint8_t kArchived = 4;
constexpr int16_t kNotFound = TDB_ERR_NOT_FOUND;
constexpr int16_t kAddressPhoneIndex = 51;
constexpr int16_t kPatientsOfAddressIndex = 26;
constexpr int16_t kFirstNameIndex = 22;
constexpr int16_t kChartIndex = 23;
constexpr int16_t kSocialSecurityIndex = 24;
constexpr int16_t kPreferredNameIndex = 27;
constexpr size_t kRecentLineSize = 102;
constexpr int16_t kRecentSlots = 3;

// Ties a mode to the index that orders it and to the letter that ends its lines. The letter lets
// RefreshRecentPatients see in which mode a stored line was built.
struct ModeInfo {
    int16_t mode;
    int16_t index;
    char marker;
};
constexpr ModeInfo kModes[] = {
    {kByLastName, kPatientNameIndex, 'L'},        {kByFirstName, kFirstNameIndex, 'N'},
    {kByPreferredName, kPreferredNameIndex, 'R'}, {kByHomePhone, kAddressPhoneIndex, 'P'},
    {kByChart, kChartIndex, 'C'},                 {kBySocialSecurity, kSocialSecurityIndex, 'S'},
};

const ModeInfo &InfoOf(int16_t mode) {
    for (const ModeInfo &info : kModes)
        if (info.mode == mode) return info;
    // An unknown mode is treated as last name, so callers always get a usable row.
    return kModes[0];
}

std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string Without(const std::string &text, const char *characters) {
    std::string kept;
    // strchr also matches the terminator, so a zero character in the text would be dropped along
    // with the listed ones. Removing "- ()" turns "(12) 3-4" into "1234".
    for (char c : text)
        if (std::strchr(characters, c) == nullptr) kept += c;
    return kept;
}

std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        // The last word has no blank after it; find then gives npos, which min turns into the end
        // of the text.
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// The tab-separated field of a line ("" when the line has fewer).
std::string FieldOfLine(const std::string &line, int field) {
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = line.find('\t', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    // Without a further tab the count becomes huge and substr stops at the end of the line, so the
    // last field needs no special case. Field 1 of "a\tb\tc" is "b".
    return line.substr(start, line.find('\t', start) - start);
}

// A key's text part: at most width - 1 characters (the field keeps its terminator), folded to the
// ordering's case when the index compares folded; the rest of the part stays zero.
void PutText(std::vector<uint8_t> &key, size_t offset, size_t width, const std::string &text, bool folded) {
    // A part 16 bytes wide takes 15 characters. The loop also checks the key's own size, so a key
    // shorter than the layout is not overrun.
    const size_t length = std::min(text.size(), width - 1);
    for (size_t i = 0; i < length && offset + i < key.size(); ++i)
        key[offset + i] = uint8_t(folded ? FoldForOrder(text[i]) : text[i]);
}

// "Last, First MI" into the parts of the last-name ordering (index 20).
void PutLastFirst(std::vector<uint8_t> &key, const std::string &typed) {
    // The buffer sizes are also the widths of the key parts: 21, 16 and 2 bytes at offsets 0, 21
    // and 37. Name parts that were not typed stay zero and so sort ahead of any real text.
    char last[21] = {}, first[16] = {}, middle[2] = {};
    TLV_UnpackName(typed.c_str(), last, first, middle);
    PutText(key, 0, sizeof last, last, true);
    PutText(key, 21, sizeof first, first, true);
    PutText(key, 37, sizeof middle, middle, true);
}

// "First MI Last" into the parts of the first-name ordering (index 22): the second word is the
// middle initial when it has one character.
void PutFirstLast(std::vector<uint8_t> &key, const std::string &typed) {
    const std::vector<std::string> words = Words(typed);
    std::string first, middle, last;
    size_t next = 0;
    if (next < words.size()) first = words[next++];
    // "Ann B Del Rio" gives first "Ann", middle "B" and last "Del Rio", while "Ann Bo" has no
    // one-character second word and gives last "Bo".
    if (next < words.size() && words[next].size() == 1) middle = words[next++];
    for (; next < words.size(); ++next) last += (last.empty() ? "" : " ") + words[next];
    // The same three widths as in the last-name key but in another order: first name at 0, middle
    // initial at 16, last name at 18.
    PutText(key, 0, 16, first, true);
    PutText(key, 16, 2, middle, true);
    PutText(key, 18, 21, last, true);
}

// Searching by identifier takes precedence over the mode, which keeps its stored value meanwhile.
int16_t IndexOf(const PatientSearch &search) {
    return search.byPatientId ? int16_t(kPatientIdIndex) : InfoOf(search.mode).index;
}

bool PhoneMode(const PatientSearch &search) { return !search.byPatientId && search.mode == kByHomePhone; }

void ShowReadFailure(TLV_WINDOW owner, int16_t result) {
    TLV_MessageBox(owner, 6, kMsgReadFailed, result, 0, TLV_MB_OK);
}

// The files of one fill or move, closed again on every way out. Opens nest: the finder keeps
// them open while it is shown, so that each fill finds its statements prepared.
class OpenPatientFiles {
public:
    // Both opens are attempted and remembered separately, so the destructor closes exactly those
    // that succeeded. Callers must check ok() before reading.
    OpenPatientFiles() {
        patientsOpen_ = DB_OpenFile(kPatientDescriptor) != 0;
        addressesOpen_ = DB_OpenFile(kAddressDescriptor) != 0;
    }
    ~OpenPatientFiles() {
        if (addressesOpen_) DB_CloseFile(kAddressDescriptor);
        if (patientsOpen_) DB_CloseFile(kPatientDescriptor);
    }
    OpenPatientFiles(const OpenPatientFiles &) = delete;
    OpenPatientFiles &operator=(const OpenPatientFiles &) = delete;
    bool ok() const { return patientsOpen_ && addressesOpen_; }

private:
    bool patientsOpen_ = false;
    bool addressesOpen_ = false;
};

// ---- A place in the search's ordering ----
//
// Every ordering but the phone one is an index of the patient file, walked from the file's
// current record. The phone ordering is the addresses in home-phone order (index 51) and, for
// each, its patients in identifier order (index 26); a place there carries both records.

struct Place {
    PatientRecord patient{};
    AddressRecord address{};  // the phone ordering only
    int32_t item = 0;         // the line's item data: file position, or the patient identifier
};

// Builds the eight-byte key of the index on address and patient: two identifiers of four bytes,
// the address first.
void Pair(uint8_t (&key)[8], int32_t first, int32_t second) {
    std::memcpy(key, IdKey(first).data(), 4);
    std::memcpy(key + 4, IdKey(second).data(), 4);
}

// The first (or last) patient of the place's address; 101 when it has none.
int16_t EndPatientOfAddress(Place &place, bool last) {
    const int32_t addressId = place.address.addressId.get();
    uint8_t key[8];
    // The lowest or highest possible patient identifier makes the search land on the address's
    // first or last patient.
    Pair(key, addressId, last ? INT32_MAX : INT32_MIN);
    PatientRecord patient{};
    const int16_t result = last ? DBL_LessOrEqualRec(kPatientsOfAddressIndex, key, 8, patient)
                                : DBL_GreaterOrEqualRec(kPatientsOfAddressIndex, key, 8, patient);
    if (result != 0) return result;
    // The search runs past the address when it has no patients and then returns a neighbour's
    // patient. The record is read into a local, so the place changes only on a match.
    if (patient.addressId.get() != addressId) return kNotFound;
    place.patient = patient;
    return 0;
}

// The next (or previous) patient of the place's address; 101 at the address's end.
int16_t NeighbourInAddress(Place &place, bool forward) {
    const int32_t patientId = place.patient.patientId.get();
    // There is no identifier beyond the extreme value, and adding or subtracting one would
    // overflow.
    if (patientId == (forward ? INT32_MAX : INT32_MIN)) return kNotFound;
    const int32_t addressId = place.address.addressId.get();
    uint8_t key[8];
    // Asks for the nearest identifier past the current one, so gaps do not matter: with patients
    // 12 and 15 at the address, going forward from 12 searches from 13 and finds 15.
    Pair(key, addressId, forward ? patientId + 1 : patientId - 1);
    PatientRecord patient{};
    const int16_t result = forward ? DBL_GreaterOrEqualRec(kPatientsOfAddressIndex, key, 8, patient)
                                   : DBL_LessOrEqualRec(kPatientsOfAddressIndex, key, 8, patient);
    if (result != 0) return result;
    if (patient.addressId.get() != addressId) return kNotFound;
    place.patient = patient;
    return 0;
}

// The next (or previous) address in phone order.
int16_t NeighbourAddress(AddressRecord &address, bool forward) {
    // Next and previous start from the file's current record, which other address reads may have
    // moved. The address is therefore looked up by identifier and made current in the phone
    // index's walk first.
    const RecordKey key = IdKey(address.addressId.get());
    int16_t result = DBL_FindRec(kAddressIdIndex, key.data(), key.size(), address);
    if (result == 0) result = DBL_SetCurrent(kAddressFile, DBL_GetFilePos(kAddressFile), address);
    if (result != 0) return result;
    return forward ? DBL_NextRec(kAddressPhoneIndex, address) : DBL_PrevRec(kAddressPhoneIndex, address);
}

// From the place's address on, the first address (in the walk's direction) that has patients.
int16_t SettleOnAddress(Place &place, bool forward) {
    for (;;) {
        // Going forward enters an address at its first patient, going backward at its last, so the
        // phone ordering reads the same from both sides.
        const int16_t result = EndPatientOfAddress(place, !forward);
        // Both success and a real failure end the loop; just an address without patients leads on
        // to the next one. The end of the addresses comes back as NeighbourAddress's result.
        if (result != kNotFound) return result;
        const int16_t moved = NeighbourAddress(place.address, forward);
        if (moved != 0) return moved;
    }
}

// Hides the difference between walking the patient file directly and walking addresses with their
// patients. A Place must come from AtOrAfterTyped, Last or PlaceOfItem before Step can continue
// from it.
class Ordering {
public:
    Ordering(const PatientSearch &search, const SearchKey &typed)
        : phone_(PhoneMode(search)), byId_(search.byPatientId), index_(IndexOf(search)), typed_(typed) {}

    // The first place at or after the typed key.
    int16_t AtOrAfterTyped(Place &place) {
        const void *key = typed_.bytes.data();
        const int32_t length = int32_t(typed_.bytes.size());
        if (!phone_) return Finish(DBL_GreaterOrEqualRec(index_, key, length, place.patient), place);
        // The typed number is matched against addresses, and the first match may have no patients,
        // so the place still has to settle on an address that does.
        const int16_t result = DBL_GreaterOrEqualRec(kAddressPhoneIndex, key, length, place.address);
        return result != 0 ? result : Finish(SettleOnAddress(place, true), place);
    }

    // The last place of the ordering.
    int16_t Last(Place &place) {
        // Searching backward from a key above all others yields the end of the ordering.
        const std::vector<uint8_t> end = HighestKey();
        if (!phone_) return Finish(DBL_LessOrEqualRec(index_, end.data(), int32_t(end.size()), place.patient), place);
        const int16_t result = DBL_LessOrEqualRec(kAddressPhoneIndex, end.data(), int32_t(end.size()), place.address);
        return result != 0 ? result : Finish(SettleOnAddress(place, false), place);
    }

    // The neighbouring place; 101 at an end of the ordering.
    int16_t Step(Place &place, bool forward) {
        if (!phone_) {
            // The patient file's current record is the place: every read of a walk leaves it there.
            const int16_t result = forward ? DBL_NextRec(index_, place.patient) : DBL_PrevRec(index_, place.patient);
            return Finish(result, place);
        }
        // The remaining patients of the same address come first; another address is tried only
        // when they run out.
        int16_t result = NeighbourInAddress(place, forward);
        if (result != kNotFound) return Finish(result, place);
        result = NeighbourAddress(place.address, forward);
        return result != 0 ? result : Finish(SettleOnAddress(place, forward), place);
    }

    // The place of a listed line, made current so that Step continues from it.
    int16_t PlaceOfItem(int32_t item, Place &place) {
        // The item is a file position in the patient-file orderings but a patient identifier in
        // the phone ordering, where the patient's address has to be read as well.
        if (!phone_) return Finish(DBL_SetCurrent(kPatientFile, item, place.patient), place);
        int16_t result = ReadPatientById(item, place.patient);
        if (result != 0) return result;
        const RecordKey key = IdKey(place.patient.addressId.get());
        return Finish(DBL_FindRec(kAddressIdIndex, key.data(), key.size(), place.address), place);
    }

private:
    int16_t Finish(int16_t result, Place &place) const {
        // Must follow the read directly, because DBL_GetFilePos reports where the patient file
        // stands now. A failed read leaves the item as it was.
        if (result == 0) place.item = phone_ ? place.patient.patientId.get() : DBL_GetFilePos(kPatientFile);
        return result;
    }
    std::vector<uint8_t> HighestKey() const {
        // Identifiers take their upper end from INT32_MAX in IdKey's form; the other keys are
        // filled with the highest byte over the typed key's full length.
        if (byId_) {
            const RecordKey key = IdKey(INT32_MAX);
            return std::vector<uint8_t>(key.bytes, key.bytes + key.length);
        }
        return std::vector<uint8_t>(typed_.bytes.size(), 0xFF);
    }
    bool phone_;
    bool byId_;
    int16_t index_;
    // Held by reference, so the key must outlive the Ordering; both callers keep it in a local
    // declared before.
    const SearchKey &typed_;
};

bool Listed(const Place &place) { return place.patient.status != kArchived; }

// Steps until a listed patient; 101 at an end.
int16_t StepToListed(Ordering &ordering, Place &place, bool forward) {
    for (;;) {
        const int16_t result = ordering.Step(place, forward);
        // Archived patients are stepped over, however many there are in a row. The loop ends at a
        // listed one, at the end of the ordering or on a failure.
        if (result != 0 || Listed(place)) return result;
    }
}

WindowLine LineOf(const PatientSearch &search, const Place &place) {
    // Outside the phone ordering the address was never read and its phone is blank, which does no
    // harm as just the phone mode prints it.
    return {BuildPatientLine(search, place.patient, place.address.homePhone.str()), place.item};
}

// The listed patients of up to `count` steps from the place (exclusive), in walking order.
std::vector<WindowLine> Walk(TLV_WINDOW owner, const PatientSearch &search, Ordering &ordering, Place place,
                             bool forward, int count, bool *failed) {
    // The place arrives by value, so the caller's copy stays put, but the file's current record
    // does move. Reaching the end of the ordering gives a shorter result and is not a failure.
    std::vector<WindowLine> met;
    while (int(met.size()) < count) {
        const int16_t result = StepToListed(ordering, place, forward);
        if (result == kNotFound) break;
        if (result != 0) {
            // The message is shown here, so callers need not report the failure again. The lines
            // met before it are still returned.
            ShowReadFailure(owner, result);
            if (failed) *failed = true;
            break;
        }
        met.push_back(LineOf(search, place));
    }
    return met;
}

}  // namespace

// Relies on the mode values running without gaps from last name to social security.
bool IsPatientSearchMode(int32_t value) { return value >= kByLastName && value <= kBySocialSecurity; }

char ModeMarker(int16_t mode) { return InfoOf(mode).marker; }

PatientSearch ReadPatientSearch() {
    PatientSearch search;
    const int32_t mode = TLV_GetProfileInt("SELPAT", "SelectBy", kByLastName, nullptr);
    // A stored value outside the known modes, for instance from an edited profile, falls back to
    // last name instead of reaching the key building.
    search.mode = IsPatientSearchMode(mode) ? int16_t(mode) : int16_t(kByLastName);
    search.byPatientId = TLV_GetProfileInt("SELPAT", "SelectByID", 0, nullptr) == 1;
    search.familyIds = TLV_GetProfileInt("FAMILY", "EditFamilyID", 0, nullptr) == 1;
    search.countryCode = TLV_GetCountryCode();
    return search;
}

void SavePatientSearchMode(int16_t mode) { TLV_WriteProfileInt("SELPAT", "SelectBy", mode, nullptr); }

SearchKey BuildSearchKey(const PatientSearch &search, const std::string &typed) {
    SearchKey key;
    key.index = IndexOf(search);
    // The key has the index's full length and starts as zeros, the lowest value, so whatever is
    // not typed makes the search begin at the first entry with the typed beginning.
    key.bytes.assign(size_t(std::max<int32_t>(TDB_GetKeyLength(key.index), 1)), 0);
    if (search.byPatientId) {
        // strtol reads the leading digits; text without any gives identifier 0.
        const RecordKey id = IdKey(int32_t(std::strtol(typed.c_str(), nullptr, 10)));
        std::copy(id.bytes, id.bytes + id.length, key.bytes.begin());
        return key;
    }
    // Only the first-name mode keeps the typed trailing blanks.
    const std::string text = search.mode == kByFirstName ? typed : WithoutTrailingBlanks(typed);
    switch (search.mode) {
    case kByLastName: PutLastFirst(key.bytes, text); break;
    case kByFirstName: PutFirstLast(key.bytes, text); break;
    case kByPreferredName: PutText(key.bytes, 0, 16, Without(text, " "), true); break;
    // Stored phone numbers are searched without punctuation, so blanks, dashes and brackets may be
    // typed or left out. Digits need no case folding, and at most 15 of them enter the key.
    case kByHomePhone: PutText(key.bytes, 0, 16, Without(text, "- ()"), false); break;
    case kByChart: PutText(key.bytes, 0, 20, Without(text, " "), true); break;
    case kBySocialSecurity: PutText(key.bytes, 0, 10, Without(text, "- "), false); break;
    default: break;
    }
    return key;
}

std::string BuildPatientLine(const PatientSearch &search, const PatientRecord &patient, const std::string &homePhone) {
    const std::string last = patient.lastName.str(), first = patient.firstName.str(),
                      middle = patient.middleInitial.str();
    std::string name;
    // The name is written in the order in which it is typed in this mode, so that SearchTextOfLine
    // can feed it back as search text. A missing middle initial leaves two blanks, which Words
    // skips.
    if (search.mode == kByFirstName && !search.byPatientId) {
        name = first + " " + middle + " " + last;
    } else {
        char packed[64];
        TLV_PackName(packed, last.c_str(), first.c_str(), middle.c_str(), int16_t(sizeof packed));
        name = packed;
    }
    char birthDate[16] = {};
    TLV_FormatNDate2000(birthDate, patient.birthDate.get());

    char column[64] = {};
    // The two identifier settings replace the mode's own column with patient and guarantor, for
    // example "12,7".
    if (search.familyIds || search.byPatientId) {
        std::snprintf(column, sizeof column, "%lu,%lu", static_cast<unsigned long>(uint32_t(patient.patientId.get())),
                      static_cast<unsigned long>(uint32_t(patient.guarantorId.get())));
    } else {
        switch (search.mode) {
        case kByLastName:
        case kByFirstName: {
            static const char *const kStatusTexts[] = {"", "", "(Non-Pat) ", "(Inactive) ", "(Archived) "};
            const uint8_t status = patient.status;
            // The status is an index into the texts above; a value of 5 or more prints nothing
            // instead of reading past the table.
            std::snprintf(column, sizeof column, "%s", status < 5 ? kStatusTexts[status] : "");
            break;
        }
        case kByPreferredName: patient.preferredName.copyTo(column, sizeof column); break;
        case kByHomePhone: {
            char stored[32] = {};
            std::snprintf(stored, sizeof stored, "%s", homePhone.c_str());
            TLV_FormatPhone(column, stored);
            break;
        }
        case kByChart: patient.chartNumber.copyTo(column, 8); break;
        case kBySocialSecurity: {
            char stored[16] = {};
            patient.socialSecurityNumber.copyTo(stored, sizeof stored);
            TLV_FormatSSFor(column, stored, search.countryCode);
            break;
        }
        default: break;
        }
    }
    char line[160];
    // Five tab-separated fields that the functions below take apart again: marker and name, birth
    // date, provider, the mode's column, and the identifier followed by the mode's letter. The
    // name is cut or padded to 26 characters, so the first field has 27. Changing the order here
    // means changing the field numbers there.
    std::snprintf(line, sizeof line, "%c%-26.26s\t%-10s\t%-4.4s\t%-13.13s            \t%ld%c",
                  patient.markerFlag ? '*' : ' ', name.c_str(), birthDate, patient.firstProviderId.str().c_str(),
                  column, static_cast<long>(patient.patientId.get()), ModeMarker(search.mode));
    return line;
}

int32_t PatientIdOfLine(const std::string &line) {
    // The field ends in the mode's letter, where strtol stops: "123L" gives 123. A line with too
    // few fields gives 0.
    return int32_t(std::strtol(FieldOfLine(line, 4).c_str(), nullptr, 10));
}

std::string FirstFieldOfLine(const std::string &line) { return WithoutTrailingBlanks(FieldOfLine(line, 0)); }

std::string SearchTextOfLine(int16_t mode, const std::string &line) {
    if (mode == kByLastName || mode == kByFirstName) {
        const std::string name = FirstFieldOfLine(line);
        // Drops the marker character, so "*Last, First" becomes "Last, First". The test for an
        // empty name is needed because substr(1) throws on an empty string.
        return name.empty() ? name : name.substr(1);
    }
    return WithoutTrailingBlanks(FieldOfLine(line, 3));
}

int16_t ReadPatientById(int32_t patientId, PatientRecord &patient) {
    const RecordKey key = IdKey(patientId);
    // The patient file must already be open; a missing identifier comes back as the not-found
    // result, without a message.
    return DBL_FindRec(kPatientIdIndex, key.data(), key.size(), patient);
}

std::string HomePhoneOfAddress(int32_t addressId) {
    AddressRecord address{};
    const RecordKey key = IdKey(addressId);
    // Any failure gives an empty phone and no message, so a line can still be built for a patient
    // whose address cannot be read.
    if (DB_ReadByKeyOpened(nullptr, 0, kAddressDescriptor, kAddressIdIndex, key.data(), key.length, address,
                           nullptr) != 0)
        return {};
    return address.homePhone.str();
}

PatientWindow FillPatientWindow(TLV_WINDOW owner, const PatientSearch &search, const std::string &typed) {
    PatientWindow window;
    OpenPatientFiles files;
    // Reported through the flag alone; no message is shown for files that did not open.
    if (!files.ok()) {
        window.failed = true;
        return window;
    }
    const SearchKey key = BuildSearchKey(search, typed);
    Ordering ordering(search, key);
    Place match;
    bool startsBeforeMatch = false;
    int16_t result = ordering.AtOrAfterTyped(match);
    // The match itself may be archived. If only archived patients follow it, the result turns into
    // not found and the branch for the end of the ordering takes over.
    if (result == 0 && !Listed(match)) result = StepToListed(ordering, match, true);
    if (result == kNotFound) {
        // Every listed patient comes before the typed key: the window shows the last of them.
        result = ordering.Last(match);
        if (result == 0 && !Listed(match)) result = StepToListed(ordering, match, false);
        if (result == 0) window.lines.push_back(LineOf(search, match));
    } else if (result == 0) {
        // The window starts one patient before the match, so that the match is its second line.
        Place before = match;
        const int16_t stepped = StepToListed(ordering, before, false);
        startsBeforeMatch = stepped == 0;
        // At the very start of the ordering nothing comes before the match, which then becomes the
        // first line.
        if (stepped == 0) window.lines.push_back(LineOf(search, before));
        else if (stepped != kNotFound) result = stepped;
        // Stepping back moved the file's current record to the earlier patient. Without this the
        // walk below would start there and list the match twice.
        if (result == 0) result = ordering.PlaceOfItem(match.item, match);
        if (result == 0) {
            window.lines.push_back(LineOf(search, match));
            // Five more lines after an earlier patient and the match, or six when the match comes
            // first, which makes seven in all.
            const int rest = kWindowLines - int(window.lines.size());
            for (WindowLine &line : Walk(owner, search, ordering, match, true, rest, &window.failed))
                window.lines.push_back(std::move(line));
        }
    }
    // Not found is left silent: it means that there is no listed patient to show. Failures inside
    // Walk have been reported already and do not reach result.
    if (result != 0 && result != kNotFound) {
        ShowReadFailure(owner, result);
        window.failed = true;
    }
    // The second line is the match if an earlier patient was added. The size check covers a
    // failure after that addition, when the earlier patient stands alone.
    if (!window.lines.empty()) window.selected = startsBeforeMatch && window.lines.size() > 1 ? 1 : 0;
    return window;
}

int ScrollPatientWindow(TLV_WINDOW owner, const PatientSearch &search, std::vector<WindowLine> &window,
                        ScrollDirection direction, int count) {
    const bool down = direction == ScrollDirection::Down;
    // A window that is not full already reaches the end of the ordering, so it cannot go down. It
    // can still go up and grows by doing so.
    if (window.empty() || (down && int(window.size()) < kWindowLines)) return 0;
    OpenPatientFiles files;
    if (!files.ok()) return 0;
    // The constructor wants a key, but PlaceOfItem and Step do not use it; the move starts from a
    // line, not from typed text.
    const SearchKey none = BuildSearchKey(search, std::string());
    Ordering ordering(search, none);
    Place from;
    // The walk continues outward from the edge line: the last one going down, the first one going
    // up.
    const int16_t result = ordering.PlaceOfItem(down ? window.back().item : window.front().item, from);
    if (result != 0) {
        // A line whose patient has since disappeared stops the move without a message and leaves
        // the window untouched.
        if (result != kNotFound) ShowReadFailure(owner, result);
        return 0;
    }
    std::vector<WindowLine> met = Walk(owner, search, ordering, from, down, count, nullptr);
    const int moved = int(met.size());
    if (down) {
        // As many lines leave at the top as arrive at the bottom: two new patients push out the
        // first two of seven, and the length stays seven.
        window.erase(window.begin(), window.begin() + std::min<size_t>(met.size(), window.size()));
        for (WindowLine &line : met) window.push_back(std::move(line));
    } else {
        // Going up, the nearest patient was met first, so inserting each at the front restores the
        // order: C then B before D gives B, C, D. The surplus is then cut off at the bottom.
        for (WindowLine &line : met) window.insert(window.begin(), std::move(line));
        if (int(window.size()) > kWindowLines) window.resize(kWindowLines);
    }
    return moved;
}

std::vector<RecentPatient> RefreshRecentPatients(TLV_WINDOW owner, const PatientSearch &search) {
    RecentPatient slots[kRecentSlots];
    for (int16_t slot = 0; slot < kRecentSlots; ++slot) {
        char line[kRecentLineSize] = {};
        slots[slot].patientId = TLV_GetRecentPatient(int16_t(slot + 1), line);
        slots[slot].line = line;
    }
    const char marker = ModeMarker(search.mode);
    OpenPatientFiles files;
    // From the last slot down, so that removing one leaves the slots before it where they are.
    for (int16_t slot = kRecentSlots - 1; slot >= 0; --slot) {
        RecentPatient &recent = slots[slot];
        if (recent.patientId == 0) continue;
        PatientRecord patient{};
        // If the files did not open, the entries count as unreadable, not as missing, and so stay
        // in the list with their stored lines.
        const int16_t result = files.ok() ? ReadPatientById(recent.patientId, patient) : int16_t(DBL_NOT_OPEN);
        if (result == kNotFound || (result == 0 && patient.status == kArchived)) {
            TLV_RemoveRecentPatient(slot);
            recent.patientId = 0;
        } else if (result == 0 && (recent.line.empty() || recent.line.back() != marker)) {
            recent.line = BuildPatientLine(search, patient, HomePhoneOfAddress(patient.addressId.get()));
        }
    }
    // Slots that were empty or have just been removed are left out, while the others keep their
    // order.
    std::vector<RecentPatient> kept;
    for (const RecentPatient &recent : slots)
        if (recent.patientId != 0) kept.push_back(recent);
    return kept;
}

}  // namespace finders
