/*
 * The demo practice's vocabulary: names, streets, places, employers, plans, procedures, alerts,
 * continuing-care types, drugs and referral sources. Every text fits the field it goes into.
 * Phone numbers use the 555 exchange, e-mail addresses the example domains and social security
 * numbers begin with 9, so nothing here belongs to a real person.
 */
#ifndef TOOLS_PRACTICE_SEED_SEED_TABLES_H
#define TOOLS_PRACTICE_SEED_SEED_TABLES_H

#include <cstdint>

namespace seed {

// Supplies constant data only: arrays of strings and of small structs, with nothing to set up at
// run time. Rows refer to one another by position or number, not by pointer: employers and
// referral sources to kPlaces, plans and providers to kFeeSchedules, procedures to
// kProcedureCategories. Reordering a table that others point into therefore changes what their
// rows mean, and a new length changes what Random::pick returns for the same seed. Accented
// letters are single bytes, not UTF-8; "Pe\xF1" "a" is split because the a would otherwise be read
// as another hex digit.
inline constexpr const char *kLastNames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
    "Gomez", "Phillips", "Evans", "Turner", "Diaz", "Parker", "Cruz", "Edwards", "Collins", "Reyes",
    "Stewart", "Morris", "Morales", "Murphy", "Cook", "Rogers", "Gutierrez", "Ortiz", "Morgan", "Cooper",
    "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ramos", "Kim", "Cox", "Ward", "Richardson",
    "Watson", "Brooks", "Chavez", "Wood", "James", "Bennett", "Gray", "Mendoza", "Ruiz", "Hughes",
    "Price", "Alvarez", "Castillo", "Sanders", "Patel", "Myers", "Long", "Ross", "Foster", "Jimenez",
    "Powell", "Jenkins", "Perry", "Russell", "Sullivan", "Bell", "Coleman", "Butler", "Henderson", "Barnes",
    "Gonzales", "Fisher", "Vasquez", "Simmons", "Romero", "Jordan", "Patterson", "Alexander", "Hamilton", "Graham",
    "O'Brien", "McDonald", "Schmidt", "Kowalski", "Nakamura", "Olsen", "Van Buren", "Pe\xF1" "a", "M\xFC" "ller", "Fitzgerald-Hayes",
};

// A real array, not a pointer, so that Random::pick can deduce its length: with 70 names it draws
// below(70) and each has the same chance. The \xE9 in "Jos\xE9" ends the literal, so it needs no
// split.
inline constexpr const char *kMaleNames[] = {
    "James", "Robert", "John", "Michael", "David", "William", "Richard", "Joseph", "Thomas", "Charles",
    "Christopher", "Daniel", "Matthew", "Anthony", "Mark", "Donald", "Steven", "Paul", "Andrew", "Joshua",
    "Kenneth", "Kevin", "Brian", "George", "Timothy", "Ronald", "Edward", "Jason", "Jeffrey", "Ryan",
    "Jacob", "Gary", "Nicholas", "Eric", "Jonathan", "Stephen", "Larry", "Justin", "Scott", "Brandon",
    "Benjamin", "Samuel", "Gregory", "Alexander", "Patrick", "Frank", "Raymond", "Jack", "Dennis", "Jerry",
    "Tyler", "Aaron", "Jos\xE9", "Adam", "Nathan", "Henry", "Zachary", "Douglas", "Peter", "Kyle",
    "Noah", "Ethan", "Liam", "Mason", "Logan", "Lucas", "Oliver", "Elijah", "Aiden", "Caleb",
};

// Kept apart from kMaleNames so that a first name can be matched to the patient's sex. A letter
// put after the escape in "Chlo\xE9" or "Zo\xEB" would need a split literal if it were one of a to
// f.
inline constexpr const char *kFemaleNames[] = {
    "Mary", "Patricia", "Jennifer", "Linda", "Elizabeth", "Barbara", "Susan", "Jessica", "Sarah", "Karen",
    "Lisa", "Nancy", "Betty", "Margaret", "Sandra", "Ashley", "Kimberly", "Emily", "Donna", "Michelle",
    "Carol", "Amanda", "Dorothy", "Melissa", "Deborah", "Stephanie", "Rebecca", "Sharon", "Laura", "Cynthia",
    "Kathleen", "Amy", "Angela", "Shirley", "Anna", "Brenda", "Pamela", "Emma", "Nicole", "Helen",
    "Samantha", "Katherine", "Christine", "Debra", "Rachel", "Carolyn", "Janet", "Catherine", "Maria", "Heather",
    "Diane", "Ruth", "Julie", "Olivia", "Joyce", "Virginia", "Victoria", "Kelly", "Lauren", "Christina",
    "Sophia", "Isabella", "Ava", "Mia", "Charlotte", "Abigail", "Harper", "Madison", "Chlo\xE9", "Zo\xEB",
};

