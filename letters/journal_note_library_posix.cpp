/* Loading the document-utilities library natively (journal.h). */
#include "letters/journal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "tlvdocutils.h"

namespace {

/* The program's own folder first, as Windows searches it first for a library loaded by name. */
void *OpenLibrary(const char *name) {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) {
        std::string path(exe, size_t(length));
        path.erase(path.find_last_of('/') + 1);
        if (void *library = dlopen((path + name).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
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

void JournalNoteLibrary::Write(int16_t kind, int32_t ownerId, const char *text) const {
    if (write_) write_(kind, ownerId, text);
}
