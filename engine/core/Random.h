#pragma once

#include <cstdint>

namespace engine {

// Seedable random numbers; the same seed gives the same sequence on every machine
// (the generator and the mappings to ranges are our own, not the standard library's).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive]; both bounds can be drawn.
    float range(float minInclusive, float maxInclusive);

private:
    std::uint64_t next();
    std::uint64_t state_[4] = {};
};

} // namespace engine
