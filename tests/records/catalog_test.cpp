// The catalog of record types: its field tables agree with the records, stay inside them, and the
// reference page is the one the catalog writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "db/records.h"
#include "catalog/records_catalog.h"
#include "letters/letter_definition_record.h"

namespace {

// Walks the whole catalog and checks each type's field table against itself and its declared
// length. SCOPED_TRACE puts the type and field name into any failure message, since the assertions
// themselves show only numbers.
TEST(Catalog, EveryTypeHasUniqueNameAndSaneFields) {
    std::set<std::string> typeNames;
    for (const RecordType &type : AllRecordTypes()) {
        SCOPED_TRACE(type.name);
        EXPECT_TRUE(typeNames.insert(type.name).second);
        // Compares addresses, not contents, so lookup must return the catalog's own entry. Were
        // two types to share a name, at least one of them would fail here.
        EXPECT_EQ(FindRecordType(type.name), &type);
        ASSERT_FALSE(type.fields.empty());

        std::set<std::string> fieldNames;
        int32_t end = 0;  // end of the previous field: fields ascend and never overlap
        for (const FieldInfo &field : type.fields) {
            SCOPED_TRACE(field.name);
            EXPECT_TRUE(fieldNames.insert(field.name).second);
            EXPECT_EQ(type.findField(field.name), &field);
            // Gaps between fields are allowed, but table order must follow record order; a field
            // listed out of turn fails here even if it overlaps nothing.
            EXPECT_GE(field.offset, end);
            EXPECT_GT(field.width, 0);
            EXPECT_GE(field.count, 1);
            // The width covers all elements of a field together, so it must divide evenly by the
            // count. A UInt16 range with width 4, for instance, holds two elements of 2 bytes.
            EXPECT_EQ(field.width % field.count, 0);
            EXPECT_LE(field.offset + field.width, type.length);
            EXPECT_NE(field.kind, FieldKind::Group);
            // A range always has exactly two elements, but two elements need not be a range.
            EXPECT_FALSE(field.isRange && field.count != 2);
            end = field.offset + field.width;
        }
    }
    // Lookup wants the exact name: the plural of "patient" finds nothing, and neither does an
    // empty name.
    EXPECT_EQ(FindRecordType("patients"), nullptr);
    EXPECT_EQ(FindRecordType(""), nullptr);
}

// Offsets and lengths are mostly literal numbers, so a record whose layout shifts fails here even
// when its field table shifts along with it. In letterDefinition the criteria begin at byte 174,
// which places criteria.letterName, at 175, one byte into them.
TEST(Catalog, NamesTypesAndFilesAsFixturesUseThem) {
    struct Case {
        const char *type;
        int16_t file;
        int32_t length;
        const char *field;
        int32_t offset;
        int32_t width;
        FieldKind kind;
    } cases[] = {
        {"patient", 18, 558, "birthDate", 164, 4, FieldKind::Date},
        {"patient", 18, 558, "medicalAlertBits", 184, 8, FieldKind::Bits},
        {"patient", 18, 558, "firstProviderId", 143, 4, FieldKind::RawText},
        {"address", 49, 178, "zip", 115, 15, FieldKind::Text},
        {"account", 75, 144, "lastPaymentAmount", 34, 4, FieldKind::Money},
        {"appointment", 9, 286, "startMinute", 154, 1, FieldKind::UInt8},
        {"continuingCareType", 97, 92, "overrideFlags", 52, 2, FieldKind::Bits},
        {"practice", 6, 664, "practiceName", 8, 60, FieldKind::Text},
        {"referralLink", 211, sizeof(ReferralLinkRecord), "referralDate", 15, 4, FieldKind::Date},
        {"letterDefinition", 77, 1330, "headerLetterName", 94, 80, FieldKind::Text},
        {"letterDefinition", 77, 1330, "criteria.letterName", 175, 32, FieldKind::Text},
        {"letterDefinition", 77, 1330, "criteria.noteSearch[2].text", 174 + 590 + 51, 24, FieldKind::Text},
        {"letterDefinition", 77, 1330, "criteria.missedPaymentFlags", 174 + 1137, 2, FieldKind::Bits},
        {"letterDefinition", 77, 1330, "criteria.remainingPaymentsRange", 174 + 1131, 4, FieldKind::UInt16},
        {"journalEntry", 149, 163, "referralSourceId", 139, 4, FieldKind::Int32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const RecordType *type = FindRecordType(c.type);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->fileNumber, c.file);
        EXPECT_EQ(type->length, c.length);
        const FieldInfo *field = type->findField(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset, c.offset);
        EXPECT_EQ(field->width, c.width);
        EXPECT_EQ(field->kind, c.kind);
    }
    // A range is one table entry with two elements; its second date lies at 174 + 76 = 250.
    const FieldInfo *range = FindRecordType("letterDefinition")->findField("criteria.consentDateRange");
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->isRange);
    EXPECT_EQ(range->elementOffset(1), 174 + 76);
    const FieldInfo *list = FindRecordType("letterDefinition")->findField("criteria.providers");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 10);
    EXPECT_EQ(list->elementWidth(), 4);
}

