// The value types records are made of: bounded texts, unterminated identifiers, little-endian
// integers, bit sets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/records_layout.h"

namespace {

TEST(FixedText, FieldWithoutTerminatorReadsItsWidthAndNoMore) {
    // Allocated alone so that a read one byte past the field is a heap overflow under ASan.
    auto text = std::make_unique<FixedText<8>>();
    // Fills the field to its last byte, leaving no zero to stop at, so the width alone must end
    // the read.
    std::memset(text->bytes, 'A', sizeof text->bytes);
    EXPECT_EQ(text->length(), 8u);
    EXPECT_EQ(text->str(), "AAAAAAAA");
    EXPECT_EQ(text->view().size(), 8u);
    char out[16];
    EXPECT_EQ(text->copyTo(out, sizeof out), 8u);
    EXPECT_STREQ(out, "AAAAAAAA");
}

TEST(FixedText, ReadStopsAtTheTerminator) {
    FixedText<6> text;
    // The length is given because the literal contains a zero. The letters behind it are leftovers
    // that must not appear in the text.
    std::memcpy(text.bytes, "ab\0cde", 6);
    EXPECT_EQ(text.str(), "ab");
    EXPECT_FALSE(text.empty());
}

// The cases run from empty through exactly full, at four characters plus terminator, to far too
// long.
TEST(FixedText, SetCutsToWidthLessOneTerminatesAndClearsTheRest) {
    struct Case {
        const char *text;
        const char *stored;
    } cases[] = {{"", ""}, {"abc", "abc"}, {"abcd", "abcd"}, {"abcde", "abcd"}, {"abcdefghij", "abcd"}};
    for (const Case &c : cases) {
        FixedText<5> field;
        // Stale bytes are put in first, so a set that only wrote the terminator would leave an x
        // behind and fail.
        std::memset(field.bytes, 'x', sizeof field.bytes);
        field.set(c.text);
        EXPECT_EQ(field.str(), c.stored) << c.text;
        size_t n = std::strlen(c.stored);
        for (size_t i = n; i < sizeof field.bytes; ++i) EXPECT_EQ(field.bytes[i], '\0') << c.text << " byte " << i;
    }
}

TEST(FixedText, SetStopsAtAnEmbeddedZero) {
    FixedText<8> field;
    // The explicit length carries the zero and the letters after it into set; a plain literal
    // would have ended at the zero by itself.
    field.set(std::string_view("ab\0cd", 5));
    EXPECT_EQ(field.str(), "ab");
    EXPECT_EQ(field.bytes[3], '\0');
}

// The returned count excludes the terminator. With room for one byte only the terminator fits, and
// a null or zero-sized buffer gives 0 with nothing written.
TEST(FixedText, CopyToCutsToTheBufferAndAlwaysTerminates) {
    FixedText<10> field;
    field.set("abcdefghi");
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(field.copyTo(out, sizeof out), 3u);
    EXPECT_STREQ(out, "abc");
    char one[1] = {'x'};
    EXPECT_EQ(field.copyTo(one, 1), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(field.copyTo(nullptr, 10), 0u);
    EXPECT_EQ(field.copyTo(out, 0), 0u);
}

TEST(RawText, HoldsItsFullWidthWithoutTerminator) {
    auto id = std::make_unique<RawText<4>>();
    id->set("DR12");
    // The length must be passed, because there is no terminator to end the string.
    EXPECT_EQ(std::string(id->bytes, 4), "DR12");
    EXPECT_EQ(id->str(), "DR12");

    id->set("TOOLONG");
    EXPECT_EQ(id->str(), "TOOL");
}

// Zero padding ends the text when it is read, but space padding becomes part of it: "AB" reads
// back as "AB" or as "AB  ".
TEST(RawText, ShorterValueEndsAtZeroOrIsPadded) {
    RawText<4> id;
    id.set("AB");
    EXPECT_EQ(std::memcmp(id.bytes, "AB\0\0", 4), 0);
    EXPECT_EQ(id.str(), "AB");
    id.set("AB", ' ');
    EXPECT_EQ(std::memcmp(id.bytes, "AB  ", 4), 0);
    EXPECT_EQ(id.str(), "AB  ");
    id.set("");
    EXPECT_TRUE(id.empty());
}

// Negative values show that the sign is kept: -2 is FE FF FF FF, and -32768, the lowest two-byte
// value, is 00 80.
TEST(LeInt, StoresLittleEndianAndReadsBackSigned) {
    LeInt32 i32;
    i32.set(0x01020304);
    EXPECT_EQ(i32.bytes[0], 0x04);
    EXPECT_EQ(i32.bytes[3], 0x01);
    i32.set(-2);
    EXPECT_EQ(i32.bytes[0], 0xFE);
    EXPECT_EQ(i32.bytes[3], 0xFF);
    EXPECT_EQ(i32.get(), -2);

    LeInt16 i16;
    const uint8_t minus1[2] = {0xFF, 0xFF};
    std::memcpy(i16.bytes, minus1, 2);
    EXPECT_EQ(i16.get(), -1);
    i16.set(-32768);
    EXPECT_EQ(i16.bytes[0], 0x00);
    EXPECT_EQ(i16.bytes[1], 0x80);

    LeUInt16 u16;
    u16.set(65535);
    EXPECT_EQ(u16.get(), 65535);
}

// Bit 9 is in byte 1, as 9 / 8 = 1, with mask 1 << (9 % 8) = 0x02. Bit 64 would fall in byte 8,
// just past the last one, so the range check keeps it out of the memory behind.
TEST(BitSet, BitNIsBitNMod8OfByteNDiv8) {
    BitSet<8> bits{};
    bits.set(0);
    bits.set(9);
    bits.set(63);
    EXPECT_EQ(bits.bytes[0], 0x01);
    EXPECT_EQ(bits.bytes[1], 0x02);
    EXPECT_EQ(bits.bytes[7], 0x80);
    EXPECT_TRUE(bits.test(9));
    EXPECT_FALSE(bits.test(10));
    bits.set(9, false);
    EXPECT_EQ(bits.bytes[1], 0x00);
    bits.set(64);  // beyond the set: ignored
    EXPECT_FALSE(bits.test(64));
}

}  // namespace
