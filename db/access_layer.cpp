#include "access_layer.h"

namespace {
TDB_HANDLE sharedSession = 0;
}

int16_t DBL_StartSession() {
    sharedSession = TDB_StartSession(1);
    return sharedSession ? 0 : DBL_NO_SESSION;
}

int16_t DBL_EndSession() {
    if (!sharedSession) return DBL_NO_SESSION;
    TDB_EndSession(sharedSession);
    sharedSession = 0;
    return 0;
}

TDB_HANDLE DBL_GetSession() { return sharedSession; }
