// Many stations at once on one practice: each saves the shared letter definition under its record
// lock, adds definitions of its own and journals letter runs in batches with a note per entry.
// Nothing may be lost or written twice: every save counted in the shared definition, every
// definition and entry there once with an identifier of its own, every entry with its note; and
// every refusal is a 42 (held by another station), never another error.
//
// Twenty stations on PostgreSQL; on SQLite the same twenty, on one shared file. The figures (time,
// refusals) are printed for the record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "test_support/practice_location.h"
#include "test_support/second_station.h"
#include "tlvdb32.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testsupport::PracticeLocation;
using testsupport::SecondStation;

constexpr int kStations = 20;
constexpr int kRounds = 10;
constexpr int kEntriesPerRun = 5;

int32_t GetInt32(const Bytes &record, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(record[at + i]) << (8 * i);
    return int32_t(v);
}

struct Totals {
    long saves = 0, added = 0, entries = 0, refused = 0, errors = 0;
    std::string errorNumbers;
};

// Identifiers (offset 2) of every record of a file, walked on an index.
std::vector<int32_t> Identifiers(TDB_HANDLE session, int16_t fileNumber, int16_t index, size_t length) {
    const TDB_HANDLE file = TDB_OpenFile(session, fileNumber);
    std::vector<int32_t> ids;
    Bytes record(length);
    for (int16_t ok = TDB_FirstRecEx(file, index, record.data(), int32_t(length)); ok;
         ok = TDB_NextRecEx(file, index, record.data(), int32_t(length)))
        ids.push_back(GetInt32(record, 2));
    EXPECT_EQ(TDB_GetLastErrorNum(session), TDB_ERR_NOT_FOUND);
    TDB_CloseFile(file);
    return ids;
}

TEST(ManyStations, LoseNothingAndAreRefusedOnlyWith42) {
    PracticeLocation practice("stations");
    const std::string &location = practice.location();
    ASSERT_EQ(TDB_CreateDataBase(location.c_str()), 1) << TDB_InitFailureText();
    ASSERT_EQ(TDB_InitDataBase(location.c_str()), TDB_INIT_READY) << TDB_InitFailureText();
    const TDB_HANDLE session = TDB_StartSession(1);
    {
        const TDB_HANDLE letters = TDB_OpenFile(session, 77);
        Bytes shared(size_t(TDB_GetRecLength(77)), 0);
        shared[8] = 8;
        ASSERT_NE(TDB_AddRec(letters, shared.data()), 0);
        ASSERT_EQ(GetInt32(shared, 2), 1);
        TDB_CloseFile(letters);
    }

    const std::string go = practice.folder().file("go");
    std::vector<std::unique_ptr<SecondStation>> stations;
    for (int n = 1; n <= kStations; ++n) {
        stations.emplace_back(new SecondStation(
            "stations_station", {location, std::to_string(n), std::to_string(kRounds), go,
                                 practice.folder().file("result" + std::to_string(n))}));
        ASSERT_TRUE(stations.back()->started());
    }
    for (auto &station : stations) ASSERT_TRUE(station->WaitReady());
    const auto start = std::chrono::steady_clock::now();
    std::ofstream(go) << "go";
    for (auto &station : stations) EXPECT_EQ(station->Wait(), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Totals totals;
    for (int n = 1; n <= kStations; ++n) {
        std::ifstream in(practice.folder().file("result" + std::to_string(n)));
        long saves = 0, added = 0, entries = 0, refused = 0, errors = 0;
        ASSERT_TRUE(in >> saves >> added >> entries >> refused >> errors) << "station " << n << " wrote no result";
        std::string rest;
        std::getline(in, rest);
        totals.saves += saves;
        totals.added += added;
        totals.entries += entries;
        totals.refused += refused;
        totals.errors += errors;
        totals.errorNumbers += rest;
        EXPECT_EQ(entries, kRounds * kEntriesPerRun) << "station " << n << ": every letter run journaled";
    }
    std::printf("%d stations x %d rounds on %s: %.2f s; saves %ld, definitions added %ld, entries %ld, "
                "refusals (42) %ld\n",
                kStations, kRounds, testsupport::OnPostgresql() ? "PostgreSQL" : "SQLite", seconds,
                totals.saves, totals.added, totals.entries, totals.refused);
    EXPECT_EQ(totals.errors, 0) << "errors other than 42:" << totals.errorNumbers;

    // The shared definition counted every save that was answered as done: no update lost.
    const TDB_HANDLE letters = TDB_OpenFile(session, 77);
    Bytes shared(size_t(TDB_GetRecLength(77)));
    int32_t one = 1;
    ASSERT_NE(TDB_FindRec(letters, 78, &one, shared.data()), 0);
    EXPECT_EQ(GetInt32(shared, 1000), totals.saves);
    TDB_CloseFile(letters);

    // Every definition and entry once, each with an identifier of its own.
    const std::vector<int32_t> definitions = Identifiers(session, 77, 78, shared.size());
    EXPECT_EQ(long(definitions.size()), 1 + totals.added);
    EXPECT_EQ(std::set<int32_t>(definitions.begin(), definitions.end()).size(), definitions.size());
    const std::vector<int32_t> entries = Identifiers(session, 149, 150, 163);
    EXPECT_EQ(long(entries.size()), totals.entries);
    const std::set<int32_t> entryIds(entries.begin(), entries.end());
    EXPECT_EQ(entryIds.size(), entries.size()) << "no identifier given twice";

    // Every entry has its note, and no note is left without its entry.
    const TDB_HANDLE notes = TDB_OpenFile(session, 44);
    Bytes fixed(36);
    std::multiset<int32_t> owners;
    for (int16_t ok = TDB_FirstRecEx(notes, 45, fixed.data(), 36); ok; ok = TDB_NextRecEx(notes, 45, fixed.data(), 36))
        owners.insert(GetInt32(fixed, 1));
    TDB_CloseFile(notes);
    EXPECT_EQ(owners.size(), entries.size());
    for (int32_t id : entryIds) EXPECT_EQ(owners.count(id), 1u) << "the note of entry " << id;
    TDB_EndSession(session);
}

}  // namespace
