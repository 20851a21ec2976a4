// Reading the command line of Letters.exe. Portable: no windows.h, so it is tested natively.
#pragma once

#include <cstdint>

// The patient number of the first "/ID" or "-ID" token (letters in any case), or 0 when there is
// none. The number is read like a C long: leading blanks, an optional sign, digits up to the
// first non-digit; no digits gives 0. At most 19 characters after "ID" are looked at, and a value
// beyond the 32-bit range is held at its limit. Scanning stops at the first "ID" token, whatever
// follows its letters.
int32_t ParseCommandLinePatientId(const wchar_t *commandLine);
