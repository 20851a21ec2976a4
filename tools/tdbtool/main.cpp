// tdbtool: creates and inspects practice databases. main only picks the command by its first
// argument; each command lives in its own file (commands.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

namespace {

// One row of the command table: name is matched against the first argument, usage is the line
// shown in the help, and run receives the words after the name and returns the exit code.
struct Command {
    const char *name;
    const char *usage;
    int (*run)(const tdbtool::Arguments &);
};

// Both the dispatch in main and the usage text walk this table, so a new command needs only a row
// here, and the row order is the order of the help.
const Command kCommands[] = {
    {"init", "init DB     create an empty practice database in the folder (or PostgreSQL database) DB",
     tdbtool::InitCommand},
    {"stats", "stats DB    show the number of records of every data file", tdbtool::StatsCommand},
    {"load", "load DB FIXTURE.json   add the records of a JSON fixture (all or none)", tdbtool::LoadCommand},
    {"dump", "dump DB [TYPE...]      records as JSON, one a line; no TYPE: the whole database as a fixture",
     tdbtool::DumpCommand},
    {"copy", "copy FROM TO           copy a practice into an empty one, between SQLite and PostgreSQL (all or none)",
     tdbtool::CopyCommand},
};

void PrintUsage(std::FILE *to) {
    std::fprintf(to, "usage: tdbtool COMMAND ...\n");
    for (const Command &command : kCommands) std::fprintf(to, "  tdbtool %s\n", command.usage);
}

int Usage() {
    PrintUsage(stderr);
    return tdbtool::kWrongUse;
}

// Looks at every argument, so "tdbtool load --help" prints the help and exits with kDone without
// running load.
bool AsksForHelp(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

}  // namespace

int tdbtool::Fail(const std::string &text) {
    std::string shown = "tdbtool: ";
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // escaped too; this way UTF-8 text passes unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            shown += escape;
        } else {
            shown += c;
        }
    }
    shown += '\n';
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    return kFailed;
}

int main(int argc, char **argv) {
    if (AsksForHelp(argc, argv)) {
        PrintUsage(stdout);
        return tdbtool::kDone;
    }
    if (argc < 2) return Usage();
    // With no words after the command, argv + 2 equals argv + argc and the command gets an empty
    // list.
    for (const Command &command : kCommands)
        if (std::strcmp(argv[1], command.name) == 0) return command.run(tdbtool::Arguments(argv + 2, argv + argc));
    std::fprintf(stderr, "tdbtool: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
