/*
 * Alertpop — the suite's patient-alert library: shows the alerts recorded for a patient when a
 * module opens that patient's work.
 *
 * Programs load it by name when they need it (Alertpop.dll) and carry on without it when it is
 * not installed. The pop-up is one box owned by the caller's window (caption "Patient Alerts")
 * listing the patient's medical alerts, named by the practice's alert definitions, and privacy
 * requests; a patient without either (or who cannot be read) gets no box. It reads the practice
 * database in a session of its own (the database must have been opened in the process).
 */
#ifndef ALERTPOP_H
#define ALERTPOP_H

#include <stdint.h>

#if defined(ALERTPOP_BUILD)
#  define ALERTPOP_API __declspec(dllexport)
#else
#  define ALERTPOP_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the patient's alerts owned by window. flags: 0x10000 when a letters module asks.
 * Returns the number of alerts and requests shown (0: no box). */
ALERTPOP_API int16_t ALERTPOP_PopUpPatientAlerts(void *owner, int32_t patientId, int32_t flags);

#define ALERTPOP_LIBRARY_NAME "Alertpop.dll"
#define ALERTPOP_POPUP_NAME "ALERTPOP_PopUpPatientAlerts"
#define ALERTPOP_FROM_LETTERS 0x10000

#ifdef __cplusplus
}
#endif

#endif /* ALERTPOP_H */
