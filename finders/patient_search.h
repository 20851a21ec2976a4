// The searches of the patient finder: its six orderings and the patient-ID mode, the search key
// built from the typed text, the list line of a patient, and the seven-line window onto an
// ordering with its moves by line and page.
//
// Engine code (no windows.h): it reads through the access layer's shared session and shows its
// failures with the host's numbered messages; the dialog (patient_finder_win32.cpp) only puts the
// lines into its lists.
#ifndef FINDERS_PATIENT_SEARCH_H
#define FINDERS_PATIENT_SEARCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "db/records.h"
#include "tlv32.h"

namespace finders {

// The search modes are the numbers of their radio buttons.
enum PatientSearchMode : int16_t {
    kByLastName = 148,
    kByFirstName = 149,
    kByPreferredName = 150,
    kByHomePhone = 151,
    kByChart = 152,
    kBySocialSecurity = 153
};
bool IsPatientSearchMode(int32_t value);
// The letter that ends a list line built for the mode (L, N, R, P, C, S).
char ModeMarker(int16_t mode);

constexpr int kWindowLines = 7;   // lines of the finder's main list
constexpr int kPageLines = 6;     // patients a page moves

// How the finder searches, from the profile.
struct PatientSearch {
    int16_t mode = kByLastName;
    bool byPatientId = false;  // "SELPAT" "SelectByID" 1: the typed number is a patient identifier
    bool familyIds = false;    // "FAMILY" "EditFamilyID" 1: the mode column shows the identifiers
    // "Intl" "iCountry", asked once when the finder opens: under Wine each ask is a registry read.
    int32_t countryCode = 1;
};
// The mode ("SELPAT" "SelectBy", default 148; an unknown value is the last-name mode), the two
// switches ("SELPAT" "SelectByID", "FAMILY" "EditFamilyID") and the country code.
PatientSearch ReadPatientSearch();
void SavePatientSearchMode(int16_t mode);

// The search key of the typed text: the index it orders by and the key bytes, in the layout of
// that index's key (texts upper-cased and zero-filled, as the database builds them).
struct SearchKey {
    int16_t index = 0;
    std::vector<uint8_t> bytes;
};
SearchKey BuildSearchKey(const PatientSearch &search, const std::string &typed);

// The list line of a patient for the search's mode. homePhone: the stored home phone of the
// patient's address (used by the phone mode only).
std::string BuildPatientLine(const PatientSearch &search, const PatientRecord &patient,
                             const std::string &homePhone = {});
// The patient identifier of a line: the number at the start of its fifth tab-separated field.
int32_t PatientIdOfLine(const std::string &line);
// The line's first field (marker character and name) without its trailing blanks.
std::string FirstFieldOfLine(const std::string &line);
// What the edit shows for a recent selection's line: the name without the marker character in the
// two name modes, the mode column otherwise, trailing blanks removed.
std::string SearchTextOfLine(int16_t mode, const std::string &line);

// One line of the window: its text and its item data (the patient record's file position; in the
// phone mode the patient identifier).
struct WindowLine {
    std::string text;
    int32_t item = 0;
};

struct PatientWindow {
    std::vector<WindowLine> lines;
    int selected = -1;    // the line to select, -1 with no lines
    bool failed = false;  // a read failed (message 3020 shown); the lines are what was read
};

// The window for the typed text: it starts one patient before the first patient at or after the
// typed key (at that patient when none comes before it, at the last patient when every patient
// comes before it) and holds up to seven patients that are not archived. Messages go to owner.
PatientWindow FillPatientWindow(TLV_WINDOW owner, const PatientSearch &search, const std::string &typed);

enum class ScrollDirection { Up, Down };

// Moves the window by count patients (1 or kPageLines) up or down, archived patients skipped; a
// walk that reaches an end of the ordering stops there. A move down is made only on a full
// window. Returns the number of patients the window moved (0 when it stayed).
int ScrollPatientWindow(TLV_WINDOW owner, const PatientSearch &search, std::vector<WindowLine> &window,
                        ScrollDirection direction, int count);

// The recent selections (host library slots 1 to 3) for the mode: a line built for another mode
// is rebuilt; a patient who no longer exists or is archived is removed from the host's list and
// left out. Returns the lines of the filled slots, in slot order.
struct RecentPatient {
    int32_t patientId = 0;
    std::string line;
};
std::vector<RecentPatient> RefreshRecentPatients(TLV_WINDOW owner, const PatientSearch &search);

// The patient by identifier (index 19); 0 found, 101 not found, another code on a failure.
int16_t ReadPatientById(int32_t patientId, PatientRecord &patient);
// The stored home phone of an address, empty when it cannot be read.
std::string HomePhoneOfAddress(int32_t addressId);

}  // namespace finders

#endif
