/* The patient-alert library (alertpop.h): one box with the patient's medical alerts and privacy
 * requests.
 *
 * An outside library of the suite: it knows the practice database's records only as the bytes it
 * reads, at the offsets below, and nothing of the programs that call it. */
#include "alertpop.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tlvdb32.h"

namespace {

constexpr int16_t kPatientFile = 18;
constexpr int16_t kPatientIdIndex = 19;
constexpr int32_t kPatientLength = 558;
constexpr size_t kLastNameOffset = 10, kLastNameWidth = 21, kFirstNameOffset = 31, kFirstNameWidth = 16;
constexpr size_t kMedicalAlertOffset = 184;  /* 8 bytes: alert n is bit n - 1 */
constexpr int kMedicalAlerts = 64;
constexpr size_t kPrivacyOffset = 519;

constexpr int16_t kDefinitionFile = 47;
constexpr int16_t kDefinitionIndex = 48;     /* definition type, definition number */
constexpr int32_t kDefinitionLength = 64;
constexpr uint8_t kMedicalAlertDefinition = 2;
constexpr size_t kDefinitionNameOffset = 2, kDefinitionNameWidth = 62;

/* The privacy requests the suite names, by bit value of the patient's privacy byte; any other bit
 * set is shown as one further request. */
struct PrivacyRequest {
    uint8_t bit;
    const char *text;
};
constexpr PrivacyRequest kPrivacyRequests[] = {
    {0x02, "No correspondence"},
    {0x04, "No phone calls"},
};
constexpr uint8_t kNamedPrivacyBits = 0x02 | 0x04;

std::string TextAt(const uint8_t *record, size_t offset, size_t width) {
    const char *start = reinterpret_cast<const char *>(record + offset);
    return std::string(start, strnlen(start, width));
}

/* The session and the files of one pop-up, closed again on every way out. */
class OwnSession {
public:
    OwnSession() : session_(TDB_StartSession(1)) {
        if (session_) patients_ = TDB_OpenFile(session_, kPatientFile);
        if (session_) definitions_ = TDB_OpenFile(session_, kDefinitionFile);
    }
    ~OwnSession() {
        if (definitions_) TDB_CloseFile(definitions_);
        if (patients_) TDB_CloseFile(patients_);
        if (session_) TDB_EndSession(session_);
    }
    OwnSession(const OwnSession &) = delete;
    OwnSession &operator=(const OwnSession &) = delete;

    bool ReadPatient(int32_t patientId, uint8_t (&record)[kPatientLength]) const {
        uint8_t key[4];
        for (int i = 0; i < 4; ++i) key[i] = uint8_t(uint32_t(patientId) >> (8 * i));
        return patients_ && TDB_FindRecEx(patients_, kPatientIdIndex, key, 4, record, kPatientLength) != 0;
    }
    /* The alert's name from the practice's definitions; "Medical alert n" when it has none. */
    std::string AlertName(int alert) const {
        uint8_t key[2] = {kMedicalAlertDefinition, uint8_t(alert)};
        uint8_t record[kDefinitionLength] = {};
        if (definitions_ && TDB_FindRecEx(definitions_, kDefinitionIndex, key, 2, record, kDefinitionLength) != 0) {
            const std::string name = TextAt(record, kDefinitionNameOffset, kDefinitionNameWidth);
            if (!name.empty()) return name;
        }
        return "Medical alert " + std::to_string(alert);
    }

private:
    TDB_HANDLE session_ = 0;
    TDB_HANDLE patients_ = 0;
    TDB_HANDLE definitions_ = 0;
};

}  // namespace

extern "C" ALERTPOP_API int16_t ALERTPOP_PopUpPatientAlerts(void *owner, int32_t patientId, int32_t) {
    std::vector<std::string> medical, privacy;
    std::string name;
    {
        OwnSession session;
        uint8_t patient[kPatientLength] = {};
        if (!session.ReadPatient(patientId, patient)) return 0;
        name = TextAt(patient, kLastNameOffset, kLastNameWidth);
        const std::string first = TextAt(patient, kFirstNameOffset, kFirstNameWidth);
        if (!first.empty()) name += ", " + first;
        for (int alert = 1; alert <= kMedicalAlerts; ++alert) {
            const int bit = alert - 1;
            if (patient[kMedicalAlertOffset + size_t(bit / 8)] & (1u << (bit % 8))) medical.push_back(session.AlertName(alert));
        }
        for (const PrivacyRequest &request : kPrivacyRequests)
            if (patient[kPrivacyOffset] & request.bit) privacy.push_back(request.text);
        if (patient[kPrivacyOffset] & ~kNamedPrivacyBits) privacy.push_back("Other privacy request on file");
    }
    if (medical.empty() && privacy.empty()) return 0;
    std::string text = "Alerts for " + name + ":";
    if (!medical.empty()) {
        text += "\n\nMedical alerts:";
        for (const std::string &alert : medical) text += "\n    " + alert;
    }
    if (!privacy.empty()) {
        text += "\n\nPrivacy requests:";
        for (const std::string &request : privacy) text += "\n    " + request;
    }
    MessageBoxA(static_cast<HWND>(owner), text.c_str(), "Patient Alerts", MB_OK | MB_ICONINFORMATION);
    return int16_t(medical.size() + privacy.size());
}
