/* The filter page's decisions (filter_page.h). */
#include "letters/filter_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "criteria/range_checks.h"
#include "db/access_layer.h"
#include "letters/letter_definitions.h"
#include "util/formats.h"

namespace {

// One less than the 38 of the stored range bounds, leaving room for the terminator.
constexpr int kRangeNameChars = 37;
constexpr int kPackedNameSize = 100;
constexpr size_t kNameRangeReadChars = 48;
// Serves both as the size of the buffer for a profile folder and as the limit for folder plus file
// name.
constexpr size_t kFolderSize = 260;
constexpr int kBillingTypeTextChars = 50;
constexpr int16_t kSetLocked = 160;

constexpr int32_t kCountryCanada = 2;
constexpr int32_t kCountryNewZealand = 64;  // Australia's number is util/formats.h's

constexpr char kInvalidFileNameText[] = "Invalid File Name";
constexpr char kFileNameTooLongText[] = "File name is too long";
constexpr char kErrorCaption[] = "Error";

// A missing key gives an empty string. File names are appended to the result without a separator,
// so the profile value has to end with one.
std::string ProfileFolder(const char *key) {
    char folder[kFolderSize] = {};
    TLV_GetProfileString("GENERAL", key, "", folder, int16_t(sizeof folder), "TOLVANE");
    return folder;
}

// Resets the whole fault first, so no text of an earlier refusal remains beside the message
// number. It returns false so that a check can refuse and leave in one statement.
bool Refuse(FilterPageFault &fault, int control, int16_t message) {
    fault = FilterPageFault{};
    fault.control = control;
    fault.message = message;
    return false;
}

bool RefuseWithText(FilterPageFault &fault, int control, const char *text) {
    fault = FilterPageFault{};
    fault.control = control;
    fault.text = text;
    fault.caption = kErrorCaption;
    return false;
}

/* A data file or template name: given, a valid file name, and short enough to follow the
 * template folder in a path. Eleven characters can be typed, but a stored name of twelve (a quick
 * letter's template, a definition made elsewhere) is shown whole and must come back whole, or
 * saving would cut its last character off. */
bool CheckFileName(const std::string &typed, int control, int16_t emptyMessage, size_t folderLength,
                   FixedText<13> &out, FilterPageFault &fault) {
    const std::string name = typed.substr(0, kStoredFileNameChars);
    if (name.empty()) return Refuse(fault, control, emptyMessage);
    if (IsValidFileName(name.c_str()) != 1) return RefuseWithText(fault, control, kInvalidFileNameText);
    // The sum must stay below 260 to leave room for the terminator: a folder of 247 characters
    // with a name of 12 makes 259 and passes, while 248 makes 260 and is refused.
    if (folderLength + name.size() >= kFolderSize) return RefuseWithText(fault, control, kFileNameTooLongText);
    out.set(name);
    return true;
}

// A count of 0 stands for all providers, and FilterPageFillOf looks at the count before the slots.
// For that reason the early return can leave old ids in place.
void StoreProviders(const FilterPageValues &page, LetterCriteria &c) {
    c.providerCount = 0;
    if (page.allProviders) return;
    // FilterPageFillOf reads slots up to the first empty one and not up to the count. If five ids
    // were replaced by two without this clearing, the last three old ones would come back.
    for (auto &slot : c.providers) slot.set("");
    for (const std::string &line : page.providerLines) {
        // Lines beyond the limit are dropped without a message; the test also keeps the index
        // inside the array.
        if (c.providerCount == kListSelectionLimit) break;
        c.providers[c.providerCount++].set(ProviderIdOfLine(line));
    }
}

void StoreBillingTypes(const FilterPageValues &page, LetterCriteria &c) {
    c.billingTypeCount = 0;
    if (page.allBillingTypes) return;
    // Zero marks the end of the list when it is read back, so the unused slots have to hold it.
    for (uint8_t &type : c.billingTypes) type = 0;
    for (const std::string &line : page.billingTypeLines) {
        if (c.billingTypeCount == kListSelectionLimit) break;
        c.billingTypes[c.billingTypeCount++] = BillingTypeOfLine(line);
    }
}

uint8_t PrivacyModeOf(PrivacyChoice choice) {
    switch (choice) {
    case PrivacyChoice::NotApplied:
        return kPrivacyNotApplied;
    case PrivacyChoice::PatientsAndGuarantors:
        return kPrivacyPatients;
    case PrivacyChoice::ReferredByPatients:
        break;
    }
    // Reached for ReferredByPatients and for any value outside the enumeration.
    return kPrivacyReferringPatients;
}

// The order decides when several bits are set: kPrivacyNotApplied wins. A mode with neither tested
// bit, 0 included, is shown as PatientsAndGuarantors.
PrivacyChoice PrivacyChoiceOf(uint8_t privacyMode) {
    if (privacyMode & kPrivacyNotApplied) return PrivacyChoice::NotApplied;
    if (privacyMode & kPrivacyReferringPatients) return PrivacyChoice::ReferredByPatients;
    return PrivacyChoice::PatientsAndGuarantors;
}

// Each flag byte is built from nothing, so a box that is now unchecked leaves no old bit behind.
void StoreCheckBoxes(const FilterPageValues &page, LetterCriteria &c) {
    c.guarantorsOnly = page.guarantorsOnly ? 1 : 0;
    c.genderFlags = uint8_t((page.male ? kGenderMale : 0) | (page.female ? kGenderFemale : 0));
    c.statusFlags = uint8_t((page.patient ? kStatusPatient : 0) | (page.inactive ? kStatusInactive : 0) |
                            (page.nonPatient ? kStatusNonPatient : 0));
    c.positionFlags = uint8_t((page.single ? kPositionSingle : 0) | (page.married ? kPositionMarried : 0) |
                              (page.child ? kPositionChild : 0) | (page.other ? kPositionOther : 0));
    // The names are not parallel: aging30 is stored as kAgingCurrent. FilterPageFillOf uses the
    // same pairs, and both must change together or a saved page would reopen with other boxes
    // checked.
    c.agingFlags = uint8_t((page.aging30 ? kAgingCurrent : 0) | (page.aging60 ? kAging60 : 0) |
                           (page.aging90 ? kAging90 : 0) | (page.agingOver90 ? kAgingOver90 : 0) |
                           (page.zeroBalance ? kAgingZeroBalance : 0) |
                           (page.negativeBalance ? kAgingNegativeBalance : 0));
}

/* A quick letter's filters: its patient and nothing else of the page. */
void ReadQuickLetterFilters(LetterCriteria &c, const PatientRecord *patient) {
    if (patient != nullptr) {
        SetPatientNameRange(c, *patient);
    } else {
        // Without a patient the range is left open: both bounds are empty and neither flag is set.
        c.nameFrom.set("");
        c.nameTo.set("");
        c.nameRangeFlags = 0;
    }
    // Letter name, file names and privacyMode are not touched, so a quick letter keeps what the
    // criteria already held.
    c.providerCount = 0;
    c.billingTypeCount = 0;
    c.guarantorsOnly = 0;
    c.genderFlags = 0;
    c.statusFlags = 0;
    c.positionFlags = 0;
    c.agingFlags = 0;
}

/* The letter editor's page, in the order the user is told of faults. */
bool ReadEditorFilters(const FilterPageValues &page, LetterCriteria &c, FilterPageFault &fault) {
    if (CheckPatientNameRange(page.nameFrom, page.nameTo, c.nameFrom, c.nameTo) != 1)
        return Refuse(fault, kFilterNameFrom, kMsgNameRangeOrder);  // criteria/range_checks.h
    // The flags come from the checked bounds and not from the typed text. If only the lower bound
    // is given, kRangeFromGiven stands alone.
    c.nameRangeFlags = uint8_t((c.nameFrom.empty() ? 0 : kRangeFromGiven) | (c.nameTo.empty() ? 0 : kRangeToGiven));
    StoreProviders(page, c);
    StoreBillingTypes(page, c);
    c.privacyMode = PrivacyModeOf(page.privacy);

    // Cut to the stored length before the test, so the text tested is the text saved.
    const std::string letterName = page.letterName.substr(0, kLetterNameChars);
    if (letterName.empty()) return Refuse(fault, kFilterLetterName, kMsgLetterNameEmpty);
    c.letterName.set(letterName);
    // Both names are measured against the template folder, the longer of the two paths a letter
    // run builds from them.
    const size_t folderLength = ProfileFolder("DocPath").size();
    if (!CheckFileName(page.dataFileName, kFilterDataFileName, kMsgDataFileNameEmpty, folderLength, c.dataFileName,
                       fault))
        return false;
    if (!CheckFileName(page.templateName, kFilterTemplateName, kMsgTemplateNameEmpty, folderLength, c.templateName,
                       fault))
        return false;
    StoreCheckBoxes(page, c);
    return true;
}

}  // namespace

