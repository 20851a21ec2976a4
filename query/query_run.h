/*
 * Inside a letter run: what the walks share while the run lasts (letter_query.cpp starts and
 * ends it; patient_walk.cpp, prospective_walk.cpp and referral_source_walk.cpp walk).
 *
 * Engine code: no windows.h.
 */
#ifndef QUERY_QUERY_RUN_H
#define QUERY_QUERY_RUN_H

#include <cstdint>
#include <string>

#include "db/records.h"
#include "letters/letter_definition_record.h"
#include "mergefile/field_producers.h"
#include "mergefile/merge_data_file.h"
#include "query/letter_query.h"
#include "query/query_work_set.h"
#include "tlv32.h"

struct QueryRun {
    TLV_WINDOW owner;
    LetterDefinition &definition;
    LetterCriteria &criteria;  // definition.criteria
    LetterRunContext &context;
    MergeDataFile &file;
    std::string &line;
    QueryWorkSet &workSet;

    PatientRecord candidate{};
    AppointmentRecord appointment{};   // the appointment buffer of the filters, producers and appointment lines
    ProcedureCodeRecord procedureCode{};  // the procedure filter's last code
    LoadedRecordFlags loaded{};
    FieldProducerContext producers{};

    int32_t examined = 0;
    int32_t written = 0;
};

/* The walks: true for the run's success ending, false for its failure ending. Each shows its own
 * messages except that the run shows 9149 for a referral-source walk that wrote nothing. */
bool PatientWalk(QueryRun &run);
bool ProspectiveAppointmentWalk(QueryRun &run);
bool ReferralSourceWalk(QueryRun &run);

/* Shows "examined - written" on the progress display's lower line. */
void ShowRunCounts(const QueryRun &run);

/* Host message 9149 ("nobody matched"); false, for the failure ending it leads to. */
bool ReportNobodyMatched(const QueryRun &run);

/* A host message of the run with up to two number inserts. */
void ShowRunMessage(const QueryRun &run, int16_t number, intptr_t insert1 = 0, intptr_t insert2 = 0);

#endif /* QUERY_QUERY_RUN_H */
