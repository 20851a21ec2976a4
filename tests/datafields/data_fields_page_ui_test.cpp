// The data-fields page under Wine, in a host dialog of the test's own that holds it as the letter
// editor does: every variant's boxes at their numbers with their labels, in their groups, nothing
// overlapping or clipped at 96 DPI; and, driven as a person would, the boxes filled from a
// definition, the patient's boxes in one-letter-per-referrer mode, and what OK reads back.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "letters/data_fields_page.h"
#include "page_host_ids.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "uiauto.h"

namespace {

// Carries a case into the host dialog and its outcome back out: the test sets country and
// criteria, OnInit fills in page, and OnOk fills in readResult and read.
struct HostData {
    int32_t country = 1;
    LetterCriteria criteria{};
    // Valid only while the host dialog is open. The page is a child window and is destroyed with
    // its parent, so a test must not use this handle on the data RunHost returns.
    HWND page = nullptr;
    // Stays -1 unless OnOk runs, which keeps "OK was never handled" apart from the 0 and 1 that
    // the tests expect from reading the page.
    int readResult = -1;
    DataFieldSelection read{};
};

// Plays the part of the editor's dialog: it creates the page as its child, passes mode changes on
// to it, and reads it back when OK is pressed. All of this runs on the thread that called
// RunModal.
struct PageHost : ui::Screen<HostData> {
    static constexpr const wchar_t *kTemplate = L"DATA_FIELDS_HOST";

