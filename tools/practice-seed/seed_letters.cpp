/*
 * Builds the demo practice's sample letter definitions and hands them to the database writer. Each
 * group function fills a few Letter objects: the constructor sets the defaults, criteria() narrows
 * them, fields() selects merge fields by name, and done() appends the finished definition to a
 * shared list. A misspelt field name is remembered by the Letter and reported only by done(),
 * which stops the whole chain through the false results. The day passed in is the only source of
 * dates, so the same day gives the same date ranges.
 */
#include "seed_letters.h"

#include <cstring>
#include <initializer_list>

#include "db/records.h"
#include "mergefile/merge_field_names.h"
#include "seed_dates.h"
#include "seed_writer.h"
#include "util/formats.h"

namespace seed {
namespace {

/* Summary bits of a range: 1 the beginning, 2 the end is given. */
constexpr uint8_t kFrom = 1, kTo = 2, kBoth = 3;

// Exact, case-sensitive search through the numbered names, giving the first match or -1. It runs
// once for each selected field, which is cheap enough for a handful of letters.
int FieldNumber(const char *name) {
    for (int number = 0; number < kMergeFieldNumbers; ++number)
        if (std::strcmp(MergeFieldName(number), name) == 0) return number;
    return -1;
}

/* One definition being written, starting from what the filter page gives a new letter: every
 * status, gender and position, all providers and billing types, privacy requests honoured for
 * patients and guarantors, and no merge field (each letter selects its own). */
class Letter {
public:
    Letter(int16_t category, const char *name, const char *dataFile, const char *templateFile, int32_t today) {
        // Must come before any field is set. It also makes zero the value of every criterion a
        // letter does not touch, which the group functions below count on, and leaves no stray
        // bytes in a record that is written to the database.
        std::memset(&d_, 0, sizeof d_);
        d_.category.set(category);
        d_.savedDate.set(today);
        LetterCriteria &c = d_.criteria;
        c.letterName.set(name);
        c.dataFileName.set(dataFile);
        c.templateName.set(templateFile);
        // Full bit sets: 7 is 1 | 2 | 4, 3 is 1 | 2 and 15 is 1 | 2 | 4 | 8. A letter narrows its
        // choice by assigning a smaller set, not by adding bits.
        c.statusFlags = 7;
        c.genderFlags = 3;
        c.positionFlags = 15;
        c.privacyMode = 2;
        // As a save stores them: the letter's name, and the data file name with its words
        // capitalised when it has no capital letter.
        d_.headerLetterName.set(name);
        // The capitals are put into a copy, so the criteria keep the data file name as it was
        // given and only the header differs.
        char header[sizeof d_.headerDataFileName.bytes];
        d_.criteria.dataFileName.copyTo(header, sizeof header);
        CapitalizeWords(header);
        d_.headerDataFileName.set(header);
    }

    LetterCriteria &criteria() { return d_.criteria; }

    // Adds to the fields already selected. An unknown name does not stop the loop; the first one
    // is kept for done() to report, so a call needs no check of its own.
    Letter &fields(std::initializer_list<const char *> names) {
        for (const char *name : names) {
            const int number = FieldNumber(name);
            if (number < 0 && unknown_.empty()) unknown_ = name;
            if (number >= 0) SelectField(d_.criteria, number);
        }
        return *this;
    }

