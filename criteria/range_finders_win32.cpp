// Each finder as the range dialogs call it: the suite's libraries (Carrem.dll, Refdir.dll) for
// employers, plans and referral sources, the program's own finders for patients, procedure codes
// and places.
#include "criteria/range_finders_win32.h"

#include "carrem.h"
#include "finders/code_finders.h"
#include "finders/patient_finder.h"
#include "refdir.h"

static_assert(kFinderTextSize >= CARREM_TEXT_SIZE && kFinderTextSize >= REFDIR_TEXT_SIZE &&
                  kFinderTextSize >= kPatientFinderTextSize && kFinderTextSize >= kProcedureCodeTextSize,
              "every finder's text fits the range dialogs' buffer");

int32_t FindEmployerName(HWND dialog, char (&text)[kFinderTextSize]) { return CARREM_FindEmployer(dialog, text, 0); }

int32_t FindReferralSourceName(HWND dialog, char (&text)[kFinderTextSize], bool referredTo) {
    return REFDIR_RefFind(dialog, text, referredTo ? REFDIR_REFERRED_TO : REFDIR_REFERRED_BY, 0, 0);
}

int32_t FindPatientName(HWND dialog, char (&text)[kFinderTextSize]) { return FindPatient(dialog, text, sizeof text); }

int32_t FindInsurancePlanName(HWND dialog, char (&text)[kFinderTextSize], InsurancePlanKind kind) {
    return CARREM_FindInsurancePlan(dialog, text, int16_t(kind), 0);
}

int32_t FindProcedureCodeText(HWND dialog, char (&text)[kFinderTextSize]) {
    return FindProcedureCode(dialog, text, sizeof text);
}

void FindPlaceInto(HWND dialog, PlaceMode mode, int targetEdit) { FindCityOrZip(dialog, int(mode), targetEdit); }