    static bool OnInit(HWND host, Data &data) {
        data.page = CreateDataFieldsPage(host, GetModuleHandleW(nullptr), data.country, data.criteria);
        // Without a page there is nothing to place or focus, so true lets the dialog manager focus
        // the host's own first control.
        if (data.page == nullptr) return true;
        // The offset is in dialog units and MapDialogRect turns it into pixels for the host's
        // font. Only left and top are used, because SWP_NOSIZE below keeps the size the page was
        // created with.
        RECT place = {4, 4, 0, 0};
        MapDialogRect(host, &place);
        SetWindowPos(data.page, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(data.page, SW_SHOW);
        // The host's box has to agree with the mode the page already took from the criteria. In
        // the referrer test it therefore starts checked, and the first click on it turns the mode
        // off.
        ui::SetChecked(host, IDC_HOST_REFERRER_MODE, data.criteria.multipleReferralsPerLetter != 0);
        return false;  // the page has focused its first box
    }
    // The host's box stands for the referred-by dialog changing multipleReferralsPerLetter.
    static void OnCommand(HWND host, Data &data, WORD control, WORD) {
        if (control == IDC_HOST_REFERRER_MODE) SetReferrerModeBoxes(data.page, ui::IsChecked(host, control));
    }
    // The page must be read here, while its check boxes still exist; once the dialog has closed
    // there is nothing left to ask.
    static bool OnOk(HWND, Data &data) {
        data.readResult = ReadDataFields(data.page, data.read, kDataFieldsForEditor);
        return true;
    }
};

// Runs the host over data while `person` works the page from a second thread; the person's last
// act closes the host (OK by default). Gives the data as the host handed it back.
HostData RunHost(HostData data, const std::function<void(HWND host, HWND page)> &person) {
    // The thread starts before RunModal because RunModal does not return until the dialog closes.
    // It waits for the host by class, title and process id, so that a window of another process
    // with the same title is not taken for it.
    std::thread driver([&] {
        HWND host = uiauto::WaitForWindow({L"#32770", L"Data Fields Host", GetCurrentProcessId()});
        if (host == nullptr) return;
        // The page is itself a dialog, so it is found as the host's direct child with the standard
        // dialog class.
        HWND page = FindWindowExW(host, nullptr, L"#32770", nullptr);
        if (page != nullptr) person(host, page);
        // The person may already have closed the host, so OK is pressed only if the window still
        // exists. This also ends the modal loop when no page was found and person was not called.
        if (IsWindow(host)) uiauto::ClickButton(host, IDOK);
    });
    const int result = ui::RunModal<PageHost>(GetModuleHandleW(nullptr), nullptr, data);
    // The join comes before the return because the thread uses person by reference, and so may the
    // callback with the test's locals. After it, checks made on the driver thread have finished
    // too.
    driver.join();
    EXPECT_EQ(result, ui::kDialogOk);
    return data;
}

// ---- The boxes of each variant ----

struct Box {
    int id;
    std::wstring label;
    bool operator==(const Box &other) const { return id == other.id && label == other.label; }
};
using Groups = std::map<std::wstring, std::vector<Box>>;  // group caption: its boxes in tab order

// The reference table for the page's layout. Captions and labels are compared exactly, so the &
// marks and the trailing spaces in "Aging 0-30 " count. The map sorts groups by caption, which
// says nothing about their order on the page; only the order inside a group is checked. Variant
// derives the other countries' tables from this one, so a change here reaches them as well.
const Groups kZipCodePage = {
    {L"&Patient",
     {{2000, L"Last Name"}, {2001, L"First Name"}, {2002, L"MI"}, {2020, L"Address"}, {2021, L"City"},
      {2022, L"State"}, {2023, L"Zip"}, {2024, L"Home Phone"}, {2014, L"Work Phone"}, {2015, L"W.Phone Ext"},
      {2016, L"SS#"}, {2004, L"Chart #"}, {2005, L"Gender"}, {2006, L"Status"}, {2017, L"Medical Alerts"},
      {2007, L"Family Position"}, {2010, L"Birthdate"}, {2003, L"Preferred Name"}, {2013, L"First Visit Date"},
      {2120, L"Last Visit Date"}, {2121, L"Last Referral Date"}, {2170, L"Salutation"}, {2171, L"Title"},
      {2172, L"Other ID"}, {2180, L"E-mail Address"}, {2181, L"Driver's License"}, {2182, L"Fax #"},
      {2183, L"Pager #"}, {2184, L"Other Phone #"}, {2185, L"Fee Schedule Name"}}},
    {L"&Appointment",
     {{2140, L"Date"}, {2141, L"Time"}, {2142, L"Reason"}, {2144, L"Provider"}, {2186, L"Last Missed Appt Date"},
      {2143, L"New Patient Name"}, {2145, L"New Patient Phone"}, {2146, L"New Patient Address"},
      {2147, L"New Pat. City, ST Zip"}}},
    {L"&Continuing Care",
     {{2150, L"Due Date"}, {2151, L"Type Name"}, {2152, L"Type Description"}, {2187, L"Note"},
      {2155, L"Status Type"}, {2156, L"Status Description"}, {2154, L"Prior Work Date"}, {2160, L"Appt Date"},
      {2161, L"Appt Time"}, {2162, L"Appt Reason"}, {2163, L"Appt Provider"}}},
    {L"Referred &By",
     {{2110, L"Last/Ref Name"}, {2114, L"First Name"}, {2115, L"MI"}, {2122, L"Title"}, {2116, L"Salutation"},
      {2111, L"Address"}, {2112, L"City, ST Zip"}, {2113, L"Phone"}, {2124, L"E-mail Address"}}},
    {L"Referred T&o",
     {{2100, L"Last/Ref Name"}, {2105, L"First Name"}, {2106, L"MI"}, {2123, L"Title"}, {2107, L"Salutation"},
      {2101, L"Address"}, {2102, L"City, ST Zip"}, {2103, L"Phone"}, {2104, L"Date"}, {2125, L"E-mail Address"}}},
    {L"&Employer", {{2070, L"Name"}, {2071, L"Address"}, {2072, L"City, ST Zip"}, {2073, L"Phone"}}},
    {L"Pro&vider", {{2060, L"Prov1 Name"}, {2061, L"Prov1 Title"}, {2226, L"Prov2 Name"}, {2227, L"Prov2 Title"}}},
    {L"Dental &Insurance",
     {{2080, L"Pr Ins Name"}, {2190, L"Pr Group Name"}, {2081, L"Pr Rem Benefits"}, {2191, L"Pr Address"},
      {2192, L"Pr City, ST Zip"}, {2193, L"Pr Phone"}, {2194, L"Pr Phone Ext"}, {2195, L"Pr Contact"},
      {2090, L"Sc Ins Name"}, {2196, L"Sc Group Name"}, {2091, L"Sc Rem Benefits"}, {2197, L"Sc Address"},
      {2200, L"Sc City, ST Zip"}, {2201, L"Sc Phone"}, {2202, L"Sc Phone Ext"}, {2203, L"Sc Contact"}}},
    {L"Medical Ins&urance",
     {{2230, L"Pr Ins Name"}, {2231, L"Pr Group Name"}, {2232, L"Pr Address"}, {2233, L"Pr City, ST Zip"},
      {2234, L"Pr Phone"}, {2235, L"Pr Phone Ext"}, {2236, L"Pr Contact"}, {2237, L"Sc Ins Name"},
      {2240, L"Sc Group Name"}, {2241, L"Sc Address"}, {2242, L"Sc City, ST Zip"}, {2243, L"Sc Phone"},
      {2244, L"Sc Phone Ext"}, {2245, L"Sc Contact"}}},
    {L"Payment A&greement",
     {{2204, L"PA Date"}, {2205, L"Finance Charge %"}, {2206, L"Late Charge %"}, {2207, L"Interval"},
      {2210, L"Balance for PA"}, {2211, L"Payment Amount"}, {2212, L"Bal Remaining"}, {2213, L"Next Pmt Due"},
      {2214, L"Amt. Past Due"}, {2215, L"Rem # Pmts"}, {2216, L"Amount Due"}, {2217, L"# Missed Pmts"}}},
    {L"Bi&lling",
     {{2044, L"Billing Type"}, {2040, L"Aging 0-30 "}, {2041, L"Aging 30-60 "}, {2042, L"Aging 60-90 "},
      {2043, L"Aging 90->"}, {2045, L"Balance"}, {2046, L"Last Pay Date"}, {2047, L"Last Pay Amount"},
      {2030, L"Guar Last Name"}, {2031, L"Guar First Name"}, {2220, L"Last Stmt Date"}}},
    {L"&FD Payment Plan", {{2050, L"Total"}, {2051, L"Balance"}, {2052, L"Payment Amount"}, {2053, L"Payment Date"}}},
    {L"P&ractice", {{2221, L"Name"}, {2222, L"Address"}, {2223, L"City, ST Zip"}, {2224, L"Phone"}, {2225, L"Phone Ext"}}},
};

// The zip-code page with some labels changed, some boxes and groups left out.
Groups Variant(const std::map<int, std::wstring> &labels, const std::set<int> &leftOut,
               const std::wstring &groupLeftOut, const std::wstring &cityLabel) {
    Groups groups;
    for (const auto &[caption, boxes] : kZipCodePage) {
        // An empty groupLeftOut matches no caption in the table, so passing L"" keeps all groups.
        if (caption == groupLeftOut) continue;
        for (Box box : boxes) {
            if (leftOut.count(box.id) != 0) continue;
            // Boxes are relabelled by number, not by text, because labels such as "Title" or
            // "Phone" occur in several groups.
            if (labels.count(box.id) != 0) box.label = labels.at(box.id);
            // Only the part from "City, ST Zip" onwards is replaced, so a prefix survives: with
            // L"City, PV PC", "Pr City, ST Zip" becomes "Pr City, PV PC" and "New Pat. City, ST
            // Zip" becomes "New Pat. City, PV PC".
            const size_t city = box.label.find(L"City, ST Zip");
            if (city != std::wstring::npos) box.label = box.label.substr(0, city) + cityLabel;
            // The group's entry is created by its first remaining box, so a group that lost all
            // its boxes would be missing from the result, not present and empty.
            groups[caption].push_back(box);
        }
    }
    return groups;
}

// A snapshot of one control, taken once so that the pairwise layout checks need not ask the window
// again.
struct Window {
    HWND window;
    int id;
    std::wstring text;
    RECT rect;  // screen coordinates
};

// The page's group boxes and check boxes, in child-window (tab) order.
void PageButtons(HWND page, std::vector<Window> &groups, std::vector<Window> &boxes) {
    // Only direct children are walked. GW_CHILD gives the first one and GW_HWNDNEXT follows the
    // z-order, which is the order the Tab key uses in a dialog.
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        Window found{child, GetDlgCtrlID(child), uiauto::TextOf(child), {}};
        GetWindowRect(child, &found.rect);
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        // The type bits mean something only for buttons. A static control reuses the same values:
        // SS_ICON is 3 like BS_AUTOCHECKBOX, and SS_BLACKFRAME is 7 like BS_GROUPBOX, so without
        // the class check an icon would be listed as a check box.
        if (uiauto::ClassNameOf(child) != L"Button") continue;
        if (type == BS_GROUPBOX) groups.push_back(found);
        if (type == BS_AUTOCHECKBOX) boxes.push_back(found);
    }
}

// Shared edges count as inside, so a box flush with its group's border still belongs to it.
bool Inside(const RECT &inner, const RECT &outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The width a button's text takes in the button's own font (mnemonic marks do not show).
int TextWidth(HWND button, std::wstring text) {
    // The text is passed by value, so removing the marks leaves the caller's copy as it was;
    // "Referred &By" is measured as "Referred By".
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    HDC dc = GetDC(button);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    // The previous font goes back into the device context before the release, so the button's font
    // is not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    return size.cx;
}

// Every box in exactly the group the table names, in tab order; nothing overlapping, nothing
// outside the page, every label whole beside its check mark.
void ExpectLayout(HWND page, const Groups &expected) {
    // Works in two passes: the first checks geometry and works out from the rectangles which group
    // holds each box, the second compares that result with the table. Membership has to come from
    // position because group boxes are siblings of the check boxes, not their parents.
    std::vector<Window> groups, boxes;
    PageButtons(page, groups, boxes);
    RECT pageRect;
    GetWindowRect(page, &pageRect);
    // The room a label loses to the check mark, taken from system metrics: the width of a menu
    // check plus two 3-D edges.
    const int checkMark = GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE);

    Groups shown;
    for (const Window &group : groups) {
        EXPECT_TRUE(Inside(group.rect, pageRect)) << uiauto::Narrow(group.text) << " lies outside the page";
        // The caption must fit with 16 pixels of the group's width to spare.
        EXPECT_LE(TextWidth(group.window, group.text) + 16, group.rect.right - group.rect.left)
            << uiauto::Narrow(group.text);
        // The bare lookup creates an empty entry, so a group without boxes still counts in the
        // final comparison of group numbers.
        shown[group.text];
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Window &box = boxes[i];
        // A box outside all groups gives 0 and one inside two overlapping groups gives 2; both
        // fail below. Since boxes are visited in tab order, each group's list ends up in tab order
        // too.
        int holders = 0;
        for (const Window &group : groups) {
            if (!Inside(box.rect, group.rect)) continue;
            ++holders;
            shown[group.text].push_back({box.id, box.text});
        }
        EXPECT_EQ(holders, 1) << box.id << " lies in " << holders << " groups";
        EXPECT_LE(TextWidth(box.window, box.text) + checkMark, box.rect.right - box.rect.left)
            << box.id << " \"" << uiauto::Narrow(box.text) << "\" is clipped";
        // Starting at i + 1 looks at each pair once and keeps a box from being compared with
        // itself. IntersectRect reports nothing for rectangles that only touch, so adjoining boxes
        // pass.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &box.rect, &boxes[j].rect)) << box.id << " overlaps " << boxes[j].id;
        }
    }
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = i + 1; j < groups.size(); ++j) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &groups[i].rect, &groups[j].rect))
                << uiauto::Narrow(groups[i].text) << " overlaps " << uiauto::Narrow(groups[j].text);
        }
    for (const auto &[caption, want] : expected) {
        SCOPED_TRACE(uiauto::Narrow(caption));
        // This has to come before shown[caption], which would insert a missing group. The size
        // check after it keeps the index loop within both lists. A failed ASSERT leaves only this
        // function, so the driver thread still goes on to press OK.
        ASSERT_EQ(shown.count(caption), 1u) << "no such group";
        ASSERT_EQ(shown[caption].size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(shown[caption][i].id, want[i].id) << "box " << i;
            EXPECT_EQ(shown[caption][i].label, want[i].label) << want[i].id;
        }
    }
    // The loop above finds groups that are missing; this finds one on the page that the table does
    // not have.
    EXPECT_EQ(shown.size(), expected.size()) << "groups";
}

