// The commands of tdbtool, one function each in its own file. Each gets the arguments after its
// name and gives the program's exit code, the rule of every tool: 0 done, 1 failed, 2 wrong use.
#ifndef TOOLS_TDBTOOL_COMMANDS_H
#define TOOLS_TDBTOOL_COMMANDS_H

#include <string>
#include <vector>

namespace tdbtool {

using Arguments = std::vector<std::string>;

enum ExitCode { kDone = 0, kFailed = 1, kWrongUse = 2 };

// Prints "tdbtool: TEXT" on standard error and gives kFailed. The text may carry names and values
// from the input (a fixture's keys, a folder): it is printed whole, with every control character
// escaped as \u00XX, so that a zero byte or a line break in the input cannot cut or forge it.
int Fail(const std::string &text);

// tdbtool init DB: creates the folder when it is missing and an empty practice database in it;
// never overwrites a database that is there.
int InitCommand(const Arguments &arguments);

// tdbtool stats DB: the number of records of every data file.
int StatsCommand(const Arguments &arguments);

// tdbtool load DB FIXTURE.json: adds a fixture's records, all or none (load.cpp).
int LoadCommand(const Arguments &arguments);

// tdbtool dump DB [TYPE...]: records as JSON that loads back unchanged (dump.cpp).
int DumpCommand(const Arguments &arguments);

// tdbtool copy FROM TO: copies a practice between engines, all or nothing (copy_command.cpp).
int CopyCommand(const Arguments &arguments);

}  // namespace tdbtool

#endif
