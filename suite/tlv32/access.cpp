// Access rights. A practice without user records has security off. Otherwise the logged-in user
// (TOLVANE_USER, else "NETWORK" "User") must hold the right; when not, a user who holds it may
// sign in to allow this one check. Nothing of a sign-in outlasts the check it was asked for.
#include "messages.h"
#include "platform.h"
#include "profiles.h"
#include "rights_store.h"
#include "sha256.h"
#include "tlv32.h"

#include <string>

namespace tlv32 {
namespace {

constexpr int16_t kGranted = 1;
constexpr int16_t kRefusedAskAgain = 0;
constexpr int16_t kRefusedSilently = -1;

std::string LoggedInUser() {
    auto fromEnvironment = platform::Environment("TOLVANE_USER");
    if (fromEnvironment && !fromEnvironment->empty()) return *fromEnvironment;
    return ReadProfileValue(nullptr, "NETWORK", "User").value_or("");
}

// Opens the rights file, starting the practice database first when this process has not.
int16_t OpenStore(RightsStore &store) {
    int16_t result = store.Open();
    if (result == TDB_ERR_NO_SESSION || result == TDB_ERR_NO_DATABASE) {
        if (TDB_InitDataBase(DataFolder().c_str()) != TDB_INIT_READY) return TDB_ERR_NO_DATABASE;
        result = store.Open();
    }
    return result;
}

bool UserHoldsRight(RightsStore &store, const std::string &name, int right) {
    UserRightsRecord record;
    return !name.empty() && store.Find(name, record) == TDB_OK && HoldsRight(record, right);
}

// No person to ask: tests may ask for the "ask again" answer to drive a caller's loop.
int16_t HeadlessRefusal() {
    auto wanted = platform::Environment("TOLVANE_ACCESS_HEADLESS");
    return (wanted && *wanted == "0") ? kRefusedAskAgain : kRefusedSilently;
}

int16_t SignInForRight(TLV_WINDOW window, RightsStore &store, int right) {
    std::string user, password;
    platform::SignInAnswer answer = platform::AskSignIn(window, user, password);
    if (answer != platform::SignInAnswer::Ok) return kRefusedSilently;
    UserRightsRecord record;
    bool known = store.Find(user, record) == TDB_OK;
    bool passwordOk = known ? PasswordMatches(record, password) : (SpendPasswordCheckTime(), false);
    WipeMemory(password.data(), password.size());
    return (passwordOk && HoldsRight(record, right)) ? kGranted : kRefusedAskAgain;
}

int16_t CheckAccess(TLV_WINDOW window, int16_t right) {
    RightsStore store;
    int16_t opened = OpenStore(store);
    bool anyUser = true;
    int16_t error = opened != TDB_OK ? opened : store.AnyUser(anyUser);
    if (error != TDB_OK) {
        // Rights that cannot be read are not granted.
        TLV_ShowDbError(window, kUserRightsFile, error, kUserRightsFile);
        return kRefusedSilently;
    }
    if (!anyUser) return kGranted;
    if (UserHoldsRight(store, LoggedInUser(), right)) return kGranted;
    if (MessageHookSet() || !platform::HasScreen()) return HeadlessRefusal();
    return SignInForRight(window, store, right);
}

}  // namespace
}  // namespace tlv32

extern "C" {

TLV_API int16_t TLV_CheckAccess(TLV_WINDOW window, int16_t right, int16_t) {
    return tlv32::CheckAccess(window, right);
}

// Every check already reverts to the logged-in user's rights when it ends, so there is no
// override left to undo; the call stays for the programs that make it.
TLV_API void TLV_SetOverrideToLoggedIn(void) {}

}  // extern "C"