/* Preferred names of some first names. */
struct Nickname {
    // Must be spelled exactly as in kMaleNames or kFemaleNames to match: "Katherine" has an entry
    // here but "Catherine" has none. Compare the text, since equal literals need not share an
    // address.
    const char *first;
    const char *preferred;
};
// Each first name appears once, so a search can stop at its first match. Most names have no entry,
// and finding none is a normal result.
inline constexpr Nickname kNicknames[] = {
    {"Robert", "Bob"},       {"William", "Bill"},  {"Richard", "Rick"},   {"James", "Jim"},     {"Joseph", "Joe"},
    {"Thomas", "Tom"},       {"Michael", "Mike"},  {"Christopher", "Chris"}, {"Daniel", "Dan"}, {"Anthony", "Tony"},
    {"Elizabeth", "Liz"},    {"Margaret", "Peggy"}, {"Katherine", "Kate"}, {"Patricia", "Pat"},  {"Jennifer", "Jen"},
    {"Deborah", "Debbie"},   {"Rebecca", "Becky"}, {"Samantha", "Sam"},   {"Victoria", "Vicky"}, {"Alexander", "Alex"},
    {"Benjamin", "Ben"},     {"Nicholas", "Nick"}, {"Jonathan", "Jon"},   {"Zachary", "Zack"},  {"Abigail", "Abby"},
};

// The name without its kind, which comes from kStreetKinds. A name may itself hold a blank, as
// "Koke Mill" does, so an address cannot be split into its parts by counting words.
inline constexpr const char *kStreetNames[] = {
    "Oak", "Maple", "Elm", "Cedar", "Pine", "Walnut", "Chestnut", "Lincoln", "Washington", "Jefferson",
    "Adams", "Monroe", "Madison", "Jackson", "Grand", "Lake", "Park", "Church", "Mill", "Spring",
    "Meadow", "Prairie", "Sunset", "Highland", "Ridge", "Hickory", "Willow", "Birch", "Sycamore", "Laurel",
    "College", "Wabash", "Chatham", "Koke Mill", "Iles", "Stanford", "Durkin", "Bergen", "Lawrence", "Cook",
};

inline constexpr const char *kStreetKinds[] = {"St", "Ave", "Rd", "Ln", "Dr", "Ct", "Blvd", "Way", "Pl", "Ter"};

// Second address lines, complete as they stand. The forms vary on purpose-made lines: with a unit
// word, with only a number sign ("# 205") and with no number at all ("Rear").
inline constexpr const char *kSecondLines[] = {"Apt 1", "Apt 2B", "Apt 3C", "Unit 4", "Unit 12", "Suite 100",
                                               "Lot 7", "# 205", "Apt 10", "Rear"};

