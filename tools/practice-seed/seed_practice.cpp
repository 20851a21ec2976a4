/*
 * Fills a newly created practice database with invented but mutually consistent records, drawn
 * from a seeded random generator and fixed tables. SeedPractice checks the options and the folder,
 * creates the database and hands a SeedWriter to PracticeBuilder, which writes the practice-wide
 * records first because families refer to them by number. Families follow until the wanted number
 * of patients is reached, and each patient's visits, referrals, appointments, procedures and notes
 * are derived from that patient's record. The builder's counters hand out identifiers and its
 * vectors hold the pools that later draws pick from. All draws share one generator, so adding,
 * removing or reordering a draw changes everything made after it.
 */
#include "seed_practice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "fixture_database.h"
#include "seed_dates.h"
#include "seed_letters.h"
#include "seed_random.h"
#include "seed_tables.h"
#include "seed_writer.h"
#include "tlv32.h"

namespace seed {
namespace {

// The array is taken by reference so that its length is deduced; a plain pointer does not compile
// here. The result is signed because the generator's limits are int32_t.
template <typename T, size_t N>
constexpr int32_t CountOf(const T (&)[N]) {
    return int32_t(N);
}

/* ---- Identifiers ------------------------------------------------------------------------------- */

constexpr int32_t kFirstPatientId = 1001;
// Agreement entries and patients' procedures share the ledger's ownerId field. Patients count up
// from 1001, so the two ranges stay apart up to 799000 patients.
constexpr int32_t kFirstAgreementOwner = 800001;  // owners of the agreements' ledger entries

/* A provider identifier as a patient or an appointment stores it: the characters without the
 * blanks the provider file's key pads them with. */
std::string StoredProviderId(const char *keyed) {
    std::string id(keyed);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

/* ---- The builder ------------------------------------------------------------------------------- */

struct Person {
    // 0 for someone who has no patient record yet, as addProspectivePatients makes them. Those
    // persons never enter referrers_.
    int32_t patientId;
    std::string last, first, middle;
    uint8_t gender;
    int32_t addressId;
};

// What the members of one household share. addFamily fills it before the first addPatient call,
// because each patient copies the identifiers from here; 0 in a coverage, plan or employer field
// means there is none.
struct Family {
    int32_t guarantorId = 0;
    int32_t addressId = 0;
    // Index into kPlaces, counted from 0, unlike the identifiers here, which count from 1.
    int32_t placeIndex = 0;
    std::string lastName;
    std::string homePhone;
    int32_t dentalCoverage = 0, secondDentalCoverage = 0, medicalCoverage = 0;
    // Plan numbers are kept beside the coverage identifiers because the annual maximum has to be
    // looked up in kPlans when the benefits used are drawn.
    int32_t dentalPlan = 0, secondDentalPlan = 0;
    int32_t employerId = 0;
};

// Makes one practice and is meant for a single build call: the counters and pools start empty and
// are never reset. The same seed, date and patient count give the same sequence of draws.
class PracticeBuilder {
public:
    // The writer is held by reference and must outlive the builder; the caller begins and finishes
    // it.
    PracticeBuilder(const SeedOptions &options, SeedWriter &writer)
        : random_(options.seed), writer_(writer), today_(options.today), wanted_(options.patients) {}

    // Each addFamily call adds at least one patient and never more than are still wanted, so the
    // loop ends with patients_ exactly equal to wanted_. Only the sample letters can fail here;
    // their result and error text become the result of the build.
    bool build(SeedSummary &summary, std::string &error) {
        addPracticeRecords();
        while (patients_ < wanted_) addFamily();
        addProspectivePatients();
        // People who have only an appointment are not counted, since addProspectivePatients leaves
        // patients_ alone.
        summary.patients = patients_;
        summary.families = families_;
        return AddSampleLetters(writer_, today_, error);
    }

private:
    /* ---- Practice-wide records ---- */

    void addPracticeRecords() {
        // Must run before the first family: this fills the pools of dentists, hygienists, retired
        // providers, plans, procedures and referral sources, and pickFrom cannot draw from an
        // empty pool.
        addPracticeAndProviders();
        addDefinitions();
        addProcedureCodes();
        addCareTypes();
        addPrescriptions();
        addEmployers();
        addPlans();
        addOtherReferralSources();
    }

    void addPracticeAndProviders() {
        // The braces value-initialise the record, so fields not set below do not hold leftover
        // stack contents. The other records of the builder start in the same way.
        PracticeRecord practice{};
        practice.kind = kProviderKindPractice;
        practice.providerId.set(kPracticeProviderId);
        practice.practiceName.set("Maple Grove Family Dentistry");
        practice.street.set("1250 W Wabash Ave");
        practice.secondStreet.set("Suite 200");
        practice.city.set("Springfield");
        practice.state.set("IL");
        practice.zip.set("62704");
        practice.phone.set("2175550142");
        practice.phoneExtension.set("");
        // The practice and its providers go into the same file and are told apart by kind.
        writer_.add(kProviderFile, practice);
        uint8_t item = 1;
        for (const ProviderPerson &person : kProviders) {
            ProviderRecord provider{};
            provider.kind = kProviderKindProvider;
            // The key is padded with blanks here, while patients and appointments store the
            // identifier without them; the pools filled below therefore hold the stripped form.
            provider.providerId.set(person.id, ' ');
            provider.listItemValue = item++;
            provider.lastName.set(person.last);
            provider.firstName.set(person.first);
            provider.middleInitial.set(person.middle);
            provider.title.set(person.title);
            provider.feeScheduleNumber.set(person.feeSchedule);
            provider.inactiveFlag = person.inactive ? 1 : 0;
            // Every provider is written, but the pool depends on two flags, and inactive is tested
            // first: a retired hygienist goes to retired_ and is not offered as a patient's second
            // provider.
            writer_.add(kProviderFile, provider);
            (person.inactive ? retired_ : person.hygienist ? hygienists_ : dentists_).push_back(StoredProviderId(person.id));
        }
    }

    void addDefinitions() {
        // Schedules are numbered from 1 in table order. addPatient draws numbers from 2 up to the
        // table's length, so the numbering must stay without gaps.
        int16_t number = 1;
        for (const char *name : kFeeSchedules) {
            FeeScheduleRecord schedule{};
            schedule.feeScheduleNumber.set(number++);
            schedule.feeScheduleName.set(name);
            writer_.add(kFeeScheduleFile, schedule);
        }
        for (const Place &place : kPlaces) {
            ZipCodeRecord zip{};
            zip.zip.set(place.zip);
            zip.city.set(place.city);
            zip.state.set(place.state);
            writer_.add(kZipCodeFile, zip);
        }
        // The position in kBillingTypes is the number stored in accounts. addAccount draws 1 to 4
        // and reserves 5 for accounts with a payment agreement, so reordering the table changes
        // what those accounts mean.
        uint8_t billingType = 1;
        for (const char *name : kBillingTypes) {
            BillingTypeDefinitionRecord definition{};
            definition.definitionType = kBillingTypeDefinition;
            definition.billingTypeNumber = billingType++;
            definition.name.set(name);
            writer_.add(kPracticeDefinitionFile, definition);
        }
        uint8_t alert = 1;
        for (const char *name : kMedicalAlerts) {
            MedicalAlertDefinitionRecord definition{};
            definition.definitionType = kMedicalAlertDefinition;
            definition.alertNumber = alert++;
            definition.name.set(name);
            writer_.add(kPracticeDefinitionFile, definition);
        }
        // Counting starts at 1, which leaves 0 free for a care record without a status;
        // addCareRecord draws from 0 up to the table's length.
        uint8_t status = 1;
        for (const CareStatus &care : kCareStatuses) {
            CareStatusDefinitionRecord definition{};
            definition.definitionType = kCareStatusDefinition;
            definition.statusNumber = status++;
            definition.name.set(care.name);
            definition.description.set(care.description);
            writer_.add(kPracticeDefinitionFile, definition);
        }
        // Numbers start again at 1 for each kind of definition, although all four kinds share one
        // file; definitionType keeps them apart.
        uint8_t category = 1;
        for (const char *name : kProcedureCategories) {
            ProcedureCategoryDefinitionRecord definition{};
            definition.definitionType = kProcedureCategoryDefinition;
            definition.categoryNumber = category++;
            definition.name.set(name);
            writer_.add(kPracticeDefinitionFile, definition);
        }
    }

    void addProcedureCodes() {
        // The number is the position in kProcedures counted from 1, and it advances for hidden and
        // never used codes too, so each table row has its own.
        int32_t number = 1;
        for (const Procedure &procedure : kProcedures) {
            ProcedureCodeRecord code{};
            code.procedureCode.set(procedure.code);
            code.procedureNumber.set(number);
            code.categoryNumber.set(procedure.category);
            code.multiCodeFlag = procedure.multiCode ? 1 : 0;
            code.description.set(procedure.description);
            code.hiddenFlag = procedure.hidden ? 1 : 0;
            writer_.add(kProcedureCodeFile, code);
            // kNeverUsed is also the length of the procedureNumbers_ array, so it has to stay
            // greater than every other ProcedureUse value. The test keeps such a code from
            // indexing past the end.
            if (procedure.use != kNeverUsed) procedureNumbers_[procedure.use].push_back(number);
            if (procedure.labFee) labFeeProcedures_.push_back(number);
            ++number;
        }
    }

    void addCareTypes() {
        for (const CareType &care : kCareTypes) {
            ContinuingCareTypeRecord type{};
            type.typeNumber.set(care.number);
            // Patient 0 marks the practice's own setting. addContinuingCare can write a second
            // record with the same type number and a real patient identifier.
            type.patientId.set(0);
            type.typeName.set(care.name);
            type.typeDescription.set(care.description);
            type.practiceSettingA.set(1);
            type.overrideSetting10.set(care.months);
            // A month counts as 30 days here: a type of 6 months gets 180.
            type.overrideSetting20A.set(care.months * 30);
            type.overrideSetting80.set(14);
            type.practiceSettingB.set(care.number);
            writer_.add(kCareTypeFile, type);
        }
    }

    void addPrescriptions() {
        int32_t id = 1;
        for (const Drug &drug : kDrugs) {
            PrescriptionRecord prescription{};
            prescription.prescriptionId.set(id++);
            // The statement above has already advanced id, so the first drug is dated 58 months
            // back, the second 57, and so on. With more than 59 drugs the dates would run past
            // today.
            prescription.setUpDate.set(AddMonths(today_, -60 + id));
            prescription.drugName.set(drug.name);
            prescription.description.set(drug.description);
            writer_.add(kPrescriptionFile, prescription);
        }
    }

    void addEmployers() {
        int32_t id = 1;
        for (const Employer &employer : kEmployers) {
            EmployerRecord record{};
            record.keyKind = 0;
            record.employerId.set(id++);
            record.employerName.set(employer.name);
            record.street.set(employer.street);
            // Employers name their town by an index into kPlaces, which supplies city, state and
            // zip together.
            record.city.set(kPlaces[employer.place].city);
            record.state.set(kPlaces[employer.place].state);
            record.zip.set(kPlaces[employer.place].zip);
            record.phone.set(employer.phone);
            // id is already one ahead of the employer just stored, so the second line goes to
            // employers 4, 9, 14 and so on.
            if (id % 5 == 0) record.secondStreet.set("Human Resources");
            writer_.add(kEmployerFile, record);
        }
    }

    void addPlans() {
        int32_t id = 1;
        for (const Plan &plan : kPlans) {
            InsurancePlanRecord record{};
            // The plan identifier is its row in kPlans plus one. addCoverageOfPatient depends on
            // this when it reads kPlans[planId - 1].
            record.planId.set(id);
            record.planName.set(plan.name);
            record.groupName.set(plan.group);
            record.street.set(plan.street);
            record.secondStreet.set(plan.secondStreet);
            record.city.set(plan.city);
            record.state.set(plan.state);
            record.zip.set(plan.zip);
            record.phone.set(plan.phone);
            record.phoneExtension.set(plan.extension);
            record.contact.set(plan.contact);
            record.annualMaximum.set(plan.annualMaximum);
            record.feeScheduleNumber.set(plan.feeSchedule);
            // The number then goes into exactly one of two pools, so that a dental coverage is not
            // drawn from medical plans or the reverse. Both pools need at least one plan.
            writer_.add(kInsurancePlanFile, record);
            (plan.medical ? medicalPlans_ : dentalPlans_).push_back(id);
            ++id;
        }
    }

    void addOtherReferralSources() {
        for (const OtherSource &source : kOtherSources) {
            ReferralSourceRecord record{};
            record.kind = kReferralSourceOther;
            // This counter goes on in sourceOfPatient, so table sources and patients who refer
            // others never share an identifier.
            record.sourceId.set(++lastSourceId_);
            record.lastName.set(source.last);
            record.firstName.set(source.first);
            record.middleInitial.set(source.middle);
            record.title.set(source.title);
            record.salutation.set(source.salutation);
            record.emailAddress.set(source.email);
            record.nonPersonFlag = source.nonPerson ? 1 : 0;
            // A source without a street gets no address record and its field stays unset. For this
            // kind the field holds an address identifier; for a patient source the same field
            // holds the patient's.
            if (source.street[0] != '\0') {
                const Place &place = kPlaces[source.place];
                record.patientOrAddressId.set(addAddress(source.street, "", place, source.phone));
            }
            writer_.add(kReferralSourceFile, record);
            otherSources_.push_back(lastSourceId_);
            // Specialists are in both lists: they can refer a patient to the practice and also
            // receive one from it.
            if (source.specialist) specialists_.push_back(lastSourceId_);
        }
    }

    template <typename T>
    const T &pickFrom(const std::vector<T> &items) {
        // The items must not be empty. The result refers into the vector, so it must be used
        // before anything is appended to that vector.
        return items[size_t(random_.below(int32_t(items.size())))];
    }

    /* ---- Places and phones ---- */

    int32_t pickPlace() {
        // Weighted choice: each place takes its weight off the roll, and the one that brings it
        // below 0 wins. With weights 50, 30 and 20, a roll of 65 becomes 15, then -15, which picks
        // index 1.
        int32_t roll = random_.below(100);
        for (int32_t i = 0; i < CountOf(kPlaces); ++i) {
            roll -= kPlaces[i].weight;
            if (roll < 0) return i;
        }
        // Reached only when the weights add up to less than 100 and the roll is above their sum;
        // the first place then takes the remainder.
        return 0;
    }

    std::string phone(const char *areaCode) {
        char digits[16];
        // The last part is padded to four digits: area code 217 and a draw of 142 give 2175550142,
        // with no punctuation, the same form as the practice's own number.
        std::snprintf(digits, sizeof digits, "%s555%04d", areaCode, int(random_.between(100, 9999)));
        return digits;
    }

    /* The draws of one value are separate statements: the order in which the operands of one
     * expression are evaluated is the compiler's choice, and the practice must not depend on it. */
    std::string streetLine() {
        std::string line = std::to_string(random_.between(100, 9899));
        line += std::string(" ") + random_.pick(kStreetNames);
        line += std::string(" ") + random_.pick(kStreetKinds);
        return line;
    }

    // Writes one address and returns its identifier for the caller to store. The home phone
    // belongs to the address, which is why addPatient sets only work, other, fax and pager
    // numbers.
    int32_t addAddress(const std::string &street, const std::string &second, const Place &place,
                       const std::string &homePhone) {
        AddressRecord address{};
        address.addressId.set(++lastAddressId_);
        address.street.set(street);
        address.secondStreet.set(second);
        address.city.set(place.city);
        address.state.set(place.state);
        address.zip.set(place.zip);
        address.homePhone.set(homePhone);
        writer_.add(kAddressFile, address);
        return lastAddressId_;
    }

    /* ---- Families ---- */

    void addFamily() {
        ++families_;
        Family family;
        family.lastName = random_.pick(kLastNames);
        family.placeIndex = pickPlace();
        const Place &place = kPlaces[family.placeIndex];
        // About 8 in 100 households have no home phone. The empty string then goes into the
        // address and also into the members' appointments.
        family.homePhone = random_.percent(92) ? phone(place.areaCode) : std::string();
        const std::string street = streetLine();
        const char *second = random_.percent(12) ? random_.pick(kSecondLines) : "";
        family.addressId = addAddress(street, second, place, family.homePhone);
        // Coverages and employer must be settled before any member is added, because addPatient
        // copies them from the family.
        addCoverage(family);

        const int32_t remaining = wanted_ - patients_;
        const int32_t roll = random_.below(100);
        // Sizes 1 to 5 come up in 35, 25, 15, 15 and 10 of 100 families.
        int32_t size = roll < 35 ? 1 : roll < 60 ? 2 : roll < 75 ? 3 : roll < 90 ? 4 : 5;
        // The last family is cut to fit. With 100 patients wanted and 98 made, a drawn size of 4
        // becomes 2.
        if (size > remaining) size = remaining;
        // This is the identifier that the next addPatient call will give out, so the guarantor
        // must be the first member added; otherwise the family would point to someone else.
        family.guarantorId = kFirstPatientId + patients_;

        const uint8_t guarantorGender = uint8_t(random_.between(1, 2));
        // Families of three or more start at 28, which leaves room for children of up to 10 years
        // and more below.
        const int32_t guarantorAge = random_.between(size > 2 ? 28 : 19, 88);
        addPatient(family, guarantorGender, guarantorAge, size == 1 ? 1 : 2, true);
        int32_t members = 1;
        // In four of five larger families the second member is a partner of the other gender (3 -
        // 1 is 2, 3 - 2 is 1), within five years of the guarantor's age and never under 19.
        // Otherwise that place goes to the loop below.
        if (members < size && random_.percent(80)) {
            const int32_t age = guarantorAge + random_.between(-5, 5);
            addPatient(family, uint8_t(3 - guarantorGender), age < 19 ? 19 : age, 2, false);
            ++members;
        }
        for (; members < size; ++members) {
            const uint8_t gender = uint8_t(random_.between(1, 2));
            if (random_.percent(6)) {
                addPatient(family, gender, random_.between(65, 95), 4, false);  // a grandparent
                continue;
            }
            // Children are at least 18 years younger than the guarantor and at most 24. A
            // guarantor of 19 gives only age 1, one of 40 gives 1 to 22, and one of 60 gives 1 to
            // 24 instead of 42.
            const int32_t oldest = guarantorAge - 18 < 1 ? 1 : guarantorAge - 18;
            addPatient(family, gender, random_.between(1, oldest > 24 ? 24 : oldest), 3, false);
        }
        // One account for the whole family, under the guarantor's identifier, which every member's
        // accountId also holds.
        addAccount(family);
    }

    // Draws what the whole family is insured with. The coverage records made here are shared: each
    // member later stores the same coverage identifiers. A second dental coverage exists only
    // beside a first one, while medical coverage is drawn independently.
    void addCoverage(Family &family) {
        if (random_.percent(66)) {
            family.dentalPlan = pickFrom(dentalPlans_);
            family.dentalCoverage = addCoverageRecord(family.dentalPlan);
            if (random_.percent(14)) {
                // The draw may hit the first plan again; the second coverage still gets a record
                // and an identifier of its own.
                family.secondDentalPlan = pickFrom(dentalPlans_);
                family.secondDentalCoverage = addCoverageRecord(family.secondDentalPlan);
            }
        }
        // The medical plan number is not kept in the family, since no benefits used are recorded
        // for medical coverage.
        if (random_.percent(40))
            family.medicalCoverage = addCoverageRecord(pickFrom(medicalPlans_));
        family.employerId = random_.percent(70) ? random_.between(1, CountOf(kEmployers)) : 0;
    }

    int32_t addCoverageRecord(int32_t planId) {
        InsuranceCoverageRecord coverage{};
        coverage.coverageId.set(++lastCoverageId_);
        coverage.planId.set(planId);
        writer_.add(kCoverageFile, coverage);
        return lastCoverageId_;
    }

    int32_t birthDate(int32_t age) {
        // The birth year lies one year further back than the age says, so on any day of the
        // current year the person is age or age + 1. For 2024 and age 30 the year is 1993. The
        // offset covers 366 days in a leap year and so stays within that year.
        const int year = Split(today_).y - age - 1;
        return TLV_DateIn(int16_t(year), 1, 1) + random_.below(DaysInMonth(year, 2) == 29 ? 366 : 365);
    }

    /* Status: most are patients; some were seen once and stopped coming, some never came. */
    uint8_t pickStatus(bool guarantor) {
        // Out of 100 rolls, 80 give status 1, 6 give 2, 10 give 3 and 4 give 4. A guarantor never
        // gets 2, the status of a person who has never been seen; those rolls become 1.
        const int32_t roll = random_.below(100);
        if (roll < 80) return 1;
        if (roll < 86) return guarantor ? 1 : 2;
        if (roll < 96) return 3;
        return 4;
    }

    const char *pickFirstName(uint8_t gender) {
        return gender == 1 ? random_.pick(kMaleNames) : random_.pick(kFemaleNames);
    }

    static const char *NicknameOf(const char *first) {
        // A linear search in which the first match wins. The result is null when the name has no
        // nickname, and callers test for that.
        for (const Nickname &nick : kNicknames)
            if (std::strcmp(nick.first, first) == 0) return nick.preferred;
        return nullptr;
    }

    // Makes one patient with everything that hangs on it. The steps before the patient is written
    // still set fields of p; those after it only read p. Moving a step that sets fields behind the
    // write would lose its values.
    void addPatient(const Family &family, uint8_t gender, int32_t age, uint8_t position, bool guarantor) {
        PatientRecord p{};
        // Counting up here is what lets addFamily work out the remaining places and what ends the
        // loop in build.
        const int32_t id = kFirstPatientId + patients_++;
        const bool adult = age >= 18;
        const char *first = pickFirstName(gender);
        const std::string middle(1, char('A' + random_.below(26)));
        p.patientId.set(id);
        p.guarantorId.set(family.guarantorId);
        p.accountId.set(family.guarantorId);
        p.guarantorFlag = guarantor ? 1 : 0;
        p.lastName.set(family.lastName);
        p.firstName.set(first);
        if (random_.percent(75)) p.middleInitial.set(middle);
        const char *nickname = NicknameOf(first);
        if (nickname && random_.percent(60)) p.preferredName.set(nickname);
        // Children get no title. A woman in position 2, as guarantor of a larger family or as
        // partner, is Mrs.; one living alone or in position 4 is Ms. The draw for Dr. comes before
        // either.
        const char *title = !adult ? "" : random_.percent(2) ? "Dr." : gender == 1 ? "Mr." : position == 2 ? "Mrs." : "Ms.";
        p.title.set(title);
        // Adults are greeted by title and last name, as in "Mr. Smith"; children by first name, or
        // half the time by nickname if there is one.
        p.salutation.set(adult ? std::string(title) + " " + family.lastName : std::string(nickname && random_.percent(50) ? nickname : first));
        p.gender = gender;
        p.status = pickStatus(guarantor);
        p.familyPosition = position;
        p.addressId.set(family.addressId);
        p.birthDate.set(birthDate(age));
        char chart[16];
        // Patient 1001 gets P001001. The remainder keeps the number at six digits for larger
        // identifiers.
        std::snprintf(chart, sizeof chart, "P%06d", int(id % 1000000));
        p.chartNumber.set(chart);
        char ssn[16];
        // Declarators in one declaration are evaluated from left to right, so the order of these
        // three draws is fixed, which it would not be among the arguments of the call below.
        const int area = random_.below(100), group = random_.between(70, 99), serial = random_.below(10000);
        // Nine digits with a leading 9, a range from which no social security numbers are issued,
        // so a made-up number cannot belong to a real person.
        std::snprintf(ssn, sizeof ssn, "9%02d%02d%04d", area, group, serial);
        if (adult || random_.percent(40)) p.socialSecurityNumber.set(ssn);
        // A few patients still point to a retired provider, as old records do; their appointments
        // copy that provider.
        p.firstProviderId.set(random_.percent(4) ? pickFrom(retired_) : pickFrom(dentists_));
        if (random_.percent(60)) p.secondProviderId.set(pickFrom(hygienists_));
        if (adult && family.employerId && (guarantor || random_.percent(50))) {
            p.employerId.set(family.employerId);
            // Employer identifiers count from 1 and table rows from 0. The family's employer
            // applies to the guarantor always and to other adults half the time.
            p.workPhone.set(kEmployers[family.employerId - 1].phone);
            if (random_.percent(35)) p.workPhoneExtension.set(std::to_string(random_.between(100, 4999)));
        }
        // Has to come before the referrals, appointments, care records and procedures, which read
        // the visit dates and visitedOn_ set here.
        addVisitsAndDates(p);
        addCoverageOfPatient(p, family);
        addContacts(p, first, family, adult);
        // The same alert can be drawn twice and then just sets its bit again, so three draws may
        // leave fewer than three alerts.
        for (int i = 0, n = random_.percent(18) ? random_.between(1, 3) : 0; i < n; ++i)
            p.medicalAlertBits.set(size_t(random_.below(CountOf(kMedicalAlerts))));
        if (random_.percent(3)) p.privacyFlags = kPrivacyNoCorrespondence;
        if (random_.percent(10)) p.feeScheduleNumber.set(int16_t(random_.between(2, CountOf(kFeeSchedules))));

        // The middle initial is read back from the record, so a patient stored without one also
        // has none in appointments and referral sources.
        const Person person{id, family.lastName, first, p.middleInitial.str(), gender, family.addressId};
        // Comes before the patient joins referrers_, so nobody can be drawn as their own referrer.
        addReferrals(p, person, adult);
        writer_.add(kPatientFile, p);
        // Only adults whose status is not 4 can refer later patients; the list grows with each of
        // them.
        if (adult && p.status != 4) referrers_.push_back(person);

        const int32_t futureAppointment = addAppointments(p, person, family);
        addContinuingCare(p, futureAppointment);
        addProcedures(p);
        addNotesAndPrescriptions(p);
    }

    // Sets the visit dates and visitedOn_ by status: 1 was seen within the last 240 days, 3 and 4
    // were last seen between about 18 months and 5 years ago, and 2 has no visits, so both dates
    // are 0.
    void addVisitsAndDates(PatientRecord &p) {
        const int32_t born = p.birthDate.get();
        int32_t firstVisit = 0, lastVisit = 0;
        switch (p.status) {
        case 1:
            firstVisit = random_.percent(4) ? today_ - random_.between(1, 30) : today_ - random_.between(60, 15 * 365);
            lastVisit = today_ - random_.between(7, 240);
            break;
        case 3:
        case 4:
            firstVisit = today_ - random_.between(5 * 365, 20 * 365);
            lastVisit = today_ - random_.between(18 * 30, 5 * 365);
            break;
        default:
            break;  // a non-patient has never been seen
        }
        // A first visit before birth moves into the first year of life. It still lies in the past,
        // because even the youngest, aged 1, was born no later than the end of the year before
        // last.
        if (firstVisit && firstVisit < born) firstVisit = born + random_.below(365);
        // Must follow the correction above. A first visit 5 days ago with a last visit 100 days
        // ago becomes 5 days for both. addProcedures relies on the last visit never being before
        // the first.
        if (lastVisit && lastVisit < firstVisit) lastVisit = firstVisit;
        p.firstVisitDate.set(firstVisit);
        // Some records keep no last visit: it is then computed from the completed procedures.
        p.lastVisitDate.set(random_.percent(20) ? 0 : lastVisit);
        // Assigned for every patient, also as 0, so that no date from the previous patient is
        // carried over.
        visitedOn_ = lastVisit;
        if (firstVisit && random_.percent(90)) p.consentDate.set(firstVisit);
        const int32_t roll = random_.below(100);
        // No missed appointment in 70 of 100 rolls, one in 20, two in 7 and three to five in the
        // remaining 3.
        const int16_t missed = roll < 70 ? 0 : roll < 90 ? 1 : roll < 97 ? 2 : int16_t(random_.between(3, 5));
        if (firstVisit && missed) {
            p.missedAppointmentCount.set(missed);
            p.lastMissedAppointmentDate.set(today_ - random_.between(3, 365));
        }
    }

    void addCoverageOfPatient(PatientRecord &p, const Family &family) {
        // Draws the benefits used, rounded down to hundreds and never above the plan's maximum:
        // with a maximum of 150000, a draw of 123456 becomes 123400. A plan without a maximum
        // gives 0 and uses no draw.
        const auto used = [&](int32_t planId) {
            const int32_t maximum = kPlans[planId - 1].annualMaximum;
            return maximum > 0 ? random_.below(maximum + 1) / 100 * 100 : 0;
        };
        if (family.dentalCoverage) {
            p.primaryDentalCoverageId.set(family.dentalCoverage);
            // The coverage is the family's, but each member draws their own used amount.
            p.primaryDentalBenefitsUsed.set(used(family.dentalPlan));
        }
        if (family.secondDentalCoverage) {
            p.secondaryDentalCoverageId.set(family.secondDentalCoverage);
            p.secondaryDentalBenefitsUsed.set(used(family.secondDentalPlan));
        }
        if (family.medicalCoverage) {
            p.primaryMedicalCoverageId.set(family.medicalCoverage);
            // Unlike the other coverages this one is made for a single patient, always on the last
            // medical plan of the table.
            if (random_.percent(10)) p.secondaryMedicalCoverageId.set(addCoverageRecord(medicalPlans_.back()));
        }
    }

    void addContacts(PatientRecord &p, const char *first, const Family &family, bool adult) {
        const char *areaCode = kPlaces[family.placeIndex].areaCode;
        if (adult && random_.percent(55)) {
            std::string mail;
            // Only plain ASCII letters are kept, and setting bit 0x20 turns them to lower case.
            // Mary O'Brien with a draw of 42 becomes mary.obrien42 before the domain.
            for (const char *c = first; *c; ++c)
                if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')) mail += char(*c | 0x20);
            mail += '.';
            for (char c : family.lastName)
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) mail += char(c | 0x20);
            // These domains are reserved for examples, so a letter or mail run on the demo
            // practice cannot reach a real mailbox.
            static const char *const kDomains[] = {"@example.com", "@example.net", "@example.org"};
            mail += std::to_string(random_.below(100));
            mail += random_.pick(kDomains);
            p.emailAddress.set(mail);
        }
        if (adult && random_.percent(40)) {
            char licence[24];
            const int a = random_.below(1000), b = random_.below(10000), c = random_.below(10000);
            // The last name's first letter and eleven digits with leading zeros kept, such as
            // S012-0345-6789.
            std::snprintf(licence, sizeof licence, "%c%03d-%04d-%04d", family.lastName[0], a, b, c);
            p.driversLicence.set(licence);
        }
        if (adult && random_.percent(30)) p.otherPhone.set(phone(areaCode));
        if (adult && random_.percent(2)) p.faxNumber.set(phone(areaCode));
        if (adult && random_.percent(1)) p.pagerNumber.set(phone(areaCode));
        if (random_.percent(3)) p.otherId.set("MRN-" + std::to_string(random_.between(100000, 999999)));
        if (random_.percent(1)) p.markerFlag = 1;
    }

    /* ---- Referrals ---- */

    int32_t sourceOfPatient(const Person &referrer) {
        // A patient becomes a source only on the first referral. Later referrals find the
        // identifier in patientSources_, so a patient who refers several people has one source
        // record and several links.
        auto found = patientSources_.find(referrer.patientId);
        if (found != patientSources_.end()) return found->second;
        ReferralSourceRecord source{};
        source.kind = kReferralSourcePatient;
        source.sourceId.set(++lastSourceId_);
        source.lastName.set(referrer.last);
        source.firstName.set(referrer.first);
        source.middleInitial.set(referrer.middle);
        source.salutation.set(referrer.first);
        source.patientOrAddressId.set(referrer.patientId);
        writer_.add(kReferralSourceFile, source);
        patientSources_[referrer.patientId] = lastSourceId_;
        return lastSourceId_;
    }

    void addLink(int32_t sourceId, int32_t patientId, uint8_t direction, int32_t date) {
        ReferralLinkRecord link{};
        link.sourceId.set(sourceId);
        link.patientId.set(patientId);
        link.direction = direction;
        link.referralDate.set(date);
        writer_.add(kReferralLinkFile, link);
    }

    void addReferrals(PatientRecord &p, const Person &person, bool adult) {
        const int32_t firstVisit = p.firstVisitDate.get();
        if (firstVisit && random_.percent(30)) {
            // The list is still empty for the very first patient, and the test must come first: it
            // prevents both the draw and a pick from an empty list.
            const bool byPatient = !referrers_.empty() && random_.percent(60);
            const int32_t source = byPatient ? sourceOfPatient(pickFrom(referrers_))
                                             : pickFrom(otherSources_);
            addLink(source, person.patientId, kReferredBy, firstVisit);
            // Only an incoming referral is kept in the patient record, dated at the first visit;
            // journal entries later copy this identifier.
            p.lastReferralSourceId.set(source);
            p.referredByIndicator.set(1);
        }
        // Only patients of status 1 are sent to a specialist. The link runs the other way and
        // leaves lastReferralSourceId as it is.
        if (p.status == 1 && random_.percent(adult ? 8 : 4)) {
            const int32_t specialist = pickFrom(specialists_);
            addLink(specialist, person.patientId, kReferredTo, today_ - random_.between(1, 400));
            p.referredToIndicator.set(1);
        }
    }

    /* ---- Appointments: the identifier of a future one (0 none) ---- */

    AppointmentRecord appointment(const PatientRecord &p, const Person &person, const std::string &homePhone) {
        // Fills the part that a patient's appointments have in common and takes the next
        // identifier. The caller still has to set the date or the unscheduled flag and the reason,
        // and to write the record.
        AppointmentRecord a{};
        a.appointmentId.set(++lastAppointmentId_);
        char packed[40];
        TLV_PackName(packed, person.last.c_str(), person.first.c_str(), person.middle.c_str(), 32);
        a.patientName.set(packed);
        a.patientId.set(person.patientId);
        a.phone.set(homePhone);
        a.startHour = uint8_t(random_.between(8, 16));
        // Quarter hours, so the start lies between 8:00 and 16:45.
        a.startMinute = uint8_t(15 * random_.below(4));
        a.providerId.set(p.firstProviderId.str());
        return a;
    }

    int32_t addAppointments(const PatientRecord &p, const Person &person, const Family &family) {
        if (p.status == 4 || p.status == 2) return 0;
        int32_t future = 0;
        // Tests visitedOn_ rather than the patient's stored last visit, which is left empty for
        // some patients who were seen.
        if (visitedOn_ && random_.percent(50)) {
            AppointmentRecord past = appointment(p, person, family.homePhone);
            past.appointmentDate.set(visitedOn_);
            past.reason.set(random_.pick(kAppointmentReasons));
            writer_.add(kAppointmentFile, past);
        }
        if (p.status == 1 && random_.percent(40)) {
            AppointmentRecord next = appointment(p, person, family.homePhone);
            next.appointmentDate.set(today_ + random_.between(1, 120));
            // A cleaning needs a hygienist, whom about 4 in 10 patients lack. The percentage is
            // drawn first, so the draw takes place with or without one.
            const bool hygiene = random_.percent(50) && !p.secondProviderId.empty();
            if (hygiene) {
                next.secondProviderId.set(p.secondProviderId.str());
                next.reason.set("Recall exam and cleaning");
            } else if (random_.percent(10)) {
                next.reason.set(kLabReason);
                next.labCaseFlag = 1;
            } else {
                next.reason.set(random_.pick(kAppointmentReasons));
            }
            writer_.add(kAppointmentFile, next);
            // Only a dated future appointment is returned, for addContinuingCare to link to; the
            // unscheduled one below is not.
            future = next.appointmentId.get();
        }
        if (p.status == 1 && random_.percent(5)) {
            AppointmentRecord waiting = appointment(p, person, family.homePhone);
            // An unscheduled appointment has no appointment date; it carries the day it was put on
            // the list instead.
            waiting.unscheduledFlag = 1;
            waiting.unscheduledListDate.set(today_ - random_.between(1, 90));
            waiting.reason.set(random_.pick(kAppointmentReasons));
            writer_.add(kAppointmentFile, waiting);
        }
        return future;
    }

    /* People who called for a first visit: an appointment, a name, a phone and an address, but no
     * patient record yet. */
    void addProspectivePatients() {
        // One for every 40 patients and three more: 200 patients give 8, and a very small practice
        // still gets 3.
        const int32_t count = wanted_ / 40 + 3;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t gender = uint8_t(random_.between(1, 2));
            const Place &place = kPlaces[pickPlace()];
            const std::string homePhone = phone(place.areaCode);
            const char *last = random_.pick(kLastNames);
            const char *first = pickFirstName(gender);
            const Person person{0, last, first, random_.percent(50) ? "L" : "", gender, 0};
            AppointmentRecord a{};
            a.appointmentId.set(++lastAppointmentId_);
            char packed[40];
            TLV_PackName(packed, person.last.c_str(), person.first.c_str(), person.middle.c_str(), 32);
            a.patientName.set(packed);
            // With no patient to look up, the name, the phone and the address identifier on the
            // appointment itself are all there is to reach this person.
            a.patientId.set(0);
            a.phone.set(homePhone);
            // Every tenth one, starting with the first, may lie up to 20 days back; the others are
            // booked from tomorrow on.
            a.appointmentDate.set(today_ + random_.between(i % 10 == 0 ? -20 : 1, 60));
            a.startHour = uint8_t(random_.between(8, 16));
            a.startMinute = uint8_t(30 * random_.below(2));
            a.providerId.set(pickFrom(dentists_));
            a.reason.set(random_.pick(kNewPatientReasons));
            a.addressId.set(addAddress(streetLine(), "", place, homePhone));
            writer_.add(kAppointmentFile, a);
        }
    }

