/* The data-fields page's rules (data_fields.h). */
#include "letters/data_fields.h"

#include <cstring>

namespace {

// Without this list BoxNumberOf would give these fields 2011, 2012 and 2153, numbers the page's id
// header does not define.
constexpr int kFieldsWithoutBox[] = {11, 12, 163};

// The number is checked before it is used as an index into kDataFieldBits. Field 22 is bit 2 of
// byte 2 (0x07) and passes; field 23 is bit 3 of the same byte and does not.
bool HasBitOnPage(int field) {
    if (!IsMergeFieldNumber(field)) return false;
    if ((kDataFieldBits[size_t(field / 10)] >> (field % 10) & 1) == 0) return false;
    for (int without : kFieldsWithoutBox)
        if (field == without) return false;
    return true;
}

/* The boxes a variant leaves out: the referral e-mail boxes in Australia, the medical insurance
 * group in Canada. */
bool VariantLeavesOut(int page, int box) {
    if (page == IDD_DATA_FIELDS_AUSTRALIA) return box == IDC_DF_REFBY_EMAIL || box == IDC_DF_REFTO_EMAIL;
    // A range test, so the medical boxes must keep the numbers from 2230 to 2245 to themselves:
    // another group's box in between would vanish from the Canadian page.
    if (page == IDD_DATA_FIELDS_CANADA) return box >= IDC_DF_MED_PRI_NAME && box <= IDC_DF_MED_SEC_CONTACT;
    return false;
}

// Meaningful only for fields that HasBitOnPage accepts: field 25 would come out as 2015, which is
// the box of field 15. Field 21 gives 2171, field 130 gives 2120 and field 186 gives 2186.
int BoxNumberOf(int field) {
    if (field <= 17) return 2000 + field;
    if (field <= 22) return 2150 + field;
    if (field <= 173) return 1990 + field;
    return 2000 + field;
}

bool SetsBit(const DataFieldSelection &selection) {
    for (uint8_t byte : selection)
        if (byte != 0) return true;
    return false;
}

}  // namespace

int DataFieldsPageFor(int32_t countryCode) {
    if (countryCode == 2) return IDD_DATA_FIELDS_CANADA;
    if (countryCode == 61 || countryCode == 64) return IDD_DATA_FIELDS_AUSTRALIA;
    return IDD_DATA_FIELDS;
}

int DataFieldBox(int field, int page) {
    if (!HasBitOnPage(field)) return 0;
    const int box = BoxNumberOf(field);
    return VariantLeavesOut(page, box) ? 0 : box;
}

// Reverses BoxNumberOf by range, then lets HasBitOnPage reject the gaps: 2153 becomes field 163,
// which has no box, so the answer is -1. The page is not considered, so a box that a variant lacks
// still maps to its field.
int DataFieldOfBox(int box) {
    int field = -1;
    if (box >= 2000 && box <= 2017)
        field = box - 2000;
    else if (box >= 2170 && box <= 2172)
        field = box - 2150;
    else if (box >= 2020 && box <= 2163)
        field = box - 1990;
    else if (box >= 2180 && box <= 2245)
        field = box - 2000;
    return field >= 0 && HasBitOnPage(field) ? field : -1;
}

// Field order is not box order: field 20 puts 2170 ahead of field 30's 2020.
std::vector<int> DataFieldBoxes(int page) {
    std::vector<int> boxes;
    for (int field = 0; field <= kMaxMergeField; ++field)
        if (const int box = DataFieldBox(field, page)) boxes.push_back(box);
    return boxes;
}

bool IsReferrerModeBox(int box) {
    return (box >= 2000 && box <= 2007) || (box >= 2010 && box <= 2017) || (box >= 2170 && box <= 2172) ||
           (box >= 2020 && box <= 2024) || box == IDC_DF_LAST_VISIT || box == IDC_DF_LAST_REFERRAL ||
           (box >= 2180 && box <= 2187 && box != IDC_DF_LAST_MISSED_APPT);
}

/* Bytes 0 to 15 are dataFieldsA, 16 and 17 dataFieldsB, 18 to 24 dataFieldsC. */
static_assert(sizeof LetterCriteria{}.dataFieldsA.bytes == 16 && sizeof LetterCriteria{}.dataFieldsB.bytes == 2 &&
                  sizeof LetterCriteria{}.dataFieldsC.bytes == 7,
              "the selection bytes' three homes");

// Bits are copied unmasked, so bits without a box survive here; they are dropped only when
// ReadDataFieldSelection builds a new selection for the editor.
DataFieldSelection LoadDataFieldSelection(const LetterCriteria &criteria) {
    DataFieldSelection selection{};
    std::memcpy(&selection[0], criteria.dataFieldsA.bytes, 16);
    std::memcpy(&selection[16], criteria.dataFieldsB.bytes, 2);
    std::memcpy(&selection[18], criteria.dataFieldsC.bytes, 7);
    return selection;
}

void StoreDataFieldSelection(LetterCriteria &criteria, const DataFieldSelection &selection) {
    std::memcpy(criteria.dataFieldsA.bytes, &selection[0], 16);
    std::memcpy(criteria.dataFieldsB.bytes, &selection[16], 2);
    std::memcpy(criteria.dataFieldsC.bytes, &selection[18], 7);
}

bool IsBoxSelected(const DataFieldSelection &selection, int box) {
    const int field = DataFieldOfBox(box);
    return field >= 0 && (selection[size_t(field / 10)] >> (field % 10) & 1) != 0;
}

int ReadDataFieldSelection(DataFieldSelection &out, int16_t kind, int page,
                           const std::function<bool(int box)> &isChecked) {
    if (kind == kDataFieldsForQuickLetter) {
        out = kDataFieldBits;
        return 1;
    }
    // The loop only sets bits, so the old content has to go first. Fields the variant leaves out
    // are not visited and therefore end up cleared.
    out.fill(0);
    for (int box : DataFieldBoxes(page)) {
        if (!isChecked(box)) continue;
        const int field = DataFieldOfBox(box);
        // Box 2171 is field 21, so bit 1 of byte 2 is set and that byte gains 0x02.
        out[size_t(field / 10)] = uint8_t(out[size_t(field / 10)] | 1u << (field % 10));
    }
    return SetsBit(out) ? 1 : 0;
}
