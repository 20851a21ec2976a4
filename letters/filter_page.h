/*
 * The letter editor's filter page apart from its controls: what the page shows of a definition,
 * how what it holds is checked and written back into the criteria block, the lines of its two
 * lists, and the look-ups it makes (providers, billing types, medical plan names, the
 * prescription program).
 *
 * The same read-back fills a quick letter's filters from its patient (kind 20), with no page.
 *
 * Engine code: no windows.h, above the criteria dialogs' rules (criteria/range_checks.h), whose
 * name-range check it shares. The page itself is letters/letter_editor.cpp.
 */
#ifndef LETTERS_FILTER_PAGE_H
#define LETTERS_FILTER_PAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "tlv32.h"

/* Who reads the page back: the letter editor, or a quick letter (no page). */
enum FilterPageKind : int { kFilterPageLetterEditor = 7, kFilterPageQuickLetter = 20 };

/* The page's own controls that a fault can send the focus back to. */
enum FilterPageControl : int {
    kFilterNameFrom = 801,
    kFilterNameTo = 802,
    kFilterProviderList = 804,
    kFilterBillingTypeList = 831,
    kFilterLetterName = 860,
    kFilterDataFileName = 861,
    kFilterTemplateName = 862
};

constexpr int kListSelectionLimit = 10;

/* Edit limits of the page and the frame (characters). */
constexpr int kLetterNameChars = 31;
constexpr int kFileNameChars = 11;       /* what can be typed */
constexpr int kStoredFileNameChars = 12; /* what the record holds, and so what is read back */
constexpr int kNameRangeEditChars = 59;
constexpr int kPatientFinderTextChars = 38;

/* The host messages of the page. */
constexpr int16_t kMsgProvidersNotRead = 3017;
constexpr int16_t kMsgLetterNameEmpty = 9143;
constexpr int16_t kMsgDataFileNameEmpty = 9144;
constexpr int16_t kMsgTemplateNameEmpty = 9145;

/* The privacy choice: the radio buttons 1002, 1003, 1004. */
enum class PrivacyChoice { NotApplied, PatientsAndGuarantors, ReferredByPatients };

/* Everything the page's own controls hold (the summary boxes aside). */
struct FilterPageValues {
    std::string nameFrom = "<ALL>", nameTo = "<ALL>";  /* 801, 802 */
    std::string letterName, dataFileName, templateName;  /* 860, 861, 862 (on the frame) */
    bool allProviders = true;                          /* 805 */
    std::vector<std::string> providerLines;            /* 804's selected lines, in list order */
    bool allBillingTypes = true;                       /* 832 */
    std::vector<std::string> billingTypeLines;         /* 831's selected lines, in list order */
    bool guarantorsOnly = false;                       /* 803 */
    bool patient = false, inactive = false, nonPatient = false;            /* 806, 807, 808 */
    bool male = false, female = false;                                     /* 809, 810 */
    bool single = false, married = false, child = false, other = false;    /* 812, 811, 813, 814 */
    bool aging30 = false, aging60 = false, aging90 = false, agingOver90 = false;  /* 843 to 846 */
    bool zeroBalance = false, negativeBalance = false;                     /* 848, 849 */
    PrivacyChoice privacy = PrivacyChoice::PatientsAndGuarantors;
};

/* What the page shows of a definition. Providers and billing types come as the text each line to
 * select begins with (a stored identifier, or a number as "%2d: "); none means "All". */
struct FilterPageFill {
    FilterPageValues values;
    std::vector<std::string> providerPrefixes;
    std::vector<std::string> billingTypePrefixes;
};
FilterPageFill FilterPageFillOf(const LetterCriteria &criteria);

/* Why a read-back was refused: a host message (message) or a box of the program's own (text and
 * caption), and the control that gets the focus. */
struct FilterPageFault {
    int control = 0;
    int16_t message = 0;
    std::string text, caption;
};

/* Checks the page's values and writes them into criteria: 1 when valid and written, 0 with the
 * fault told (criteria then unchanged). Kind 20 reads no page (page may be null): the patient's
 * name becomes both ends of the name range (none given: an open range), and providers, billing
 * types, status, gender, position, aging and guarantors-only are all cleared. */
int ReadFilterPageValues(const FilterPageValues *page, LetterCriteria &criteria, int kind, const PatientRecord *patient,
                         FilterPageFault &fault);

/* A patient's name as a name range holds it: the host's packed "Last, First MI" cut to 37. */
std::string PatientRangeName(const PatientRecord &patient);

/* The patient into both ends of the name range (nameRangeFlags 1 + 2 when the name is not empty),
 * with the employer range opened. */
void SetPatientNameRange(LetterCriteria &criteria, const PatientRecord &patient);

/* The beginning and ending of a name range as typed (the first 48 characters of each), checked as
 * every name range is (CheckNameRangeTexts): "<ALL>" is an open bound, stored empty. 0 when the
 * beginning comes after the ending (message 9084). */
int CheckPatientNameRange(const std::string &from, const std::string &to, FixedText<38> &fromOut,
                          FixedText<38> &toOut);

/* ---- The two lists ---- */

/* A provider's line, "%-4.4s" of its identifier. */
std::string ProviderLine(const ProviderRecord &provider);
/* A billing type's line, "%2d: %-.50s" of its number and text. */
std::string BillingTypeLine(uint8_t number, std::string_view text);
/* The identifier a provider line stands for, as patients store it: its first four characters
 * without the blanks that pad a shorter one. */
std::string ProviderIdOfLine(const std::string &line);
/* The billing type number a line starts with. */
uint8_t BillingTypeOfLine(const std::string &line);

/* The providers of the provider lists: kind 1, not inactive, in index 7 order. A failure other
 * than the end of the set shows message 3017 and keeps the lines read so far. */
std::vector<std::string> ReadProviderLines(TLV_WINDOW owner);
/* The billing types (practice definitions of kind 1, the index 48 set) as BillingTypeLine. An
 * empty or locked set lists nothing quietly; other failures show 3027 (set not started) or 3035
 * (reading on), and keep the lines read so far. */
std::vector<std::string> ReadBillingTypeLines(TLV_WINDOW owner);

/* ---- Look-ups of the summaries ---- */

/* The name of an insurance plan (file 268), empty when there is none or it cannot be read. */
std::string InsurancePlanName(TLV_WINDOW owner, int32_t planId);

/* Whether the suite's prescription program "TlvRx.exe" is in the "GENERAL" "ExePath" folder. */
bool PrescriptionProgramInstalled();

/* The national variants of the page ("Intl" "iCountry"): the zip label reads "Postal Code:" for
 * Canada (2), "Post Code:" for Australia and New Zealand (61, 64), "Zip Code:" otherwise, and those
 * three countries offer no medical insurance filter. */
const char *ZipLabelFor(int32_t countryCode);
bool OffersMedicalInsurance(int32_t countryCode);

/* The continuing-care box: "ALL ", "MULTIPLE ", the first type's name, or empty. */
std::string ContinuingCareText(const LetterCriteria &criteria);

#endif /* LETTERS_FILTER_PAGE_H */