    /* ---- Continuing care ---- */

    void addCareRecord(const PatientRecord &p, const CareType &type, int32_t appointmentId) {
        ContinuingCareRecord care{};
        care.typeNumber.set(type.number);
        care.patientId.set(p.patientId.get());
        care.appointmentId.set(appointmentId);
        const int32_t prior = visitedOn_ ? visitedOn_ : today_ - random_.between(30, 400);
        care.priorTreatmentDate.set(prior);
        // The due date counts from the last visit by the type's own interval: a visit on 15
        // January and 6 months give 15 July.
        care.dueDate.set(AddMonths(prior, type.months));
        // The + 1 makes the range 0 to the number of statuses, where 0 stands for none and the
        // rest match the definitions' numbers.
        care.statusNumber = uint8_t(random_.below(CountOf(kCareStatuses) + 1));
        writer_.add(kCareRecordFile, care);
        // The note is found by patient and care type together, hence the type number as second
        // identifier.
        if (random_.percent(6)) addNote(kCareNote, p.patientId.get(), type.number, random_.pick(kCareNotes));
    }

    void addContinuingCare(const PatientRecord &p, int32_t futureAppointment) {
        if (p.status != 1 && p.status != 3) return;
        // A difference of calendar years, which can be one more than the age in full years before
        // the birthday; it only decides which care types are considered.
        const int32_t age = Split(today_).y - Split(p.birthDate.get()).y;
        // Care types are picked by their row in kCareTypes, so the order of that table matters to
        // these five lines. Only the first type is ever linked to the future appointment.
        if (random_.percent(85)) addCareRecord(p, kCareTypes[0], futureAppointment && random_.percent(70) ? futureAppointment : 0);
        if (age >= 30 && random_.percent(15)) addCareRecord(p, kCareTypes[1], 0);
        if (random_.percent(40)) addCareRecord(p, kCareTypes[2], 0);
        if (age >= 12 && random_.percent(10)) addCareRecord(p, kCareTypes[3], 0);
        if (age < 16 && random_.percent(50)) addCareRecord(p, kCareTypes[4], 0);
        if (random_.percent(1)) {
            // The patient's own recall interval, over the practice's.
            ContinuingCareTypeRecord own{};
            own.typeNumber.set(kCareTypes[0].number);
            own.patientId.set(p.patientId.get());
            own.typeName.set(kCareTypes[0].name);
            own.typeDescription.set("Four-month recall");
            // The flag marks which setting the patient overrides; here it goes with the interval
            // of 4 months instead of the practice's value.
            own.overrideFlags.set(kCareOverride10);
            own.overrideSetting10.set(4);
            writer_.add(kCareTypeFile, own);
        }
    }

