/*
 * Checks the seeded generator: equal seeds give equal sequences, whole numbers leave out the upper
 * bound and floats may reach it. The range tests draw 20000 numbers from a fixed seed, so a run
 * repeats exactly.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // One differing draw in 100 is enough, since two seeds may agree on single numbers.
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.setSeed(7);
    b.setSeed(7);
    EXPECT_EQ(a.range(0.0f, 1.0f), b.range(0.0f, 1.0f));
}

TEST(Random, WholeNumbersComeFromTheHalfOpenRange) {
    // The opponent's throw countdown: 10 to 104.
    engine::Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int x = r.range(10, 105);
        ASSERT_GE(x, 10);
        ASSERT_LT(x, 105);
        seen.insert(x);
    }
    // 105 - 10 = 95 different values, so each one came up at least once.
    EXPECT_EQ(seen.size(), 95u);
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(r.range(5, 2), 5);
    // The width, 4294967295, does not fit a signed 32-bit integer.
    const int wide = r.range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, FloatsComeFromTheClosedRange) {
    engine::Random r(3);
    // Both start outside the range, on the wrong side, so the first draw replaces them.
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        const float x = r.range(0.5f, 2.5f);
        ASSERT_GE(x, 0.5f);
        ASSERT_LE(x, 2.5f);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_LT(low, 0.51f);
    EXPECT_GT(high, 2.49f);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

} // namespace
