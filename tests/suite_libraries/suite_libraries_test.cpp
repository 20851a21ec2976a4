// The suite's small libraries as their callers rely on them: a journal note stored by
// TlvDocUtils reads back whole (and replaced, and cut at its limit), and Labtrk's lab-case status
// of an appointment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "db/access_layer.h"
#include "db/records.h"
#include "labtrk.h"
#include "test_support/practice_session.h"
#include "tlvdocutils.h"

namespace {

// The note of the owner as the program reads it back: its text from byte 10 on.
std::string StoredNote(int32_t ownerId) {
    void *block = nullptr;
    int32_t length = 0;
    if (DB_ReadVarRecord(DOCUTILS_JOURNAL_NOTE, kNoteDescriptor, ownerId, 0, &block, &length) != 1) return "<none>";
    const std::string text(static_cast<const char *>(block) + kNoteTextOffset);
    DB_FreeVarRecord(block);
    return text;
}

TEST(TlvDocUtils, AJournalNoteReadsBackWholeAndIsReplacedWhole) {
    testsupport::PracticeSession practice("{}");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 7, "Birthday Card sent"), 1);
    EXPECT_EQ(StoredNote(7), "Birthday Card sent");
    const std::string longer(300, 'x');
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 7, longer.c_str()), 1);
    EXPECT_EQ(StoredNote(7), longer);
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 7, "short"), 1);
    EXPECT_EQ(StoredNote(7), "short");
    EXPECT_EQ(StoredNote(8), "<none>");

    const std::string tooLong(DOCUTILS_MAX_NOTE_TEXT + 50, 'y');
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 9, tooLong.c_str()), 1);
    EXPECT_EQ(StoredNote(9), tooLong.substr(0, DOCUTILS_MAX_NOTE_TEXT));

    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(0, 10, "no kind"), 0);
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 0, "no owner"), 0);
    EXPECT_EQ(DOCUTILS_WriteEntireNoteSTD(DOCUTILS_JOURNAL_NOTE, 10, nullptr), 0);
    EXPECT_EQ(StoredNote(10), "<none>");
}

TEST(Labtrk, TheLabCaseStatusOfAnAppointment) {
    testsupport::PracticeSession practice(R"({"appointment": [
      {"appointmentId": 1, "patientId": 5, "labCaseFlag": 0},
      {"appointmentId": 2, "patientId": 5, "labCaseFlag": 1}
    ]})");
    ASSERT_TRUE(practice.ready()) << practice.problem();
    char text[LABTRK_STATUS_SIZE];
    EXPECT_EQ(GetApptLabCaseStatus(1, text), LABTRK_NO_CASE);
    EXPECT_STREQ(text, "No lab case");
    EXPECT_EQ(GetApptLabCaseStatus(2, text), LABTRK_CASE);
    EXPECT_STREQ(text, "Lab case open");
    EXPECT_EQ(GetApptLabCaseStatus(3, text), LABTRK_UNKNOWN);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetApptLabCaseStatus(1, nullptr), LABTRK_UNKNOWN);
}

}  // namespace
