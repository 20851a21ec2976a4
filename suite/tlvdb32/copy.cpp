/*
 * Moving a practice between databases of either engine (TDB_CopyDataBase). Every record keeps its
 * file position and its bytes, and every file the last position and identifier it has given out,
 * so that the practice reads the same on its new engine and neither gives out again what the old
 * one gave. The source is read in one snapshot; the target is written in one transaction: a copy
 * that fails anywhere leaves the target as empty as it was.
 */
#include "engine.h"
#include "library.h"
#include "operations.h"

#include <tlvdb32.h>

namespace tdb {
namespace {

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

std::string Problem(int16_t error, const std::string &what) {
    return what + " (" + TDB_ErrorText(error) + ", error " + std::to_string(error) + ").";
}

/* Copies one file's records; "" when done. */
std::string CopyFile(Engine &source, Engine &target, const FileDef &file, int32_t *copied,
                     void (*progress)(void *, int16_t, int32_t), void *context) {
    const std::string name = "file " + std::to_string(file.number) + " (" + file.name + ")";
    std::unique_ptr<Query> walk;
    if (int16_t error = source.Prepare(QueryKind::ByPosition, file, nullptr, &walk))
        return Problem(error, "The records of " + name + " could not be read");
    walk->Start(nullptr, 0, 0, nullptr, 0, false);
    std::vector<uint8_t> record;
    for (;;) {
        Row row;
        const int16_t stepped = walk->Step(&row);
        if (stepped == TDB_ERR_NOT_FOUND) break;
        if (stepped) return Problem(stepped, "The records of " + name + " could not be read");
        /* The keys are built from the record: one of another length would be read past its end. */
        if (!row.record || !RecordLengthFits(file, row.recordLength))
            return "The record at position " + std::to_string(row.position) + " of " + name +
                   " is damaged (its length is " + std::to_string(row.recordLength) + ").";
        record.assign(row.record, row.record + row.recordLength);
        if (int16_t error = target.InsertAt(file, record, KeysOf(file, record), row.position))
            return Problem(error, "The record at position " + std::to_string(row.position) + " of " +
                                      name + " could not be written");
        if (progress && (++*copied % 1000) == 0) progress(context, file.number, *copied);
    }
    int64_t position = 0, identifier = 0;
    if (int16_t error = source.LastGiven(file, &position, &identifier))
        return Problem(error, "The counters of " + name + " could not be read");
    if (int16_t error = target.SetLastGiven(file, position, identifier))
        return Problem(error, "The counters of " + name + " could not be written");
    return std::string();
}

/* "" when the target holds no record in any file. */
std::string TargetEmpty(Engine &target, const std::string &to) {
    for (const FileDef *file : AllFiles()) {
        std::unique_ptr<Query> walk;
        if (int16_t error = target.Prepare(QueryKind::ByPosition, *file, nullptr, &walk))
            return Problem(error, "The practice database " + Quoted(to) + " could not be read");
        walk->Start(nullptr, 0, 0, nullptr, 0, false);
        Row row;
        const int16_t stepped = walk->Step(&row);
        walk->Reset();
        if (stepped == TDB_OK)
            return "The practice database " + Quoted(to) + " already holds records (file " +
                   std::to_string(file->number) + "); a practice is only copied into an empty one.";
        if (stepped != TDB_ERR_NOT_FOUND)
            return Problem(stepped, "The practice database " + Quoted(to) + " could not be read");
    }
    return std::string();
}

std::string Open(const std::string &location, DatabaseAddress *address) {
    return EngineOfLocation(location) == EngineKind::Postgresql ? OpenPostgresqlDatabase(location, address)
                                                                : OpenSqliteDatabase(location, address);
}

std::string Copy(const std::string &from, const std::string &to,
                 void (*progress)(void *, int16_t, int32_t), void *context) {
    DatabaseAddress source, target;
    if (std::string problem = Open(from, &source); !problem.empty()) return problem;
    if (std::string problem = Open(to, &target); !problem.empty()) return problem;
    int16_t error = 0;
    std::unique_ptr<Engine> reader = Connect(source, &error);
    if (!reader) return Problem(error, "The practice database " + Quoted(from) + " could not be opened");
    std::unique_ptr<Engine> writer = Connect(target, &error);
    if (!writer) return Problem(error, "The practice database " + Quoted(to) + " could not be opened");
    if (std::string problem = TargetEmpty(*writer, to); !problem.empty()) return problem;
    if ((error = reader->BeginSnapshot()))
        return Problem(error, "The practice database " + Quoted(from) + " could not be read");
    if ((error = writer->BeginWrite()))
        return Problem(error, "The practice database " + Quoted(to) + " could not be written");
    int32_t copied = 0;
    for (const FileDef *file : AllFiles()) {
        if (std::string problem = CopyFile(*reader, *writer, *file, &copied, progress, context);
            !problem.empty()) {
            writer->Rollback();
            return problem + " Nothing was copied.";
        }
    }
    if ((error = writer->Commit())) {
        writer->Rollback();
        return Problem(error, "The copy could not be written to " + Quoted(to)) + " Nothing was copied.";
    }
    reader->Commit();
    if (progress) progress(context, 0, copied);
    return std::string();
}

}  // namespace

int16_t CopyDatabase(const char *from, const char *to, void (*progress)(void *, int16_t, int32_t),
                     void *context) {
    if (!from || !*from || !to || !*to) {
        Lib().failureText = "A copy needs the practice database to copy and the one to copy it into.";
        return TDB_INIT_FAILED;
    }
    const std::string problem = Copy(from, to, progress, context);
    Lib().failureText = problem;
    return problem.empty() ? int16_t(TDB_OK) : int16_t(TDB_INIT_FAILED);
}

}  // namespace tdb
