#include "engine/physics/detail/BulletMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::detail::timesMove;

std::uint32_t bitsOf(btScalar v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Basis and origin, entry by entry, to the bit (a NaN's bits too, and the sign of a zero).
void expectSameBits(const btTransform& got, const btTransform& want, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(bitsOf(got.getBasis()[r][c]), bitsOf(want.getBasis()[r][c]))
                << what << ": basis " << r << "," << c << " " << got.getBasis()[r][c] << " vs " << want.getBasis()[r][c];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOf(got.getOrigin()[i]), bitsOf(want.getOrigin()[i])) << what << ": origin " << i;
}

void expectAsBulletsProduct(const btTransform& node, const btVector3& center, const char* what) {
    expectSameBits(timesMove(node, center), node * btTransform(btMatrix3x3::getIdentity(), center), what);
}

const btVector3 kCenters[] = {{0.0f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}, {0.1f, -0.25f, 0.5f}};

TEST(TimesMove, ZerosKeepTheSignsOfBulletsProduct) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        btMatrix3x3 basis;
    };
    const Case cases[] = {
        {"identity", btMatrix3x3::getIdentity()},
        // A -0 stays -0 only in a row whose every entry has its sign bit set.
        {"-0 in a row of negatives", {-0.0f, -0.6f, -0.8f, 0.0f, 0.8f, -0.6f, 1.0f, 0.0f, 0.0f}},
        {"-0 beside a positive", {-0.0f, 0.6f, -0.8f, -0.6f, -0.0f, 0.8f, -0.8f, -0.6f, -0.0f}},
        {"rows of zeros", {-0.0f, -0.0f, -0.0f, 0.0f, -0.0f, -0.0f, -0.0f, 0.0f, 0.0f}},
        {"denormals", {1e-40f, -1e-40f, -0.0f, -1e-40f, -0.0f, -1e-45f, 0.5f, -0.0f, 1e-40f}},
        // Products of an infinity or a NaN with zero: Bullet's NaNs, where they fall.
        {"infinite entry", {inf, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {"NaN entry", {1.0f, 0.0f, 0.0f, 0.0f, nan, 0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
        for (const btVector3& center : kCenters)
            expectAsBulletsProduct(btTransform(c.basis, btVector3(1.5f, -0.0f, 0.0f)), center, c.what);
}

TEST(TimesMove, RotationsOfNodesComeOutAsBulletsProduct) {
    // Rotations as nodes have them, with parts exactly +-0 as turns about one axis give.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> part(-1.0f, 1.0f);
    const float choices[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    std::uniform_int_distribution<int> pick(0, 8);
    auto component = [&] {
        const int i = pick(rng);
        return i < 6 ? choices[i] : part(rng);
    };
    for (int i = 0; i < 2000; ++i) {
        const btQuaternion q(component(), component(), component(), component());
        if (q.length2() == 0.0f) continue;
        const btTransform node(q, btVector3(part(rng), part(rng), part(rng)));
        for (const btVector3& center : kCenters) expectAsBulletsProduct(node, center, "rotation");
    }
}

} // namespace