// Opens the host once per country and checks only how the page looks; what OK reads is left to the
// later tests. Countries 61 and 64 expect the same page, without the two referral e-mail boxes,
// and country 2 has no medical insurance group.
TEST(DataFieldsPage, EachCountryHasItsBoxesLabelsAndGroupsUnclipped) {
    const struct {
        int32_t country;
        Groups groups;
    } variants[] = {
        {1, kZipCodePage},
        {61, Variant({{2023, L"Post"}, {2016, L"VET"}}, {2124, 2125}, L"", L"City ST Post")},
        {64, Variant({{2023, L"Post"}, {2016, L"VET"}}, {2124, 2125}, L"", L"City ST Post")},
        {2, Variant({{2022, L"Province"}, {2023, L"Postal Code"}, {2016, L"SIN"}, {2172, L"PID"}}, {},
                    L"Medical Ins&urance", L"City, PV PC")},
    };
    for (const auto &variant : variants) {
        SCOPED_TRACE(variant.country);
        HostData data;
        data.country = variant.country;
        RunHost(data, [&](HWND, HWND page) {
            EXPECT_EQ(uiauto::TextOf(page), L"Merge Data Filters");
            const LONG style = GetWindowLongW(page, GWL_STYLE);
            EXPECT_TRUE(style & WS_CHILD);
            // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be compared; a plain
            // & would also be true for a page with only a border.
            EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION) << "a page has no title bar";
            ExpectLayout(page, variant.groups);
        });
    }
}