// The reverse of ReadEditorFilters. The criteria hold only provider ids and billing type numbers,
// so the lists come back as line beginnings for the page to look up, not as whole lines.
FilterPageFill FilterPageFillOf(const LetterCriteria &c) {
    FilterPageFill fill;
    FilterPageValues &v = fill.values;
    // Without its flag a bound is shown as open, whatever text is still stored in it.
    v.nameFrom = (c.nameRangeFlags & kRangeFromGiven) ? c.nameFrom.str() : kOpenNameRangeText;
    v.nameTo = (c.nameRangeFlags & kRangeToGiven) ? c.nameTo.str() : kOpenNameRangeText;
    if (c.providerCount > 0) {
        for (const auto &slot : c.providers) {
            if (slot.empty()) break;
            fill.providerPrefixes.push_back(slot.str());
        }
    }
    if (c.billingTypeCount > 0) {
        for (uint8_t type : c.billingTypes) {
            if (type == 0) break;
            char prefix[8];
            // Must match the start of BillingTypeLine exactly, with its width and the blank after
            // the colon: type 5 gives " 5: " and type 12 gives "12: ".
            std::snprintf(prefix, sizeof prefix, "%2d: ", int(type));
            fill.billingTypePrefixes.push_back(prefix);
        }
    }
    v.allProviders = c.providerCount == 0;
    v.allBillingTypes = c.billingTypeCount == 0;
    v.letterName = c.letterName.str();
    v.dataFileName = c.dataFileName.str();
    v.templateName = c.templateName.str();
    v.guarantorsOnly = c.guarantorsOnly != 0;
    v.male = c.genderFlags & kGenderMale;
    v.female = c.genderFlags & kGenderFemale;
    v.patient = c.statusFlags & kStatusPatient;
    v.inactive = c.statusFlags & kStatusInactive;
    v.nonPatient = c.statusFlags & kStatusNonPatient;
    v.single = c.positionFlags & kPositionSingle;
    v.married = c.positionFlags & kPositionMarried;
    v.child = c.positionFlags & kPositionChild;
    v.other = c.positionFlags & kPositionOther;
    v.aging30 = c.agingFlags & kAgingCurrent;
    v.aging60 = c.agingFlags & kAging60;
    v.aging90 = c.agingFlags & kAging90;
    v.agingOver90 = c.agingFlags & kAgingOver90;
    v.zeroBalance = c.agingFlags & kAgingZeroBalance;
    v.negativeBalance = c.agingFlags & kAgingNegativeBalance;
    v.privacy = PrivacyChoiceOf(c.privacyMode);
    return fill;
}

