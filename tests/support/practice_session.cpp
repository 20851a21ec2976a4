/*
 * Builds a fixture practice in a scratch folder and starts the shared session on it, stopping at
 * the first failure with its reason in problem_. The country code helper swaps a value in the
 * profile for the length of a scope.
 */
#include "test_support/practice_session.h"

#include "db/access_layer.h"
#include "tlv32.h"

namespace testsupport {

PracticeSession::PracticeSession(std::string_view fixtureJson) {
    WriteFileBytes(folder_.file("TVENGINE.INI"), "[TVCTREEM]\nRETRY=" + std::to_string(kRetryAttempts) + "\nPAUSE=0\n");
    const FixtureResult made = MakePracticeFromFixture(folder_.path(), fixtureJson);
    if (!made.ok) {
        problem_ = made.message;
        return;
    }
    if (DBL_StartSession() != 0) {
        problem_ = "the shared session did not start";
        return;
    }
    ready_ = true;
}

PracticeSession::~PracticeSession() {
    // The session may never have started when the constructor stopped early.
    if (DBL_GetSession()) {
        DBL_SetLockMode(0);
        DBL_EndSession();
    }
}

#if !defined(_WIN32)
// The old code is read before the body overwrites the profile, so the destructor can write it
// back.
ScopedCountryCode::ScopedCountryCode(int32_t code, const std::string &configFolder)
    : profilePath_(configFolder + "/TOLVANE.INI"), previous_(TLV_GetCountryCode()) {
    WriteFileBytes(profilePath_, "[Intl]\niCountry=" + std::to_string(code) + "\n");
}

ScopedCountryCode::~ScopedCountryCode() {
    WriteFileBytes(profilePath_, "[Intl]\niCountry=" + std::to_string(previous_) + "\n");
}
#endif

}  // namespace testsupport
