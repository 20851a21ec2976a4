/*
 * The demo practice's own random numbers: xoshiro256** seeded through splitmix64, so that the same
 * seed gives the same practice on every machine and in both builds (no library generator, whose
 * sequence and distributions differ between standard libraries).
 */
#ifndef TOOLS_PRACTICE_SEED_SEED_RANDOM_H
#define TOOLS_PRACTICE_SEED_SEED_RANDOM_H

#include <cstddef>
#include <cstdint>

namespace seed {

class Random {
public:
    explicit Random(uint64_t seed) {
        uint64_t x = seed;
        for (uint64_t &word : state_) word = SplitMix(x);
    }

    uint64_t next() {
        const uint64_t result = Rotate(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotate(state_[3], 45);
        return result;
    }

    /* 0 to n - 1, every value equally likely (rejection of the uneven top of the range). */
    int32_t below(int32_t n) {
        if (n <= 1) return 0;
        const uint64_t range = uint64_t(n);
        const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        uint64_t value;
        do value = next();
        while (value >= limit);
        return int32_t(value % range);
    }

    /* low to high, both included. */
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }

    /* True in about p of 100 calls. */
    bool percent(int32_t p) { return below(100) < p; }

    template <typename T, size_t N>
    const T &pick(const T (&items)[N]) {
        return items[below(int32_t(N))];
    }

private:
    static uint64_t SplitMix(uint64_t &x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t state_[4];
};

}  // namespace seed

#endif /* TOOLS_PRACTICE_SEED_SEED_RANDOM_H */