// Gives 1 with criteria updated, or 0 with criteria as they were. A quick letter does not look at
// page, which may then be null; for the editor a null page gives 0 and leaves fault unset, so a
// caller cannot count on a message there.
int ReadFilterPageValues(const FilterPageValues *page, LetterCriteria &criteria, int kind, const PatientRecord *patient,
                         FilterPageFault &fault) {
    // Worked on a copy, so that a refused page leaves the definition as it was.
    LetterCriteria read = criteria;
    if (kind == kFilterPageQuickLetter) {
        ReadQuickLetterFilters(read, patient);
    } else {
        if (page == nullptr) return 0;
        if (!ReadEditorFilters(*page, read, fault)) return 0;
    }
    criteria = read;
    return 1;
}

// Packs the name in a larger buffer and then cuts it to what a range bound can store, so both
// bounds get the same text.
std::string PatientRangeName(const PatientRecord &patient) {
    char packed[kPackedNameSize] = {};
    TLV_PackName(packed, patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                 patient.middleInitial.str().c_str(), kPackedNameSize);
    return std::string(packed).substr(0, kRangeNameChars);
}

// Both bounds are the same name, which narrows the range to that name; patients whose packed and
// cut names are equal cannot be told apart by it.
void SetPatientNameRange(LetterCriteria &criteria, const PatientRecord &patient) {
    const std::string name = PatientRangeName(patient);
    criteria.nameFrom.set(name);
    criteria.nameTo.set(name);
    // A zero first byte makes the lower employer bound an empty string; its remaining bytes and
    // the upper bound stay.
    criteria.employerRange.from.bytes[0] = 0;
    // Both flags or none: an empty name leaves the range open instead of bounding it by empty
    // text.
    criteria.nameRangeFlags = name.empty() ? 0 : uint8_t(kRangeFromGiven | kRangeToGiven);
}