TEST(Catalog, RecordsOfSharedFilesAreToldApartByTheirFirstByte) {
    struct Case {
        int16_t file;
        uint8_t firstByte;
        const char *type;
    } cases[] = {{6, 0, "practice"},  {6, 1, "provider"},  {6, 5, "provider"},
                 {47, 2, "medicalAlertDefinition"}, {47, 12, "careStatusDefinition"},
                 {47, 16, "procedureCategoryDefinition"}, {18, 0, "patient"}, {77, 9, "letterDefinition"}};
    for (const Case &c : cases) {
        // Two bytes are far less than any real record, so the type must be settled from the file
        // number and the first byte without reading further.
        uint8_t record[2] = {c.firstByte, 0};
        const RecordType *type = RecordTypeForRecord(c.file, record, sizeof record);
        ASSERT_NE(type, nullptr) << c.file;
        EXPECT_STREQ(type->name, c.type) << c.file << " " << int(c.firstByte);
    }
    EXPECT_EQ(RecordTypeForRecord(999, nullptr, 0), nullptr);
}

// Writing any field by its table entry touches its own bytes and nothing else, and reads back.
TEST(Catalog, WritingAFieldByNameStaysInsideTheField) {
    for (const RecordType &type : AllRecordTypes()) {
        for (const FieldInfo &field : type.fields) {
            SCOPED_TRACE(std::string(type.name) + "." + field.name);
            std::vector<uint8_t> record(size_t(type.length) + 16, 0xEE);  // 16 guard bytes after the record
            // The last element ends where the field ends, so a write that runs too long spills
            // into the next field or the guard bytes and is seen below.
            int32_t last = field.count - 1;
            if (field.kind == FieldKind::Text || field.kind == FieldKind::RawText) {
                std::string longText(size_t(field.elementWidth()) + 5, 'W');
                // False here means shortened, not refused: the part that fits is stored, as the
                // next read shows.
                EXPECT_FALSE(WriteTextField(field, record.data(), longText, last));  // cut: reported
                // Text gives up one byte of its width and RawText uses all of it. The 60-byte
                // practiceName keeps 59 characters, the 4-byte firstProviderId keeps 4.
                size_t kept = size_t(field.elementWidth()) - (field.kind == FieldKind::Text ? 1 : 0);
                EXPECT_EQ(ReadTextField(field, record.data(), last), std::string(kept, 'W'));
                // A short value written over the long one must read back without leftover W
                // characters.
                std::string fits(std::min<size_t>(kept, 2), 'k');
                EXPECT_TRUE(WriteTextField(field, record.data(), fits, last));
                EXPECT_EQ(ReadTextField(field, record.data(), last), fits);
            } else if (field.kind == FieldKind::Bytes || (field.kind == FieldKind::Bits && field.width > 8)) {
                // An int64_t holds at most 8 bytes, so wider bit fields and plain byte fields are
                // not written through the integer functions.
                continue;
            } else {
                // Both values stay positive in a signed element of their size, 0x5A in one byte
                // and 0x1234 in two, so they read back unchanged.
                int64_t value = field.elementWidth() == 1 ? 0x5A : 0x1234;
                EXPECT_TRUE(WriteIntegerField(field, record.data(), value, last));
                EXPECT_EQ(ReadIntegerField(field, record.data(), last), value);
            }
            // Only the last element may differ from the fill; earlier elements of the same field
            // count as outside.
            int32_t begin = field.elementOffset(last), end = begin + field.elementWidth();
            for (int32_t i = 0; i < int32_t(record.size()); ++i) {
                if (i >= begin && i < end) continue;
                ASSERT_EQ(record[size_t(i)], 0xEE) << "byte " << i;
            }
        }
    }
}

