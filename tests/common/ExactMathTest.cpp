// The float maths functions both builds share, against the C library's long double
// functions rounded to float (which are correctly rounded but in the rarest of cases).

#include "common/ExactMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace exact = common::exact;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Floats apart, counting along the number line; 0 for two NaNs.
long long ulps(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1LL << 40;
    auto order = [](float f) {
        const auto i = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(f));
        return i < 0 ? std::int64_t{INT32_MIN} - i : i;
    };
    const long long d = order(a) - order(b);
    return d < 0 ? -d : d;
}

// Same bits, or both NaN: zeros keep their sign.
bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Arguments spread over [lo, hi]: an even sweep, random ones, and random ones by bit pattern
// (which reach every exponent in the range).
std::vector<float> argumentsIn(float lo, float hi) {
    std::vector<float> out;
    std::mt19937 random(12345);
    for (int i = 0; i <= 20000; ++i) out.push_back(lo + (hi - lo) * static_cast<float>(i) / 20000.0f);
    std::uniform_real_distribution<float> uniform(lo, hi);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) out.push_back(uniform(random));
    while (out.size() < 60000) {
        const float f = std::bit_cast<float>(bits(random));
        if (f >= lo && f <= hi) out.push_back(f);
    }
    return out;
}

struct Unary {
    const char* name;
    float (*ours)(float);
    long double (*reference)(long double);
    float lo, hi;
};

TEST(ExactMath, EachFunctionIsCorrectlyRoundedAcrossItsArguments) {
    const Unary cases[] = {
        {"sin", exact::sin, sinl, -7.0f, 7.0f},
        {"sin", exact::sin, sinl, -1e38f, 1e38f}, // reduced by 2/pi to as many bits as it takes
        {"cos", exact::cos, cosl, -7.0f, 7.0f},
        {"cos", exact::cos, cosl, -1e38f, 1e38f},
        {"tan", exact::tan, tanl, -1.5f, 1.5f},
        {"asin", exact::asin, asinl, -1.0f, 1.0f},
        {"acos", exact::acos, acosl, -1.0f, 1.0f},
        {"exp", exact::exp, expl, -104.0f, 88.7f},
    };
    for (const Unary& c : cases) {
        long long worst = 0, misses = 0;
        float worstAt = 0;
        for (float x : argumentsIn(c.lo, c.hi)) {
            const long long d = ulps(c.ours(x), static_cast<float>(c.reference(x)));
            misses += d != 0;
            if (d > worst) {
                worst = d;
                worstAt = x;
            }
        }
        EXPECT_EQ(misses, 0) << c.name << " over " << c.lo << ".." << c.hi << ": worst " << worst << " ulps at " << worstAt;
    }
}

TEST(ExactMath, TwoArgumentFunctionsAreCorrectlyRounded) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> any(-1000.0f, 1000.0f), base(0.0f, 10.0f), power(-30.0f, 30.0f);
    long long atanMisses = 0, powMisses = 0;
    for (int i = 0; i < 50000; ++i) {
        const float y = any(random), x = any(random);
        atanMisses += ulps(exact::atan2(y, x), static_cast<float>(atan2l(y, x))) != 0;
        const float b = base(random), e = power(random);
        powMisses += ulps(exact::pow(b, e), static_cast<float>(powl(b, e))) != 0;
    }
    EXPECT_EQ(atanMisses, 0);
    EXPECT_EQ(powMisses, 0);
}

TEST(ExactMath, SincosGivesTheBitsOfSinAndCos) {
    std::vector<float> xs = argumentsIn(-7.0f, 7.0f);
    for (float x : argumentsIn(-1e38f, 1e38f)) xs.push_back(x);
    for (float x : {0.0f, -0.0f, kInf, -kInf, kNaN, std::numeric_limits<float>::denorm_min()}) xs.push_back(x);
    long long misses = 0;
    // Each argument and then its negative, as mirrored turns ask them.
    for (float x : xs)
        for (float y : {x, -x}) {
            float s = 0, c = 0;
            exact::sincos(y, s, c);
            misses += !sameFloat(s, exact::sin(y)) || !sameFloat(c, exact::cos(y));
        }
    EXPECT_EQ(misses, 0);
}

TEST(ExactMath, PowAskedTheSamePairsAgainGivesTheirOwnAnswers) {
    // Pairs that share a base or an exponent, asked over and over in a shuffled order, as
    // the physics' damping asks them: an answer kept for one pair must never serve another.
    std::vector<std::pair<float, float>> pairs;
    for (float b : {0.140712857f, 0.228107631f, 0.95f, 1.0f, 2.5f, -2.0f, 0.0f})
        for (float e : {0.02f, 50.0f, -3.0f, 0.5f, 3.0f}) pairs.push_back({b, e});
    std::mt19937 random(7);
    long long misses = 0;
    for (int round = 0; round < 20; ++round) {
        std::shuffle(pairs.begin(), pairs.end(), random);
        for (const auto& [b, e] : pairs) misses += !sameFloat(exact::pow(b, e), static_cast<float>(powl(b, e)));
    }
    EXPECT_EQ(misses, 0);
}

