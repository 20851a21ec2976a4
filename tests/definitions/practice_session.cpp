/*
 * Makes a practice for a test and takes it down again. The constructor sets the environment,
 * writes the engine profile, builds the database and starts the session; a step that fails leaves
 * its reason and the object not ready. From then on the hook stores each message and asks the test
 * for its answer. Environment and session belong to the whole process, so two of these objects
 * must not overlap.
 */
#include "practice_session.h"

#include <cstdlib>
#include <fstream>

#include "db/access_layer.h"
#include "tlv32.h"

namespace letters_test {

namespace {

void SetEnvironment(const char *name, const std::string &value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void ClearEnvironment(const char *name) {
#if defined(_WIN32)
    // An empty value removes the variable in the Windows runtime.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

PracticeSession::PracticeSession(std::string_view fixtureJson) {
    SetEnvironment("TOLVANE_TODAY", kToday);
    SetEnvironment("TOLVANE_CONFIG", folder_.path());
    WriteText(folder_.file("TVENGINE.INI"),
              "[TVCTREEM]\nRETRY=" + std::to_string(kRetryAttempts) + "\nPAUSE=0\n");
    const fixture::FixtureResult made = fixture::MakePracticeFromFixture(folder_.path(), fixtureJson);
    if (!made.ok) {
        problem_ = made.message;
        return;
    }
    if (DBL_StartSession() != 0) {
        problem_ = "the shared session did not start";
        return;
    }
    TLV_SetMessageHook(&PracticeSession::Hook, this);
    ready_ = true;
}

PracticeSession::~PracticeSession() {
    TLV_SetMessageHook(nullptr, nullptr);
    // The constructor may have stopped before the session started, so there may be none to end.
    if (DBL_GetSession()) {
        DBL_SetLockMode(0);
        DBL_EndSession();
    }
    ClearEnvironment("TOLVANE_TODAY");
    ClearEnvironment("TOLVANE_CONFIG");
}

std::vector<int16_t> PracticeSession::messageNumbers() const {
    std::vector<int16_t> numbers;
    for (const CapturedMessage &message : messages) numbers.push_back(message.number);
    return numbers;
}

int16_t PracticeSession::Hook(int16_t number, const char *text, uint32_t style, void *context) {
    auto *self = static_cast<PracticeSession *>(context);
    // The message is stored before it is answered, so the answer function can also look at those
    // before it.
    self->messages.push_back({number, text ? text : "", style});
    return self->answer ? self->answer(self->messages.back()) : int16_t(TLV_ANSWER_OK);
}

#if !defined(_WIN32)
ScopedCountryCode::ScopedCountryCode(int32_t code, const std::string &configFolder)
    : profilePath_(configFolder + "/TOLVANE.INI"), previous_(TLV_GetCountryCode()) {
    WriteText(profilePath_, "[Intl]\niCountry=" + std::to_string(code) + "\n");
}

ScopedCountryCode::~ScopedCountryCode() {
    WriteText(profilePath_, "[Intl]\niCountry=" + std::to_string(previous_) + "\n");
}
#endif

}  // namespace letters_test