// One ZIP code area rather than one city: Springfield has seven rows, each with its own weight.
struct Place {
    // Digits only, five or nine of them with no hyphen: "606011234" is a ZIP+4. Kept as text
    // because it is an identifier, not a quantity.
    const char *zip;
    const char *city;
    const char *state;
    const char *areaCode;
    // The weights of kPlaces add up to 100, so a draw of 0 to 99 can be matched against their
    // running sum. A draw of 20 passes the first two rows (6 + 10 = 16) and falls in the third,
    // 62703, which covers 16 to 24. Raise one weight only by lowering another.
    int32_t weight;  // how many of 100 addresses lie there
};
// Rows 0 to 11 are pointed to by number from kEmployers and kOtherSources, so add new places at
// the end. The last three rows have weight 0: a weighted draw passes over them, but they can still
// be reached by index.
inline constexpr Place kPlaces[] = {
    {"62701", "Springfield", "IL", "217", 6},   {"62702", "Springfield", "IL", "217", 10},
    {"62703", "Springfield", "IL", "217", 9},   {"62704", "Springfield", "IL", "217", 14},
    {"62707", "Springfield", "IL", "217", 5},   {"62711", "Springfield", "IL", "217", 9},
    {"62712", "Springfield", "IL", "217", 7},   {"62629", "Chatham", "IL", "217", 8},
    {"62563", "Rochester", "IL", "217", 5},     {"62684", "Sherman", "IL", "217", 4},
    {"62561", "Riverton", "IL", "217", 3},      {"62615", "Auburn", "IL", "217", 3},
    {"62675", "Petersburg", "IL", "217", 2},    {"62558", "Pawnee", "IL", "217", 2},
    {"62670", "New Berlin", "IL", "217", 2},    {"62677", "Pleasant Plains", "IL", "217", 2},
    {"62693", "Williamsville", "IL", "217", 2}, {"62530", "Divernon", "IL", "217", 1},
    {"62613", "Athens", "IL", "217", 2},        {"62568", "Taylorville", "IL", "217", 2},
    {"62650", "Jacksonville", "IL", "217", 1},  {"62656", "Lincoln", "IL", "217", 1},
    {"62521", "Decatur", "IL", "217", 0},       {"63101", "St. Louis", "MO", "314", 0},
    {"606011234", "Chicago", "IL", "312", 0},
};

struct Employer {
    const char *name;
    const char *street;
    // Counts from 0, and gives the city, state and ZIP code that the row itself leaves out. For
    // example, 7 is Chatham, where Chatham Hardware stands.
    int32_t place;  // into kPlaces
    // Ten digits without punctuation, area code first. The area code is written out here and not
    // taken from the place, so moving an employer to another area means changing both.
    const char *phone;
};
inline constexpr Employer kEmployers[] = {
    {"Sangamon County Schools", "2201 E Cook St", 2, "2175551200"},
    {"Capitol Health System", "800 E Carpenter St", 0, "2175551300"},
    {"Prairie State Insurance", "1 State Farm Plz", 3, "2175551410"},
    {"Lincoln Land College", "5250 Shepherd Rd", 6, "2175551500"},
    {"Heartland Credit Union", "2700 S Dirksen Pkwy", 6, "2175551600"},
    {"City Water & Light", "800 E Monroe St", 0, "2175551700"},
    {"Midwest Logistics Inc.", "3101 Gateway Dr", 5, "2175551800"},
    {"Cornbelt Manufacturing", "1900 N Grand Ave E", 1, "2175551900"},
    {"Oak Ridge Realty", "2660 W Monroe St", 3, "2175552000"},
    {"Route 66 Diner", "3021 Clear Lake Ave", 2, "2175552100"},
    {"Sunrise Bakery", "426 E Washington St", 0, "2175552200"},
    {"Illinois Dept. of Revenue", "101 W Jefferson St", 0, "2175552300"},
    {"Chatham Hardware", "100 E Walnut St", 7, "2175552400"},
    {"Rochester Family Farms", "RR 2 Box 180", 8, "2175552500"},
    {"Memorial Pediatrics", "701 N First St", 1, "2175552600"},
    {"Grandview Auto Body", "1825 N Dirksen Pkwy", 2, "2175552700"},
    {"Sherman Grain Co-op", "401 Business 55", 9, "2175552800"},
    {"Riverton Public Library", "1200 E Riverton Rd", 10, "2175552900"},
    {"Capital City Printing", "512 S Eleventh St", 1, "2175553000"},
    {"Westside Veterinary Clinic", "3300 Robbins Rd", 5, "2175553100"},
    {"Lakeshore Marina", "1 Lake Shore Dr", 11, "2175553200"},
    {"Hometown Pharmacy", "2400 W Wabash Ave", 3, "2175553300"},
    {"State Journal Press", "1 Copley Plz", 0, "2175553400"},
    {"Prairie Tech Solutions", "2501 Chatham Rd", 3, "2175553500"},
};

