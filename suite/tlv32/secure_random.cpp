/*
 * Fills a buffer from the Windows system generator or /dev/urandom; after false the bytes must not
 * be used, since the buffer may be only partly filled.
 */
#include "secure_random.h"

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#else
#include <cstdio>
#endif

namespace tlv32 {

bool FillSecureRandom(uint8_t *bytes, size_t count) {
#if defined(_WIN32)
    return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    std::FILE *source = std::fopen("/dev/urandom", "rb");
    if (source == nullptr) return false;
    size_t got = std::fread(bytes, 1, count, source);
    std::fclose(source);
    return got == count;
#endif
}

}  // namespace tlv32