    /* The letter, or false and the field name it wanted but does not exist. */
    bool done(std::vector<LetterDefinition> &letters, std::string &error) const {
        // A letter with an unknown field is not appended, so the list never receives a definition
        // with a field silently left out.
        if (!unknown_.empty()) {
            error = "the sample letter \"" + d_.criteria.letterName.str() + "\" selects the unknown merge field \"" +
                    unknown_ + "\"";
            return false;
        }
        // Appends a copy: changes made to the Letter after this call do not reach the list.
        letters.push_back(d_);
        return true;
    }

private:
    LetterDefinition d_;
    // The first field name that was not found; empty as long as all names were known.
    std::string unknown_;
};

/* The fields most letters address their reader with. */
#define ADDRESS_FIELDS "LName", "FName", "MI", "PrefName", "Salutation", "Title", "Street", "City", "State", "Zip"
// Expands to bare string literals with commas between them, so it fits only inside a braced list
// such as the one passed to fields().
#define PRACTICE_FIELDS "Practice_Name", "Practice_Address", "Practice_CitySTZip", "Practice_Phone"

// Sets a range and its flags together so that they cannot disagree. A date of 0 means that end is
// open: from 0 with a real end gives flags 2, and two real dates give 3.
void DateRange(Range<LeInt32> &range, uint8_t &flags, int32_t from, int32_t to) {
    range.from.set(from);
    range.to.set(to);
    flags = uint8_t((from ? kFrom : 0) | (to ? kTo : 0));
}

// The first letter covers the current month and the second the month after it, both by birth date.
bool BirthdayLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    const Ymd now = Split(today);
    Letter card(kCategoryBirthday, "Birthday Card", "bday.out", "birthday.rtf", today);
    LetterCriteria &c = card.criteria();
    c.birthdayRange[kBirthdayFromMonth].set(int16_t(now.m));
    c.birthdayRange[kBirthdayToMonth].set(int16_t(now.m));
    // Days 1 to 31 take in the whole month whatever its length, so no month length has to be
    // worked out.
    c.birthdayRange[kBirthdayFromDay].set(1);
    c.birthdayRange[kBirthdayToDay].set(31);
    c.birthdayFlags = 1;
    c.statusFlags = 1;
    card.fields({ADDRESS_FIELDS, "BirthDate", "Prov_Name", "Prov_Title", PRACTICE_FIELDS});
    if (!card.done(out, error)) return false;

    // Wraps the year's end without a branch: November gives 11 % 12 + 1 = 12, December gives 12 %
    // 12 + 1 = 1.
    const int next = now.m % 12 + 1;
    Letter kids(kCategoryBirthday, "Children's Birthdays", "kidsbday.out", "kidsbday.rtf", today);
    LetterCriteria &k = kids.criteria();
    k.birthdayRange[kBirthdayFromMonth].set(int16_t(next));
    k.birthdayRange[kBirthdayToMonth].set(int16_t(next));
    k.birthdayRange[kBirthdayFromDay].set(1);
    k.birthdayRange[kBirthdayToDay].set(31);
    // The birth years run from twelve years back to this year, both included: 2013 to 2025 for a
    // day in 2025.
    k.birthdayRange[kBirthdayFromYear].set(int16_t(now.y - 12));
    k.birthdayRange[kBirthdayToYear].set(int16_t(now.y));
    k.birthdayFlags = 1;
    k.statusFlags = 1;
    k.positionFlags = 4;  // children
    kids.fields({"FName", "PrefName", "LName", "Guar_FName", "Guar_LName", "Street", "City", "State", "Zip",
                 "BirthDate", PRACTICE_FIELDS});
    return kids.done(out, error);
}

bool ContinuingCareLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter recall(kCategoryContinuingCare, "Recall Reminder", "recall.out", "recall.rtf", today);
    LetterCriteria &c = recall.criteria();
    c.ccFirstType.set(1);
    c.ccFirstTypeName.set("RECALL");
    c.ccFirstTypeDescription.set("Six-month recall exam");
    // The same type number as ccFirstType above. The two are set separately, so a change to one
    // has to be made to the other, along with the name and description that go with it.
    c.ccTypes[0].set(1);
    c.ccDueDateRange.from.set(today);
    // A calendar month, not 30 days, cut to the length of the target month: 31 January 2025 gives
    // 28 February 2025.
    c.ccDueDateRange.to.set(AddMonths(today, 1));
    c.ccInclude = 2;  // not yet scheduled
    c.statusFlags = 1;
    recall.fields({ADDRESS_FIELDS, "HPhone", "CC_DueDate", "CC_TypeName", "CC_TypeDesc", "CC_PriorWorkDate",
                   "CC_StatusType", "Prov_Name", "Prov_Title", PRACTICE_FIELDS});
    if (!recall.done(out, error)) return false;

