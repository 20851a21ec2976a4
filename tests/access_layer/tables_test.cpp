// The layer's fixed tables: descriptors and their groups, message numbers, the retry rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access_layer.h"
#include "db/messages.h"
#include "support.h"

namespace {

struct DescriptorCase {
    const FileDescriptor *descriptor;
    int16_t slot, dataFile, openMode;
};

TEST(Descriptors, EachGroupHasItsSlotFileAndOpenMode) {
    // The slots run from 2 to 33 without a gap. Every open mode here has bit 0 set, so none of
    // these descriptors asks for an exclusive open; files 44 and 92 have bit 2 set as well.
    const DescriptorCase cases[] = {
        {&kProcedureCodeDescriptor, 2, 1, 1},       {&kProviderDescriptor, 3, 6, 1},
        {&kPatientDescriptor, 4, 18, 1},            {&kInsuranceCoverageDescriptor, 5, 52, 1},
        {&kFile36Descriptor, 6, 36, 1},                 {&kEmployerDescriptor, 7, 38, 1},
        {&kInsurancePlanDescriptor, 8, 268, 1},     {&kReferralSourceDescriptor, 9, 207, 1},
        {&kAddressDescriptor, 10, 49, 1},           {&kNoteDescriptor, 11, 44, 5},
        {&kPracticeDefinitionDescriptor, 12, 47, 1}, {&kFile108Descriptor, 13, 108, 1},
        {&kAppointmentDescriptor, 14, 9, 1},        {&kLedgerDescriptor, 15, 55, 1},
        {&kFile92Descriptor, 16, 92, 5},                {&kFile16Descriptor, 17, 16, 1},
        {&kFile66Descriptor, 18, 66, 1},                {&kFile69Descriptor, 19, 69, 1},
        {&kAccountDescriptor, 20, 75, 1},           {&kLetterDefinitionDescriptor, 21, 77, 1},
        {&kFile282Descriptor, 22, 282, 1},              {&kFile87Descriptor, 23, 87, 1},
        {&kPaymentPlanDescriptor, 24, 71, 1},       {&kContinuingCareTypeDescriptor, 25, 97, 1},
        {&kContinuingCareDescriptor, 26, 100, 1},   {&kFile106Descriptor, 27, 106, 1},
        {&kFile90Descriptor, 28, 90, 1},                {&kFile94Descriptor, 29, 94, 1},
        {&kFile116Descriptor, 30, 116, 1},              {&kZipCodeDescriptor, 31, 110, 1},
        {&kFile113Descriptor, 32, 113, 1},              {&kFile120Descriptor, 33, 120, 1},
    };
    for (const DescriptorCase &c : cases) {
        SCOPED_TRACE("data file " + std::to_string(c.dataFile));
        EXPECT_EQ(c.descriptor->slot, c.slot);
        EXPECT_EQ(c.descriptor->dataFile, c.dataFile);
        EXPECT_EQ(c.descriptor->openMode, c.openMode);
    }
}

// Both bounds are inclusive, and a group's data file is also its first number: 18 to 27 all belong
// to file 18.
struct GroupCase {
    int16_t first, last, dataFile;
};

// Every number of a group finds the group's descriptor; every number outside the groups finds none.
TEST(Descriptors, GroupLookupCoversExactlyTheTabledNumbers) {
    const GroupCase groups[] = {
        {1, 5, 1},       {6, 8, 6},       {9, 15, 9},      {16, 17, 16},    {18, 27, 18},
        {36, 37, 36},    {38, 40, 38},    {44, 45, 44},    {47, 48, 47},    {49, 51, 49},
        {52, 54, 52},    {55, 64, 55},    {66, 68, 66},    {69, 70, 69},    {71, 74, 71},
        {75, 76, 75},    {77, 80, 77},    {87, 89, 87},    {90, 91, 90},    {92, 93, 92},
        {94, 96, 94},    {97, 99, 97},    {100, 105, 100}, {106, 107, 106}, {108, 109, 108},
        {110, 112, 110}, {113, 115, 113}, {116, 118, 116}, {120, 121, 120}, {207, 209, 207},
        {268, 275, 268}, {282, 287, 282},
    };
    // The range starts below zero and runs past 287, the last number of any group, so the lookup
    // is also tried with numbers no table entry can match.
    for (int number = -2; number <= 400; ++number) {
        // Zero can stand for no group because no group has data file 0. The groups do not overlap,
        // so at most one of them sets the value.
        int16_t expected = 0;
        for (const GroupCase &g : groups)
            if (number >= g.first && number <= g.last) expected = g.dataFile;
        const FileDescriptor *found = DBL_FindDescriptor(static_cast<int16_t>(number));
        SCOPED_TRACE("number " + std::to_string(number));
        if (expected == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // An assertion, not an expectation, because the next check reads through the pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->dataFile, expected);
        }
    }
    // Spot checks of numbers just outside the groups.
    for (int16_t none : {0, 28, 35, 41, 46, 65, 81, 119, 126, 149, 206, 210, 276, 288})
        EXPECT_EQ(DBL_FindDescriptor(none), nullptr) << none;
    // Compared by address: the lookup has to return the shared descriptor itself, not an equal
    // copy. 21 lies within 18 to 27, and 98 within 97 to 99.
    EXPECT_EQ(DBL_FindDescriptor(21), &kPatientDescriptor);
    EXPECT_EQ(DBL_FindDescriptor(98), &kContinuingCareTypeDescriptor);
}

struct PositionCase {
    int16_t dataFile, position;
};

TEST(MessageNumbers, BasePerOperationPlusTheFilesPosition) {
    // Positions 12 and 16 belong to no file in this table. Files without a position share 22, the
    // highest, so their messages cannot name the file by number alone.
    const PositionCase positions[] = {
        {1, 0},   {6, 1},   {9, 2},   {16, 3},  {18, 4},  {268, 5},  {36, 6},  {38, 7},
        {207, 8}, {49, 9},  {44, 10}, {47, 11}, {52, 13}, {55, 14},  {92, 15}, {66, 17},
        {69, 18}, {75, 19}, {77, 20}, {282, 21},
        // files without a position of their own
        {97, 22}, {100, 22}, {149, 22}, {2, 22}, {19, 22},
    };
    struct Base {
        DbOperation operation;
        int16_t base;
    };
    // Rewriting and adding share one base. With positions 0 to 22 the ranges do not run into each
    // other: Read covers 3109 to 3131 and Delete starts at 3132. A position above 22 would reach
    // into the next operation's messages.
    const Base bases[] = {{DbOperation::Open, 3062},   {DbOperation::Close, 3086},
                          {DbOperation::Read, 3109},   {DbOperation::Delete, 3132},
                          {DbOperation::Rewrite, 3155}, {DbOperation::Add, 3155}};
    for (const PositionCase &p : positions) {
        EXPECT_EQ(DbMessagePosition(p.dataFile), p.position) << "file " << p.dataFile;
        for (const Base &b : bases)
            EXPECT_EQ(DbMessageNumber(b.operation, p.dataFile), b.base + p.position) << "file " << p.dataFile;
    }
    // A few written out in full.
    EXPECT_EQ(DbMessageNumber(DbOperation::Read, 18), 3113);
    // File 77 has position 20, so 3155 + 20 = 3175.
    EXPECT_EQ(DbMessageNumber(DbOperation::Add, 77), 3175);
    EXPECT_EQ(DbMessageNumber(DbOperation::Open, 282), 3083);
    // File 97 has no position of its own and takes 22, so 3132 + 22 = 3154, the last number before
    // the Rewrite base.
    EXPECT_EQ(DbMessageNumber(DbOperation::Delete, 97), 3154);
}

// File 0 stands for the database file and bypasses the sum of base and position. Opening it has no
// number here and gives 0, so a caller must not show that result as a message.
TEST(MessageNumbers, TheDatabaseFileHasItsOwn) {
    EXPECT_EQ(DbMessageNumber(DbOperation::Close, 0), 3205);
    EXPECT_EQ(DbMessageNumber(DbOperation::Read, 0), 3206);
    EXPECT_EQ(DbMessageNumber(DbOperation::Delete, 0), 3207);
    EXPECT_EQ(DbMessageNumber(DbOperation::Rewrite, 0), 3208);
    EXPECT_EQ(DbMessageNumber(DbOperation::Add, 0), 3208);
    EXPECT_EQ(DbMessageNumber(DbOperation::Open, 0), 0);
}

TEST(MessageNumbers, ShownWithTheErrorAndFileAsInserts) {
    testsupport::MessageCapture capture;
    // File 18 selects the message (3109 + 4 = 3113), while 36 and 19 become its inserts, as the
    // expected text below shows.
    ShowDbOperationError(DbOperation::Read, 18, 36, 19);
    ShowDbOperationError(DbOperation::Open, 0, 48, 0);  // explained by TLV_DBFindErr
    ShowOutOfMemory();
    // Asserted because the checks below index the captured messages, up to the third; with fewer
    // captured they would read past the end.
    ASSERT_EQ(capture.numbers(), (std::vector<int16_t>{3113, TLV_MSG_DB_NOT_FOUND, kMsgOutOfMemory}));
    char expected[512];
    // The expected text comes from the same formatter, so the test checks the message number and
    // the order of the inserts, not the wording.
    TLV_FormatMessage(6, 3113, 36, 19, expected, sizeof expected);
    EXPECT_EQ(capture.messages[0].text, expected);
    EXPECT_EQ(capture.messages[0].style, uint32_t(TLV_MB_OK));
    // Masked, so that only the system modal bits must be set and the other style bits may be
    // anything.
    EXPECT_EQ(capture.messages[2].style & TLV_MB_SYSTEMMODAL, uint32_t(TLV_MB_SYSTEMMODAL));
}

// The settings go in as 32-bit values and come out as 16-bit ones, so large attempt counts have to
// be capped and not cut off: 100000 becomes 32767.
struct RetryCase {
    int32_t retry, pause;
    int16_t attempts, pauseMs;
};

// The pause is first brought into 0 to 200, and the attempts to at least 1. If attempts times
// pause then exceeds 2000, the attempts become 2000 / pause, rounded down: 30 at 70 ms would be
// 2100 ms, so 28 remain (1960 ms). With 3 and 1000 the capped pause gives 600 ms, and all 3
// attempts stay. A pause of 0 uses none of the budget, so only the 16-bit limit applies, and it
// must not be divided by.
TEST(RetrySettings, PauseAtMost200AndAtMost2000MsInAll) {
    const RetryCase cases[] = {
        {10, 500, 10, 200},  // the pause is capped first
        {10, 300, 10, 200},
        {10, 0, 10, 0},
        {10, 200, 10, 200},  // exactly 2000 ms is allowed
        {20, 150, 13, 150},  // 3000 ms: 2000 / 150
        {30, 70, 28, 70},
        {11, 200, 10, 200},
        {3, 1000, 3, 200},
        {0, 0, 1, 0},        // always at least one attempt
        {-4, -7, 1, 0},
        {100000, 0, 32767, 0},
    };
    for (const RetryCase &c : cases) {
        const RetrySettings settings = DBL_MakeRetrySettings(c.retry, c.pause);
        EXPECT_EQ(settings.attempts, c.attempts) << "RETRY " << c.retry << " PAUSE " << c.pause;
        EXPECT_EQ(settings.pauseMs, c.pauseMs) << "RETRY " << c.retry << " PAUSE " << c.pause;
    }
}

}  // namespace
