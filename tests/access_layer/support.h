// Test fixtures of the access layer: a fresh practice database in a folder of its own, the
// configuration folder with the engine profile, captured messages, and a second process that
// holds a record or a file.
#ifndef TESTS_ACCESS_LAYER_SUPPORT_H
#define TESTS_ACCESS_LAYER_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tlv32.h"

namespace access_test {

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

void SetEnvironment(const char *name, const std::string &value);
void WriteTextFile(const std::string &path, const std::string &text);
bool FileExists(const std::string &path);

struct CapturedMessage {
    int16_t number;
    std::string text;
    uint32_t style;
};

// Routes the host library's messages to the test while it lives. answer decides the button
// (default OK).
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    std::vector<int16_t> numbers() const;
    int count(int16_t number) const;
    void clear() { messages.clear(); }

    std::vector<CapturedMessage> messages;
    std::function<int16_t(const CapturedMessage &)> answer;

private:
    static int16_t Hook(int16_t number, const char *text, uint32_t style, void *context);
};

// An empty practice database and configuration folder; the layer's shared session started in it.
class PracticeFixture {
public:
    // engineProfile: the text of TVENGINE.INI (empty: no file, the defaults apply).
    explicit PracticeFixture(const std::string &engineProfile = std::string());
    ~PracticeFixture();
    const TempFolder &folder() const { return folder_; }
    bool ready() const { return ready_; }

private:
    TempFolder folder_;
    bool ready_ = false;
};

// The lock holder program beside the test program, run as a second process of the station.
class HolderProcess {
public:
    // mode "record": holds patient patientId of file 18 under lock mode 2.
    // mode "exclusive": holds data file number exclusively.
    HolderProcess(const std::string &databaseFolder, const std::string &mode, int32_t number);
    ~HolderProcess();
    HolderProcess(const HolderProcess &) = delete;
    HolderProcess &operator=(const HolderProcess &) = delete;

    bool started() const { return started_; }
    bool waitUntilHolding();   // false when the holder ended or never said so
    int releaseAndWait();      // the holder's exit code

private:
    std::string heldMarker_, releaseMarker_;
    bool started_ = false;
    bool finished_ = false;
    intptr_t process_ = 0;
};

}  // namespace access_test

#endif