    /* ---- Procedures ---- */

    void addProcedure(int32_t patientId, uint8_t kind, ProcedureUse use, int32_t date) {
        // The pool for this use must hold at least one procedure; addProcedureCodes fills it from
        // the table.
        const std::vector<int32_t> &numbers = procedureNumbers_[use];
        LedgerRecord entry{};
        entry.kind = kind;
        entry.ownerId.set(patientId);
        entry.entryDate.set(date);
        const int32_t number = pickFrom(numbers);
        entry.procedureNumber.set(number);
        // Only procedures listed as having a lab fee get a first fee kind, and one in five of
        // those also a second, which may be the same kind.
        for (int32_t lab : labFeeProcedures_)
            if (lab == number) {
                static const uint8_t kLabKinds[] = {1, 3, 5};
                entry.firstLabFeeKind = random_.pick(kLabKinds);
                if (random_.percent(20)) entry.secondLabFeeKind = random_.pick(kLabKinds);
            }
        writer_.add(kLedgerFile, entry);
    }

    void addProcedures(const PatientRecord &p) {
        const int32_t id = p.patientId.get();
        const int32_t firstVisit = p.firstVisitDate.get();
        if (!firstVisit) return;
        const int32_t last = visitedOn_ ? visitedOn_ : firstVisit;
        // Guarantees a completed procedure on the day of the last visit, so the date can still be
        // computed for patients whose record leaves it out.
        addProcedure(id, kLedgerCompleted, kRoutine, last);  // the last visit's own procedure
        for (int i = 0, n = random_.between(0, 4); i < n; ++i) {
            const ProcedureUse use = random_.percent(70) ? kRoutine : kRestorative;
            // The + 1 includes the last visit's day and keeps the limit at 1 when both visits fall
            // on the same day. No completed procedure is later than the last visit.
            addProcedure(id, kLedgerCompleted, use, firstVisit + random_.below(last - firstVisit + 1));
        }
        if (p.status == 1 && random_.percent(20))
            for (int i = 0, n = random_.between(1, 2); i < n; ++i)
                addProcedure(id, kLedgerTreatmentPlanned, kPlanned, last);
        if (random_.percent(12))
            addProcedure(id, random_.percent(50) ? kLedgerExistingWork : kLedgerExistingWork2, kExisting, firstVisit);
        if (random_.percent(5)) addProcedure(id, kLedgerCondition, kCondition, last);
    }

