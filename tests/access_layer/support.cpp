/*
 * Sets up and takes down the database a test works in; the fixture is ready only if creating it,
 * initialising it and starting the session succeed in that order.
 */
#include "support.h"

#include "db/access_layer.h"
#include "db/cc_type_reader.h"
#include "tlvdb32.h"

namespace access_test {

PracticeFixture::PracticeFixture(const std::string &engineProfile) {
    if (!engineProfile.empty()) WriteFileBytes(folder().file("TVENGINE.INI"), engineProfile);
    ready_ = TDB_CreateDataBase(location().c_str()) == 1 &&
             TDB_InitDataBase(location().c_str()) == TDB_INIT_READY && DBL_StartSession() == 0;
}

PracticeFixture::~PracticeFixture() {
    DBL_ResetSet();
    // The constructor may have stopped before a session was started, so there may be none to end.
    if (DBL_GetSession()) DBL_EndSession();
}

}  // namespace access_test