// Rows are filled by position, so a new field belongs at the end or in every row at the same
// place. A trailing field left out of a row becomes a null pointer, 0 or false, whereas the rows
// mark missing text with an empty string.
struct Plan {
    const char *name;
    // Not unique: "Local 137" and "State Employees" each name the group of one dental and one
    // medical plan. Only the name tells all plans apart.
    const char *group;
    const char *street;
    const char *secondStreet;
    const char *city;
    const char *state;
    const char *zip;
    const char *phone;
    // Text, and empty for most plans; the lengths differ, from "9" to "214".
    const char *extension;
    const char *contact;
    // 150000 stands for 1500.00. The amounts need 32 bits, as a 16-bit field ends at 32767.
    // Medicaid Dental and the medical plans have 0 here.
    int32_t annualMaximum;  // hundredths
    // Counts from 1 into kFeeSchedules, so 4 is its fourth name, "MEDCAID", at index 3. 0 means
    // that the plan names no schedule; subtract 1 only after testing for it.
    int16_t feeSchedule;
    // Separates the two kinds of coverage, which share one table. A draw for dental coverage has
    // to test this flag, because the last four rows are medical.
    bool medical;
};
// Dental plans come first and medical ones after them. Addresses are written out in full, not
// taken from kPlaces, since several plans have post office box ZIP codes or cities that are not
// listed there.
inline constexpr Plan kPlans[] = {
    {"Prairie Dental PPO", "State Employees", "PO Box 19401", "", "Springfield", "IL", "627949401", "8005550111", "",
     "Provider Services", 150000, 2, false},
    {"Heartland Dental HMO", "Local 137", "2500 Wabash Ave", "Suite 300", "Springfield", "IL", "62704", "8005550122",
     "214", "Claims Dept.", 100000, 3, false},
    {"United Smiles Plus", "Teachers Retirement", "PO Box 5200", "", "Chicago", "IL", "606805200", "8005550133", "",
     "Linda Torres", 200000, 0, false},
    {"Capitol Dental Basic", "Capitol Health Staff", "1 Capitol Plz", "", "Springfield", "IL", "62701", "8005550144",
     "9", "", 75000, 0, false},
    {"Guardian Tooth Shield", "Midwest Logistics", "PO Box 981", "", "St. Louis", "MO", "631660981", "8005550155", "",
     "Benefit Desk", 125000, 2, false},
    {"Lincoln Mutual Dental", "LLCC Faculty", "400 N Fifth St", "Floor 2", "Springfield", "IL", "62702",
     "8005550166", "", "", 175000, 0, false},
    {"Medicaid Dental (IL)", "All Kids", "PO Box 19109", "", "Springfield", "IL", "627949109", "8005550177", "",
     "Eligibility", 0, 4, false},
    {"Senior Smiles Advantage", "Retirees", "PO Box 4477", "", "Peoria", "IL", "616124477", "8005550188", "", "",
     100000, 5, false},
    {"Blue Prairie Medical", "State Employees", "PO Box 3122", "", "Chicago", "IL", "606543122", "8005550211", "",
     "Member Services", 0, 0, true},
    {"Midwest Health Plan", "Local 137", "120 S Riverside Plz", "", "Chicago", "IL", "60606", "8005550222", "55", "",
     0, 0, true},
    {"Medicare Part B", "", "PO Box 6475", "", "Indianapolis", "IN", "462066475", "8005550233", "", "", 0, 0, true},
    {"Capitol Care Medical", "Capitol Health Staff", "800 E Carpenter St", "", "Springfield", "IL", "62769",
     "8005550244", "", "Claims", 0, 0, true},
};

struct ProviderPerson {
    // The blanks are part of the key: "DRS " and "DRS" are different strings, so a comparison with
    // a trimmed id fails.
    const char *id;  // as the provider file keys it: 4 characters, blanks after a shorter one
    const char *last;
    const char *first;
    const char *middle;
    const char *title;
    // Counts from 0, unlike Plan::feeSchedule. Dr. Okafor's 1 becomes schedule 2, "PPO-A", and a
    // stored 0 becomes schedule 1, "UCR"; here 0 is therefore a real choice and not a sign for
    // none.
    int16_t feeSchedule;  // as stored: the schedule a patient of the provider gets is this plus 1
    bool hygienist;
    bool inactive;
};
// The two flags side by side are easy to swap without an error from the compiler. One provider,
// "DRO ", is inactive, which gives the practice a record of someone who no longer works there.
inline constexpr ProviderPerson kProviders[] = {
    {"DRS ", "Mitchell", "Sarah", "A", "DDS", 0, false, false},
    {"DRK ", "Okafor", "Kevin", "", "DDS", 1, false, false},
    {"DRL ", "Park", "Lena", "J", "DMD", 0, false, false},
    {"HYG1", "Lopez", "Maria", "", "RDH", 0, true, false},
    {"HYG2", "Becker", "Tom", "R", "RDH", 0, true, false},
    {"DRO ", "Grant", "Oliver", "W", "DDS", 4, false, true},
};

