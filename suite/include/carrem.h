/*
 * Carrem — the suite's carrier and employer library: the finders of employers (file 38) and of
 * insurance plans (file 268) that the range dialogs open from their ">>" buttons.
 *
 * Each finder is a modal dialog owned by the caller's window. It opens a database session of its
 * own (the database must have been opened in the process with TDB_InitDataBase) and ends it
 * before it returns, so the library holds nothing between calls.
 *
 * text: at least CARREM_TEXT_SIZE bytes. It carries the starting search text in and, on a choice,
 * the chosen name out (cut to the buffer, always terminated); it is left unchanged otherwise.
 */
#ifndef CARREM_H
#define CARREM_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(CARREM_BUILD)
#    define CARREM_API __declspec(dllexport)
#  else
#    define CARREM_API __declspec(dllimport)
#  endif
#else
#  define CARREM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { CARREM_TEXT_SIZE = 50 };

/* Kinds of CARREM_FindInsurancePlan. */
enum { CARREM_DENTAL_PLANS = 1, CARREM_MEDICAL_PLANS = 2 };

/* The employer finder: nonzero (the chosen employer's identifier) when an employer was chosen,
 * its name then in text; 0 otherwise. zero: 0. */
CARREM_API int32_t CARREM_FindEmployer(void *owner, char *text, int16_t zero);

/* The insurance plan finder for dental (CARREM_DENTAL_PLANS) or medical (CARREM_MEDICAL_PLANS)
 * plans: the chosen plan's identifier (nonzero) when a plan was chosen, its name then in text; 0
 * otherwise. zero: 0. */
CARREM_API int32_t CARREM_FindInsurancePlan(void *owner, char *text, int16_t kind, int16_t zero);

#ifdef __cplusplus
}
#endif

#endif /* CARREM_H */
