// tdbtool load DB FIXTURE.json: adds the records of a fixture to the practice database in DB
// (created when the folder holds none). Every record is checked first and all are written in one
// batch, so a refused fixture leaves the database as it was.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "fixture_database.h"
#include "fixture_loader.h"

namespace tdbtool {
namespace {

int WrongUse(const char *usage) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return kWrongUse;
}

bool ReadWholeFile(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

}  // namespace

int LoadCommand(const Arguments &args) {
    if (args.size() != 2) return WrongUse("tdbtool load DB FIXTURE.json");
    const std::string &folder = args[0];
    const std::string &path = args[1];
    std::string text, error;
    if (!ReadWholeFile(path, text)) return Fail("the fixture \"" + path + "\" could not be read");
    const bool ready = fixture::PracticeDatabaseExists(folder) ? fixture::OpenPracticeDatabase(folder, error)
                                                               : fixture::CreatePracticeDatabase(folder, error);
    if (!ready) return Fail(error);
    int32_t written = 0;
    if (!fixture::LoadFixture(text, error, &written)) return Fail(path + ": " + error + "; nothing was written");
    std::printf("loaded %d records from %s into %s\n", int(written), path.c_str(), folder.c_str());
    return kDone;
}

}  // namespace tdbtool
