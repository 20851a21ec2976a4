// tdbtool: creates and inspects practice databases. main only picks the command by its first
// argument; each command lives in its own file (commands.h).
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
    const char *name;
    const char *usage;
    int (*run)(const tdbtool::Arguments &);
};

const Command kCommands[] = {
    {"init", "init DB     create an empty practice database in the folder DB", tdbtool::InitCommand},
    {"stats", "stats DB    show the number of records of every data file", tdbtool::StatsCommand},
    {"load", "load DB FIXTURE.json   add the records of a JSON fixture (all or none)", tdbtool::LoadCommand},
    {"dump", "dump DB [TYPE...]      records as JSON, one a line; no TYPE: the whole database as a fixture",
     tdbtool::DumpCommand},
};

int Usage() {
    std::fprintf(stderr, "usage: tdbtool COMMAND ...\n");
    for (const Command &command : kCommands) std::fprintf(stderr, "  tdbtool %s\n", command.usage);
    return tdbtool::kWrongUse;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    for (const Command &command : kCommands)
        if (std::strcmp(argv[1], command.name) == 0) return command.run(tdbtool::Arguments(argv + 2, argv + argc));
    std::fprintf(stderr, "tdbtool: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
