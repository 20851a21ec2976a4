// The date, year, money and capitalised edits of the dialogs (Windows build only). Each reads the
// edit's text (a date its first 10 characters, a year its first 8, a capitalised text its first
// 254, an amount the whole text), lets the engine rule (util/dates.h, util/formats.h) decide, and writes back,
// focuses and reports as the rule says. The "notification and control" argument is the WPARAM of
// the dialog's WM_COMMAND; those handlers act only when the edit loses the focus.
#ifndef UTIL_EDITS_WIN32_H
#define UTIL_EDITS_WIN32_H

#include <windows.h>

#include <cstdint>

void ExpandYearField(HWND dialog, WPARAM notificationAndControl);
void NormalizeDateEdit(HWND dialog, WPARAM notificationAndControl);
// 1 and *date set when the edit holds a date (0 for an empty optional edit); otherwise the
// message is shown, the edit focused with its text selected, and 0 returned.
int16_t ReadDateEdit(HWND dialog, int32_t control, int32_t *date, bool required);
// Shows host message `message`, focuses the edit, selects its text and sets *value to 0.
void ReportFieldError(HWND dialog, int32_t control, int32_t *value, int16_t message);

void NormalizeMoneyEdit(HWND dialog, WPARAM notificationAndControl);
// 1 and *amount set when the edit holds an amount (0 for an empty optional edit); otherwise
// message 9011 or 9012, the edit focused with its text selected, *amount 0 and 0 returned.
int16_t ReadMoneyEdit(HWND dialog, int32_t control, int32_t *amount, bool required);

void CapitalizeEdit(HWND dialog, WPARAM notificationAndControl);

#endif
