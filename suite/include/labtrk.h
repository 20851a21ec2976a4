/*
 * Labtrk — the suite's lab-case tracking library: the status of the lab case of an appointment.
 *
 * Programs load it by name when they need it (Labtrk.dll) and show no status without it. Each call
 * opens a database session of its own (the database must have been opened in the process with
 * TDB_InitDataBase) and ends it before it returns.
 */
#ifndef LABTRK_H
#define LABTRK_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(LABTRK_BUILD)
#    define LABTRK_API __declspec(dllexport)
#  else
#    define LABTRK_API __declspec(dllimport)
#  endif
#else
#  define LABTRK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Length of the status text buffer. */
enum { LABTRK_STATUS_SIZE = 32 };

/* Results of GetApptLabCaseStatus. */
enum {
    LABTRK_CASE = 0,     /* the appointment has a lab case: its status is in the text */
    LABTRK_NO_CASE = 1,  /* no lab case is recorded for the appointment: the text says so */
    LABTRK_UNKNOWN = 2   /* the appointment cannot be read: the text is empty */
};

/* Writes the lab-case status of the appointment into text (LABTRK_STATUS_SIZE bytes, always
 * terminated) and answers one of the results above. */
LABTRK_API int16_t GetApptLabCaseStatus(int32_t appointmentId, char *text);

#define LABTRK_LIBRARY_NAME "Labtrk.dll"
#define LABTRK_STATUS_NAME "GetApptLabCaseStatus"
typedef int16_t (*LABTRK_STATUS_FUNCTION)(int32_t appointmentId, char *text);

#ifdef __cplusplus
}
#endif

#endif /* LABTRK_H */
