/*
 * Four 64-bit words of state drive every draw: reseed fills them from one seed, next_u64 steps
 * them, and the integer and float draws build on that. Repeating a sequence needs the same seed
 * and the same calls in the same order.
 */
#include "engine/random.hpp"

namespace engine {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // Each step mixes a different x, so at most one word can be zero; from an all-zero state
    // next_u64 would return 0 forever.
    for (auto& s : s_) s = splitmix64(x);
}

uint64_t Random::next_u64() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int32_t Random::range(int32_t min, int32_t max_exclusive) {
    if (max_exclusive <= min) return min;
    // Widened first, as the full int32 span overflows 32 bits. For -2 to 3 the span is 5, giving
    // -2 to 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    do {
        r = next_u64();
    } while (r >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 steps, both ends reachable.
    const uint32_t bits = static_cast<uint32_t>(next_u64() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max_inclusive) { return min + (max_inclusive - min) * value(); }

}  // namespace engine
