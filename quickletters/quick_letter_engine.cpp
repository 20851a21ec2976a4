/* The quick-letters screen's decisions (quick_letter_engine.h). */
#include "quickletters/quick_letter_engine.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>

#include "letters/data_fields.h"
#include "letters/filter_page.h"
#include "mergefile/merge_data_file.h"
#include "tlv32.h"

namespace {

constexpr int kShownNameSize = 200;
constexpr int16_t kQuickLetterJournalCapture = 1;

}  // namespace

// ParseQuickLetterLine splits at these same tabs in this same order, so a change to one function
// needs the matching change in the other.
std::string FormatQuickLetterLine(const QuickLetterValues &values) {
    return values.name + '\t' + values.templateName + '\t' + std::to_string(values.privacy) + '\t' +
           std::to_string(values.letterId);
}

QuickLetterValues ParseQuickLetterLine(const std::string &line) {
    QuickLetterValues values;
    std::istringstream parts(line);
    std::string privacy, letterId;
    std::getline(parts, values.name, '\t');
    std::getline(parts, values.templateName, '\t');
    std::getline(parts, privacy, '\t');
    std::getline(parts, letterId, '\t');
    // atoi and atol give 0 for an empty part: a line holding only a name yields privacy 0 and
    // letterId 0, not the struct's default privacy.
    values.privacy = std::atoi(privacy.c_str());
    values.letterId = int32_t(std::atol(letterId.c_str()));
    return values;
}

/* The data-fields page's read for a quick letter, which has no such page: every field. */
void SetQuickLetterSelection(LetterCriteria &criteria) {
    DataFieldSelection everyField{};
    ReadDataFieldSelection(everyField, kDataFieldsForQuickLetter, IDD_DATA_FIELDS, nullptr);
    StoreDataFieldSelection(criteria, everyField);
}

void BuildQuickLetter(LetterCriteria &criteria, const QuickLetterValues &values, const PatientRecord &patient) {
    // Clearing first keeps anything of the block's previous letter out of the new one; the values,
    // selection and filters then fill it.
    criteria = LetterCriteria{};
    criteria.letterName.set(values.name);
    criteria.dataFileName.set(StationDataFileName());
    criteria.templateName.set(values.templateName);
    criteria.privacyMode = uint8_t(values.privacy);
    SetQuickLetterSelection(criteria);
    FilterPageFault unused;
    ReadFilterPageValues(nullptr, criteria, kFilterPageQuickLetter, &patient, unused);
}

void PrepareQuickLetterRun(LetterCriteria &criteria, const PatientRecord &patient) {
    SetPatientNameRange(criteria, patient);
    SetQuickLetterSelection(criteria);
}

std::string QuickLetterTitle(const PatientRecord &patient, size_t nameLimit) {
    char shown[kShownNameSize] = {};
    TLV_PackPrefName(shown, patient.lastName.str().c_str(), patient.firstName.str().c_str(),
                     patient.middleInitial.str().c_str(), patient.preferredName.str().c_str(), kShownNameSize);
    // The buffer holds at most 199 characters and a terminator. A name of 150 characters stays
    // whole at a limit of 199 and is cut to 99 at a limit of 99.
    std::string title = "Quick Letters - (" + std::string(shown).substr(0, nameLimit) + ")";
    if (patient.privacyFlags != 0) title += " - PRIVACY REQUESTS";
    return title;
}

int PrivacyChoiceOf(int privacy) {
    // The first matching bit wins: 9, with bits 1 and 8 both set, gives choice 0.
    if (privacy & kPrivacyNotApplied) return 0;
    if (privacy & kPrivacyReferringPatients) return 2;
    return 1;
}

int PrivacyOfChoice(int choice) {
    if (choice == 0) return kPrivacyNotApplied;
    if (choice == 1) return kPrivacyPatients;
    return kPrivacyReferringPatients;
}

int SelectionAfterDelete(int removed) { return removed > 0 ? removed - 1 : 0; }

void RunQuickLetter(int32_t patientId, int16_t printFlag, QuickLetterRunSteps &steps) {
    if (!steps.LoadSelectedLetter()) return;
    LetterRunContext context;
    context.quickLetterMode = true;
    context.quickLetterPatientId = patientId;
    context.journalCapture = kQuickLetterJournalCapture;
    // The context only borrows this buffer, so it must stay alive until WriteJournal has read the
    // entries.
    std::unique_ptr<MatchJournalEntry[]> journal(new (std::nothrow) MatchJournalEntry[kMatchJournalCapacity]());
    if (!journal) return;
    context.matchJournal = journal.get();
    // A result of 0 is the failure value for both the query and the merge.
    if (steps.RunQuery(context) == 0) return;
    if (steps.MergeLetters(printFlag) == 0) {
        steps.ShowMergeFailed();
        return;
    }
    if (context.journalCount > 0) steps.WriteJournal(journal.get(), context.journalCount);
}
