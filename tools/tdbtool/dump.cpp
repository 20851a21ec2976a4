// tdbtool dump DB [TYPE...]: records as JSON in the fixture's names, so that a dump loads back
// unchanged. With types: every record of each type named, one object a line. Without: the whole
// database as one fixture. A record whose JSON would not give its bytes back is counted and
// reported on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "fixture_database.h"
#include "fixture_dump.h"

namespace tdbtool {
namespace {

int WrongUse(const char *usage) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return kWrongUse;
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

/* Ends the session on every way out. */
class Session {
public:
    Session() : handle_(TDB_StartSession(1)) {}
    ~Session() {
        if (handle_) TDB_EndSession(handle_);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    TDB_HANDLE get() const { return handle_; }

private:
    TDB_HANDLE handle_;
};

}  // namespace

int DumpCommand(const Arguments &args) {
    if (args.empty()) return WrongUse("tdbtool dump DB [TYPE...]");
    std::vector<const RecordType *> types;
    for (size_t i = 1; i < args.size(); ++i) {
        const RecordType *type = FindRecordType(args[i]);
        if (type == nullptr) {
            Fail("unknown record type \"" + args[i] + "\" (the types are listed in docs/records.md)");
            return kWrongUse;
        }
        types.push_back(type);
    }
    std::string error;
    if (!fixture::OpenPracticeDatabase(args[0], error)) return Fail(error);
    Session session;
    if (session.get() == 0) return Fail("no database session");
    fixture::DumpCounts counts;
    bool ok = true;
    if (types.empty()) {
        ok = fixture::DumpFixture(session.get(), Write, counts, error);
    } else {
        for (const RecordType *type : types) {
            ok = fixture::DumpRecords(
                session.get(), *type,
                [](const std::string &json) {
                    Write(json);
                    Write("\n");
                },
                counts, error);
            if (!ok) break;
        }
    }
    std::fflush(stdout);
    if (!ok) return Fail(error);
    if (counts.notCarried > 0)
        return Fail(std::to_string(counts.notCarried) + " of " + std::to_string(counts.records) +
                    " records hold bytes outside their named fields; the dump does not carry them");
    return kDone;
}

}  // namespace tdbtool
