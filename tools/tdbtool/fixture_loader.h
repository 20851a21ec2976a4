/*
 * Fixtures: small practice databases written as JSON, for tests, demonstrations and tdbtool load.
 *
 * A fixture is one JSON object whose keys are record types and whose values are arrays of
 * records; a record is an object of fields. Types and fields are named as in docs/records.md (the
 * record catalog, catalog/records_catalog.h); values are written as fixture_values.h says. A field
 * the record does not name is 0, except the bytes that mark a record's type:
 *   - the first byte of the layouts that share a file (provider kind 1, the practice record's 0,
 *     the practice definition types 2, 12 and 16) is set by the type; naming it with another
 *     value is refused;
 *   - a payment agreement's keyKind is 1 (its key is the byte 1, then the account);
 *   - a provider identifier shorter than 4 characters is padded with blanks, as the provider
 *     file's key has it.
 * A note (file 44) takes its whole text from "text" (the record grows to hold it).
 *
 * Identifiers the database gives (letterId of letter definitions, entryId of journal entries):
 * a record that names none, or 0, takes the database's next one; a record that names one keeps it,
 * and the database's counter moves past it, so that identifiers given later never collide.
 *
 *   {
 *     "address": [{"addressId": 7, "street": "12 Elm St", "city": "Springfield", "state": "IL",
 *                  "zip": "62704"}],
 *     "patient": [{"patientId": 1001, "lastName": "Smith", "firstName": "Anna", "addressId": 7,
 *                  "birthDate": "1980-04-02", "status": 1}],
 *     "account":  [{"accountId": 1001, "currentBalance": 12.50}]
 *   }
 *
 * Loading checks every record before it writes any, then writes all of them in one batch
 * (TDB_StartLocking / TDB_StopLocking): a fixture is loaded whole or not at all. A refusal names
 * the place in the text, the record type, the record's index in its array, the field and the
 * problem: line 3, column 42: patient[0].lastName: a text of 25 characters is longer than the
 * field (at most 20).
 */
#ifndef TOOLS_TDBTOOL_FIXTURE_LOADER_H
#define TOOLS_TDBTOOL_FIXTURE_LOADER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records_catalog.h"
#include "fixture_json.h"
#include "tlvdb32.h"

namespace fixture {

/* Above this an identifier the database gives cannot be named in a fixture: moving the counter
 * there costs one add for every identifier passed over. */
constexpr int32_t kMaxGivenIdentifier = 1000000;

struct FixtureRecord {
    const RecordType *type = nullptr;
    int32_t index = 0;   // position in its type's array
    int32_t line = 0;    // where the record starts in the fixture
    int32_t column = 0;
    std::vector<uint8_t> bytes;  // the whole record (a note: its fixed part and its text)
    int32_t givenId = 0;         // files whose identifiers the database gives: the fixture's, 0 = none
};

/* "patient[3]" */
std::string RecordName(const RecordType &type, int32_t index);

/* True for the files whose records get their identifier (at offset 2) from the database. */
bool IdentifierFromDatabase(const RecordType &type);

/* A record of the type with no field named: zero, with the bytes that mark its type. */
std::vector<uint8_t> BlankRecord(const RecordType &type);

/* One record from its JSON object. */
bool BuildRecord(const RecordType &type, const JsonValue &object, int32_t index, FixtureRecord &out,
                 std::string &error);

/* Every record of a fixture, checked; nothing is written. */
bool ReadFixture(std::string_view jsonText, std::vector<FixtureRecord> &records, std::string &error);

/* Adds the records to the database in the caller's session; the caller brackets the batch.
 * records are taken in order, except that those of a numbering file are placed so that each gets
 * the identifier it names. written counts the records added. */
bool WriteFixtureRecords(TDB_HANDLE session, const std::vector<FixtureRecord> &records, std::string &error,
                         int32_t *written = nullptr);

/* Reads a fixture and writes it into the open database (TDB_InitDataBase) in a session and batch
 * of its own; on any refusal nothing is written. */
bool LoadFixture(std::string_view jsonText, std::string &error, int32_t *written = nullptr);

}  // namespace fixture

#endif /* TOOLS_TDBTOOL_FIXTURE_LOADER_H */
