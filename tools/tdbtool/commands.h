// The commands of tdbtool, one function each in its own file. Each gets the arguments after its
// name and gives the program's exit code: 0 done, 1 wrong use, 2 failed.
#ifndef TOOLS_TDBTOOL_COMMANDS_H
#define TOOLS_TDBTOOL_COMMANDS_H

#include <string>
#include <vector>

namespace tdbtool {

using Arguments = std::vector<std::string>;

enum ExitCode { kDone = 0, kWrongUse = 1, kFailed = 2 };

// tdbtool init DB: creates the folder when it is missing and an empty practice database in it;
// never overwrites a database that is there.
int InitCommand(const Arguments &arguments);

// tdbtool stats DB: the number of records of every data file.
int StatsCommand(const Arguments &arguments);

// tdbtool load DB FIXTURE.json: adds a fixture's records, all or none (load.cpp).
int LoadCommand(const Arguments &arguments);

// tdbtool dump DB [TYPE...]: records as JSON that loads back unchanged (dump.cpp).
int DumpCommand(const Arguments &arguments);

}  // namespace tdbtool

#endif
