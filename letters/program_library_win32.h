// Loading one of the suite's libraries by name (Windows build only).
#ifndef LETTERS_PROGRAM_LIBRARY_WIN32_H
#define LETTERS_PROGRAM_LIBRARY_WIN32_H

#include <windows.h>

// A library named without a folder comes from the program's own folder and from nowhere else:
// the default search order would take a same-named file from the current folder first, which
// anyone who can write there could put. A name with a folder is loaded as it stands. nullptr when
// it cannot be loaded.
HMODULE LoadLibraryBesideProgram(const char *name);

#endif
