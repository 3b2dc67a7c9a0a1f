#pragma once
// The one seedable random generator of the game (xoshiro256**). Results are
// the same on every compiler and library for the same seed.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t next_u64();
    // Uniform integer in [min, max_exclusive); returns min when the range is empty.
    int32_t range(int32_t min, int32_t max_exclusive);
    // Uniform float in [min, max_inclusive].
    float range(float min, float max_inclusive);
    // Uniform float in [0, 1].
    float value();

private:
    uint64_t seed_ = 0;
    uint64_t s_[4] = {};
};

}  // namespace engine
