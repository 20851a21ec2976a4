// The numbered messages: every number the program shows has a text of its own, inserts are
// filled in, and the hook receives what would be shown.
#include "test_support.h"
#include "tlv32.h"
#include "tlvdb32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Formats a message of group 6, the group these tests look numbers up in, and returns its text.
// The catalog's known flag is handed out through result for the tests that check it; the others
// leave the pointer null and it is not written.
std::string Format(int16_t number, intptr_t insert1 = 0, intptr_t insert2 = 0, int16_t *result = nullptr) {
    char text[512];
    int16_t known = TLV_FormatMessage(6, number, insert1, insert2, text, sizeof text);
    if (result) *result = known;
    return text;
}

// The numbers the program's screens and layers show.
const int16_t kShownNumbers[] = {3001, 3017, 3018, 3020, 3027, 3030, 3035, 3040, 3058, 3178, 3218, 3219, 3283,
                                 6104, 9002, 9011, 9012, 9046, 9047, 9048, 9049, 9080, 9081, 9082, 9084, 9136,
                                 9143, 9144, 9145, 9146, 9147, 9149, 9166, 9167, 9188, 9225, 9227, 9240, 9241};

// Builds the numbers by rule: five bases with positions 0 to 22 give 5 * 23 = 115 numbers, and
// 3205 to 3208 bring the total to 119. Position 22 of the first base is 3084 and the next base is
// 3086, so 3085 belongs to no operation.
std::vector<int16_t> DatabaseNumbers() {
    std::vector<int16_t> numbers;
    for (int16_t base : {3062, 3086, 3109, 3132, 3155})
        for (int16_t position = 0; position <= 22; ++position) numbers.push_back(base + position);
    for (int16_t number : {3205, 3206, 3207, 3208}) numbers.push_back(number);
    return numbers;
}

TEST(MessageCatalog, EveryShownNumberHasItsOwnFilledText) {
    std::vector<int16_t> numbers(std::begin(kShownNumbers), std::end(kShownNumbers));
    for (int16_t number : DatabaseNumbers()) numbers.push_back(number);
    std::set<std::string> texts;
    for (int16_t number : numbers) {
        int16_t known = 0;
        // The same two inserts go to each number, whether or not its text uses them. 18 is a file
        // number with a name of its own, which the messages that show a file by name need.
        std::string text = Format(number, 42, 18, &known);
        EXPECT_EQ(known, 1) << number;
        EXPECT_GT(text.size(), 15u) << number;
        // A percent sign left in the text would be a placeholder that no insert filled.
        EXPECT_EQ(text.find('%'), std::string::npos) << number << ": " << text;
        texts.insert(text);
    }
    // Only texts for "a database file" repeat: positions 12, 16 and 22 of each of the five
    // operations, and file 0's close, read, delete and write.
    EXPECT_EQ(texts.size(), numbers.size() - 5 * 2 - 4);
}

// The number alone selects the words: its base gives the operation and its offset from the base
// gives the file. 3066 is 3062 + 4 and 3113 is 3109 + 4, so both name the patient file but with
// different operations.
TEST(MessageCatalog, DatabaseMessagesNameTheOperationAndTheFileOfTheirPosition) {
    struct Case {
        int16_t number;
        const char *words;
        const char *file;
    } cases[] = {
        {3062, "could not be opened", "procedure code file"},
        {3066, "could not be opened", "patient file"},
        {3086 + 9, "could not be closed", "address file"},
        {3109 + 4, "could not be read", "patient file"},
        {3109 + 20, "could not be read", "letter definition file"},
        {3132 + 20, "could not be deleted", "letter definition file"},
        {3155 + 10, "could not be saved", "note file"},
        {3155 + 3, "could not be saved", "data file 16"},
        {3109 + 22, "could not be read", "a database file"},
        {3207, "could not be deleted", "a database file"},
    };
    for (const Case &c : cases) {
        std::string text = Format(c.number, 36, 19);
        EXPECT_NE(text.find(c.words), std::string::npos) << c.number << ": " << text;
        EXPECT_NE(text.find(c.file), std::string::npos) << c.number << ": " << text;
        // The error and file number come from the inserts and not from the position, so "file 19"
        // appears even where the position names another file.
        EXPECT_NE(text.find("error 36, file 19"), std::string::npos) << c.number << ": " << text;
    }
}