    /* ---- Notes and prescriptions ---- */

    void addNote(uint8_t kind, int32_t ownerId, int32_t secondId, const std::string &text) {
        // The record is as long as its text needs, with one byte for the closing zero, but never
        // shorter than NoteFixedPart. The vector starts as zeros, which supplies both the
        // terminator and the padding.
        std::vector<uint8_t> note(size_t(kNoteTextOffset) + text.size() + 1 < sizeof(NoteFixedPart)
                                      ? sizeof(NoteFixedPart)
                                      : size_t(kNoteTextOffset) + text.size() + 1,
                                  0);
        NoteFixedPart fixed{};
        fixed.kind = kind;
        fixed.ownerId.set(ownerId);
        fixed.secondId.set(secondId);
        // Only the bytes before the text offset are copied from the fixed part; the text begins
        // there, even if the struct itself extends further.
        std::memcpy(note.data(), &fixed, size_t(kNoteTextOffset));
        std::memcpy(note.data() + kNoteTextOffset, text.data(), text.size());
        writer_.addBytes(kNoteFile, note.data(), int32_t(note.size()));
    }

    void addNotesAndPrescriptions(const PatientRecord &p) {
        const int32_t id = p.patientId.get();
        if (random_.percent(20)) {
            std::string text = random_.pick(kPatientNotes);
            // Further remarks are joined with line breaks, so one note has one to three lines and
            // the same remark can occur twice.
            for (int i = 0, more = random_.between(0, 2); i < more; ++i) text += std::string("\n") + random_.pick(kPatientNotes);
            addNote(kPatientNote, id, 0, text);
        }
        if (p.firstVisitDate.get() && random_.percent(6)) addJournalEntries(p);
        if (p.firstVisitDate.get() && random_.percent(10)) {
            for (int i = 0, n = random_.between(1, 2); i < n; ++i) {
                PrescriptionGivenRecord given{};
                given.patientId.set(id);
                // Prescription identifiers count from 1 in table order, so each number drawn here
                // has a record.
                given.prescriptionId.set(random_.between(1, CountOf(kDrugs)));
                given.givenDate.set(today_ - random_.between(1, 730));
                writer_.add(kPrescriptionGivenFile, given);
            }
        }
    }

