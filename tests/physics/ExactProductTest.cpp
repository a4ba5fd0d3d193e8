// The products worked out in place of Bullet's must give its answers to the bit: a part's
// pose within its body is told unchanged by its bits, and what it gives reaches Bullet.

#include "engine/physics/detail/BulletMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::detail::exactIdentity;
using engine::detail::product;
using engine::detail::timesMove;

// Equality on these words is stricter than on floats: +0 and -0 compare equal as floats but differ
// here, and a NaN, unequal even to itself as a float, matches when its bits are the same. The copy
// needs btScalar to be a 32-bit float.
std::uint32_t bitsOf(btScalar v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Twelve words, row by row: three basis elements, then that row's origin component, so index 4 * i
// + 3 is the origin of row i when a failed comparison is printed.
std::vector<std::uint32_t> bitsOf(const btTransform& t) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.push_back(bitsOf(t.getBasis()[i][j]));
        out.push_back(bitsOf(t.getOrigin()[i]));
    }
    return out;
}

// Takes the basis element by element rather than from a rotation, so that signed zeros, infinities
// and NaN arrive as written.
btTransform rows(const btVector3& r0, const btVector3& r1, const btVector3& r2, const btVector3& origin) {
    return btTransform(btMatrix3x3(r0.x(), r0.y(), r0.z(), r1.x(), r1.y(), r1.z(), r2.x(), r2.y(), r2.z()), origin);
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct Case {
    std::string name;
    btTransform t;
};

// Zeros of either sign in rows of every sign mix, the rows a product turns -0 into +0 and
// those where it keeps -0, and rows that are not finite.
std::vector<Case> cases() {
    const btTransform turned(btQuaternion(btVector3(0.3f, -0.8f, 0.5f).normalized(), 2.1f), btVector3(64.5f, -0.1f, 90.25f));
    return {
        {"identity", btTransform::getIdentity()},
        {"turned", turned},
        {"-0 in a row with a positive element", rows({-0.0f, 1.0f, 0.0f}, {1.0f, -0.0f, 0.0f}, {0, 0, 1}, {-0.0f, 0.0f, 2.0f})},
        {"-0 in a row of negatives", rows({-0.0f, -1.0f, -0.0f}, {-1.0f, -0.0f, -0.0f}, {0, 0, -1}, {-0.0f, -0.0f, -0.0f})},
        {"+0 in a row of negatives", rows({0.0f, -1.0f, -0.5f}, {-1.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, -1.0f}, {0.0f, -0.0f, 5.0f})},
        {"an infinite element", rows({inf, 0.0f, 0.0f}, {0, 1, 0}, {0, 0, 1}, {1.0f, -0.0f, 0.0f})},
        {"a NaN element", rows({1, 0, 0}, {0.0f, nan, 0.0f}, {0, 0, 1}, {-0.0f, 0.0f, 0.0f})},
        {"an infinite origin", rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {inf, -inf, -0.0f})},
    };
}

TEST(ExactProduct, InPlaceProductAndTimesMoveByNothingGiveBulletsBits) {
    const btTransform other(btQuaternion(btVector3(-0.2f, 0.9f, 0.1f).normalized(), -0.7f), btVector3(-1.5f, 0.0f, 3.0f));
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Bullet's product with the identity can change bits: the row (-0, 1, 0) times the column
        // (1, 0, 0) sums -0 + 0 + 0 to +0, while (-0, -1, -0) stays -0.
        EXPECT_EQ(bitsOf(timesMove(c.t, btVector3(0.0f, 0.0f, 0.0f))), bitsOf(c.t * btTransform::getIdentity()));
        // Each case stands on both sides, since its rows are combined on the left and its columns
        // on the right.
        EXPECT_EQ(bitsOf(product(c.t, other)), bitsOf(c.t * other));
        EXPECT_EQ(bitsOf(product(other, c.t)), bitsOf(other * c.t));
    }
}

TEST(ExactProduct, ExactIdentityTakesOnlyPlusZerosAndOnes) {
    EXPECT_TRUE(exactIdentity(btTransform::getIdentity()));
    btTransform negativeZero = btTransform::getIdentity();
    negativeZero.setOrigin({0.0f, -0.0f, 0.0f});
    EXPECT_FALSE(exactIdentity(negativeZero));
    btTransform moved = btTransform::getIdentity();
    // Tiny but not zero; its square would underflow to zero in a float, so a test by squared
    // length would miss it.
    moved.setOrigin({0.0f, 0.0f, 1e-30f});
    EXPECT_FALSE(exactIdentity(moved));
    EXPECT_FALSE(exactIdentity(rows({1, 0, 0}, {0, 1, -0.0f}, {0, 0, 1}, {0, 0, 0})));
    // The next float above 1 must fail: no tolerance is allowed.
    EXPECT_FALSE(exactIdentity(rows({1, 0, 0}, {0, 1, 0}, {0, 0, std::nextafter(1.0f, 2.0f)}, {0, 0, 0})));
}

} // namespace
