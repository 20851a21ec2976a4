// The project's tools run as a user runs them: the built program beside the test program, its
// exit status and what it printed.
#ifndef TESTS_BATCH_TOOL_PROCESS_H
#define TESTS_BATCH_TOOL_PROCESS_H

#include <string>

namespace tool_test {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The folder of the running test program, where the tools are built too.
std::string ProgramFolder();

// Runs "program arguments" (arguments already quoted as the shell wants them) from the folder
// workingFolder (the test's own when empty), its output caught in files of scratchFolder; the
// line ends of a Windows console are made plain.
ToolRun RunTool(const std::string &program, const std::string &arguments, const std::string &scratchFolder,
                const std::string &workingFolder = std::string());

// Damage done to a practice database behind the library's back, as a failing disk would: the
// stored bytes of the file's first record cut to two, or the key of its first record in the
// given index cut to one byte. False when the database file could not be changed.
bool CutFirstRecord(const std::string &databaseFolder, int fileNumber);
bool CutFirstKey(const std::string &databaseFolder, int fileNumber, int indexNumber);

}  // namespace tool_test

#endif
