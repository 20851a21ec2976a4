/*
 * Creates a practice database in the folder, then loads the fixture; when creation fails, nothing
 * is loaded and ok keeps its initial value.
 */
#include "test_support/practice_fixture.h"

#include "fixture_database.h"
#include "fixture_loader.h"

namespace testsupport {

FixtureResult MakePracticeFromFixture(const std::string &folder, std::string_view jsonText) {
    FixtureResult result;
    if (!fixture::CreatePracticeDatabase(folder, result.message)) return result;
    result.ok = fixture::LoadFixture(jsonText, result.message, &result.recordsWritten);
    return result;
}

}  // namespace testsupport