// The order is the numbering: plans use position plus 1, and providers store the position itself.
// A name inserted in the middle would silently move later plans and providers to another schedule;
// add new ones at the end.
inline constexpr const char *kFeeSchedules[] = {"UCR", "PPO-A", "PPO-B", "MEDCAID", "SENIOR", "STAFF"};

// The texts carry no condition of age or sex, so a plain draw treats "Pregnant" like any other
// alert.
inline constexpr const char *kMedicalAlerts[] = {
    "Penicillin allergy", "Latex allergy", "Codeine allergy", "Premedicate (joint replacement)", "Heart condition",
    "Diabetes", "High blood pressure", "Asthma", "Pregnant", "Blood thinners", "Bleeding disorder", "Hepatitis",
    "Epilepsy", "Sulfa allergy", "Aspirin allergy", "Artificial heart valve",
};

struct CareStatus {
    // "NOCALL" fills the limit exactly, so a longer name needs a wider field first.
    const char *name;  // at most 6 characters
    const char *description;
};
inline constexpr CareStatus kCareStatuses[] = {
    {"NEW", "Due, not yet contacted"}, {"CALL1", "Called once, no answer"}, {"LTR1", "First reminder mailed"},
    {"LTR2", "Second reminder mailed"}, {"SCHED", "Appointment scheduled"},  {"NOCALL", "Asked not to be called"},
};

/* Billing types 1 to 5, as the accounts name them (5: accounts with a payment agreement). */
inline constexpr const char *kBillingTypes[] = {"Standard statement", "Insurance pending", "Cash only",
                                                "Collections", "Payment agreement"};

// Procedure::category counts from 1 into this list: 3 is "Restorative", at index 2. The order must
// stay in step with kProcedures.
inline constexpr const char *kProcedureCategories[] = {"Diagnostic",    "Preventive",   "Restorative",
                                                       "Endodontics",   "Periodontics", "Prosthodontics",
                                                       "Oral Surgery",  "Orthodontics", "Adjunctive"};

