// The Win32 side of the date, year, money and capitalised edits, on a real edit control: what is
// read, what is written back, which message is shown.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixed_today.h"
#include "test_support/message_capture.h"
#include "tlv32.h"
#include "util/dates.h"
#include "util/edits_win32.h"

namespace {

constexpr int kEdit = 100;

class EditsWin32 : public FixedToday {
protected:
    void SetUp() override {
        FixedToday::SetUp();
        dialog_ = CreateWindowExA(0, "STATIC", "edits", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, dialog_);
        CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, dialog_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEdit)), GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        FixedToday::TearDown();
    }
    void Type(const std::string &text) { SetDlgItemTextA(dialog_, kEdit, text.c_str()); }
    std::string Shown() {
        char text[512] = {};
        GetDlgItemTextA(dialog_, kEdit, text, sizeof text);
        return text;
    }
    static WPARAM LostFocus() { return MAKEWPARAM(kEdit, EN_KILLFOCUS); }

    HWND dialog_ = nullptr;
    testsupport::MessageCapture messages_;  // every message answered OK
};

TEST_F(EditsWin32, MoneyEditReadsTheWholeEntry) {
    int32_t amount = 77;
    Type("               12345");  // the first 19 characters would read as 1234
    EXPECT_EQ(0, ReadMoneyEdit(dialog_, kEdit, &amount, false));
    EXPECT_EQ(0, amount);
    EXPECT_EQ(std::vector<int16_t>{9012}, messages_.numbers());

    messages_.clear();
    Type("  $1,234.5");
    EXPECT_EQ(1, ReadMoneyEdit(dialog_, kEdit, &amount, true));
    EXPECT_EQ(123450, amount);
    Type("");
    EXPECT_EQ(0, ReadMoneyEdit(dialog_, kEdit, &amount, true));
    EXPECT_EQ(std::vector<int16_t>{9011}, messages_.numbers());
}

TEST_F(EditsWin32, MoneyEditNormalisedOnLeavingOnly) {
    Type("$1,234.5");
    NormalizeMoneyEdit(dialog_, MAKEWPARAM(kEdit, EN_CHANGE));
    EXPECT_EQ("$1,234.5", Shown());
    NormalizeMoneyEdit(dialog_, LostFocus());
    EXPECT_EQ("1234.50", Shown());
    Type("               12345");
    NormalizeMoneyEdit(dialog_, LostFocus());
    EXPECT_EQ("               12345", Shown());
}

TEST_F(EditsWin32, DateEditOutcomes) {
    int32_t date = 77;
    Type("01/15/24");
    EXPECT_EQ(1, ReadDateEdit(dialog_, kEdit, &date, true));
    EXPECT_EQ(TLV_DateIn(2024, 1, 15), date);
    EXPECT_EQ("01/15/2024", Shown());
    EXPECT_TRUE(messages_.numbers().empty());

    date = 77;
    Type("13/45/99");  // a two-digit year left unexpanded: refused, the date is left alone
    EXPECT_EQ(0, ReadDateEdit(dialog_, kEdit, &date, false));
    EXPECT_EQ(77, date);
    Type("");
    EXPECT_EQ(0, ReadDateEdit(dialog_, kEdit, &date, true));
    EXPECT_EQ(0, date);
    EXPECT_EQ((std::vector<int16_t>{9047, 9046}), messages_.numbers());
}

// A date edit reads its first 10 characters: what follows them is not part of the date.
TEST_F(EditsWin32, DateEditReadsItsFirstTenCharacters) {
    const struct {
        const char *typed;
        int32_t date;
        std::vector<int16_t> messages;
    } cases[] = {
        {"01/15/2024xyz", TLV_DateIn(2024, 1, 15), {}},
        {" 09/21/2178", 0, {9047}},  // " 09/21/217" is no date
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.typed);
        messages_.clear();
        int32_t date = 77;
        Type(test.typed);
        EXPECT_EQ(test.date != 0 ? 1 : 0, ReadDateEdit(dialog_, kEdit, &date, false));
        EXPECT_EQ(test.date, date);
        EXPECT_EQ(test.messages, messages_.numbers());
    }
}

TEST_F(EditsWin32, YearDateAndCapitalisedEditsOnLosingFocus) {
    Type(" 45 ");
    ExpandYearField(dialog_, MAKEWPARAM(kEdit, EN_CHANGE));
    EXPECT_EQ(" 45 ", Shown());
    ExpandYearField(dialog_, LostFocus());
    EXPECT_EQ("2045", Shown());

    Type("  45      xyz");  // a year edit reads 8 characters
    ExpandYearField(dialog_, LostFocus());
    EXPECT_EQ("2045", Shown());

    Type("07/04/76");
    NormalizeDateEdit(dialog_, LostFocus());
    EXPECT_EQ("07/04/1976", Shown());
    Type("07/04/1976 and more");  // a date edit reads 10
    NormalizeDateEdit(dialog_, LostFocus());
    EXPECT_EQ("07/04/1976", Shown());

    // A capitalised edit reads 254 characters: "  dr smith " and 243 of the 300 letters.
    const std::string longText(300, 'x');
    Type("  dr smith " + longText);
    CapitalizeEdit(dialog_, LostFocus());
    EXPECT_EQ("Dr Smith X" + std::string(242, 'x'), Shown());
}

}  // namespace
