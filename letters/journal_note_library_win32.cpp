/* Loading the document-utilities library on Windows (journal.h). */
#include "letters/journal.h"

#include <windows.h>

#include "letters/program_library_win32.h"
#include "tlvdocutils.h"

JournalNoteLibrary::JournalNoteLibrary(const char *libraryName) {
    if (libraryName == nullptr || *libraryName == '\0') return;
    HMODULE library = LoadLibraryBesideProgram(libraryName);
    library_ = library;
    // A library that lacks the function leaves write_ null, so Loaded() is false and the entries
    // go in without notes; the library itself stays loaded until the destructor.
    if (library)
        write_ = reinterpret_cast<WriteNote>(reinterpret_cast<void *>(GetProcAddress(library, DOCUTILS_WRITE_NOTE_NAME)));
}

JournalNoteLibrary::~JournalNoteLibrary() {
    if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

bool JournalNoteLibrary::Write(int16_t kind, int32_t ownerId, const char *text) const {
    // An answer other than 1 counts as not stored, on which WriteBatchOnce gives up the whole
    // batch.
    return write_ && write_(kind, ownerId, text) == 1;
}
