// The finders behind the ">>" buttons of the range dialogs (Windows build only), each called the
// one way the range dialogs call it. The text buffer carries the starting text in and, when
// something was chosen, its name out.
#ifndef CRITERIA_RANGE_FINDERS_WIN32_H
#define CRITERIA_RANGE_FINDERS_WIN32_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Room of every finder's text buffer.
constexpr size_t kFinderTextSize = 50;

enum class InsurancePlanKind : int16_t { Dental = 1, Medical = 2 };
enum class PlaceMode : int16_t { City = 1, Zip = 2 };

// Non-zero when an employer was chosen (its name in text).
int32_t FindEmployerName(HWND dialog, char (&text)[kFinderTextSize]);
// Non-zero when a referral source was chosen: referred-to sources when referredTo, else
// referred-by sources.
int32_t FindReferralSourceName(HWND dialog, char (&text)[kFinderTextSize], bool referredTo);
// Positive when a patient was chosen: text holds a marker character, then the patient's name.
int32_t FindPatientName(HWND dialog, char (&text)[kFinderTextSize]);
// The chosen plan's identifier (its name in text), 0 when none was chosen.
int32_t FindInsurancePlanName(HWND dialog, char (&text)[kFinderTextSize], InsurancePlanKind kind);
// Positive when a procedure was chosen (its code in text).
int32_t FindProcedureCodeText(HWND dialog, char (&text)[kFinderTextSize]);
// Writes the chosen city or zip straight into the dialog's edit targetEdit.
void FindPlaceInto(HWND dialog, PlaceMode mode, int targetEdit);

#endif
