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
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tdbtool: the folder \"%s\" could not be created: %s\n", folder.c_str(),
                     error.message().c_str());
        return kFailed;
    }
    if (TDB_CreateDataBase(folder.c_str()) != 1) {
        std::fprintf(stderr, "tdbtool: %s\n", TDB_InitFailureText());
        return kFailed;
    }
    std::printf("Created an empty practice database in \"%s\".\n", folder.c_str());
    return kDone;
}

}  // namespace tdbtool