    /* Letters sent to the patient before: journal entries as a letter run adds them. */
    void addJournalEntries(const PatientRecord &p) {
        for (int i = 0, n = random_.between(1, 2); i < n; ++i) {
            JournalEntryRecord entry{};
            entry.entryDate.set(today_ - random_.between(1, 730));
            // The time is drawn in seconds and stored in milliseconds: 8:00 is 28800000 and 17:00
            // is 61200000, which fits in 32 bits.
            entry.timeOfDay.set(random_.between(8 * 3600, 17 * 3600) * 1000);
            entry.patientId.set(p.patientId.get());
            // Copies the raw bytes, including whatever fills the unused end of the field. The
            // patient's field must be at least as long as the entry's.
            std::memcpy(entry.providerId.bytes, p.firstProviderId.bytes, sizeof entry.providerId.bytes);
            entry.entryType.set("Letter");
            entry.entryFlag = 1;
            entry.referralSourceId.set(p.lastReferralSourceId.get());
            writer_.add(kJournalFile, entry);
        }
    }

    /* ---- Accounts, FD payment plans, payment agreements ---- */

    int32_t amount(int32_t lowDollars, int32_t highDollars) { return random_.between(lowDollars * 100, highDollars * 100); }

    void addAccount(const Family &family) {
        AccountRecord account{};
        account.accountId.set(family.guarantorId);
        // Of 100 accounts, 60 owe nothing, 20 only a current amount, 8, 6 and 4 have an ever older
        // overdue balance, and 2 are in credit. An older balance may come with an amount in the
        // next younger column, but never in all of them.
        const int32_t roll = random_.below(100);
        if (roll < 60) {
            // paid up
        } else if (roll < 80) {
            account.currentBalance.set(amount(5, 400));
        } else if (roll < 88) {
            account.currentBalance.set(random_.percent(50) ? amount(5, 200) : 0);
            account.balance31To60Days.set(amount(20, 600));
        } else if (roll < 94) {
            account.balance31To60Days.set(random_.percent(50) ? amount(5, 200) : 0);
            account.balance61To90Days.set(amount(20, 800));
        } else if (roll < 98) {
            account.balance61To90Days.set(random_.percent(40) ? amount(5, 300) : 0);
            account.balanceOver90Days.set(amount(50, 2500));
        } else {
            account.currentBalance.set(-amount(5, 150));  // a credit
        }
        if (random_.percent(65)) {
            account.lastPaymentDate.set(today_ - random_.between(1, 180));
            account.lastPaymentAmount.set(amount(10, 500));
        }
        const Ymd now = Split(today_);
        const int32_t statement = Day(now.y, now.m, 1);
        // Any balance other than 0 counts, a credit too. Such accounts got a statement on the
        // first of this month; half of the others have one from 1 to 24 months earlier.
        const bool owes = account.currentBalance.get() || account.balance31To60Days.get() ||
                          account.balance61To90Days.get() || account.balanceOver90Days.get();
        if (owes) account.lastStatementDate.set(statement);
        else if (random_.percent(50)) account.lastStatementDate.set(AddMonths(statement, -random_.between(1, 24)));
        account.billingType = uint8_t(random_.between(1, 4));
        // Drawn before the account is written because it decides the billing type; the agreement
        // itself is added afterwards.
        const bool agreement = random_.percent(2);
        if (agreement) account.billingType = 5;
        writer_.add(kAccountFile, account);
        if (random_.percent(3)) addPaymentPlan(family.guarantorId);
        if (agreement) addPaymentAgreement(family.guarantorId);
    }

