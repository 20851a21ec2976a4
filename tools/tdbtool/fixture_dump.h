/*
 * Dumps: records of the practice database as JSON, in the fixture's own names and value forms,
 * so that what a dump shows loads back (fixture_loader.h) to the same bytes.
 *
 * A record is one object on one line, its fields in offset order; fields whose bytes are those of
 * a blank record (BlankRecord: mostly 0) are left out. A note carries its whole text as "text".
 * Each record written is read back through the loader and compared with the stored bytes; a
 * record that does not come back the same (bytes outside its named fields, a text with bytes after
 * its terminator) is counted, so that a dump never loses bytes silently.
 */
#ifndef TOOLS_TDBTOOL_FIXTURE_DUMP_H
#define TOOLS_TDBTOOL_FIXTURE_DUMP_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records_catalog.h"
#include "tlvdb32.h"

namespace fixture {

/* One record as a one-line JSON object. */
std::string RecordToJson(const RecordType &type, const uint8_t *bytes, size_t length);

/* True when the record's JSON loads back to its bytes (zero bytes past the end aside). */
bool RecordRoundTrips(const RecordType &type, const std::string &json, const uint8_t *bytes, size_t length);

struct DumpCounts {
    int32_t records = 0;
    int32_t notCarried = 0;  // records whose JSON does not give their bytes back
};

using DumpLine = std::function<void(const std::string &json)>;

/* Every record of a type, in the order of its file's first index (records with equal keys in the
 * order they were added); records of the other layouts of a shared file are passed over. */
bool DumpRecords(TDB_HANDLE session, const RecordType &type, const DumpLine &line, DumpCounts &counts,
                 std::string &error);

/* The whole database as one fixture: each type that has records, one record a line. out receives
 * the text piece by piece. */
bool DumpFixture(TDB_HANDLE session, const std::function<void(std::string_view)> &out, DumpCounts &counts,
                 std::string &error);

}  // namespace fixture

#endif /* TOOLS_TDBTOOL_FIXTURE_DUMP_H */