// ---- Filling, the person's boxes, referrer mode, OK ----

std::set<int> CheckedBoxes(HWND page) {
    // Asks for the boxes of IDD_DATA_FIELDS whichever variant is open. A box the variant lacks
    // reads as unchecked, so it does not appear in the set.
    std::set<int> checked;
    for (int box : DataFieldBoxes(IDD_DATA_FIELDS))
        if (IsDlgButtonChecked(page, box) == BST_CHECKED) checked.insert(box);
    return checked;
}

std::set<int> DisabledBoxes(HWND page) {
    std::set<int> disabled;
    // The null check is needed because IsWindowEnabled is also false for a missing window, which
    // would make a box the variant lacks look disabled.
    for (int box : DataFieldBoxes(IDD_DATA_FIELDS))
        if (GetDlgItem(page, box) != nullptr && !IsWindowEnabled(GetDlgItem(page, box))) disabled.insert(box);
    return disabled;
}

// The first argument is the window that owns the button, so the referrer test can also pass the
// host to reach its mode box.
void Click(HWND page, int box) {
    EXPECT_EQ(uiauto::ClickButtonAndWait(page, box), uiauto::PressResult::Finished) << box;
}

TEST(DataFieldsPage, ShowsTheDefinitionsFieldsAndOkReadsWhatThePersonChecked) {
    HostData data;
    // A new definition's fields: 0 to 3, 20, 21, 30 to 34, 70 and 71.
    data.criteria.dataFieldsA.bytes[0] = 0x0F;
    // Byte n holds fields 10n to 10n + 7, one per bit from the lowest. 0x03 in byte 2 is fields 20
    // and 21, which are boxes 2170 and 2171.
    data.criteria.dataFieldsA.bytes[2] = 0x03;
    // Fields 30 to 34, whose boxes are ten lower than the field suggests: 2020 to 2024.
    data.criteria.dataFieldsA.bytes[3] = 0x1F;
    data.criteria.dataFieldsA.bytes[7] = 0x03;
    const HostData after = RunHost(data, [](HWND, HWND page) {
        EXPECT_EQ(CheckedBoxes(page),
                  (std::set<int>{2000, 2001, 2002, 2003, 2170, 2171, 2020, 2021, 2022, 2023, 2024, 2060, 2061}));
        EXPECT_TRUE(uiauto::WaitForFocus(page, 2000)) << "Last Name has the focus";
        EXPECT_TRUE(DisabledBoxes(page).empty());
        Click(page, 2020);  // Address off
        Click(page, 2245);  // Medical "Sc Contact" on
        Click(page, 2160);  // Continuing Care "Appt Date" on
    });
    EXPECT_EQ(after.readResult, 1);
    DataFieldSelection expected{};
    expected[0] = 0x0F;
    expected[2] = 0x03;
    // 0x1F less bit 0, because box 2020 is field 30 and was switched off.
    expected[3] = 0x1E;
    expected[7] = 0x03;
    // Box 2160 is field 170: byte 17, bit 0.
    expected[17] = 0x01;
    // Box 2245 is field 245: byte 24, bit 5, which is 0x20.
    expected[24] = 0x20;
    EXPECT_EQ(after.read, expected);
}

