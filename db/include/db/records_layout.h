/*
 * Building blocks of the stored record layouts.
 *
 * A record is a plain structure whose members are all byte arrays, so it has no padding and no
 * alignment: it can lie anywhere in a buffer and its bytes are exactly the bytes that cross the
 * database library. Integers are little-endian whatever the machine; texts never read past their
 * field.
 *
 * Every layout is written once, as a list macro of its fields:
 *
 *   #define THING_RECORD_FIELDS(FIELD, RANGE, LIST, GROUP, GAP)              \
 *       GAP(0, 2)                                                            \
 *       FIELD(thingId, 2, Int32, 4, "thing identifier (key of index 99)")    \
 *       RANGE(dateRange, 6, Date, 4, "from and to date")                     \
 *       LIST(codes, 14, Int16, 2, 3, "three code numbers")                   \
 *       GAP(20, 12)
 *
 *   FIELD(name, offset, kind, width, meaning)         one value
 *   RANGE(name, offset, kind, width, meaning)         a from/to pair of two values of width bytes
 *   LIST(name, offset, kind, width, count, meaning)   count values of width bytes
 *   GROUP(name, offset, Type, count, meaning)         count structures of another layout
 *   GAP(offset, width)                                bytes this program does not use (carried
 *                                                     unchanged; member reserved<offset>)
 *
 * The same list expands to the structure's members (RECORD_MEMBERS), to compile-time checks of
 * every offset and width and of the record length (RECORD_LAYOUT), and to the field table that
 * the fixture loader, the dumper and the reference page read (RecordLayout<T>::fields).
 */
#ifndef DB_RECORDS_LAYOUT_H
#define DB_RECORDS_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/* ---- Value types ---------------------------------------------------------------------------- */

/* Little-endian integers of 2 and 4 bytes with no alignment requirement. */
template <typename T, size_t N>
struct LeInt {
    uint8_t bytes[N];

    T get() const {
        uint32_t v = 0;
        for (size_t i = 0; i < N; ++i) v |= uint32_t(bytes[i]) << (8 * i);
        return T(v);  // two's complement narrowing: 0xFFFF as int16_t is -1
    }
    void set(T value) {
        uint32_t v = uint32_t(value);
        for (size_t i = 0; i < N; ++i) bytes[i] = uint8_t(v >> (8 * i));
    }
};
using LeInt16 = LeInt<int16_t, 2>;
using LeUInt16 = LeInt<uint16_t, 2>;
using LeInt32 = LeInt<int32_t, 4>;

/* A text field of N bytes holding a zero-terminated string of at most N - 1 characters. A field
 * written elsewhere without a terminator is read as its N characters and no more. */
template <size_t N>
struct FixedText {
    static_assert(N >= 2, "a text field holds at least one character and its terminator");
    char bytes[N];

    size_t length() const {
        size_t n = 0;
        while (n < N && bytes[n] != '\0') ++n;
        return n;
    }
    bool empty() const { return bytes[0] == '\0'; }
    std::string_view view() const { return std::string_view(bytes, length()); }
    std::string str() const { return std::string(view()); }

    /* Stores text cut to N - 1 characters (or at an embedded zero), terminated, the rest of the
     * field zero so that equal texts are equal bytes. */
    void set(std::string_view text) {
        size_t n = 0;
        while (n < text.size() && n < N - 1 && text[n] != '\0') ++n;
        std::memcpy(bytes, text.data(), n);
        std::memset(bytes + n, 0, N - n);
    }

    /* Copies the text into out (size bytes), cut to size - 1 characters and terminated. Returns
     * the number of characters copied. */
    size_t copyTo(char *out, size_t size) const {
        if (out == nullptr || size == 0) return 0;
        size_t n = length();
        if (n > size - 1) n = size - 1;
        std::memcpy(out, bytes, n);
        out[n] = '\0';
        return n;
    }
};

/* N characters with no terminator (provider identifiers). A shorter value ends at its first zero
 * byte; set() fills the rest of the field with pad. */
template <size_t N>
struct RawText {
    char bytes[N];

    size_t length() const {
        size_t n = 0;
        while (n < N && bytes[n] != '\0') ++n;
        return n;
    }
    bool empty() const { return length() == 0; }
    std::string_view view() const { return std::string_view(bytes, length()); }
    std::string str() const { return std::string(view()); }