    Letter perio(kCategoryContinuingCare, "Perio Maintenance Overdue", "perio.out", "perio.rtf", today);
    LetterCriteria &p = perio.criteria();
    p.ccFirstType.set(2);
    p.ccFirstTypeName.set("PERIO");
    p.ccFirstTypeDescription.set("Periodontal maintenance");
    p.ccTypes[0].set(2);
    // Dates count days, so plain subtraction moves them. This range ends yesterday, where the
    // recall letter's range begins today, so no due date falls in both.
    p.ccDueDateRange.from.set(today - 365);
    p.ccDueDateRange.to.set(today - 1);
    // Bits 1 and 4 of the three status bits; 2 is left out. The recall letter above takes bit 1
    // alone.
    p.statusFlags = 1 | 4;
    perio.fields({ADDRESS_FIELDS, "CC_DueDate", "CC_TypeDesc", "CC_Note", "CC_StatusDesc", "Prov_Name",
                  "Prov2_Name", "Prov2_Title", PRACTICE_FIELDS});
    return perio.done(out, error);
}

bool ReferralLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    // One letter to each doctor or other source, listing the patients it sent this quarter. Its
    // lines carry the referred-by fields and the practice's name only.
    Letter doctors(kCategoryReferral, "Thank You for Referring", "refdoc.out", "refdoc.rtf", today);
    LetterCriteria &c = doctors.criteria();
    c.referredByRange.from.set("<ALL>");
    c.referredByRange.to.set("<ALL>");
    c.referredByDateRange.from.set(today - 90);
    c.referredByDateRange.to.set(today);
    c.referredByFlags = 0x20 | 4 | 8;  // doctors and other sources, both dates given
    c.skipNonPersons = 1;
    // Gathers a source's patients into one letter. The next definition leaves this at zero, which
    // is what makes it one letter per new patient.
    c.multipleReferralsPerLetter = 1;
    // Replaces the constructor's 2, which honours the requests of patients and guarantors; these
    // letters go to the referring source instead.
    c.privacyMode = 1;
    doctors.fields({"RefBy_Name", "RefBy_FName", "RefBy_Salutation", "RefBy_Title", "RefBy_Add1", "RefBy_Add2",
                    "Practice_Name"});
    if (!doctors.done(out, error)) return false;

    // One letter per new patient to the patient who referred them.
    Letter friends(kCategoryReferral, "Thanks for Referring a Friend", "refpat.out", "refpat.rtf", today);
    LetterCriteria &f = friends.criteria();
    f.referredByRange.from.set("<ALL>");
    f.referredByRange.to.set("<ALL>");
    f.referredByDateRange.from.set(today - 90);
    f.referredByDateRange.to.set(today);
    // 0x10 stands where the doctors' letter has 0x20 and picks referring patients. The bits 4 and
    // 8 again say that both dates are given.
    f.referredByFlags = 0x10 | 4 | 8;
    f.privacyMode = 8;  // the referring patient's privacy request counts
    friends.fields({"FName", "LName", "RefBy_Name", "RefBy_FName", "RefBy_Salutation", "RefBy_Add1", "RefBy_Add2",
                    "LastRef", PRACTICE_FIELDS});
    return friends.done(out, error);
}

