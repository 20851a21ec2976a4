// Random bytes from the system's cryptographic generator (password salts).
#ifndef TLV32_SECURE_RANDOM_H
#define TLV32_SECURE_RANDOM_H

#include <cstddef>
#include <cstdint>

namespace tlv32 {

bool FillSecureRandom(uint8_t *bytes, size_t count);

}  // namespace tlv32

#endif