    void set(std::string_view text, char pad = '\0') {
        size_t n = 0;
        while (n < text.size() && n < N && text[n] != '\0') ++n;
        std::memcpy(bytes, text.data(), n);
        std::memset(bytes + n, pad, N - n);
    }
};

/* Bytes the program handles as they are. */
template <size_t N>
struct ByteArray {
    uint8_t bytes[N];
};

/* A set of N * 8 bits: bit n is bit n % 8 of byte n / 8. */
template <size_t N>
struct BitSet {
    uint8_t bytes[N];

    bool test(size_t bit) const { return bit < N * 8 && (bytes[bit / 8] >> (bit % 8)) & 1; }
    void set(size_t bit, bool on = true) {
        if (bit >= N * 8) return;
        if (on)
            bytes[bit / 8] = uint8_t(bytes[bit / 8] | (1u << (bit % 8)));
        else
            bytes[bit / 8] = uint8_t(bytes[bit / 8] & ~(1u << (bit % 8)));
    }
};

/* Two consecutive values: the beginning, then the end of a range. */
template <typename T>
struct Range {
    T from;
    T to;
};

/* count structures of a layout: one is a plain member, more an array. */
template <typename T, size_t Count>
struct GroupStorage {
    using type = T[Count];
};
template <typename T>
struct GroupStorage<T, 1> {
    using type = T;
};
template <typename T, size_t Count>
using GroupStorageT = typename GroupStorage<T, Count>::type;

/* ---- Field kinds and their storage -------------------------------------------------------------- */

/* What a field holds, for the tools that read and write records by name.
 *   Int8, UInt8  one byte, signed or not
 *   Int16, UInt16, Int32   little-endian integers
 *   Date         a packed date (int32 day number, 0 = none)
 *   Money        int32 hundredths
 *   Text         zero-terminated text of at most width - 1 characters
 *   RawText      width characters, no terminator (a shorter value ends with a zero byte)
 *   Bytes        bytes of no further meaning to the tools
 *   Bits         a bit set: bit n is bit n % 8 of byte n / 8 (of the little-endian value)
 *   Group        a structure of another layout; the field table lists its fields instead */
enum class FieldKind : uint8_t { Int8, UInt8, Int16, UInt16, Int32, Date, Money, Text, RawText, Bytes, Bits, Group };

const char *FieldKindName(FieldKind kind);

template <FieldKind K, size_t W>
struct FieldStorage;  // no storage for a kind/width pair that makes no sense: a compile error
template <> struct FieldStorage<FieldKind::Int8, 1> { using type = int8_t; };
template <> struct FieldStorage<FieldKind::UInt8, 1> { using type = uint8_t; };
template <> struct FieldStorage<FieldKind::Int16, 2> { using type = LeInt16; };
template <> struct FieldStorage<FieldKind::UInt16, 2> { using type = LeUInt16; };
template <> struct FieldStorage<FieldKind::Int32, 4> { using type = LeInt32; };
template <> struct FieldStorage<FieldKind::Date, 4> { using type = LeInt32; };
template <> struct FieldStorage<FieldKind::Money, 4> { using type = LeInt32; };
template <size_t W> struct FieldStorage<FieldKind::Text, W> { using type = FixedText<W>; };
template <size_t W> struct FieldStorage<FieldKind::RawText, W> { using type = RawText<W>; };
template <size_t W> struct FieldStorage<FieldKind::Bytes, W> { using type = ByteArray<W>; };
template <size_t W> struct FieldStorage<FieldKind::Bits, W> { using type = BitSet<W>; };
template <> struct FieldStorage<FieldKind::Bits, 1> { using type = uint8_t; };
template <> struct FieldStorage<FieldKind::Bits, 2> { using type = LeUInt16; };

template <FieldKind K, size_t W>
using FieldStorageT = typename FieldStorage<K, W>::type;

/* ---- Field tables ------------------------------------------------------------------------------- */

/* One entry of a layout's list as written (a GROUP refers to the other layout's entries). */
struct FieldSpec {
    const char *name;
    int32_t offset;
    int32_t width;  // bytes of the whole field, all values of a range or list together
    FieldKind kind;
    int32_t count;  // 1 for one value, 2 for a range, n for a list or n structures
    bool isRange;   // a from/to pair
    const char *meaning;
    const FieldSpec *members;  // Group: the structure's own entries
    int32_t memberCount;
};