bool WelcomeLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter welcome(kCategoryWelcome, "Welcome to Our Practice", "welcome.out", "welcome.rtf", today);
    LetterCriteria &c = welcome.criteria();
    // Both dates are real, so the helper sets both flag bits. The range covers today and the 30
    // days before it.
    DateRange(c.firstVisitDateRange, c.firstVisitFlags, today - 30, today);
    c.statusFlags = 1;
    welcome.fields({ADDRESS_FIELDS, "FirstVisit", "Prov_Name", "Prov_Title", PRACTICE_FIELDS, "Practice_PhoneExt"});
    if (!welcome.done(out, error)) return false;

    // People who booked a first visit and have no patient record yet.
    Letter newcomers(kCategoryWelcome, "Before Your First Visit", "newpat.out", "newpat.rtf", today);
    LetterCriteria &n = newcomers.criteria();
    // Kind 1 finds booked people without a patient record, where the appointment reminder further
    // down uses 2 for patients. The fields selected below are therefore all taken from the
    // appointment.
    n.appointmentSearchKind = 1;
    n.appointmentDateMeaning = 1;
    n.appointmentDateRange.from.set(today);
    n.appointmentDateRange.to.set(today + 60);
    n.appointmentDateFlags = kBoth;
    newcomers.fields({"Appt_Name", "Appt_Add1", "Appt_Add2", "Appt_Date", "Appt_Time", "Appt_Provider",
                      "Appt_Reason", "Appt_Phone"});
    return newcomers.done(out, error);
}

bool InactivePatientLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter missYou(kCategoryInactivePatient, "We Miss You", "inactive.out", "inactive.rtf", today);
    LetterCriteria &c = missYou.criteria();
    // No beginning, so only the end bit is set and any last visit up to 18 months ago counts. For
    // 2 June 2025 the end is 2 December 2023.
    DateRange(c.lastVisitDateRange, c.lastVisitFlags, 0, AddMonths(today, -18));
    c.statusFlags = 1 | 4;
    missYou.fields({ADDRESS_FIELDS, "LastVisit", "Prov_Name", "Prov_Title", PRACTICE_FIELDS});
    if (!missYou.done(out, error)) return false;

    Letter missed(kCategoryInactivePatient, "Missed Appointment", "missed.out", "missed.rtf", today);
    LetterCriteria &m = missed.criteria();
    m.appointmentDateMeaning = 2;  // by the last missed appointment's date
    // These dates are compared with the missed appointment, as the meaning set above says, so the
    // range looks back 60 days instead of ahead.
    m.appointmentDateRange.from.set(today - 60);
    m.appointmentDateRange.to.set(today);
    m.appointmentDateFlags = kBoth;
    m.missedAppointmentFlags.set(2);  // one or more
    m.statusFlags = 1;
    missed.fields({ADDRESS_FIELDS, "LastMissedApptDate", PRACTICE_FIELDS});
    return missed.done(out, error);
}

// Three letters about money owed, each using a different group of criteria: account aging, payment
// agreements and payment plans. None narrows the status bits, so they keep the constructor's full
// set.
bool CollectionLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter pastDue(kCategoryCollection, "Past Due Balance", "collect.out", "collect.rtf", today);
    LetterCriteria &c = pastDue.criteria();
    c.guarantorsOnly = 1;
    c.agingFlags = 4 | 8;  // 61 to 90 days, and over 90
    pastDue.fields({"Guar_FName", "Guar_LName", "Salutation", "Street", "City", "State", "Zip", "Aging_0", "Aging_30",
                    "Aging_60", "Aging_90", "Balance", "LastPayDate", "LastPayAmt", "LastStmtDate", PRACTICE_FIELDS});
    if (!pastDue.done(out, error)) return false;

    Letter agreement(kCategoryCollection, "Payment Agreement Past Due", "pmtp.out", "agreemnt.rtf", today);
    LetterCriteria &a = agreement.criteria();
    a.guarantorsOnly = 1;
    a.missedPaymentFlags.set(2);  // one payment or more past due
    // Sets all four interval bits used here, so agreements are not narrowed by how often a payment
    // falls due.
    a.agreementIntervals.set(1 | 2 | 4 | 8);
    agreement.fields({"Salutation", "FName", "LName", "Street", "City", "State", "Zip", "PMTP_Date", "PMTP_Interval",
                      "PMTP_Balance", "PMTP_PaymentAmount", "PMTP_BalanceRemaining", "PMTP_NextPmtDue",
                      "PMTP_AmountPastDue", "PMTP_AmountDue", "PMTP_MissedPayments", "PMTP_LateCharge",
                      PRACTICE_FIELDS});
    if (!agreement.done(out, error)) return false;

    Letter plan(kCategoryCollection, "Payment Plan Statement", "ppstmt.out", "ppstmt.rtf", today);
    LetterCriteria &p = plan.criteria();
    // One is the smallest whole amount above zero, so a paid-off plan is left out. With kFrom
    // alone the upper end stays at zero and is marked as not given.
    p.paymentPlanBalanceRange.from.set(1);  // any balance left
    p.paymentPlanBalanceFlags = kFrom;
    plan.fields({"Salutation", "FName", "LName", "Street", "City", "State", "Zip", "PP_Total", "PP_Balance",
                 "PP_Payment", "PP_Payment_Date", PRACTICE_FIELDS});
    return plan.done(out, error);
}

