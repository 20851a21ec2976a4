/*
 * Computes SHA-256 and, built on it, HMAC-SHA256 and the PBKDF2 key derivation used for passwords.
 * Update gathers input into 64-byte blocks, Compress mixes each block into the state, and Finish
 * pads and gives the digest. HmacSha256Keyed keeps two hash states that have already taken in the
 * key, and Pbkdf2Sha256 reuses them for every round. Two helpers at the end compare and wipe
 * secret bytes.
 */
#include "sha256.h"

#include <cstring>
#include <vector>

namespace tlv32 {
namespace {

// Fixed by SHA-256: one changed word gives other digests, and no stored password hash would match
// again.
const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Built from single bytes, so neither the processor's byte order nor the alignment of p matters.
inline uint32_t ReadBigEndian32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void WriteBigEndian32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
             0x5be0cd19} {}

// The 16 words of the block are stretched to 64, one for each round. The additions are meant to
// wrap at 32 bits, which unsigned arithmetic guarantees.
void Sha256::Compress(const uint8_t *block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = ReadBigEndian32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        uint32_t choose = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
        uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The rounds' result is added to the old state, not stored over it; this carries the earlier
    // blocks into the digest.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

// Input may come in pieces of any size. 100 bytes into an empty buffer compress one block and
// leave 36 waiting. A full buffer is compressed at once, so buffered_ stays below 64 between
// calls, as Finish needs.
void Sha256::Update(const void *data, size_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    totalBytes_ += length;
    while (length > 0) {
        size_t take = 64 - buffered_;
        if (take > length) take = length;
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        length -= take;
        if (buffered_ == 64) {
            Compress(buffer_);
            buffered_ = 0;
        }
    }
}

Sha256Digest Sha256::Finish() {
    // Taken before the padding, because Update counts the padding bytes too.
    uint64_t totalBits = totalBytes_ * 8;
    uint8_t padding[72] = {0x80};
    // Pads to 56 bytes within a block, leaving 8 for the length. With 3 bytes buffered that is 53,
    // and 3 + 53 + 8 = 64. With 60 buffered the length no longer fits, so 60 more lead into a
    // second block: 60 + 60 + 8 = 128. The state is then used up, and the object must not be
    // updated further.
    size_t padLength = (buffered_ < 56) ? 56 - buffered_ : 120 - buffered_;
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = uint8_t(totalBits >> (56 - 8 * i));
    Update(padding, padLength);
    Update(lengthBytes, 8);
    Sha256Digest digest;
    for (int i = 0; i < 8; ++i) WriteBigEndian32(digest.data() + 4 * i, state_[i]);
    WipeMemory(buffer_, sizeof buffer_);
    return digest;
}

// Only right when exactly 64 bytes have been hashed and the buffer is empty, as after an HMAC pad.
// It works on a copy, so the prepared state can be used again.
Sha256Digest Sha256::FinishOneBlockAnd32(const uint8_t *data) const {
    Sha256 hash = *this;
    uint8_t block[64] = {};
    std::memcpy(block, data, 32);
    block[32] = 0x80;
    // The length is 768 bits, 0x0300, so the last two bytes are 3 and 0 and the rest of the length
    // field stays zero.
    block[62] = (96 * 8) >> 8;  // 96 bytes hashed in all
    block[63] = (96 * 8) & 0xFF;
    hash.Compress(block);
    Sha256Digest digest;
    for (int i = 0; i < 8; ++i) WriteBigEndian32(digest.data() + 4 * i, hash.state_[i]);
    return digest;
}

Sha256Digest Sha256Of(const void *data, size_t length) {
    Sha256 hash;
    hash.Update(data, length);
    return hash.Finish();
}

namespace {

// HMAC with the key's inner and outer pads prepared once, so that PBKDF2's many rounds hash
// only the message blocks.
class HmacSha256Keyed {
public:
    HmacSha256Keyed(const void *key, size_t keyLength) {
        uint8_t block[64] = {};
        // HMAC uses a key of one block: longer keys are replaced by their digest, shorter ones are
        // filled with zeros. An empty key skips the copy, so its pointer may be null.
        if (keyLength > 64) {
            Sha256Digest keyDigest = Sha256Of(key, keyLength);
            std::memcpy(block, keyDigest.data(), keyDigest.size());
        } else if (keyLength > 0) {
            std::memcpy(block, key, keyLength);
        }
        uint8_t pad[64];
        for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x36;
        // Each state takes exactly one full block here, which FinishOneBlockAnd32 relies on.
        inner_.Update(pad, 64);
        for (int i = 0; i < 64; ++i) pad[i] = block[i] ^ 0x5c;
        outer_.Update(pad, 64);
        WipeMemory(block, sizeof block);
        WipeMemory(pad, sizeof pad);
    }

    // The MAC of a 32-byte message (PBKDF2's rounds): two compressions and nothing else.
    Sha256Digest MacOfDigest(const Sha256Digest &message) const {
        Sha256Digest innerDigest = inner_.FinishOneBlockAnd32(message.data());
        return outer_.FinishOneBlockAnd32(innerDigest.data());
    }

    Sha256Digest Mac(const void *message, size_t length) const {
        // Copies are finished, not the members, so one keyed object can serve many messages.
        Sha256 inner = inner_;
        inner.Update(message, length);
        Sha256Digest innerDigest = inner.Finish();
        Sha256 outer = outer_;
        outer.Update(innerDigest.data(), innerDigest.size());
        return outer.Finish();
    }

private:
    Sha256 inner_;
    Sha256 outer_;
};

}  // namespace

Sha256Digest HmacSha256(const void *key, size_t keyLength, const void *message, size_t messageLength) {
    return HmacSha256Keyed(key, keyLength).Mac(message, messageLength);
}

bool Pbkdf2Sha256(const void *password, size_t passwordLength, const void *salt, size_t saltLength,
                  uint32_t iterations, uint8_t *output, size_t outputLength) {
    // Zero rounds are refused, and the output is left unwritten.
    if (iterations == 0) return false;
    HmacSha256Keyed prf(password, passwordLength);
    const uint8_t *saltBytes = static_cast<const uint8_t *>(salt);
    // Each pass gives up to 32 bytes, and the block number, counted from 1, makes the passes
    // differ. 32 bytes of output need one pass; 40 need two, the second giving 8.
    for (uint32_t blockIndex = 1; outputLength > 0; ++blockIndex) {
        // U1 = PRF(salt || INT(i)); T = U1 ^ U2 ^ ... ^ Uc.
        std::vector<uint8_t> message(saltBytes, saltBytes + saltLength);
        uint8_t counter[4];
        WriteBigEndian32(counter, blockIndex);
        message.insert(message.end(), counter, counter + 4);
        Sha256Digest u = prf.Mac(message.data(), message.size());
        Sha256Digest t = u;
        // Starts at 1 because U1 is already in t; with one iteration the loop does not run.
        for (uint32_t round = 1; round < iterations; ++round) {
            u = prf.MacOfDigest(u);
            for (size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
        }
        size_t take = outputLength < t.size() ? outputLength : t.size();
        std::memcpy(output, t.data(), take);
        output += take;
        outputLength -= take;
        WipeMemory(t.data(), t.size());
        WipeMemory(u.data(), u.size());
    }
    return true;
}

// All bytes are compared even after a difference, so the time does not tell how many leading bytes
// agree.
bool EqualConstantTime(const uint8_t *a, const uint8_t *b, size_t length) {
    uint8_t difference = 0;
    for (size_t i = 0; i < length; ++i) difference |= uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

// The volatile pointer keeps the compiler from dropping writes to memory that is not read again.
void WipeMemory(void *data, size_t length) {
    volatile uint8_t *p = static_cast<volatile uint8_t *>(data);
    while (length-- > 0) *p++ = 0;
}

}  // namespace tlv32
