// Fixtures of the database library's tests: a fresh practice database in a folder of its own,
// record builders for the files the tests use, and a second process (the helper program beside
// the test program) that holds records or writes while the test runs.
#ifndef TESTS_TLVDB32_SUPPORT_H
#define TESTS_TLVDB32_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "tlvdb32.h"

namespace tdbtest {

using Bytes = std::vector<uint8_t>;

// A folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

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

// A created practice database in a temporary folder, found with TDB_InitDataBase, and a session.
class Practice {
public:
    Practice();
    ~Practice();
    const TempFolder &folder() const { return folder_; }
    TDB_HANDLE session() const { return session_; }
    // Opens a file in the fixture's session (0 when it fails).
    TDB_HANDLE Open(int16_t file);
    // Adds each record to the file in a session of its own; gives the positions.
    std::vector<int32_t> Load(int16_t file, std::vector<Bytes> records);

private:
    TempFolder folder_;
    TDB_HANDLE session_ = 0;
};

// The helper program run as a second process (another station):
//   hold   <folder> <file> <position>   holds the record under lock mode 2
//   batch  <folder> <count>             adds journal entries inside TDB_StartLocking, never stops it
//   add    <folder> <count>             adds journal entries one by one, then ends
// The first two say "ready" by creating <folder>/ready.<tag> and then wait to be killed.
class Helper {
public:
    Helper(const std::vector<std::string> &arguments, const std::string &readyFile);
    ~Helper();
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    bool started() const { return started_; }
    // Waits (up to 60 s) until the helper created its ready file.
    bool WaitReady();
    // True while the helper runs.
    bool Running();
    // Waits for the end of the helper; its exit code, -1 when it could not be waited for.
    int Wait();
    // Ends the helper the hard way, as a crash would.
    void Kill();

private:
    bool started_ = false;  // started and not yet waited for
    int exitCode_ = -1;
    std::string readyFile_;
    intptr_t process_ = 0;
};

}  // namespace tdbtest

#endif
