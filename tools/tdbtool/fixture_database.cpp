#include "fixture_database.h"

#include <filesystem>
#include <system_error>

#include "tlvdb32.h"

namespace fixture {
namespace {

constexpr char kDatabaseFileName[] = "practice.tdb";  // the file the database library keeps in its folder

}  // namespace

/* A practice on a database server is no folder: it exists when the library finds it there. */
bool PracticeDatabaseExists(const std::string &folder) {
    if (TDB_LocationIsServer(folder.c_str())) return TDB_InitDataBase(folder.c_str()) == TDB_INIT_READY;
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kDatabaseFileName, ignored);
}

bool CreatePracticeDatabase(const std::string &folder, std::string &error) {
    std::error_code problem;
    if (!TDB_LocationIsServer(folder.c_str())) std::filesystem::create_directories(std::filesystem::path(folder), problem);
    if (problem) {
        error = "the folder \"" + folder + "\" could not be made: " + problem.message();
        return false;
    }
    if (TDB_CreateDataBase(folder.c_str()) != 1) {
        error = TDB_InitFailureText();
        return false;
    }
    return OpenPracticeDatabase(folder, error);
}

bool OpenPracticeDatabase(const std::string &folder, std::string &error) {
    if (TDB_InitDataBase(folder.c_str()) != TDB_INIT_READY) {
        error = TDB_InitFailureText();
        return false;
    }
    return true;
}

}  // namespace fixture
