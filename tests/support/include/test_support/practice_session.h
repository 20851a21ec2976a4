// What the tests of the letters engine stand on: a practice database made from a JSON fixture,
// the access layer's shared session started on it, "today" fixed, the host's messages captured and
// answered by the test, and the country code of the national variants.
#ifndef TEST_SUPPORT_PRACTICE_SESSION_H
#define TEST_SUPPORT_PRACTICE_SESSION_H

#include <cstdint>
#include <string>
#include <string_view>

#include "test_support/environment.h"
#include "test_support/message_capture.h"
#include "test_support/practice_fixture.h"
#include "test_support/scratch_folder.h"

namespace testsupport {

// Today in every test that stands on a PracticeSession.
constexpr const char kToday[] = "2026-05-15";

// The fixture's folder is also the configuration folder (TOLVANE_CONFIG): the engine profile
// sets few quick retries, so that a record held elsewhere is offered to the "user" at once. The
// session is a message capture: messages, answer and numbers() are the host's messages meanwhile.
class PracticeSession : public MessageCapture {
public:
    explicit PracticeSession(std::string_view fixtureJson);
    ~PracticeSession();
    PracticeSession(const PracticeSession &) = delete;
    PracticeSession &operator=(const PracticeSession &) = delete;

    bool ready() const { return ready_; }
    const std::string &problem() const { return problem_; }
    const std::string &folder() const { return folder_.path(); }

    static constexpr int16_t kRetryAttempts = 3;

private:
    ScratchFolder folder_{"letters-practice"};
    ScopedEnvironment today_{"TOLVANE_TODAY", kToday};
    ScopedEnvironment config_{"TOLVANE_CONFIG", folder_.path()};
    bool ready_ = false;
    std::string problem_;
};

// The country code ("Intl" "iCountry") for the rest of the scope, natively: TOLVANE.INI of the
// configuration folder. The Windows build reads the Windows profile value, which every test
// program of the prefix shares, so its tests do not change it.
#if !defined(_WIN32)
class ScopedCountryCode {
public:
    ScopedCountryCode(int32_t code, const std::string &configFolder);
    ~ScopedCountryCode();
    ScopedCountryCode(const ScopedCountryCode &) = delete;
    ScopedCountryCode &operator=(const ScopedCountryCode &) = delete;

private:
    std::string profilePath_;
    int32_t previous_ = 1;
};
#endif

}  // namespace testsupport

#endif
