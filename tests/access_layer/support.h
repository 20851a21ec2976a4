// Test fixtures of the access layer: a fresh practice database in a folder of its own that is also
// the configuration folder with the engine profile. The second station that holds a record or a
// file is the lock holder program (lock_holder.cpp), started with testsupport::SecondStation.
#ifndef TESTS_ACCESS_LAYER_SUPPORT_H
#define TESTS_ACCESS_LAYER_SUPPORT_H

#include <string>

#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/scratch_folder.h"
#include "test_support/second_station.h"

namespace access_test {

using testsupport::CapturedMessage;
using testsupport::MessageCapture;
using testsupport::ScratchFolder;
using testsupport::SecondStation;
using testsupport::WriteFileBytes;

// The lock holder: SecondStation(kLockHolder, {database folder, "record", patient id}) holds that
// patient of file 18 under lock mode 2; {database folder, "exclusive", data file} holds the file
// exclusively.
constexpr const char kLockHolder[] = "access_layer_lock_holder";

// An empty practice database and configuration folder; the layer's shared session started in it.
class PracticeFixture {
public:
    // engineProfile: the text of TVENGINE.INI (empty: no file, the defaults apply).
    explicit PracticeFixture(const std::string &engineProfile = std::string());
    ~PracticeFixture();
    const ScratchFolder &folder() const { return folder_; }
    bool ready() const { return ready_; }

private:
    ScratchFolder folder_{"access-layer"};
    testsupport::ScopedEnvironment config_{"TOLVANE_CONFIG", folder_.path()};
    bool ready_ = false;
};

}  // namespace access_test

#endif