TEST(Catalog, IntegerFieldsKeepTheirRangeAndSign) {
    const RecordType *patient = FindRecordType("patient");
    const FieldInfo *fee = patient->findField("feeScheduleNumber");   // int16
    const FieldInfo *gender = patient->findField("gender");           // uint8
    const FieldInfo *birth = patient->findField("birthDate");         // date
    const FieldInfo *alerts = patient->findField("medicalAlertBits"); // 8 bytes of bits
    PatientRecord p{};
    EXPECT_TRUE(WriteIntegerField(*fee, &p, -32768));
    EXPECT_EQ(p.feeScheduleNumber.get(), -32768);
    EXPECT_EQ(ReadIntegerField(*fee, &p), -32768);
    EXPECT_FALSE(WriteIntegerField(*fee, &p, 32768));
    EXPECT_EQ(p.feeScheduleNumber.get(), -32768);  // unchanged
    EXPECT_FALSE(WriteIntegerField(*gender, &p, 256));
    EXPECT_FALSE(WriteIntegerField(*gender, &p, -1));
    EXPECT_TRUE(WriteIntegerField(*birth, &p, -1));
    EXPECT_EQ(p.birthDate.get(), -1);
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined.
    EXPECT_TRUE(WriteIntegerField(*alerts, &p, int64_t(1) << 40));
    EXPECT_TRUE(p.medicalAlertBits.test(40));

    // Wrong kind or element: nothing read, nothing written.
    const FieldInfo *last = patient->findField("lastName");
    EXPECT_FALSE(WriteIntegerField(*last, &p, 1));
    EXPECT_FALSE(WriteTextField(*fee, &p, "1"));
    // The field has a single element, so index 1 is out of range.
    EXPECT_FALSE(WriteIntegerField(*fee, &p, 1, 1));
    // The field still holds -32768, so the 0 is the answer for a bad index and not the stored
    // value.
    EXPECT_EQ(ReadIntegerField(*fee, &p, -1), 0);
    EXPECT_EQ(ReadTextField(*last, nullptr), "");
}

// The units digit of a field number picks the bit, the digits before it pick the byte. Field 245
// has bit 5 (0x20) and byte 24; the third block starts at 180, so that is its byte 24 - 18 = 6.
// Fields from 160 use the second block, those from 0 the first.
TEST(MergeFieldSelection, FieldNumberPicksBitOfSelectionByte) {
    struct Case {
        int field;
        int storedOffset;  // of the selection byte in the letter definition
        uint8_t bit;
    } cases[] = {
        {0, 174 + 750, 0x01},        {3, 174 + 750, 0x08},        {157, 174 + 750 + 15, 0x80},
        {160, 174 + 869, 0x01},      {170, 174 + 869 + 1, 0x01},  {177, 174 + 869 + 1, 0x80},
        {180, 174 + 964, 0x01},      {245, 174 + 964 + 6, 0x20},  {71, 174 + 750 + 7, 0x02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        LetterDefinition def{};
        EXPECT_FALSE(IsFieldSelected(def.criteria, c.field));
        EXPECT_TRUE(SelectField(def.criteria, c.field));
        EXPECT_TRUE(IsFieldSelected(def.criteria, c.field));
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&def);
        // Compares the whole definition, so selecting a field must set its one bit and leave every
        // other byte zero.
        for (int i = 0; i < int(sizeof def); ++i) ASSERT_EQ(bytes[i], i == c.storedOffset ? c.bit : 0) << "byte " << i;
        EXPECT_TRUE(SelectField(def.criteria, c.field, false));
        EXPECT_EQ(bytes[c.storedOffset], 0);
    }
}

TEST(MergeFieldSelection, NumbersThatAreNoFieldsChangeNothing) {
    // 8, 9 and 19 end in a digit with no bit, as a byte has only bits 0 to 7. 140 and 147 have a
    // valid units digit and are still no fields, and 246 lies just past 245, the highest number
    // selected above.
    for (int field : {-1, 8, 9, 19, 140, 147, 246, 250, 1000}) {
        LetterDefinition def{};
        EXPECT_FALSE(IsMergeFieldNumber(field)) << field;
        EXPECT_FALSE(SelectField(def.criteria, field)) << field;
        EXPECT_FALSE(IsFieldSelected(def.criteria, field)) << field;
        LetterDefinition zero{};
        EXPECT_EQ(std::memcmp(&def, &zero, sizeof def), 0) << field;
    }
}

std::string ReadWholeFile(const char *path) {
    std::string text;
    // Binary mode keeps line endings as stored, so the page is compared byte for byte. A file that
    // cannot be opened gives an empty string.
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

TEST(ReferencePage, CheckedInPageIsCurrent) {
    std::string page = ReadWholeFile(RECORDS_DOC_PATH);
    ASSERT_FALSE(page.empty()) << "cannot read " << RECORDS_DOC_PATH;
    // Comparing inside EXPECT_TRUE keeps a failure to the short hint below instead of printing
    // both pages.
    EXPECT_TRUE(page == RecordsReferenceMarkdown())
        << "docs/records.md is out of date: run records-doc docs/records.md";
}

TEST(ReferencePage, ListsEveryTypeAndField) {
    std::string page = RecordsReferenceMarkdown();
    for (const RecordType &type : AllRecordTypes()) {
        // The closing line break makes the heading match in full, so a longer name beginning with
        // this one does not count.
        EXPECT_NE(page.find("## " + std::string(type.name) + "\n"), std::string::npos) << type.name;
        for (const FieldInfo &field : type.fields)
            EXPECT_NE(page.find("`" + field.name + "`"), std::string::npos) << type.name << "." << field.name;
    }
}

}  // namespace