TEST(MessageCatalog, InsertsAreFilledAsTheirMessageExpects) {
    EXPECT_NE(Format(3030, 36, 20).find("(error 36, file 20)"), std::string::npos);
    // The insert travels as intptr_t, so a negative error code must keep its sign on the way into
    // the text.
    EXPECT_NE(Format(3020, -7).find("error -7"), std::string::npos);
    // The data file number of 9048 and 9049 is shown by the file's name.
    EXPECT_NE(Format(9048, 18).find("the patient file"), std::string::npos);
    // File 16 has no name in the catalog, so its number is shown instead.
    EXPECT_NE(Format(9049, 16).find("data file 16"), std::string::npos);
    // 9146 tells apart a missing file and a viewer that would not start.
    EXPECT_NE(Format(9146).find("was not found"), std::string::npos);
    // The first insert chooses the wording: 0, the default used above, means the file was not
    // found, and another value is reported as the start code.
    EXPECT_NE(Format(9146, 2).find("Notepad could not be started (code 2)"), std::string::npos);
    EXPECT_EQ(Format(3001), "You do not have the right to use this function.");
}

TEST(MessageCatalog, UnknownNumbersAndGroupsAnswerZeroWithAPlainText) {
    // Starting at 1 proves that the 0 checked below was written by the call.
    int16_t known = 1;
    EXPECT_EQ(Format(1234, 0, 0, &known), "Message 1234 of group 6.");
    EXPECT_EQ(known, 0);
    char text[64];
    // 3001 is a known number of group 6, so this 0 shows that the group takes part in the lookup.
    EXPECT_EQ(TLV_FormatMessage(5, 3001, 0, 0, text, sizeof text), 0);
}

TEST(MessageCatalog, FormattingNeverWritesPastTheBuffer) {
    char text[24];
    // The filler makes a write beyond the announced size visible.
    std::memset(text, '#', sizeof text);
    // Only 16 of the 24 bytes are announced, which leaves room for 15 characters and the
    // terminator at index 15. A text cut to fit still answers 1, because the number is known.
    EXPECT_EQ(TLV_FormatMessage(6, 3219, 0, 0, text, 16), 1);
    EXPECT_EQ(std::strlen(text), 15u);
    EXPECT_EQ(text[16], '#');
}

// What the hook saw, one entry per message at the same index in the three vectors, and the answer
// it gives back. A test sets the answer before the call that asks for it.
struct Captured {
    std::vector<int16_t> numbers;
    std::vector<std::string> texts;
    std::vector<uint32_t> styles;
    int16_t answer = TLV_ANSWER_OK;
};

// The context is the Captured object registered with the hook. The text is copied into a string,
// so nothing here depends on how long the caller's pointer stays valid.
int16_t Capture(int16_t number, const char *text, uint32_t style, void *context) {
    auto *captured = static_cast<Captured *>(context);
    captured->numbers.push_back(number);
    captured->texts.push_back(text);
    captured->styles.push_back(style);
    return captured->answer;
}

class MessageHook : public ::testing::Test {
protected:
    void SetUp() override { TLV_SetMessageHook(Capture, &captured); }
    // The hook holds a pointer to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed. Otherwise a message from a later test would be recorded in a dead
    // object.
    void TearDown() override { TLV_SetMessageHook(nullptr, nullptr); }
    Captured captured;
};

