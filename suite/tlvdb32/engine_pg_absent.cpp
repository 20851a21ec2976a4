/* A build without libpq: a PostgreSQL location is refused in plain words, SQLite is untouched. */
#include "engine.h"

#include <tlvdb32.h>

namespace tdb {

static const char kNoEngine[] =
    "This build of the database library has no PostgreSQL engine (it was built without libpq).";

std::unique_ptr<Engine> ConnectPostgresql(const std::string &, int16_t *error) {
    *error = TDB_ERR_IO;
    return nullptr;
}

LockKeeper *LocksOfEngine(Engine &) { return nullptr; }

std::string OpenPostgresqlDatabase(const std::string &, DatabaseAddress *) { return kNoEngine; }
std::string CreatePostgresqlDatabase(const std::string &) { return kNoEngine; }

}  // namespace tdb