int CheckPatientNameRange(const std::string &from, const std::string &to, FixedText<38> &fromOut,
                          FixedText<38> &toOut) {
    // Each text is cut to 48 characters before the check, which is also told the size of the
    // stored bound. The outputs are written only once both are accepted.
    const NameRangeCheck check = CheckNameRangeTexts(from.substr(0, kNameRangeReadChars),
                                                     to.substr(0, kNameRangeReadChars), OpenBound::Empty,
                                                     sizeof fromOut.bytes);
    if (!check.accepted) return 0;
    fromOut.set(check.from);
    toOut.set(check.to);
    return 1;
}

std::string ProviderLine(const ProviderRecord &provider) {
    char line[8];
    // Pads and cuts to exactly four characters, so "AB" becomes "AB" with two blanks.
    // ProviderIdOfLine relies on this width and strips the padding again.
    std::snprintf(line, sizeof line, "%-4.4s", provider.providerId.str().c_str());
    return line;
}

std::string BillingTypeLine(uint8_t number, std::string_view text) {
    char line[64];
    // A string_view need not end in a zero byte, which %s may run into when the text is shorter
    // than the precision, so a terminated copy is made.
    const std::string shown(text);
    std::snprintf(line, sizeof line, "%2d: %-.*s", int(number), kBillingTypeTextChars, shown.c_str());
    return line;
}