// Says how a procedure may appear in the practice, which is separate from its category: an
// extraction is kRestorative here though its category is Oral Surgery. The enum is unscoped, so
// its names lie directly in namespace seed and must not clash with others there.
enum ProcedureUse : uint8_t { kRoutine, kRestorative, kPlanned, kExisting, kCondition, kNeverUsed };
struct Procedure {
    const char *code;
    const char *description;
    // 999 lies far outside kProcedureCategories, so test for it before using category - 1 as an
    // index.
    int16_t category;  // practice definition of type 16; 999 = never listed
    ProcedureUse use;
    // Set for crowns, dentures and the implant, all of which are kPlanned.
    bool labFee;
    bool hidden;
    bool multiCode;
};
// The three kNeverUsed rows each show a special case: "QUAD4" is a multi-code, "D0140" is hidden
// and "NOTE" has category 999. Codes are not all of one form or length: "CARIES" has six letters,
// where "D0120" has five characters.
inline constexpr Procedure kProcedures[] = {
    {"D0120", "Periodic oral evaluation", 1, kRoutine, false, false, false},
    {"D0150", "Comprehensive oral evaluation", 1, kRoutine, false, false, false},
    {"D0210", "Intraoral x-rays, complete series", 1, kRoutine, false, false, false},
    {"D0274", "Bitewings, four films", 1, kRoutine, false, false, false},
    {"D0330", "Panoramic x-ray", 1, kRoutine, false, false, false},
    {"D1110", "Prophylaxis, adult", 2, kRoutine, false, false, false},
    {"D1120", "Prophylaxis, child", 2, kRoutine, false, false, false},
    {"D1206", "Fluoride varnish", 2, kRoutine, false, false, false},
    {"D1351", "Sealant, per tooth", 2, kRoutine, false, false, false},
    {"D2140", "Amalgam, one surface", 3, kRestorative, false, false, false},
    {"D2150", "Amalgam, two surfaces", 3, kRestorative, false, false, false},
    {"D2330", "Resin composite, one surface, anterior", 3, kRestorative, false, false, false},
    {"D2391", "Resin composite, one surface, posterior", 3, kRestorative, false, false, false},
    {"D2740", "Crown, porcelain/ceramic", 6, kPlanned, true, false, false},
    {"D2750", "Crown, porcelain fused to metal", 6, kPlanned, true, false, false},
    {"D2950", "Core buildup", 3, kPlanned, false, false, false},
    {"D3310", "Root canal, anterior", 4, kPlanned, false, false, false},
    {"D3330", "Root canal, molar", 4, kPlanned, false, false, false},
    {"D4341", "Scaling and root planing, per quadrant", 5, kPlanned, false, false, false},
    {"D4910", "Periodontal maintenance", 5, kRoutine, false, false, false},
    {"D5110", "Complete denture, maxillary", 6, kPlanned, true, false, false},
    {"D5213", "Partial denture, maxillary, cast", 6, kPlanned, true, false, false},
    {"D6010", "Implant body, endosteal", 7, kPlanned, true, false, false},
    {"D7140", "Extraction, erupted tooth", 7, kRestorative, false, false, false},
    {"D7210", "Extraction, surgical", 7, kPlanned, false, false, false},
    {"D8080", "Comprehensive orthodontics, adolescent", 8, kPlanned, false, false, false},
    {"D9110", "Palliative treatment of dental pain", 9, kRestorative, false, false, false},
    {"D9972", "External bleaching, per arch", 9, kPlanned, false, false, false},
    {"EXCRN", "Existing crown", 6, kExisting, false, false, false},
    {"EXBRG", "Existing bridge", 6, kExisting, false, false, false},
    {"EXRCT", "Existing root canal", 4, kExisting, false, false, false},
    {"CARIES", "Decay noted", 1, kCondition, false, false, false},
    {"FRACT", "Fractured cusp noted", 1, kCondition, false, false, false},
    {"QUAD4", "Four-quadrant scaling (multi-code)", 5, kNeverUsed, false, false, true},
    {"D0140", "Limited evaluation (retired code)", 1, kNeverUsed, false, true, false},
    {"NOTE", "Clinical note only", 999, kNeverUsed, false, false, false},
};

struct CareType {
    // Equals the row's position plus 1, but is stored, so the number stays with its type if rows
    // are moved.
    int16_t number;
    const char *name;  // at most 12 characters
    const char *description;
    int16_t months;    // the interval, kept in the setting of override bit 0x10
};
// Intervals run from 3 months for "PERIO" to 36 for "PANO". That fluoride is for children stands
// only in the description; no field marks it.
inline constexpr CareType kCareTypes[] = {
    {1, "RECALL", "Six-month recall exam", 6},     {2, "PERIO", "Periodontal maintenance", 3},
    {3, "BWX", "Bitewing x-rays", 12},            {4, "PANO", "Panoramic x-ray", 36},
    {5, "FLUORIDE", "Fluoride varnish (children)", 6},
};

// The name includes the strength and the description holds the directions, so the two must be
// taken from the same row.
struct Drug {
    const char *name;
    const char *description;
};
inline constexpr Drug kDrugs[] = {
    {"Amoxicillin 500 mg", "1 cap three times daily, 7 days"},  {"Ibuprofen 800 mg", "1 tab every 8 hours as needed"},
    {"Chlorhexidine 0.12%", "Rinse 15 ml twice daily"},          {"Hydrocodone/APAP 5/325", "1 tab every 6 hours for pain"},
    {"Clindamycin 300 mg", "1 cap four times daily, 7 days"},   {"Fluoride 1.1% gel", "Brush on at bedtime"},
    {"Penicillin VK 500 mg", "1 tab four times daily, 7 days"}, {"Acetaminophen 500 mg", "2 tabs every 6 hours"},
    {"Amoxicillin 2 g premed", "Take 1 hour before appointment"}, {"Triazolam 0.25 mg", "1 tab 1 hour before appointment"},
};

