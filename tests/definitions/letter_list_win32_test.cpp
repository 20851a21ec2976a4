// The letter list in a real sorted list box: the box's own order, the item data and the selection.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "letters/letter_list_win32.h"
#include "test_support/practice_session.h"

namespace {

// The three letters of category 9 are stored in neither ascending nor descending name order, so
// sorted lines cannot come from the reading order. Letter 24 is in another category and must not
// appear among them.
constexpr char kFixture[] = R"({"letterDefinition": [
  {"letterId": 21, "category": 9, "headerLetterName": "zeta reminder", "criteria.templateName": "zeta.dot"},
  {"letterId": 22, "category": 9, "headerLetterName": "Alpha", "criteria.templateName": "alpha.dot"},
  {"letterId": 23, "category": 9, "headerLetterName": "beta", "criteria.templateName": "beta.dot"},
  {"letterId": 24, "category": 20, "headerLetterName": "Recall card", "criteria.templateName": "recall.dot",
   "criteria.privacyMode": 8}
]})";

// Owns the window for the length of a test and reads it back by messages, so the tests see what
// the control really holds.
class ListBox {
public:
    // The window is created without WS_VISIBLE and never appears. LBS_SORT makes the control place
    // each added string itself, which is the order under test. If creation fails the handle is
    // null, and SetUp stops the test.
    ListBox()
        : window_(CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY, 0, 0, 300,
                                  200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {}
    ~ListBox() {
        if (window_) DestroyWindow(window_);
    }
    HWND get() const { return window_; }

    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        const LRESULT count = SendMessageA(window_, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the ending zero, which LB_GETTEXT writes over the string's
            // own terminator.
            std::string text(size_t(SendMessageA(window_, LB_GETTEXTLEN, WPARAM(i), 0)), '\0');
            SendMessageA(window_, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&text[0]));
            texts.push_back(text);
        }
        return texts;
    }
    std::vector<int32_t> itemData() const {
        std::vector<int32_t> ids;
        const LRESULT count = SendMessageA(window_, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            ids.push_back(static_cast<int32_t>(SendMessageA(window_, LB_GETITEMDATA, WPARAM(i), 0)));
        return ids;
    }
    // In a box of single selection this is LB_ERR when no line is selected.
    LRESULT selection() const { return SendMessageA(window_, LB_GETCURSEL, 0, 0); }

private:
    HWND window_;
};

class LetterListBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(practice.ready()) << practice.problem();
        ASSERT_NE(box.get(), nullptr);
    }
    testsupport::PracticeSession practice{kFixture};
    ListBox box;
};

TEST_F(LetterListBox, TheBoxOrdersTheLinesAsTheEngineDoesAndKeepsEachLettersId) {
    // This line must be gone after the call, which shows that the box is emptied before it is
    // filled.
    SendMessageA(box.get(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over from before"));
    EXPECT_EQ(ListLetterDefinitions(box.get(), kCategoryContinuingCare, LetterListFormat::CategoryScreen, 1), 3);
    const std::vector<std::string> expected = {"Alpha\talpha.dot", "beta\tbeta.dot", "zeta reminder\tzeta.dot"};
    EXPECT_EQ(box.lines(), expected);
    // The ids follow the sorted lines and not the order of storage, so each id was attached at the
    // position the box chose.
    EXPECT_EQ(box.itemData(), (std::vector<int32_t>{22, 23, 21}));
    EXPECT_EQ(box.selection(), 1);

    LetterList engine;
    ListLetterDefinitions(nullptr, kCategoryContinuingCare, LetterListFormat::CategoryScreen, 1, engine);
    // The sizes must agree first, since the loop indexes the engine's lines by the expected count.
    ASSERT_EQ(engine.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(engine.lines[i].text, expected[i]);
}

TEST_F(LetterListBox, FewerLinesSelectTheLastAndAnEmptyCategoryEmptiesTheBox) {
    ListLetterDefinitions(box.get(), kCategoryContinuingCare, LetterListFormat::CategoryScreen, 7);
    EXPECT_EQ(box.selection(), 2);
    EXPECT_EQ(ListLetterDefinitions(box.get(), kCategoryCollection, LetterListFormat::CategoryScreen, 0), 0);
    EXPECT_TRUE(box.lines().empty());
    EXPECT_EQ(box.selection(), LB_ERR);
    EXPECT_TRUE(practice.messages.empty());
}

TEST_F(LetterListBox, QuickLetterLines) {
    EXPECT_EQ(ListLetterDefinitions(box.get(), kCategoryQuickLetter, LetterListFormat::QuickLetters, 0), 1);
    // This format adds the privacy mode and the letter's id as further columns.
    EXPECT_EQ(box.lines(), std::vector<std::string>{"Recall card\trecall.dot\t8\t24"});
    EXPECT_EQ(box.itemData(), std::vector<int32_t>{24});
    EXPECT_EQ(box.selection(), 0);
}

}  // namespace
