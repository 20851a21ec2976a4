/* The process-wide state of the library (library.h). */
#include "library.h"

namespace tdb {

Library &Lib() {
    static Library *library = new Library;
    return *library;
}

void EndOtherReads(const Session &writer) {
    Lib().sessions.ForEach([&](Session &session) {
        if (&session != &writer) session.EndRead();
    });
}

bool OpenElsewhereInProcess(const Session &session, int16_t file) {
    bool found = false;
    Lib().files.ForEach([&](const OpenFile &open) {
        found = found || (open.session != &session && open.def->number == file);
    });
    return found;
}

}  // namespace tdb
