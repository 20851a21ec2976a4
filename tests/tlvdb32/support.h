// Fixtures of the database library's tests: a fresh practice database in a folder of its own and
// record builders for the files the tests use. The second station that holds records or writes
// while a test runs is the helper program (helper.cpp), started with testsupport::SecondStation.
#ifndef TESTS_TLVDB32_SUPPORT_H
#define TESTS_TLVDB32_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/practice_location.h"
#include "test_support/second_station.h"
#include "test_support/scratch_folder.h"
#include "tlvdb32.h"

namespace tdbtest {

using Bytes = std::vector<uint8_t>;

using testsupport::OnPostgresql;
using testsupport::PracticeLocation;
using testsupport::ScratchFolder;
using testsupport::SecondStation;

void WriteFile(const std::string &path, const Bytes &bytes);
Bytes ReadFile(const std::string &path);

void PutInt32(Bytes &record, size_t offset, int32_t value);
void PutInt16(Bytes &record, size_t offset, int16_t value);
void PutText(Bytes &record, size_t offset, const std::string &text);
int32_t GetInt32(const Bytes &record, size_t offset);
int16_t GetInt16(const Bytes &record, size_t offset);
std::string GetText(const Bytes &record, size_t offset);

// Records of the files the tests use, zero-filled but for the fields given.
Bytes Patient(int32_t id, const std::string &last, const std::string &first, const std::string &middle = "");
Bytes Letter(int16_t category, const std::string &name);
Bytes Journal(int32_t patientId, int32_t date, int32_t time);
Bytes Note(uint8_t kind, int32_t owner, int32_t second, const std::string &text, size_t length);

// A created practice database (a temporary folder, or a database of the PostgreSQL test server),
// found with TDB_InitDataBase, and a session.
class Practice {
public:
    Practice();
    ~Practice();
    const ScratchFolder &folder() const { return place_.folder(); }
    const std::string &location() const { return place_.location(); }
    TDB_HANDLE session() const { return session_; }
    // Opens a file in the fixture's session (0 when it fails).
    TDB_HANDLE Open(int16_t file);
    // Adds each record to the file in a session of its own; gives the positions.
    std::vector<int32_t> Load(int16_t file, std::vector<Bytes> records);

private:
    PracticeLocation place_{"tlvdb32"};
    TDB_HANDLE session_ = 0;
};

// The helper program, run as a second station (SecondStation(kHelper, {command, ...})):
//   hold   <location> <file> <position>   holds the record under lock mode 2 and says ready
//   batch  <location> <count>             adds journal entries inside TDB_StartLocking and says ready
//   add    <location> <count>             adds journal entries one by one, then ends
// The first two keep what they hold until released or killed.
constexpr const char kHelper[] = "tlvdb32_helper";

}  // namespace tdbtest

#endif
