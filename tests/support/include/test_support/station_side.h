// The helper program's half of the second-station handshake (second_station.h): the last two
// arguments are the ready and release markers.
#ifndef TEST_SUPPORT_STATION_SIDE_H
#define TEST_SUPPORT_STATION_SIDE_H

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testsupport {

class StationSide {
public:
    // argc counts the markers; false from valid() when there are fewer than two arguments.
    StationSide(int argc, char **argv)
        : valid_(argc >= 3), ready_(valid_ ? argv[argc - 2] : ""), release_(valid_ ? argv[argc - 1] : "") {}
    bool valid() const { return valid_; }
    // The arguments the test gave, without the markers: argc - 2.
    static int Arguments(int argc) { return argc - 2; }

    // Says ready, then waits for the release; a test that died leaves no helper behind for long.
    void HoldUntilReleased() const {
        std::ofstream(ready_) << "ready";
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!std::ifstream(release_).good() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    bool valid_;
    std::string ready_, release_;
};

}  // namespace testsupport

#endif
