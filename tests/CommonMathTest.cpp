#include "common/Color.h"
#include "common/Quat.h"
#include "common/Vec3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using common::ColorBytes;
using common::ColorRGBA;
using common::Quat;
using common::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles equal modulo 360 (359.9995 and 0 are the same reading).
void expectAngles(Vec3 got, Vec3 want) {
    auto d = [](float a, float b) {
        float x = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(x, 360.0f - x);
    };
    EXPECT_LT(d(got.x, want.x), 1e-2f) << got.x << " vs " << want.x;
    EXPECT_LT(d(got.y, want.y), 1e-2f) << got.y << " vs " << want.y;
    EXPECT_LT(d(got.z, want.z), 1e-2f) << got.z << " vs " << want.z;
}

TEST(Euler, RoundTripsAnglesInZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0},     {30, 0, 0},    {0, 45, 0},    {0, 0, 60},   {-30, 0, 10},
                          {10, 20, 30},  {80, 170, 5},  {300, 200, 100}, {0, -90, 0}, {45, 45, 45}};
    for (Vec3 c : cases) {
        const Vec3 back = Quat::euler(c).eulerAngles();
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.x, 360.0f);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.z, 360.0f);
        const Vec3 again = Quat::euler(back).eulerAngles();
        expectAngles(again, back);
        // Same rotation as the one built from the input.
        const Vec3 v{0.3f, -0.7f, 0.2f};
        expectNear(Quat::euler(back) * v, Quat::euler(c) * v);
    }
    expectAngles(Quat::euler(-30, 0, 10).eulerAngles(), {330, 0, 10});
}

TEST(Euler, IsToTheBitTheProductOfItsThreeTurns) {
    // Turns of +0 are skipped and the axes used without normalising: neither may change a
    // single bit, for -0 and tiny angles as much as for plain ones.
    const Vec3 cases[] = {{0, 0, 0},  {-0.0f, 0, 0}, {0, -0.0f, 0}, {0, 0, -0.0f}, {37.5f, 0, 0},
                          {-12, 0, 0}, {0, 200, 0},  {0, 0, -75},   {10, -20, 30}, {1e-30f, 0, 0}};
    std::vector<Vec3> all(std::begin(cases), std::end(cases));
    // Turns about one axis alone, built without the products: every sign of sine and cosine,
    // angles so small or so large that the half angle rounds to zero or lands far out.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::vector<float> angles{1e-45f, -1e-45f, 1e-40f, 3e38f, -3e38f, 180.0f, -360.0f, 720.0f};
    for (int i = 0; i < 3000; ++i) angles.push_back(angle(random));
    for (int i = 0; i < 3000; ++i) angles.push_back(std::bit_cast<float>(bits(random)));
    for (float a : angles) all.insert(all.end(), {{a, 0, 0}, {0, a, 0}, {0, 0, a}, {a, -0.0f, 0}, {a, 0, a}});
    long long misses = 0, builtAtOnce = 0;
    for (Vec3 d : all) {
        const Quat q = Quat::euler(d);
        // What is built at once the animator takes as kept by the identity, unasked.
        Quat turn;
        if (Quat::eulerAboutOneAxis(d, turn)) {
            ++builtAtOnce;
            if (std::memcmp(&turn, &q, sizeof q) != 0 || !turn.keptByIdentity()) {
                ++misses;
                ADD_FAILURE() << "built at once: " << d.x << " " << d.y << " " << d.z;
            }
        }
        const Quat want = Quat::angleAxis(d.y, Vec3::up()) * Quat::angleAxis(d.x, Vec3::right()) *
                          Quat::angleAxis(d.z, Vec3::forward());
        // Bit for bit, and NaNs from infinite or NaN angles alike.
        const bool same = std::memcmp(&q, &want, sizeof q) == 0 ||
                          (std::isnan(q.w) && std::isnan(want.w) && std::isnan(q.x) == std::isnan(want.x));
        misses += !same;
        if (!same && misses < 5) ADD_FAILURE() << d.x << " " << d.y << " " << d.z;
    }
    EXPECT_EQ(misses, 0);
    EXPECT_GT(builtAtOnce, 9000); // the random one-axis turns, bar those whose half angle is 0 or not finite
}

