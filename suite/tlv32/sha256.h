// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256: the hashing behind stored passwords. Our own
// portable code so that a hash made by the native tools verifies on a Windows station.
#ifndef TLV32_SHA256_H
#define TLV32_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace tlv32 {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Update(const void *data, size_t length);
    Sha256Digest Finish();
    // The digest after exactly one 64-byte block and then the 32 bytes given (an HMAC's pad and
    // a digest): the padded last block is built at once, which is what makes PBKDF2's rounds quick.
    Sha256Digest FinishOneBlockAnd32(const uint8_t *data) const;

private:
    void Compress(const uint8_t *block);
    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(const void *data, size_t length);
Sha256Digest HmacSha256(const void *key, size_t keyLength, const void *message, size_t messageLength);

// PBKDF2 with HMAC-SHA256 (RFC 8018). Fills output with outputLength bytes; false when the
// iteration count is not positive.
bool Pbkdf2Sha256(const void *password, size_t passwordLength, const void *salt, size_t saltLength,
                  uint32_t iterations, uint8_t *output, size_t outputLength);

// Compares two byte strings in time that depends only on their length, so that a refused
// password says nothing about how much of its hash matched.
bool EqualConstantTime(const uint8_t *a, const uint8_t *b, size_t length);

// Overwrites memory the compiler may not drop as a dead store (password copies).
void WipeMemory(void *data, size_t length);

}  // namespace tlv32

#endif
