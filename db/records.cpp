/*
 * Builds the byte keys for record lookups and gives field kinds their printable names. A key
 * function appends its parts through a KeyWriter in call order, with no separators, and done()
 * hands back a copy. The order and width of the parts are the key's layout, so changing either
 * changes what a lookup matches.
 */
#include "db/records.h"

#include <cstring>

const char *FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Int8: return "int8";
    case FieldKind::UInt8: return "uint8";
    case FieldKind::Int16: return "int16";
    case FieldKind::UInt16: return "uint16";
    case FieldKind::Int32: return "int32";
    case FieldKind::Date: return "date";
    case FieldKind::Money: return "money";
    case FieldKind::Text: return "text";
    case FieldKind::RawText: return "rawtext";
    case FieldKind::Bytes: return "bytes";
    case FieldKind::Bits: return "bits";
    case FieldKind::Group: return "group";
    }
    // Reached for a value outside the listed kinds. With no default label, a compiler can still
    // warn when a new kind is left out.
    return "?";
}

namespace {

/* Appends to a key; the builders below never exceed RecordKey's bytes. */
class KeyWriter {
public:
    KeyWriter() : key_{} {}
    KeyWriter &byte(uint8_t value) {
        key_.bytes[key_.length++] = value;
        return *this;
    }
    KeyWriter &int16(int16_t value) {
        LeInt16 le;
        le.set(value);
        return raw(le.bytes, sizeof le.bytes);
    }
    KeyWriter &int32(int32_t value) {
        LeInt32 le;
        le.set(value);
        return raw(le.bytes, sizeof le.bytes);
    }
    RecordKey done() const { return key_; }

private:
    // Takes the bytes as LeInt16 and LeInt32 hold them, so the key matches numbers stored through
    // those types. The sum is a size_t, hence the cast back.
    KeyWriter &raw(const uint8_t *bytes, size_t n) {
        std::memcpy(key_.bytes + key_.length, bytes, n);
        key_.length = int16_t(key_.length + n);
        return *this;
    }
    RecordKey key_;
};

}  // namespace

RecordKey IdKey(int32_t id) { return KeyWriter().int32(id).done(); }

RecordKey Int16Key(int16_t number) { return KeyWriter().int16(number).done(); }

RecordKey CareTypeKey(int32_t patientId, int16_t typeNumber) {
    return KeyWriter().int32(patientId).int16(typeNumber).done();
}

RecordKey KindIdKey(uint8_t kind, int32_t id) { return KeyWriter().byte(kind).int32(id).done(); }

// Owner first, then kind: the reverse of KindIdKey. Both take an int32 and a byte, so mixing them
// up yields a key of the same length that matches the wrong records.
RecordKey LedgerKey(int32_t ownerId, uint8_t kind) { return KeyWriter().int32(ownerId).byte(kind).done(); }

RecordKey NoteKey(uint8_t kind, int32_t ownerId, int32_t secondId) {
    return KeyWriter().byte(kind).int32(ownerId).int32(secondId).done();
}

RecordKey ReferralLinkKey(int32_t sourceId, int32_t patientId) {
    return KeyWriter().int32(sourceId).int32(patientId).done();
}

RecordKey PatientReferralKey(int32_t patientId, uint8_t direction) {
    return KeyWriter().int32(patientId).byte(direction).done();
}

RecordKey PracticeDefinitionKey(uint8_t type, uint8_t number) { return KeyWriter().byte(type).byte(number).done(); }

RecordKey ProviderKey(uint8_t kind, std::string_view providerId, char pad) {
    KeyWriter key;
    key.byte(kind);
    RawText<4> id;
    id.set(providerId, pad);
    // The whole fixed field goes in, not just the characters given, so the key's length does not
    // depend on the id's. The cast keeps characters above 127 as their byte value.
    for (char c : id.bytes) key.byte(uint8_t(c));
    return key.done();
}

RecordKey PracticeKey() { return ProviderKey(kProviderKindPractice, kPracticeProviderId); }
