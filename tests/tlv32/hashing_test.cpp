// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256 against published test vectors (FIPS 180-2,
// RFC 4231, RFC 7914), so that a hash made on one station verifies on every other.
#include "sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the hash functions from the bottom up: the SHA-256 digest, whole and in pieces, then the
// keyed HMAC and the PBKDF2 key derivation that rest on it, and last the comparison of two byte
// arrays. Hex turns a result into lower-case digits, high half of each byte first, to match the
// expected texts; being a template it takes the digests as well as a vector of bytes.
template <typename Bytes>
std::string Hex(const Bytes &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(Sha256, PublishedDigests) {
    // The 56-byte message fits one 64-byte block but its padding does not, so it needs a second
    // block.
    struct Case {
        std::string message;
        const char *digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case &c : cases) EXPECT_EQ(Hex(tlv32::Sha256Of(c.message.data(), c.message.size())), c.digest);
}

TEST(Sha256, AMessageFedInUnevenPiecesHashesAsAWhole) {
    std::string million(1000000, 'a');
    tlv32::Sha256 hash;
    size_t at = 0, piece = 1;
    while (at < million.size()) {
        size_t take = std::min(piece, million.size() - at);
        hash.Update(million.data() + at, take);
        at += take;
        // Runs through 1, 4, 13, 40, 121, 364, 93 and so on. The added 1 keeps the piece from
        // becoming 0, which would stop the loop from advancing, and the uneven sizes make pieces
        // straddle the 64-byte blocks.
        piece = piece * 3 % 1000 + 1;
    }
    EXPECT_EQ(Hex(hash.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, Rfc4231Cases) {
    // The 131-byte key is longer than the 64-byte block, so it is hashed before use.
    struct Case {
        std::string key, data;
        const char *mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Hex(tlv32::HmacSha256(c.key.data(), c.key.size(), c.data.data(), c.data.size())), c.mac);
}

TEST(Pbkdf2Sha256, PublishedDerivedKeys) {
    // One derived block is 32 bytes: the 40-byte key takes 8 more from a second block, and the
    // 64-byte key fills two.
    struct Case {
        std::string password, salt;
        uint32_t iterations;
        size_t length;
        const char *key;
    } cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> key(c.length);
        ASSERT_TRUE(tlv32::Pbkdf2Sha256(c.password.data(), c.password.size(), c.salt.data(), c.salt.size(),
                                        c.iterations, key.data(), key.size()));
        EXPECT_EQ(Hex(key), c.key) << c.password << " " << c.iterations;
    }
    uint8_t key[32];
    // Zero iterations are refused with false; the other arguments are valid.
    EXPECT_FALSE(tlv32::Pbkdf2Sha256("p", 1, "s", 1, 0, key, sizeof key));
}

TEST(ConstantTimeCompare, FindsADifferenceAnywhere) {
    uint8_t a[32] = {}, b[32] = {};
    EXPECT_TRUE(tlv32::EqualConstantTime(a, b, 32));
    for (size_t at : {0u, 17u, 31u}) {
        b[at] = 1;
        EXPECT_FALSE(tlv32::EqualConstantTime(a, b, 32)) << at;
        // Restores equality, so each round has a single differing byte: the first, one in the
        // middle or the last.
        b[at] = 0;
    }
}

}  // namespace