// Only the first four characters count; trailing blanks are removed, while leading ones would be
// kept as part of the id.
std::string ProviderIdOfLine(const std::string &line) {
    std::string id = line.substr(0, 4);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

// atoi skips the leading blank and stops at the colon, so a line starting " 5: " gives 5. A line
// without a leading number gives 0, the value that ends a stored list.
uint8_t BillingTypeOfLine(const std::string &line) { return uint8_t(std::atoi(line.c_str())); }

// Returns an empty list, with no message from here, when the file cannot be opened. After a read
// failure the lines gathered so far are still returned.
std::vector<std::string> ReadProviderLines(TLV_WINDOW owner) {
    std::vector<std::string> lines;
    if (!DB_OpenFile(kProviderDescriptor)) return lines;
    const RecordKey key = ProviderKey(kProviderKindProvider, "");
    ProviderRecord provider{};
    int16_t result = DBL_FirstInSet(kProviderIndex, key.data(), key.size(), provider, 1);
    while (result == 0) {
        // Inactive providers are skipped, but the reading goes on past them.
        if (provider.inactiveFlag == 0) lines.push_back(ProviderLine(provider));
        result = DBL_NextInSet(kProviderIndex, provider);
    }
    // The loop ends on any nonzero result, so only the status tells the normal end of the set from
    // a failure. It is taken before the file is closed, while it still belongs to the last read.
    const DbStatus status = DBL_GetLastStatus();
    if (status.error != TDB_ERR_NOT_FOUND) TLV_MessageBox(owner, 6, kMsgProvidersNotRead, status.error, 0, TLV_MB_OK);
    DB_CloseFile(kProviderDescriptor);
    return lines;
}

std::vector<std::string> ReadBillingTypeLines(TLV_WINDOW owner) {
    std::vector<std::string> lines;
    if (!DB_OpenFile(kPracticeDefinitionDescriptor)) return lines;
    const RecordKey key = PracticeDefinitionKey(kBillingTypeDefinition, 0);
    BillingTypeDefinitionRecord definition{};
    int16_t result = DBL_FirstInSet(kPracticeDefinitionIndex, key.data(), key.size(), definition, 1);
    int16_t failure = 0;
    if (result != 0) {
        const int16_t error = DBL_GetLastStatus().error;
        // An empty set and a locked one both give an empty list without a message; other errors at
        // the first read are reported.
        if (error != TDB_ERR_NOT_FOUND && error != kSetLocked) failure = kMsgLetterSetNotStarted;
    }
    while (result == 0) {
        lines.push_back(BillingTypeLine(definition.billingTypeNumber, definition.name.view()));
        result = DBL_NextInSet(kPracticeDefinitionIndex, definition);
        // Once reading has begun, only the end of the set is quiet: a lock met here is reported
        // too, unlike at the first read.
        if (result != 0 && DBL_GetLastStatus().error != TDB_ERR_NOT_FOUND) failure = kMsgLetterSetReadFailed;
    }
    if (failure != 0) {
        // No database call lies between the failing read and this line, so the status is still
        // that read's.
        const DbStatus status = DBL_GetLastStatus();
        TLV_MessageBox(owner, 6, failure, status.error, status.fileNumber, TLV_MB_OK);
    }
    DB_CloseFile(kPracticeDefinitionDescriptor);
    return lines;
}

std::string InsurancePlanName(TLV_WINDOW owner, int32_t planId) {
    // Id 0 means no plan and is answered without touching the database. A failed read gives the
    // same empty name.
    if (planId == 0) return "";
    const RecordKey key = IdKey(planId);
    InsurancePlanRecord plan{};
    int16_t fileNumber = 0;
    if (DB_ReadByKeyOpenedEx(owner, 0, kInsurancePlanDescriptor, kPlanIdIndex, key.data(), key.length, &plan,
                             sizeof plan, &fileNumber) != 0)
        return "";
    return plan.planName.str();
}

// Tests for the program by opening it for reading, so a file that exists but cannot be read counts
// as not installed.
bool PrescriptionProgramInstalled() {
    const std::string path = ProfileFolder("ExePath") + "TlvRx.exe";
    std::FILE *program = std::fopen(path.c_str(), "rb");
    if (program == nullptr) return false;
    std::fclose(program);
    return true;
}

const char *ZipLabelFor(int32_t countryCode) {
    if (countryCode == kCountryCanada) return "Postal Code:";
    if (countryCode == kCountryAustralia || countryCode == kCountryNewZealand) return "Post Code:";
    // Also the answer for a country code not listed above.
    return "Zip Code:";
}

bool OffersMedicalInsurance(int32_t countryCode) {
    return countryCode != kCountryCanada && countryCode != kCountryAustralia && countryCode != kCountryNewZealand;
}

// The tests run from widest to narrowest and expect the types to be filled from slot 0: an empty
// first slot gives no text even if a later one is set. With one type its stored name is shown.
std::string ContinuingCareText(const LetterCriteria &c) {
    if (c.ccAllTypes == 1) return "ALL ";
    if (c.ccTypes[0].get() == 0) return "";
    if (c.ccTypes[1].get() != 0) return "MULTIPLE ";
    return c.ccFirstTypeName.str();
}