struct OtherSource {
    const char *last;  // a non-person's whole name
    const char *first;
    const char *middle;
    const char *title;
    // People have the name alone ("Dr. Perry"), while organizations have a whole greeting ("Dear
    // Members") or an empty string. Putting "Dear" in front would suit only the first kind.
    const char *salutation;
    const char *street;
    // 0 is a real place, Springfield 62701, and not a sign for none. The website and the health
    // fair have a place but no street, so test the street to learn whether there is an address.
    int32_t place;
    const char *phone;
    const char *email;
    // When true, first, middle and title are empty, and a full name built from the parts must not
    // leave stray blanks around last.
    bool nonPerson;
    // Independent of nonPerson: two of the doctors and three of the organizations are specialists.
    // The other rows are sources that send patients but receive none.
    bool specialist;  // patients are referred to it
};
inline constexpr OtherSource kOtherSources[] = {
    {"Perry", "Alan", "B", "Dr.", "Dr. Perry", "1010 S Second St", 0, "2175554010", "aperry@example.org", false, true},
    {"Nguyen", "Linh", "", "Dr.", "Dr. Nguyen", "415 N Ninth St", 1, "2175554020", "", false, false},
    {"Stone", "Rebecca", "L", "Dr.", "Dr. Stone", "2800 Montvale Dr", 3, "2175554030", "rstone@example.org", false, true},
    {"Webb", "Marcus", "", "Dr.", "Dr. Webb", "1900 W Lawrence Ave", 3, "2175554040", "", false, false},
    {"Lakeside Orthodontics", "", "", "", "Dear Colleagues", "3 Lakeshore Dr", 11, "2175554050",
     "office@lakeside-ortho.example.com", true, true},
    {"Springfield Endodontics", "", "", "", "Dear Doctors", "2040 W Iles Ave", 3, "2175554060", "", true, true},
    {"Yellow Pages", "", "", "", "", "PO Box 100", 0, "", "", true, false},
    {"Practice Website", "", "", "", "", "", 0, "", "", true, false},
    {"Chamber of Commerce", "", "", "", "Dear Members", "1011 S Second St", 0, "2175554090", "", true, false},
    {"Capitol Oral Surgery", "", "", "", "Dear Doctors", "301 N Eighth St", 1, "2175554100", "", true, true},
    {"School Health Fair", "", "", "", "", "", 2, "", "", true, false},
    {"Ramos", "Elena", "M", "Dr.", "Dr. Ramos", "700 N Walnut St", 7, "2175554120", "", false, false},
};

// Texts only: the tooth numbers in them are not tied to any procedure record, and a reason does
// not name a code from kProcedures.
inline constexpr const char *kAppointmentReasons[] = {
    "Recall exam and cleaning", "Periodic exam, bitewings", "Filling #30 MO", "Filling #19 DO", "Crown prep #14",
    "Perio maintenance", "Consultation", "Root canal #19", "Extraction #17", "Emergency - toothache",
    "Sealants #3 #14 #19 #30", "Denture adjustment",
};
// A single string, not an array, so Random::pick does not accept it. It is the visit that follows
// "Crown prep #14", when the crown is back from the laboratory.
inline constexpr const char *kLabReason = "Crown seat #14";
// Separate from kAppointmentReasons because these suit only someone not seen before; mixed in,
// they would turn up for established patients.
inline constexpr const char *kNewPatientReasons[] = {"New patient exam", "New patient exam and x-rays",
                                                     "Emergency exam (new patient)", "Second opinion"};

inline constexpr const char *kPatientNotes[] = {
    "Anxious patient - prefers nitrous",
    "Premedicate before cleanings (joint replacement)",
    "Spanish speaking; daughter translates",
    "Prefers morning appointments",
    "Payment plan discussed with guarantor",
    "Allergic to latex - use nitrile gloves",
    "Crown recommended on #3, patient thinking it over",
    "Sensitive teeth - use desensitizing paste",
    "Wants whitening consult",
    "Do not call at work",
    "Hard of hearing - speak clearly",
    "Needs wheelchair access",
};

// Two notes test line breaks: one has a second line, and the last begins with a break, so its
// first line is empty. Code that shows only the first line gets no text from it. The note naming
// Maria refers to hygienist "HYG1" in kProviders, so change both together.
inline constexpr const char *kCareNotes[] = {
    "Prefers first appointment of the day",
    "Call cell phone first\nLeave a message",
    "Schedule with hygienist Maria",
    "Needs premedication before visit",
    "Coordinate with spouse's appointment",
    "\nSnowbird: away January to March",
};

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_TABLES_H */