TEST(DataFieldsPage, ReferrerModeDisablesThePatientsBoxesWhichKeepTheirChecks) {
    HostData data;
    data.criteria.multipleReferralsPerLetter = 1;
    data.criteria.dataFieldsA.bytes[0] = 0x01;   // Last Name
    data.criteria.dataFieldsC.bytes[0] = 0x40;   // Last Missed Appt Date (186)
    // The continuing-care note starts the set because it sits outside the Patient group and yet is
    // disabled along with it.
    std::set<int> patientBoxes = {2187};
    for (const Box &box : kZipCodePage.at(L"&Patient")) patientBoxes.insert(box.id);
    const HostData after = RunHost(data, [&](HWND host, HWND page) {
        EXPECT_EQ(DisabledBoxes(page), patientBoxes);
        EXPECT_FALSE(uiauto::ClickButton(page, 2001)) << "a disabled box cannot be checked";
        // Clears field 186, so byte 18 of the expected selection stays zero.
        Click(page, 2186);  // stays enabled: off
        // The mode was on from the start, so this click turns it off and frees the patient's
        // boxes; the second click below turns it on again, so that OK reads the page while they
        // are disabled.
        Click(host, IDC_HOST_REFERRER_MODE);
        EXPECT_TRUE(DisabledBoxes(page).empty());
        Click(page, 2001);
        Click(host, IDC_HOST_REFERRER_MODE);
        EXPECT_EQ(DisabledBoxes(page), patientBoxes);
    });
    DataFieldSelection expected{};
    expected[0] = 0x03;  // the disabled Last Name and First Name are read all the same
    EXPECT_EQ(after.readResult, 1);
    EXPECT_EQ(after.read, expected);
}