/* The entries of a layout; specialised by RECORD_LAYOUT for each record structure. */
template <typename T>
struct RecordLayout;

/* ---- List expanders ------------------------------------------------------------------------------ */

#define RECORD_MEMBER_FIELD(name, offset, kind, width, meaning) FieldStorageT<FieldKind::kind, width> name;
#define RECORD_MEMBER_RANGE(name, offset, kind, width, meaning) Range<FieldStorageT<FieldKind::kind, width>> name;
#define RECORD_MEMBER_LIST(name, offset, kind, width, count, meaning) FieldStorageT<FieldKind::kind, width> name[count];
#define RECORD_MEMBER_GROUP(name, offset, Type, count, meaning) GroupStorageT<Type, count> name;
#define RECORD_MEMBER_GAP(offset, width) uint8_t reserved##offset[width];

/* The members of a structure, in the list's order. */
#define RECORD_MEMBERS(LIST) \
    LIST(RECORD_MEMBER_FIELD, RECORD_MEMBER_RANGE, RECORD_MEMBER_LIST, RECORD_MEMBER_GROUP, RECORD_MEMBER_GAP)

#define RECORD_CHECK_AT(name, offset, width) \
    static_assert(offsetof(Checked, name) == (offset), "offset of " #name); \
    static_assert(sizeof(Checked::name) == size_t(width), "width of " #name);
#define RECORD_CHECK_FIELD(name, offset, kind, width, meaning) RECORD_CHECK_AT(name, offset, width)
#define RECORD_CHECK_RANGE(name, offset, kind, width, meaning) RECORD_CHECK_AT(name, offset, 2 * (width))
#define RECORD_CHECK_LIST(name, offset, kind, width, count, meaning) RECORD_CHECK_AT(name, offset, (count) * (width))
#define RECORD_CHECK_GROUP(name, offset, Type, count, meaning) RECORD_CHECK_AT(name, offset, (count) * sizeof(Type))
#define RECORD_CHECK_GAP(offset, width) RECORD_CHECK_AT(reserved##offset, offset, width)

#define RECORD_SPEC_FIELD(name, offset, kind, width, meaning) \
    FieldSpec{#name, offset, width, FieldKind::kind, 1, false, meaning, nullptr, 0},
#define RECORD_SPEC_RANGE(name, offset, kind, width, meaning) \
    FieldSpec{#name, offset, 2 * (width), FieldKind::kind, 2, true, meaning, nullptr, 0},
#define RECORD_SPEC_LIST(name, offset, kind, width, count, meaning) \
    FieldSpec{#name, offset, (count) * (width), FieldKind::kind, count, false, meaning, nullptr, 0},
#define RECORD_SPEC_GROUP(name, offset, Type, count, meaning)                                      \
    FieldSpec{#name, offset, int32_t((count) * sizeof(Type)), FieldKind::Group, count, false, meaning, \
              RecordLayout<Type>::fields, int32_t(sizeof(RecordLayout<Type>::fields) / sizeof(FieldSpec))},
#define RECORD_SPEC_GAP(offset, width)

/* Checks every offset and width of Type against its list and its length, and defines its field
 * table RecordLayout<Type>::fields. Place it after the structure, outside any namespace. */
#define RECORD_LAYOUT(Type, LIST, recordLength)                                                     \
    struct Type##LayoutCheck {                                                                      \
        using Checked = Type;                                                                       \
        LIST(RECORD_CHECK_FIELD, RECORD_CHECK_RANGE, RECORD_CHECK_LIST, RECORD_CHECK_GROUP, RECORD_CHECK_GAP) \
    };                                                                                              \
    static_assert(sizeof(Type) == (recordLength), "length of " #Type);                              \
    static_assert(alignof(Type) == 1, #Type " must be alignment-free");                             \
    template <>                                                                                     \
    struct RecordLayout<Type> {                                                                     \
        static constexpr FieldSpec fields[] = {                                                     \
            LIST(RECORD_SPEC_FIELD, RECORD_SPEC_RANGE, RECORD_SPEC_LIST, RECORD_SPEC_GROUP, RECORD_SPEC_GAP)}; \
    }

#endif /* DB_RECORDS_LAYOUT_H */
