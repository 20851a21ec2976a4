/*
 * Alertpop — the suite's patient-alert library: shows the alerts recorded for a patient when a
 * module opens that patient's work.
 *
 * Programs load it by name when they need it (Alertpop.dll) and carry on without it when it is
 * not installed. This build records no alerts yet, so the pop-up shows nothing and returns 0.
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
 * Returns the number of alerts shown. */
ALERTPOP_API int16_t ALERTPOP_PopUpPatientAlerts(void *owner, int32_t patientId, int32_t flags);

#define ALERTPOP_LIBRARY_NAME "Alertpop.dll"
#define ALERTPOP_POPUP_NAME "ALERTPOP_PopUpPatientAlerts"
#define ALERTPOP_FROM_LETTERS 0x10000

#ifdef __cplusplus
}
#endif

#endif /* ALERTPOP_H */
