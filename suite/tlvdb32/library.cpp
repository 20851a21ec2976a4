/* The process-wide state of the library (library.h). */
#include "library.h"

#include <chrono>
#include <thread>

namespace tdb {

Library &Lib() {
    static Library *library = new Library;
    return *library;
}

void EndOtherReads(const Session &writer) {
    Lib().sessions.ForEach([&](Session &session) {
        if (!session.SharesConnectionWith(writer)) session.EndRead();
    });
}

void StartIdleReaderWatchdog() {
    static std::once_flag started;
    std::call_once(started, [] {
        /* Detached: it holds nothing between rounds, and the process may end at any time. The
         * caller holds the library's mutex, so the thread's first round waits for that call. */
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::lock_guard<std::mutex> guard(Lib().mutex);
                const uint64_t now = MonotonicMillis();
                Lib().sessions.ForEach([&](Session &session) { session.EndReadIfStale(now); });
            }
        }).detach();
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
