// tdbtool copy FROM TO: moves a practice between databases of either engine (a folder of SQLite, a
// PostgreSQL URI or service name), all or nothing. TO is made when it holds no practice database
// yet; one that holds records is refused. On a terminal a progress line counts the records.
#include <cstdio>
#include <string>

#include "commands.h"
#include "fixture_database.h"
#include "tlvdb32.h"

#if defined(_WIN32)
#include <io.h>
#define IS_TERMINAL(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define IS_TERMINAL(stream) (isatty(fileno(stream)) != 0)
#endif

namespace tdbtool {
namespace {

void ShowProgress(void *, int16_t fileNumber, int32_t copied) {
    if (fileNumber == 0) {
        std::fprintf(stderr, "\r%60s\r", "");
    } else {
        std::fprintf(stderr, "\rcopying file %d: %d records copied", int(fileNumber), int(copied));
    }
    std::fflush(stderr);
}

}  // namespace

int CopyCommand(const Arguments &args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tdbtool copy FROM TO\n");
        return kWrongUse;
    }
    const std::string &from = args[0], &to = args[1];
    std::string error;
    if (!fixture::PracticeDatabaseExists(to) && !fixture::CreatePracticeDatabase(to, error)) return Fail(error);
    if (TDB_CopyDataBase(from.c_str(), to.c_str(), IS_TERMINAL(stderr) ? ShowProgress : nullptr, nullptr) != 1)
        return Fail(TDB_InitFailureText());
    std::printf("Copied the practice database \"%s\" to \"%s\".\n", from.c_str(), to.c_str());
    return kDone;
}

}  // namespace tdbtool
