// The shape of the practice database: every file and index the program names exists with its
// record and key length, and keys are built from records as the orderings need them.
#include <gtest/gtest.h>

#include "support.h"

namespace tdbtest {
namespace {

struct IndexShape {
    int16_t index;
    int16_t file;
    int32_t keyLength;
};

// Every index the program uses, with its file; the key lengths of those whose keys are given
// byte for byte (the others are checked to fit their records below).
const IndexShape kIndexes[] = {
    {2, 1, 4},     {3, 1, 0},    {7, 6, 5},     {10, 9, 0},    {13, 9, 4},    {14, 9, 0},
    {19, 18, 4},   {20, 18, 39}, {21, 18, 0},   {22, 18, 39},  {23, 18, 0},   {24, 18, 0},
    {26, 18, 0},   {27, 18, 0},  {39, 38, 5},   {40, 38, 32},  {45, 44, 9},   {48, 47, 2},
    {50, 49, 4},   {51, 49, 0},  {53, 52, 4},   {56, 55, 0},   {72, 71, 0},   {76, 75, 4},
    {78, 77, 4},   {80, 77, 6},  {93, 92, 9},   {98, 97, 6},   {101, 100, 6}, {107, 107, 0},
    {111, 110, 0}, {112, 110, 0}, {126, 126, 5}, {135, 133, 0}, {140, 139, 0}, {150, 149, 4},
    {151, 149, 12}, {208, 207, 4}, {209, 207, 51}, {213, 211, 8}, {214, 211, 0}, {269, 268, 4},
    {271, 268, 32}, {901, 900, 32},
};

TEST(Shape, EveryIndexBelongsToItsFileAndFitsItsRecords) {
    for (const IndexShape &shape : kIndexes) {
        SCOPED_TRACE(shape.index);
        EXPECT_EQ(TDB_GetIndexFile(shape.index), shape.file);
        const int32_t keyLength = TDB_GetKeyLength(shape.index);
        if (shape.keyLength) {
            EXPECT_EQ(keyLength, shape.keyLength);
        }
        const int32_t recordLength = TDB_GetRecLength(shape.file);
        ASSERT_GT(recordLength, 0);
        Bytes record(size_t(recordLength), 0x41);
        Bytes key(static_cast<size_t>(keyLength));
        EXPECT_EQ(TDB_BuildKey(shape.index, record.data(), recordLength, key.data(), keyLength), keyLength);
    }
}

TEST(Shape, RecordLengthsAndUnknownNumbers) {
    const std::pair<int16_t, int32_t> lengths[] = {{18, 558}, {77, 1330}, {149, 163}, {44, 36}, {92, 36},
                                                   {49, 178}, {207, 373}, {268, 468}, {900, 128}, {1, 316}};
    for (const auto &length : lengths) EXPECT_EQ(TDB_GetRecLength(length.first), length.second) << length.first;
    EXPECT_EQ(TDB_GetRecLength(19), 0) << "an index is not a file";
    EXPECT_EQ(TDB_GetKeyLength(18), 0) << "a file is not an index";
    EXPECT_EQ(TDB_GetIndexFile(999), 0);
    EXPECT_EQ(TDB_GetRecLength(-1), 0);
    EXPECT_EQ(TDB_GetKeyLength(30000), 0);
}

TEST(BuildKey, GivesTheCallersLayoutWithNamesUpperCased) {
    Bytes letter = Letter(8, "Birthday");
    PutInt32(letter, 2, 0x01020304);
    uint8_t key80[6] = {};
    ASSERT_EQ(TDB_BuildKey(80, letter.data(), int32_t(letter.size()), key80, 6), 6);
    EXPECT_EQ(Bytes(key80, key80 + 6), (Bytes{8, 0, 4, 3, 2, 1})) << "category then letter identifier";

    Bytes patient = Patient(7, "smith", "jo", "q");
    PutText(patient, 16, "xyz");  // after the last name's terminator: not part of the key
    Bytes key20(39, 0xEE);
    ASSERT_EQ(TDB_BuildKey(20, patient.data(), int32_t(patient.size()), key20.data(), 39), 39);
    Bytes expected(39, 0);
    PutText(expected, 0, "SMITH");
    PutText(expected, 21, "JO");
    PutText(expected, 37, "Q");
    EXPECT_EQ(key20, expected);

    EXPECT_EQ(TDB_BuildKey(20, patient.data(), int32_t(patient.size()), key20.data(), 38), 0) << "short key buffer";
    EXPECT_EQ(TDB_BuildKey(20, patient.data(), 40, key20.data(), 39), 0) << "record shorter than the key's fields";
    EXPECT_EQ(TDB_BuildKey(18, patient.data(), int32_t(patient.size()), key20.data(), 39), 0) << "unknown index";
    EXPECT_EQ(TDB_BuildKey(20, nullptr, 558, key20.data(), 39), 0);
}

}  // namespace
}  // namespace tdbtest
