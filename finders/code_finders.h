// The procedure-code finder ("Procedure Codes") and the city and zip finder, opened by the ">>"
// buttons of the procedure range and the city and zip range dialogs.
//
// Windows build only (screens); the searches behind them are in finders/code_search.h.
#ifndef FINDERS_CODE_FINDERS_H
#define FINDERS_CODE_FINDERS_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The code buffer holds at least this many bytes.
constexpr size_t kProcedureCodeTextSize = 10;

// Runs the procedure-code finder. On a choice `code` (codeSize bytes, at least
// kProcedureCodeTextSize) receives the chosen code without its leading blanks and the result is
// the procedure's number (positive); otherwise 0 and `code` is unchanged. When the dialog cannot
// be created, host message 3040 is shown and the result is 0.
int32_t FindProcedureCode(HWND owner, char *code, size_t codeSize);

enum CityOrZipMode : int { kFindCity = 1, kFindZip = 2 };

// Runs the city and zip finder over the range dialog `owner`: on a choice the chosen city (mode
// kFindCity) or displayed zip (kFindZip) is written into the owner's edit `targetEdit` and the
// result is 1; otherwise 0 and the edit is unchanged. Below 0 when the dialog could not be created
// (host message 3040 shown). The owner's title chooses the message of the List All limit.
int FindCityOrZip(HWND owner, int mode, int targetEdit);

#endif