TEST(ExactMath, ZerosInfinitiesAndNaNsFollowTheCStandard) {
    const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
    const float minSub = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* what;
        float got, expected;
    } cases[] = {
        {"sin(-0)", exact::sin(-0.0f), -0.0f},
        {"sin(inf)", exact::sin(kInf), kNaN},
        {"sin(tiny)", exact::sin(minSub), minSub},
        {"cos(nan)", exact::cos(kNaN), kNaN},
        {"tan(-0)", exact::tan(-0.0f), -0.0f},
        {"asin(-0)", exact::asin(-0.0f), -0.0f},
        {"asin(1)", exact::asin(1.0f), halfPi},
        {"asin(1.5)", exact::asin(1.5f), kNaN},
        {"acos(-1)", exact::acos(-1.0f), pi},
        {"acos(1)", exact::acos(1.0f), 0.0f},
        {"atan2(-0, +0)", exact::atan2(-0.0f, 0.0f), -0.0f},
        {"atan2(+0, -0)", exact::atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", exact::atan2(-0.0f, -1.0f), -pi},
        {"atan2(1, 0)", exact::atan2(1.0f, 0.0f), halfPi},
        {"atan2(-inf, -inf)", exact::atan2(-kInf, -kInf), static_cast<float>(-3 * M_PI / 4)},
        {"atan2(1, -inf)", exact::atan2(1.0f, -kInf), pi},
        {"atan2(nan, 1)", exact::atan2(kNaN, 1.0f), kNaN},
        {"exp(-inf)", exact::exp(-kInf), 0.0f},
        {"exp(89)", exact::exp(89.0f), kInf},
        {"exp(-103.5)", exact::exp(-103.5f), static_cast<float>(expl(-103.5L))}, // a subnormal
        {"pow(nan, 0)", exact::pow(kNaN, 0.0f), 1.0f},
        {"pow(1, nan)", exact::pow(1.0f, kNaN), 1.0f},
        {"pow(-1, inf)", exact::pow(-1.0f, kInf), 1.0f},
        {"pow(0.5, -inf)", exact::pow(0.5f, -kInf), kInf},
        {"pow(2, -inf)", exact::pow(2.0f, -kInf), 0.0f},
        {"pow(-0, -3)", exact::pow(-0.0f, -3.0f), -kInf},
        {"pow(-0, -2)", exact::pow(-0.0f, -2.0f), kInf},
        {"pow(-0, 3)", exact::pow(-0.0f, 3.0f), -0.0f},
        {"pow(-inf, 3)", exact::pow(-kInf, 3.0f), -kInf},
        {"pow(-inf, -2)", exact::pow(-kInf, -2.0f), 0.0f},
        {"pow(-2, 0.5)", exact::pow(-2.0f, 0.5f), kNaN},
        {"pow(-2, 3)", exact::pow(-2.0f, 3.0f), -8.0f},
        {"pow(-2, 2^25)", exact::pow(-2.0f, 33554432.0f), kInf}, // an even integer
        {"pow(10, 39)", exact::pow(10.0f, 39.0f), kInf},
        {"pow(10, -50)", exact::pow(10.0f, -50.0f), 0.0f},
    };
    for (const Case& c : cases) EXPECT_TRUE(sameFloat(c.got, c.expected)) << c.what << " gave " << c.got;
}

TEST(ExactMath, TheExecutableServesTheCLibrarysNamesForItsSharedLibraries) {
    // The physics library's calls of these names are bound through the global symbol
    // lookup, which is what RTLD_DEFAULT searches: it must find the executable's own.
    const std::pair<const char*, void*> names[] = {
        {"sinf", reinterpret_cast<void*>(&::sinf)},     {"cosf", reinterpret_cast<void*>(&::cosf)},
        {"sincosf", reinterpret_cast<void*>(&::sincosf)}, {"atan2f", reinterpret_cast<void*>(&::atan2f)},
        {"acosf", reinterpret_cast<void*>(&::acosf)},   {"asinf", reinterpret_cast<void*>(&::asinf)},
        {"powf", reinterpret_cast<void*>(&::powf)},     {"expf", reinterpret_cast<void*>(&::expf)},
        {"tanf", reinterpret_cast<void*>(&::tanf)},
    };
    for (const auto& [name, ours] : names) EXPECT_EQ(dlsym(RTLD_DEFAULT, name), ours) << name;
    EXPECT_TRUE(sameFloat(::sinf(2.5f), exact::sin(2.5f)));
}

} // namespace
