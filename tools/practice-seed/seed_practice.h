/*
 * practice-seed's engine: a realistic demo practice of any size, the same to the byte for the same
 * options. Families with guarantors, accounts and addresses; providers and the practice's own
 * record; employers, dental and medical plans and coverage; appointments past, future and
 * unscheduled, and prospective patients who have only an appointment; continuing care with types,
 * statuses and notes; referral sources and links both ways; procedures, FD payment plans, payment
 * agreements with their ledger entries, notes, prescriptions, medical alerts, fee schedules,
 * privacy requests, journal entries of letters sent before; and sample letter definitions of every
 * category (seed_letters.cpp), whose templates are in samples/templates.
 *
 * Determinism: the practice depends only on the options. Nothing reads the clock (dates count from
 * options.today), numbers come from the seed's own generator (seed_random.h), and records are
 * added in one fixed order inside one batch, so that the database file itself is the same byte
 * for byte.
 */
#ifndef TOOLS_PRACTICE_SEED_SEED_PRACTICE_H
#define TOOLS_PRACTICE_SEED_SEED_PRACTICE_H

#include <cstdint>
#include <map>
#include <string>

namespace seed {

/* The day the demo practice is built "as of" when no other is given: appointments after it are
 * future ones, balances age from it. Run the program with TOLVANE_TODAY=2025-06-02 to see the
 * practice as it was made. */
constexpr int16_t kDefaultTodayYear = 2025, kDefaultTodayMonth = 6, kDefaultTodayDay = 2;

struct SeedOptions {
    int32_t patients = 2000;
    uint64_t seed = 1;
    int32_t today = 0;  // packed date; 0: the default day above
};

struct SeedSummary {
    std::map<int16_t, int32_t> recordsByFile;
    int32_t records = 0;
    int32_t patients = 0;
    int32_t families = 0;
};

/* Creates the practice database in folder (made when missing; a database already there is
 * refused) and fills it. The database stays open for the process (TDB_InitDataBase). */
bool SeedPractice(const std::string &folder, const SeedOptions &options, SeedSummary &summary, std::string &error);

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_PRACTICE_H */