bool MiscLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter benefits(kCategoryMisc, "Use Your Benefits", "benefits.out", "benefits.rtf", today);
    LetterCriteria &b = benefits.criteria();
    // The amount is in cents: 10000 / 100 = 100 dollars. The upper end is not set.
    b.remainingBenefitsRange.from.set(10000);  // $100.00 or more left
    b.dentalInsFlags = 0x10 | 4;                // primary coverage, benefits from
    b.statusFlags = 1;
    benefits.fields({ADDRESS_FIELDS, "PIns_Name", "PIns_RemBenf", "PIns_GroupName", PRACTICE_FIELDS});
    if (!benefits.done(out, error)) return false;

    Letter history(kCategoryMisc, "Medical History Update", "medhist.out", "medhist.rtf", today);
    LetterCriteria &h = history.criteria();
    h.medicalAlertsActive = 1;
    // Eight bits a byte, so two full bytes make the 16 alerts. The rest of the mask stays zero
    // from the constructor.
    h.medicalAlertMask.bytes[0] = 0xFF;  // alerts 1 to 16
    h.medicalAlertMask.bytes[1] = 0xFF;
    h.statusFlags = 1;
    history.fields({ADDRESS_FIELDS, "MedAlerts", "Prov_Name", PRACTICE_FIELDS});
    if (!history.done(out, error)) return false;

    Letter plan(kCategoryMisc, "Treatment Plan Follow-Up", "txplan.out", "txplan.rtf", today);
    LetterCriteria &t = plan.criteria();
    t.procedureStatus = 1;  // treatment planned
    // Has to match the number of provider entries filled below. The other letters leave it at
    // zero, which stands for all providers.
    t.providerCount = 2;
    t.providers[0].set("DRS");
    t.providers[1].set("DRL");
    t.statusFlags = 1;
    plan.fields({ADDRESS_FIELDS, "Prov_Name", "Prov_Title", "PIns_Name", PRACTICE_FIELDS});
    if (!plan.done(out, error)) return false;

    Letter reminder(kCategoryMisc, "Appointment Reminder", "apptrem.out", "apptrem.rtf", today);
    LetterCriteria &r = reminder.criteria();
    r.appointmentSearchKind = 2;  // patients with an appointment
    r.appointmentDateMeaning = 1;
    // Starts tomorrow, so today's appointments get no reminder. Both ends count, which makes seven
    // days: 3 to 9 June for a run dated 2 June.
    r.appointmentDateRange.from.set(today + 1);
    r.appointmentDateRange.to.set(today + 7);
    r.appointmentDateFlags = kBoth;
    reminder.fields({ADDRESS_FIELDS, "Appt_Date", "Appt_Time", "Appt_Reason", "Appt_Provider", PRACTICE_FIELDS});
    if (!reminder.done(out, error)) return false;

    Letter news(kCategoryMisc, "Chatham Office News", "news.out", "news.rtf", today);
    LetterCriteria &n = news.criteria();
    // The same city at both ends narrows the range to that one name; kBoth marks both ends as
    // given.
    n.cityRange.from.set("Chatham");
    n.cityRange.to.set("Chatham");
    n.cityFlags = kBoth;
    n.zipRange.from.set("<ALL>");
    n.zipRange.to.set("<ALL>");
    n.guarantorsOnly = 1;
    n.statusFlags = 1 | 2;
    news.fields({ADDRESS_FIELDS, "EMailAddress", PRACTICE_FIELDS});
    if (!news.done(out, error)) return false;

    Letter antibiotics(kCategoryMisc, "Antibiotic Follow-Up", "rxfollow.out", "rxfollow.rtf", today);
    LetterCriteria &a = antibiotics.criteria();
    // The entries are drug numbers, listed in the order of the names in the note beside them. They
    // have to agree with the numbers the seeded drugs carry, or the letter would select other
    // prescriptions.
    a.drugs[0].set(1);  // amoxicillin, clindamycin, penicillin
    a.drugs[1].set(5);
    a.drugs[2].set(7);
    a.prescriptionDateRange.from.set(today - 365);
    a.prescriptionDateRange.to.set(today);
    antibiotics.fields({ADDRESS_FIELDS, "Prov_Name", PRACTICE_FIELDS});
    return antibiotics.done(out, error);
}