TEST(Quat, KeptByIdentityMeansTheProductGivesItBackToTheBit) {
    // Parts of every kind: plain, tiny, subnormal, both zeros, infinite, NaN.
    const float parts[] = {0.5f, -0.25f, 1e-30f, -1e-40f, 0.0f, -0.0f, 3e38f,
                           std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    int kept = 0;
    for (float x : parts)
        for (float y : parts)
            for (float z : parts)
                for (float w : parts) {
                    const Quat q{x, y, z, w};
                    const Quat product = Quat::identity() * q;
                    const bool same = std::memcmp(&product, &q, sizeof q) == 0;
                    if (q.keptByIdentity()) {
                        ++kept;
                        EXPECT_TRUE(same) << x << " " << y << " " << z << " " << w;
                    }
                }
    EXPECT_EQ(kept, 6 * 6 * 6 * 6); // every finite one without a -0: the test is not empty
    // A -0 is what the product changes.
    const Quat negativeZero{-0.0f, 0.0f, 0.0f, 1.0f};
    const Quat product = Quat::identity() * negativeZero;
    EXPECT_NE(std::memcmp(&product, &negativeZero, sizeof product), 0);
    EXPECT_FALSE(negativeZero.keptByIdentity());
}

TEST(Euler, OrderIsZThenXThenY) {
    // z first turns right into up; x then turns up into forward; y then turns forward into right.
    const Quat q = Quat::euler(90, 90, 90);
    expectNear(q * Vec3::right(), Vec3::right());
    const Quat zOnly = Quat::euler(0, 0, 90);
    expectNear(zOnly * Vec3::right(), Vec3::up());
}

TEST(Euler, NinetyAboutXReadsBackAtTheSingularity) {
    for (Vec3 c : {Vec3{90, 0, 0}, Vec3{90, 30, 0}, Vec3{-90, 0, 0}, Vec3{270, 10, 0}}) {
        const Quat q = Quat::euler(c);
        const Vec3 back = q.eulerAngles();
        EXPECT_NEAR(back.x, c.x < 0 ? c.x + 360 : c.x, 1e-2f);
        const Vec3 v{0.1f, 0.5f, -0.9f};
        expectNear(Quat::euler(back) * v, q * v);
    }
}

TEST(Quat, NlerpClampsAndTakesTheShortWay) {
    const Quat a = Quat::identity();
    const Quat b = Quat::euler(0, 90, 0);
    EXPECT_EQ(Quat::nlerp(a, b, -1.0f), a);
    const Quat end = Quat::nlerp(a, b, 2.0f);
    expectNear(end * Vec3::forward(), b * Vec3::forward());
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    const Quat half = Quat::nlerp(a, negB, 0.5f);
    expectNear(half * Vec3::forward(), Quat::euler(0, 45, 0) * Vec3::forward());
}

TEST(Quat, LookRotationFacesTheDirection) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 0}, {0, 1, 0}, {0.2f, -0.3f, 0.9f}};
    for (Vec3 d : dirs) {
        const Quat q = Quat::lookRotation(d, Vec3::up());
        expectNear(q * Vec3::forward(), d.normalized());
    }
    EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
    // Looking along +x with world up keeps up up.
    expectNear(Quat::lookRotation({1, 0, 0}) * Vec3::up(), Vec3::up());
}

TEST(MoveTowards, StopsOnTheTargetOrMovesByD) {
    struct Case { Vec3 p, t; float d; Vec3 want; };
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1.0f, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5.0f, {3, 4, 0}},   // exactly d away: lands on it
        {{0, 0, 0}, {3, 4, 0}, 9.0f, {3, 4, 0}},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}},   // no distance
    };
    for (const Case& c : cases) expectNear(common::moveTowards(c.p, c.t, c.d), c.want, 1e-6f);
}

TEST(Color, ToBytesClampsAndRoundsHalfToEven) {
    struct Case { float in; std::uint8_t want; };
    // 0.5 * 255 = 127.5 -> 128 (even); 2.5/255 * 255 = 2.5 -> 2; 3.5 -> 4.
    const Case cases[] = {{0.0f, 0}, {1.0f, 255}, {-0.2f, 0}, {1.7f, 255},
                          {0.5f, 128}, {2.5f / 255.0f, 2}, {3.5f / 255.0f, 4}, {0.2f, 51},
                          {std::nanf(""), 0}, {INFINITY, 255}};
    for (const Case& c : cases) EXPECT_EQ(ColorRGBA(c.in, c.in, c.in, c.in).toBytes().r, c.want) << c.in;
    EXPECT_EQ(ColorRGBA::fromBytes({255, 0, 51, 255}), ColorRGBA(1, 0, 0.2f, 1));
}

} // namespace