    void addPaymentPlan(int32_t patientId) {
        PaymentPlanRecord plan{};
        plan.patientId.set(patientId);
        // Amounts are in cents, so dividing and multiplying by 100 leaves whole dollars.
        const int32_t total = amount(500, 3000) / 100 * 100;
        plan.planTotal.set(total);
        // Rounds down to whole dollars and adds one, so the payments always cover the total:
        // 100000 over 7 gives 14285, then 14200, then 14300, and seven of these make 100100.
        plan.paymentAmount.set(total / random_.between(6, 24) / 100 * 100 + 100);
        plan.paymentDate.set(today_ + random_.between(-10, 25));
        // One plan in ten is fully paid. The others stay at least a dollar below the total, since
        // the draw excludes its upper limit.
        plan.amountPaid.set(random_.percent(10) ? total : random_.below(total / 100) * 100);
        writer_.add(kPaymentPlanFile, plan);
    }

    // Steps from one due date to the next: interval 0 is monthly, 1 twice a month, 2 every 14 days
    // and 3 every 7. The day comes from firstDay, the day of the first due date, rather than from
    // the date passed in.
    int32_t nextDueDate(int32_t date, uint8_t interval, int firstDay) {
        switch (interval) {
        case 0: {
            const Ymd p = Split(AddMonths(date, 1));
            return Day(p.y, p.m, firstDay);
        }
        case 1: {
            const Ymd p = Split(date);
            // Twice a month means two days 15 apart. With a first day of 20, low is 5: 20 March
            // leads to 5 April, and 5 April to 20 April.
            const int low = firstDay < 16 ? firstDay : firstDay - 15;
            if (p.d > 15) {
                // Goes back to the first of the month before adding one, so a late day such as the
                // 31st cannot disturb the step into a shorter month.
                const Ymd n = Split(AddMonths(Day(p.y, p.m, 1), 1));
                return Day(n.y, n.m, low);
            }
            return Day(p.y, p.m, low + 15);
        }
        case 2: return date + 14;
        default: return date + 7;
        }
    }

