/* The lab-case tracking library (labtrk.h).
 *
 * An outside library of the suite: it knows the appointment record only as the bytes it reads, at
 * the offsets below, and nothing of the programs that call it. An appointment's lab case is the
 * flag byte of the appointment; its status, the byte after the flag. */
#include "labtrk.h"

#include <cstdio>
#include <cstring>

#include "tlvdb32.h"

namespace {

constexpr int16_t kAppointmentFile = 9;
constexpr int16_t kAppointmentIdIndex = 13;
constexpr int32_t kAppointmentLength = 286;
constexpr size_t kLabCaseFlagOffset = 165;
constexpr size_t kLabCaseStatusOffset = 166;

const char *const kStatusTexts[] = {"Lab case open", "Lab case sent", "Lab case received", "Lab case delivered"};

void Write(char *text, const char *status) { std::snprintf(text, LABTRK_STATUS_SIZE, "%s", status); }

int16_t ReadAppointment(int32_t appointmentId, uint8_t (&record)[kAppointmentLength]) {
    const TDB_HANDLE session = TDB_StartSession(1);
    if (!session) return 0;
    int16_t found = 0;
    const TDB_HANDLE file = TDB_OpenFile(session, kAppointmentFile);
    if (file) {
        uint8_t key[4];
        for (int i = 0; i < 4; ++i) key[i] = uint8_t(uint32_t(appointmentId) >> (8 * i));
        found = TDB_FindRecEx(file, kAppointmentIdIndex, key, 4, record, kAppointmentLength);
        TDB_CloseFile(file);
    }
    TDB_EndSession(session);
    return found;
}

}  // namespace

extern "C" LABTRK_API int16_t GetApptLabCaseStatus(int32_t appointmentId, char *text) {
    if (text == nullptr) return LABTRK_UNKNOWN;
    text[0] = '\0';
    uint8_t record[kAppointmentLength] = {};
    if (!ReadAppointment(appointmentId, record)) return LABTRK_UNKNOWN;
    if (record[kLabCaseFlagOffset] == 0) {
        Write(text, "No lab case");
        return LABTRK_NO_CASE;
    }
    const uint8_t status = record[kLabCaseStatusOffset];
    Write(text, status < sizeof kStatusTexts / sizeof kStatusTexts[0] ? kStatusTexts[status] : kStatusTexts[0]);
    return LABTRK_CASE;
}
