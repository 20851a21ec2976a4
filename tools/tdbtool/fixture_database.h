/*
 * Practice database folders for the tools and the tests: a database is a folder holding the
 * database library's file (TDB_CreateDataBase). These make the folder when it is missing and open
 * the database for the process (TDB_InitDataBase), saying in words what went wrong.
 */
#ifndef TOOLS_TDBTOOL_FIXTURE_DATABASE_H
#define TOOLS_TDBTOOL_FIXTURE_DATABASE_H

#include <string>

namespace fixture {

/* True when folder holds a practice database. */
bool PracticeDatabaseExists(const std::string &folder);

/* Creates an empty practice database in folder (made when missing; an existing database is
 * refused, never replaced) and opens it. */
bool CreatePracticeDatabase(const std::string &folder, std::string &error);

/* Opens the practice database in folder for this process. */
bool OpenPracticeDatabase(const std::string &folder, std::string &error);

}  // namespace fixture

#endif /* TOOLS_TDBTOOL_FIXTURE_DATABASE_H */
