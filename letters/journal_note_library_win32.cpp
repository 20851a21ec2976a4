/* Loading the document-utilities library on Windows (journal.h). */
#include "letters/journal.h"

#include <windows.h>

#include <string>

#include "tlvdocutils.h"

namespace {

std::wstring Widen(const char *text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

/* A library named without a folder comes from the program's own folder and from nowhere else:
 * the default search order would take a same-named file from the current folder first, which
 * anyone who can write there could put. A name with a folder is loaded as it stands. */
HMODULE OpenLibrary(const char *name) {
    std::wstring path = Widen(name);
    if (path.empty()) return nullptr;
    if (path.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t program[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return nullptr;
        std::wstring folder(program, length);
        folder.erase(folder.find_last_of(L"\\/") + 1);
        path = folder + path;
    }
    // The library's own dependencies are looked for beside it, not in the current folder either.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

JournalNoteLibrary::JournalNoteLibrary(const char *libraryName) {
    if (libraryName == nullptr || *libraryName == '\0') return;
    HMODULE library = OpenLibrary(libraryName);
    library_ = library;
    if (library)
        write_ = reinterpret_cast<WriteNote>(reinterpret_cast<void *>(GetProcAddress(library, DOCUTILS_WRITE_NOTE_NAME)));
}

JournalNoteLibrary::~JournalNoteLibrary() {
    if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

bool JournalNoteLibrary::Write(int16_t kind, int32_t ownerId, const char *text) const {
    return write_ && write_(kind, ownerId, text) == 1;
}
