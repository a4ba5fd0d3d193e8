#include "common/MathLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

using common::Quat;

std::array<std::uint32_t, 4> bitsOf(Quat q) {
    std::array<std::uint32_t, 4> b;
    std::memcpy(b.data(), &q, sizeof q);
    return b;
}

// Poses and physics take these to the bit: the lanes must round as the scalar forms do, zeros'
// signs included, for parts exactly +-0 as turns about one axis give them, and far from unit.
TEST(MathLanes, ProductsAndNormalisationsAreTheScalarFormsToTheBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    const float picks[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-21f};
    std::uniform_int_distribution<int> which(0, 9);
    auto part = [&] {
        const int i = which(rng);
        return i < 6 ? picks[i] : any(rng);
    };
    for (int i = 0; i < 3000; ++i) {
        const Quat a{part(), part(), part(), part()}, b{part(), part(), part(), part()};
        EXPECT_EQ(bitsOf(common::productInLanes(a, b)), bitsOf(a * b));
        EXPECT_EQ(bitsOf(common::normalizedInLanes(a)), bitsOf(a.normalized()));
    }
}

} // namespace