// These three share one data file name and differ by template, unlike the letters above, which
// each have their own. They set no selection criteria, apart from the privacy mode of the second.
bool QuickLetters(int32_t today, std::vector<LetterDefinition> &out, std::string &error) {
    Letter confirm(kCategoryQuickLetter, "Appointment Confirmation", "tvqklet.out", "apptconf.rtf", today);
    confirm.fields({ADDRESS_FIELDS, "Appt_Date", "Appt_Time", "Appt_Provider", PRACTICE_FIELDS});
    if (!confirm.done(out, error)) return false;

    Letter postOp(kCategoryQuickLetter, "Post-Op Instructions", "tvqklet.out", "postop.rtf", today);
    postOp.criteria().privacyMode = 1;  // care instructions go out whatever the request
    postOp.fields({"Salutation", "FName", "MI", "LName", "Street", "City", "State", "Zip", "Prov_Name", "Practice_Name",
                   "Practice_Phone"});
    if (!postOp.done(out, error)) return false;

    Letter thanks(kCategoryQuickLetter, "Thank You for Your Payment", "tvqklet.out", "thanks.rtf", today);
    thanks.fields({"Guar_FName", "Guar_LName", "Street", "City", "State", "Zip", "LastPayDate", "LastPayAmt",
                   "Balance", PRACTICE_FIELDS});
    return thanks.done(out, error);
}

}  // namespace

// Empties the list first, then runs the groups in order, so the 22 letters always come out in the
// same sequence. The first group to fail ends the chain; `error` then names the letter and field,
// and the list keeps what was built before it.
bool SampleLetterDefinitions(int32_t today, std::vector<LetterDefinition> &letters, std::string &error) {
    letters.clear();
    return BirthdayLetters(today, letters, error) && ContinuingCareLetters(today, letters, error) &&
           ReferralLetters(today, letters, error) && WelcomeLetters(today, letters, error) &&
           InactivePatientLetters(today, letters, error) && CollectionLetters(today, letters, error) &&
           MiscLetters(today, letters, error) && QuickLetters(today, letters, error);
}

bool AddSampleLetters(SeedWriter &writer, int32_t today, std::string &error) {
    std::vector<LetterDefinition> letters;
    // Every definition is built before the first is written, so an unknown field name leaves the
    // writer without any letters instead of with some of them.
    if (!SampleLetterDefinitions(today, letters, error)) return false;
    for (LetterDefinition &letter : letters) writer.add(kLetterDefinitionFile, letter);
    return true;
}

}  // namespace seed
