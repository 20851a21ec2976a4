/* Loading the document-utilities library natively (journal.h). */
#include "letters/journal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "tlvdocutils.h"

namespace {

/* A library named without a folder comes from the program's own folder only, as on Windows,
 * where the default search order would take a same-named file from the current folder. A name
 * with a folder is loaded as it stands. */
void *OpenLibrary(const char *name) {
    std::string path = name;
    if (path.find('/') == std::string::npos) {
        char exe[4096];
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0) return nullptr;
        std::string folder(exe, size_t(length));
        folder.erase(folder.find_last_of('/') + 1);
        path = folder + path;
    }
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

JournalNoteLibrary::JournalNoteLibrary(const char *libraryName) {
    if (libraryName == nullptr || *libraryName == '\0') return;
    library_ = OpenLibrary(libraryName);
    if (library_) write_ = reinterpret_cast<WriteNote>(dlsym(library_, DOCUTILS_WRITE_NOTE_NAME));
}

JournalNoteLibrary::~JournalNoteLibrary() {
    if (library_) dlclose(library_);
}

bool JournalNoteLibrary::Write(int16_t kind, int32_t ownerId, const char *text) const {
    return write_ && write_(kind, ownerId, text) == 1;
}
