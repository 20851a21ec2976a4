// The finders are not part of this build yet: until they are, nothing is ever chosen and the
// ">>" buttons leave their edits as they are.
#include "criteria/range_finders_win32.h"

int32_t FindEmployerName(HWND, char (&)[kFinderTextSize]) { return 0; }
int32_t FindReferralSourceName(HWND, char (&)[kFinderTextSize], bool) { return 0; }
int32_t FindPatientName(HWND, char (&)[kFinderTextSize]) { return 0; }
int32_t FindInsurancePlanName(HWND, char (&)[kFinderTextSize], InsurancePlanKind) { return 0; }
int32_t FindProcedureCodeText(HWND, char (&)[kFinderTextSize]) { return 0; }
void FindPlaceInto(HWND, PlaceMode, int) {}