    void addAgreementEntry(int32_t owner, int32_t date, uint8_t type, int32_t amount, bool counts) {
        LedgerRecord entry{};
        entry.kind = kLedgerAgreementEntry;
        // The owner is the agreement's own number, not a patient or account identifier; it ties
        // the entries to the agreement that stores the same number.
        entry.ownerId.set(owner);
        entry.entryDate.set(date);
        entry.transactionType = type;
        entry.amount.set(amount);
        entry.agreementFlags = counts ? 1 : 0;
        writer_.add(kLedgerFile, entry);
    }

    /* An agreement and its history: a payment on most due dates so far, the missed ones drawing a
     * late charge, and a monthly finance charge. */
    void addPaymentAgreement(int32_t accountId) {
        PaymentAgreementRecord agreement{};
        agreement.keyKind = 1;
        agreement.accountId.set(accountId);
        const int32_t owner = kFirstAgreementOwner + agreements_++;
        agreement.ownerId.set(owner);
        const int32_t start = today_ - random_.between(60, 540);
        agreement.agreementDate.set(start);
        const int32_t financed = amount(600, 5000) / 100 * 100;
        const int16_t payments = int16_t(random_.between(6, 24));
        const uint8_t roll = uint8_t(random_.below(10));
        // Seven rolls in ten give a monthly agreement; 7, 8 and 9 give intervals 1, 2 and 3.
        const uint8_t interval = roll < 7 ? 0 : uint8_t(roll - 6);
        // Rounds up to whole dollars: 100000 over 7 payments is 14285, and adding 99 before the
        // division makes it 14300.
        const int32_t payment = (financed / payments + 99) / 100 * 100;
        const int32_t firstDue = AddMonths(start, 1);
        agreement.amountFinanced.set(financed);
        agreement.paymentAmount.set(payment);
        agreement.firstDueDate.set(firstDue);
        agreement.interval = interval;
        agreement.paymentCount.set(payments);
        agreement.financeChargeRate.set(random_.percent(50) ? 18000 : 12000);
        agreement.lateChargeRate.set(random_.between(5, 15) * 100);
        writer_.add(kPaymentAgreementFile, agreement);

        // Only agreements marked as behind ever miss a payment, and then on about four due dates
        // in ten. The others skip that second draw.
        const bool behind = random_.percent(35);
        const int firstDay = Split(firstDue).d;
        int32_t due = firstDue;
        int32_t month = AddMonths(start, 1);
        // The history stops at today or once all payments have come due, whichever is first.
        for (int16_t n = 0; n < payments && due < today_; ++n) {
            const bool missed = behind && random_.percent(40);
            // A missed due date leaves no payment, only a charge of 10 to 25 dollars ten days
            // later. Charges are positive and do not count; payments are negative and do.
            if (missed) addAgreementEntry(owner, due + 10, 8, random_.between(10, 25) * 100, false);
            else addAgreementEntry(owner, due + random_.between(-3, 5), 1, -payment, true);
            due = nextDueDate(due, interval, firstDay);
        }
        // Finance charges run by calendar month from one month after the start, whatever the
        // payment interval, and they go on after the last payment has come due.
        for (; month < today_; month = AddMonths(month, 1))
            addAgreementEntry(owner, month, 4, random_.between(500, 4000), false);
    }

