// tdbtool init DB
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "tlvdb32.h"

namespace tdbtool {

int InitCommand(const Arguments &arguments) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tdbtool init DB\n");
        return kWrongUse;
    }
    const std::string &folder = arguments[0];
    std::error_code error;
    // A server location names no folder, so only a local one is created. The error code starts
    // clear and an existing folder leaves it clear, so the test below fires only when creating the
    // folder really failed.
    if (!TDB_LocationIsServer(folder.c_str())) std::filesystem::create_directories(folder, error);
    if (error) {
        return Fail("the folder \"" + folder + "\" could not be created: " + error.message());
    }
    if (TDB_CreateDataBase(folder.c_str()) != 1) return Fail(TDB_InitFailureText());
    std::printf("Created an empty practice database in \"%s\".\n", folder.c_str());
    return kDone;
}

}  // namespace tdbtool
