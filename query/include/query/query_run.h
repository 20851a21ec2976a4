/*
 * Inside a letter run: what the walks share while the run lasts (letter_query.cpp starts and
 * ends it; patient_walk.cpp, prospective_walk.cpp and referral_source_walk.cpp walk).
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_QUERY_RUN_H
#define QUERY_QUERY_RUN_H

#include <chrono>
#include <cstdint>
#include <string>

#include "db/records.h"
#include "db/run_context.h"
#include "letters/letter_definition_record.h"
#include "mergefile/field_producers.h"
#include "mergefile/merge_data_file.h"
#include "query/letter_query.h"
#include "mergefile/query_work_set.h"
#include "tlv32.h"

/* The counts on the progress display's lower line. They change with every candidate, but nobody
 * reads more than a few updates a second, and under Wine each change of the window's text is a
 * round trip to the wine server; so the counts are shown a few times a second, and the last ones
 * given are always shown before anything else appears (a message, the end of the run). */
struct RunCountsShown {
    std::chrono::steady_clock::time_point at{};
    bool any = false;        // counts were shown at `at`
    bool pending = false;    // the last counts given are not shown yet
    int32_t examined = 0;    // the last counts given
    int32_t written = 0;
};

struct QueryRun {
    TLV_WINDOW owner;
    LetterDefinition &definition;
    LetterCriteria &criteria;  // definition.criteria
    LetterRunContext &context;
    MergeDataFile &file;
    std::string &line;
    QueryWorkSet &workSet;

    // What the run reads once and keeps open until it ends, handed down to every filter, lookup
    // and producer.
    RunContext lookups;

    PatientRecord candidate{};
    AppointmentRecord appointment{};   // the appointment buffer of the filters, producers and appointment lines
    ProcedureCodeRecord procedureCode{};  // the procedure filter's last code
    LoadedRecordFlags loaded{};
    FieldProducerContext producers{};

    int32_t examined = 0;
    int32_t written = 0;
    mutable RunCountsShown countsShown{};
};

/* The walks: true for the run's success ending, false for its failure ending. Each shows its own
 * messages except that the run shows 9149 for a referral-source walk that wrote nothing. */
bool PatientWalk(QueryRun &run);
bool ProspectiveAppointmentWalk(QueryRun &run);
bool ReferralSourceWalk(QueryRun &run);

/* Shows "examined - written" on the progress display's lower line, at most a few times a second
 * (RunCountsShown); ShowPendingRunCounts shows the last counts given when they are not shown yet. */
void ShowRunCounts(const QueryRun &run);
void ShowPendingRunCounts(const QueryRun &run);

/* Host message 9149 ("nobody matched"); false, for the failure ending it leads to. */
bool ReportNobodyMatched(const QueryRun &run);

/* A host message of the run with up to two number inserts. */
void ShowRunMessage(const QueryRun &run, int16_t number, intptr_t insert1 = 0, intptr_t insert2 = 0);

#endif /* QUERY_QUERY_RUN_H */
