// Test fixtures of the access layer: a fresh practice database in a folder of its own that is also
// the configuration folder with the engine profile. The second station that holds a record or a
// file is the lock holder program (lock_holder.cpp), started with testsupport::SecondStation.
#ifndef TESTS_ACCESS_LAYER_SUPPORT_H
#define TESTS_ACCESS_LAYER_SUPPORT_H

#include <string>

#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/practice_location.h"
#include "test_support/scratch_folder.h"
#include "test_support/second_station.h"

namespace access_test {

using testsupport::CapturedMessage;
using testsupport::MessageCapture;
using testsupport::ScratchFolder;
using testsupport::SecondStation;
using testsupport::WriteFileBytes;

// The lock holder: SecondStation(kLockHolder, {database location, "record", patient id}) holds that
// patient of file 18 under lock mode 2; {database location, "exclusive", data file} holds the file
// exclusively.
constexpr const char kLockHolder[] = "access_layer_lock_holder";

// An empty practice database (in the configuration folder, or on the PostgreSQL test server) and
// the configuration folder; the layer's shared session started in it.
class PracticeFixture {
public:
    // engineProfile: the text of TVENGINE.INI (empty: no file, the defaults apply).
    explicit PracticeFixture(const std::string &engineProfile = std::string());
    ~PracticeFixture();
    const ScratchFolder &folder() const { return place_.folder(); }
    const std::string &location() const { return place_.location(); }
    bool ready() const { return ready_; }

private:
    testsupport::PracticeLocation place_{"access-layer"};
    testsupport::ScopedEnvironment config_{"TOLVANE_CONFIG", place_.folder().path()};
    bool ready_ = false;
};

}  // namespace access_test

#endif