TEST(DataFieldsPage, NothingCheckedReadsNothingAndBitsWithoutBoxesAreDropped) {
    HostData data;
    data.criteria.dataFieldsA.bytes[0] = 0x01;   // Last Name
    data.criteria.dataFieldsA.bytes[1] = 0x06;   // CC_Date, CC_Intv: no box
    data.criteria.dataFieldsB.bytes[0] = 0x08;   // CC_Note 163: no box
    // RunHost works on a copy, so unchecking Last Name here does not change data, and the Canadian
    // run below starts with that field still set.
    const HostData cleared = RunHost(data, [](HWND, HWND page) {
        EXPECT_EQ(CheckedBoxes(page), std::set<int>{2000});
        Click(page, 2000);
    });
    EXPECT_EQ(cleared.readResult, 0) << "No Data Selected!";
    EXPECT_EQ(cleared.read, DataFieldSelection{});

    // The Canadian page shows no medical insurance: OK drops those bits with the boxless ones.
    data.country = 2;
    // dataFieldsC begins at selection byte 18, so its bytes 5 and 6 are selection bytes 23 and 24:
    // 0xFF is fields 230 to 237, and 0x3F below is 240 to 245.
    data.criteria.dataFieldsC.bytes[5] = 0xFF;
    data.criteria.dataFieldsC.bytes[6] = 0x3F;
    const HostData canada = RunHost(data, [](HWND, HWND page) {
        EXPECT_EQ(CheckedBoxes(page), std::set<int>{2000});
        // The box must not exist at all; one that was merely hidden would still be found here.
        EXPECT_EQ(GetDlgItem(page, 2230), nullptr);
    });
    DataFieldSelection expected{};
    expected[0] = 0x01;
    EXPECT_EQ(canada.readResult, 1);
    EXPECT_EQ(canada.read, expected);
}

}  // namespace