    Random random_;
    SeedWriter &writer_;
    const int32_t today_;
    const int32_t wanted_;
    int32_t patients_ = 0;
    int32_t families_ = 0;
    int32_t agreements_ = 0;
    int32_t lastAddressId_ = 0;
    int32_t lastCoverageId_ = 0;
    int32_t lastAppointmentId_ = 0;
    int32_t lastSourceId_ = 0;
    int32_t visitedOn_ = 0;  // the last visit of the patient being made (also when not stored)
    // One list of procedure numbers for each use, indexed by ProcedureUse.
    std::vector<int32_t> procedureNumbers_[kNeverUsed];
    std::vector<int32_t> labFeeProcedures_;
    std::vector<int32_t> dentalPlans_, medicalPlans_;
    std::vector<int32_t> otherSources_, specialists_;
    std::vector<std::string> dentists_, hygienists_, retired_;  // provider identifiers as patients store them
    std::vector<Person> referrers_;
    // Going through an unordered_map would follow the library's hash order, and the practice would
    // then no longer depend on the seed alone.
    std::unordered_map<int32_t, int32_t> patientSources_;  // referring patient -> source (looked up only)
};

}  // namespace

bool SeedPractice(const std::string &folder, const SeedOptions &options, SeedSummary &summary, std::string &error) {
    SeedOptions chosen = options;
    // Without a date a fixed day is taken instead of the clock, so a run with the same seed gives
    // the same practice on any day.
    if (chosen.today == 0) chosen.today = TLV_DateIn(kDefaultTodayYear, kDefaultTodayMonth, kDefaultTodayDay);
    if (chosen.patients < 1) {
        error = "a practice needs at least one patient";
        return false;
    }
    // Tested before anything is created, so an existing practice is never written to.
    if (fixture::PracticeDatabaseExists(folder)) {
        error = "the folder \"" + folder + "\" already holds a practice database; it is left as it is";
        return false;
    }
    if (!fixture::CreatePracticeDatabase(folder, error)) return false;
    SeedWriter writer;
    // Records may be added only between begin and finish. If the build fails, the function returns
    // without calling finish, and error says why.
    if (!writer.begin(error)) return false;
    if (!PracticeBuilder(chosen, writer).build(summary, error)) return false;
    if (!writer.finish(error)) return false;
    summary.recordsByFile = writer.counts();
    // The caller's summary may hold an older total, so the sum starts again from 0; build has
    // already set the patients and families.
    summary.records = 0;
    for (const auto &file : summary.recordsByFile) summary.records += file.second;
    return true;
}

}  // namespace seed
