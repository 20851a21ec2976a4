// The data-fields page (data_fields_page.h).
#include "letters/data_fields_page.h"

#include "ui/controls.h"
#include "ui/dialog.h"

namespace {

// All a page keeps is which variant it is: one constant value per variant, so that the page's
// data needs no owner.
struct DataFieldsPageData {
    int page;
};
DataFieldsPageData pageVariants[] = {{IDD_DATA_FIELDS}, {IDD_DATA_FIELDS_AUSTRALIA}, {IDD_DATA_FIELDS_CANADA}};

// The page has no commands of its own: the user only checks and unchecks boxes. Enter and Escape
// belong to the editor around it.
struct DataFieldsPage : ui::Screen<DataFieldsPageData> {
    static constexpr bool kModeless = true;
};

DataFieldsPageData &VariantData(int page) {
    for (DataFieldsPageData &variant : pageVariants)
        if (variant.page == page) return variant;
    return pageVariants[0];
}

int VariantOf(HWND page) {
    const auto *data = reinterpret_cast<const DataFieldsPageData *>(GetWindowLongPtrW(page, DWLP_USER));
    return data != nullptr ? data->page : IDD_DATA_FIELDS;
}

}  // namespace

HWND CreateDataFieldsPage(HWND parent, HINSTANCE instance, int32_t countryCode, const LetterCriteria &criteria) {
    DataFieldsPageData &variant = VariantData(DataFieldsPageFor(countryCode));
    HWND page = CreateDialogParamW(instance, MAKEINTRESOURCEW(variant.page), parent,
                                   &ui::DialogProcedure<DataFieldsPage>, reinterpret_cast<LPARAM>(&variant));
    if (page == nullptr) return nullptr;
    FillDataFieldsPage(page, LoadDataFieldSelection(criteria), criteria.multipleReferralsPerLetter != 0);
    ui::FocusControl(page, IDC_DF_LAST_NAME);
    return page;
}

void FillDataFieldsPage(HWND page, const DataFieldSelection &selection, bool referrerMode) {
    for (int box : DataFieldBoxes(VariantOf(page))) ui::SetChecked(page, box, IsBoxSelected(selection, box));
    SetReferrerModeBoxes(page, referrerMode);
}

int ReadDataFields(HWND page, DataFieldSelection &out, int16_t kind) {
    return ReadDataFieldSelection(out, kind, VariantOf(page), [page](int box) { return ui::IsChecked(page, box); });
}

void SetReferrerModeBoxes(HWND page, bool referrerMode) {
    for (int box : DataFieldBoxes(VariantOf(page)))
        if (IsReferrerModeBox(box)) ui::EnableControl(page, box, !referrerMode);
}
