// tdbtool init DB: an empty practice database in the folder DB (made when missing).
#include <cstdio>

#include "commands.h"
#include "fixture_database.h"

namespace tdbtool {

int Fail(const std::string &text) {
    std::fprintf(stderr, "tdbtool: %s\n", text.c_str());
    return kFailed;
}

int RunInit(const Arguments &args) {
    if (args.size() != 1) return Fail("init takes one database folder: tdbtool init DB");
    std::string error;
    if (!fixture::CreatePracticeDatabase(args[0], error)) return Fail(error);
    std::printf("created an empty practice database in %s\n", args[0].c_str());
    return kDone;
}

}  // namespace tdbtool
