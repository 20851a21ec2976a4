// Bad input gives result codes, never a crash or a write past a buffer: closed and stale handles,
// unknown numbers, keys longer than their index, short buffers, null pointers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "support.h"

namespace tdbtest {
namespace {

// The calls under test reach the fixture's handles through a reference, hence public members.
class BadInput : public ::testing::Test {
public:
    void SetUp() override {
        practice.Load(18, {Patient(1, "Adams", "A")});
        patients = practice.Open(18);
        closed = practice.Open(49);
        TDB_CloseFile(closed);
        Bytes adams(39, 0);
        adams[0] = 'A';
        set = TDB_StartSet(patients, 20, 0, adams.data(), record.data(), 1);
        endedSet = TDB_StartSet(patients, 20, 0, adams.data(), record.data(), 1);
        TDB_EndSet(endedSet);
        if (!set || !endedSet) ADD_FAILURE() << "no set";
        ended = TDB_StartSession(1);
        TDB_EndSession(ended);
    }
    int16_t error() const { return TDB_GetLastErrorNum(practice.session()); }

    Practice practice;
    TDB_HANDLE patients = 0, closed = 0, set = 0, endedSet = 0, ended = 0;
    Bytes record = Bytes(558, 0xCC);
    Bytes key = Bytes(64, 0);
};

struct BadCall {
    const char *what;
    std::function<int16_t(BadInput &)> call;  // the call's answer
    int16_t expected;
    bool sessionKnown = true;  // false: the handle names no session; the status is read with 0
};

TEST_F(BadInput, AnswersAResultCodeAndLeavesBuffersAlone) {
    const int32_t id = 1;
    const BadCall calls[] = {
        {"closed file", [](BadInput &t) { return TDB_FirstRec(t.closed, 50, t.record.data()); }, TDB_ERR_NOT_OPEN},
        {"closed file closed again", [](BadInput &t) { return TDB_CloseFile(t.closed); }, TDB_ERR_NOT_OPEN},
        {"ended set", [](BadInput &t) { return TDB_NextRecInSet(t.endedSet, t.record.data()); }, TDB_ERR_NOT_OPEN},
        {"file handle as a set", [](BadInput &t) { return TDB_NextRecInSet(t.patients, t.record.data()); },
         TDB_ERR_NOT_OPEN, false},
        {"made-up handle", [](BadInput &t) { return TDB_NextRec(0x2FFF0042u, 20, t.record.data()); },
         TDB_ERR_NOT_OPEN, false},
        {"index of another file", [&](BadInput &t) { return TDB_FindRec(t.patients, 78, &id, t.record.data()); },
         TDB_ERR_BAD_FILE},
        {"unknown index", [](BadInput &t) { return TDB_FirstRec(t.patients, 25, t.record.data()); }, TDB_ERR_BAD_FILE},
        {"SETCURI of another file", [](BadInput &t) { return TDB_SETCURI(t.patients, 49, 1, t.record.data(), 0); },
         TDB_ERR_BAD_FILE},
        {"key longer than the index",
         [](BadInput &t) { return TDB_FindRecEx(t.patients, 20, t.key.data(), 40, t.record.data(), 558); }, TDB_ERR_KEY},
        {"empty key", [](BadInput &t) { return TDB_FindRecEx(t.patients, 20, t.key.data(), 0, t.record.data(), 558); },
         TDB_ERR_KEY},
        {"negative key length",
         [](BadInput &t) { return TDB_GreaterThanOrEqualRecEx(t.patients, 20, t.key.data(), -1, t.record.data(), 558); },
         TDB_ERR_KEY},
        {"set longer than the key",
         [](BadInput &t) { return int16_t(TDB_StartSetEx(t.patients, 20, 0, t.key.data(), 39, t.record.data(), 558, 40)); },
         TDB_ERR_KEY},
        {"set splitting a number",
         [](BadInput &t) { return int16_t(TDB_StartSetEx(t.patients, 19, 0, t.key.data(), 4, t.record.data(), 558, 2)); },
         TDB_ERR_KEY},
        {"short record buffer",
         [&](BadInput &t) { return TDB_FindRecEx(t.patients, 19, &id, 4, t.record.data(), 557); }, TDB_ERR_BUFFER},
        {"short buffer in a set", [](BadInput &t) { return TDB_NextRecInSetEx(t.set, t.record.data(), 100); },
         TDB_ERR_BUFFER},
        {"short buffer to add", [](BadInput &t) { return TDB_AddRecEx(t.patients, t.record.data(), 557); },
         TDB_ERR_BUFFER},
        {"short buffer for the whole record",
         [](BadInput &t) { return TDB_ReadEntireVarRecEx(t.patients, t.record.data(), 557); }, TDB_ERR_BUFFER},
        {"null key", [](BadInput &t) { return TDB_FindRec(t.patients, 19, nullptr, t.record.data()); },
         TDB_ERR_BAD_ARGUMENT},
        {"null record", [&](BadInput &t) { return TDB_FindRec(t.patients, 19, &id, nullptr); }, TDB_ERR_BAD_ARGUMENT},
        {"null record to add", [](BadInput &t) { return TDB_AddRec(t.patients, nullptr); }, TDB_ERR_BAD_ARGUMENT},
        {"position 0", [](BadInput &t) { return TDB_ReadRec(t.patients, 0, t.record.data()); }, TDB_ERR_BAD_ARGUMENT},
        {"negative position", [](BadInput &t) { return TDB_SETCURI(t.patients, 18, -4, t.record.data(), 0); },
         TDB_ERR_BAD_ARGUMENT},
    };
    for (const BadCall &c : calls) {
        SCOPED_TRACE(c.what);
        record.assign(558, 0xCC);
        TDB_LKISAM(practice.session(), 0);  // a call that succeeds: the status starts at 0
        EXPECT_EQ(c.call(*this), 0);
        EXPECT_EQ(TDB_GetLastErrorNum(c.sessionKnown ? practice.session() : 0), c.expected);
        EXPECT_EQ(record, Bytes(558, 0xCC));
    }
}

TEST_F(BadInput, SessionsAndFilesThatDoNotExist) {
    EXPECT_EQ(TDB_OpenFile(practice.session(), 19), 0u) << "an index is not a file";
    EXPECT_EQ(error(), TDB_ERR_BAD_FILE);
    EXPECT_EQ(TDB_OpenFile(practice.session(), 999), 0u);
    EXPECT_EQ(error(), TDB_ERR_BAD_FILE);

    EXPECT_EQ(TDB_OpenFile(ended, 18), 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(ended), TDB_ERR_NO_SESSION);
    EXPECT_EQ(TDB_LKISAM(ended, 2), 0);
    EXPECT_EQ(TDB_EndSession(ended), 0);
    EXPECT_EQ(TDB_GetAccessMode(patients), 0) << "a file handle is not a session";
    EXPECT_EQ(TDB_GetAccessMode(practice.session()), 1);
}

TEST_F(BadInput, AnEndedSessionNeverAnswersWithTheStatusOfTheSessionInItsPlace) {
    const TDB_HANDLE first = TDB_StartSession(1);
    ASSERT_NE(TDB_EndSession(first), 0);
    const TDB_HANDLE second = TDB_StartSession(1);
    ASSERT_NE(second, 0u);
    ASSERT_EQ(second & 0xFFFF, first & 0xFFFF) << "the freed place is given out again";
    EXPECT_EQ(TDB_OpenFile(second, 999), 0u);
    EXPECT_EQ(TDB_GetLastErrorNum(second), TDB_ERR_BAD_FILE);

    EXPECT_EQ(TDB_LKISAM(first, 2), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(first), TDB_ERR_NO_SESSION) << "the ended session's handle reads the process's status";
    EXPECT_EQ(TDB_GetLastResultNum(first), TDB_ERR_NO_SESSION);
    EXPECT_EQ(TDB_GetLastErrorNum(second), TDB_ERR_BAD_FILE) << "the live session keeps its own";
    EXPECT_EQ(TDB_GetLastFileNum(second), 999);

    ASSERT_NE(TDB_EndSession(second), 0);
    EXPECT_EQ(TDB_GetLastErrorNum(second), TDB_OK) << "after its end, the process's status (the end succeeded)";
}

TEST_F(BadInput, NoCurrentRecordYet) {
    const TDB_HANDLE fresh = practice.Open(18);
    EXPECT_EQ(TDB_NextRec(fresh, 20, record.data()), 0);
    EXPECT_EQ(error(), TDB_ERR_NO_CURRENT);
    EXPECT_EQ(TDB_WriteRec(fresh, record.data()), 0);
    EXPECT_EQ(error(), TDB_ERR_NO_CURRENT);
    EXPECT_EQ(TDB_DeleteCurRec(fresh), 0);
    EXPECT_EQ(TDB_GetFilePos(fresh), 0);
    EXPECT_EQ(TDB_GetVarRecLength(fresh), 0);
}

TEST_F(BadInput, ASetEndsWithItsFile) {
    TDB_CloseFile(patients);
    EXPECT_EQ(TDB_NextRecInSet(set, record.data()), 0);
    EXPECT_EQ(error(), TDB_ERR_NOT_OPEN);
}

// When the handle table is full, opening a file or starting a set answers "no memory" and leaves
// nothing behind (under ASan a touch of the discarded object would fail this test).
TEST_F(BadInput, AFullHandleTableRefusesFurtherFilesAndSetsCleanly) {
    std::vector<TDB_HANDLE> files;
    for (TDB_HANDLE file; (file = TDB_OpenFile(practice.session(), 18)) != 0;) files.push_back(file);
    EXPECT_EQ(error(), TDB_ERR_NO_MEMORY);
    ASSERT_GT(files.size(), 1000u);
    for (size_t i = files.size() - 1; i-- > 0;) TDB_CloseFile(files[i]);

    std::vector<TDB_HANDLE> sets;
    Bytes adams(39, 0);
    adams[0] = 'A';
    for (TDB_HANDLE s; (s = TDB_StartSet(files.back(), 20, 0, adams.data(), record.data(), 1)) != 0;)
        sets.push_back(s);
    EXPECT_EQ(error(), TDB_ERR_NO_MEMORY);
    ASSERT_GT(sets.size(), 1000u);
    for (auto s = sets.rbegin(); s != sets.rend(); ++s) EXPECT_NE(TDB_EndSet(*s), 0);
    EXPECT_NE(TDB_CloseFile(files.back()), 0);
}

TEST(ErrorText, EveryNumberTheLibraryGivesHasItsOwnWords) {
    const std::string unknown = TDB_ErrorText(9999);
    std::set<std::string> texts;
    for (int16_t error : {0, 2, 12, 14, 15, 22, 26, 36, 37, 42, 46, 48, 100, 101, 150, 153, 155, 156}) {
        const std::string text = TDB_ErrorText(error);
        EXPECT_NE(text, unknown) << error;
        texts.insert(text);
    }
    EXPECT_GE(texts.size(), 17u) << "14 and 15 may share words; no others";
}

}  // namespace
}  // namespace tdbtest
