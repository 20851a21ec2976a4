// A second station of the practice: a helper program beside the test program, run as a process of
// its own, that holds a record, a file or a batch while the test runs.
//
// The handshake is the same for every helper: the launcher appends two marker paths (inside a
// scratch folder of the launcher's own) to the helper's arguments; the helper creates the first
// when it holds what it was started for and ends when the second appears (station_side.h is the
// helper's half). A helper that ends on its own simply never says ready.
#ifndef TEST_SUPPORT_SECOND_STATION_H
#define TEST_SUPPORT_SECOND_STATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/scratch_folder.h"

namespace testsupport {

class SecondStation {
public:
    // program: the helper's file name without ".exe", found beside the test program.
    SecondStation(const std::string &program, const std::vector<std::string> &arguments);
    ~SecondStation();  // releases the station and waits for it, or ends it when it will not go
    SecondStation(const SecondStation &) = delete;
    SecondStation &operator=(const SecondStation &) = delete;

    bool started() const { return started_; }
    // True once the station said ready; false when it ended first or stayed silent for a minute.
    bool WaitReady();
    // True while the station runs.
    bool Running();
    // Tells the station to let go and waits for its end: its exit code (-1 when none was had).
    int Release();
    // Waits for the end of a station that ends on its own: its exit code.
    int Wait();
    // Ends the station the hard way, as a crash would.
    void Kill();

private:
    bool Reap(bool block);

    ScratchFolder markers_{"letters-station"};
    std::string ready_, release_;
    bool started_ = false;  // started and not yet reaped
    int exitCode_ = -1;
    intptr_t process_ = 0;
};

}  // namespace testsupport

#endif