TEST_F(MessageHook, ReceivesNumberTextAndStyleAndGivesTheAnswer) {
    captured.answer = TLV_ANSWER_CANCEL;
    EXPECT_EQ(TLV_MessageBox(nullptr, 6, 6104, 0, 0, TLV_MB_OKCANCEL), TLV_ANSWER_CANCEL);
    // The hook's answer is returned as it is, even for a box whose style does not ask for OK or
    // Cancel.
    EXPECT_EQ(TLV_MessageBox(nullptr, 6, 3040, 0, 0, TLV_MB_SYSTEMMODAL), TLV_ANSWER_CANCEL);
    // A fatal check, because the texts are indexed next.
    ASSERT_EQ(captured.numbers, (std::vector<int16_t>{6104, 3040}));
    EXPECT_EQ(captured.texts[0], Format(6104));
    EXPECT_EQ(captured.styles, (std::vector<uint32_t>{TLV_MB_OKCANCEL, TLV_MB_SYSTEMMODAL}));
}

TEST_F(MessageHook, RetryOfAHeldRecordIsARetryCancelQuestion) {
    captured.answer = TLV_ANSWER_RETRY;
    EXPECT_EQ(TLV_AskRetryLocked(nullptr, 77), TLV_ANSWER_RETRY);
    captured.answer = TLV_ANSWER_OK;  // anything but Retry stops
    // The hook answers OK, yet the caller gets Cancel: the function reduces what it receives to
    // Retry or Cancel, so a caller can test for Retry alone.
    EXPECT_EQ(TLV_AskRetryLocked(nullptr, 77), TLV_ANSWER_CANCEL);
    ASSERT_EQ(captured.numbers.size(), 2u);
    EXPECT_EQ(captured.numbers[0], TLV_MSG_RETRY_LOCKED);
    EXPECT_EQ(captured.styles[0], static_cast<uint32_t>(TLV_MB_RETRYCANCEL));
    EXPECT_NE(captured.texts[0].find("letter definition file"), std::string::npos);
}

TEST_F(MessageHook, DatabaseErrorsAndAFailedStartAreExplainedInTheLibrariesWords) {
    // The first argument picks the file's name in the text, while the error and the last number
    // appear in the closing brackets.
    TLV_ShowDbError(nullptr, 18, 36, 20);
    TLV_DBFindErr(nullptr);
    ASSERT_EQ(captured.numbers, (std::vector<int16_t>{TLV_MSG_DB_ERROR, TLV_MSG_DB_NOT_FOUND}));
    const std::string &error = captured.texts[0];
    EXPECT_NE(error.find("The patient file"), std::string::npos) << error;
    // The explanation must be the database library's own text for the error, so the two cannot
    // drift apart unnoticed.
    EXPECT_NE(error.find(TDB_ErrorText(36)), std::string::npos) << error;
    EXPECT_NE(error.find("(error 36, file 20)"), std::string::npos) << error;
    EXPECT_NE(captured.texts[1].find(TDB_InitFailureText()), std::string::npos) << captured.texts[1];
}

#if !defined(_WIN32)
TEST(MessagesOnTheConsole, AnOkBoxAnswersOkAndEveryQuestionCancel) {
    ::testing::internal::CaptureStderr();
    // This test does not use the fixture, so no hook is set and the message goes to standard
    // error.
    EXPECT_EQ(TLV_MessageBox(nullptr, 6, 9149, 0, 0, TLV_MB_OK), TLV_ANSWER_OK);
    // The modal flag is combined with the buttons here, and the box must still be recognised as a
    // question. Nobody can reply on the console, so a question counts as cancelled.
    EXPECT_EQ(TLV_MessageBox(nullptr, 6, 6104, 0, 0, TLV_MB_OKCANCEL | TLV_MB_SYSTEMMODAL), TLV_ANSWER_CANCEL);
    EXPECT_EQ(TLV_AskRetryLocked(nullptr, 18), TLV_ANSWER_CANCEL);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("message 9149: " + Format(9149) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("message 6104: "), std::string::npos) << printed;
}
#endif

}  // namespace
