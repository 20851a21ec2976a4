/* The patient-alert library (alertpop.h). No alerts are recorded yet: nothing to show. */
#include "alertpop.h"

extern "C" ALERTPOP_API int16_t ALERTPOP_PopUpPatientAlerts(void *, int32_t, int32_t) { return 0; }
