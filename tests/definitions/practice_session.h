// What the letter-definition and summary tests stand on: a practice database made from a JSON
// fixture, the access layer's shared session started on it, "today" fixed, the host's messages
// captured and answered by the test, and the country code of the national variants.
#ifndef TESTS_DEFINITIONS_PRACTICE_SESSION_H
#define TESTS_DEFINITIONS_PRACTICE_SESSION_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "practice_fixture.h"

namespace letters_test {

// Today in every test that stands on a PracticeSession.
constexpr const char kToday[] = "2026-05-15";

struct CapturedMessage {
    int16_t number;
    std::string text;
    uint32_t style;
};

// The fixture's folder is also the configuration folder (TOLVANE_CONFIG): the engine profile
// sets few quick retries, so that a record held elsewhere is offered to the "user" at once.
class PracticeSession {
public:
    explicit PracticeSession(std::string_view fixtureJson);
    ~PracticeSession();
    PracticeSession(const PracticeSession &) = delete;
    PracticeSession &operator=(const PracticeSession &) = delete;

    bool ready() const { return ready_; }
    const std::string &problem() const { return problem_; }
    const std::string &folder() const { return folder_.path(); }

    std::vector<int16_t> messageNumbers() const;

    std::vector<CapturedMessage> messages;
    // Decides the button of each message or question (OK when not set).
    std::function<int16_t(const CapturedMessage &)> answer;

    static constexpr int16_t kRetryAttempts = 3;

private:
    static int16_t Hook(int16_t number, const char *text, uint32_t style, void *context);

    fixture::ScratchFolder folder_;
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

}  // namespace letters_test

#endif
