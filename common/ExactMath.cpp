#include "common/ExactMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Everything below uses only +, -, *, /, sqrt on doubles, comparisons and integer
// arithmetic: IEEE 754 rounds each of them exactly, the same on every machine. No function
// of the C library's maths is called, as those are what differ.

namespace common::exact {

namespace {

using std::uint32_t;
using std::uint64_t;
__extension__ typedef unsigned __int128 uint128;

// std::bit_cast, which the browser build's C++ library does not have yet.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr double kPi = 3.141592653589793116;
constexpr double kHalfPi = 1.570796326794896558;
constexpr double kSixthPi = 0.523598775598298873;
constexpr double kTanTwelfthPi = 0.267949192431122706; // tan(pi / 12)
constexpr double kSqrt3 = 1.732050807568877294;
constexpr double kSqrt2 = 1.414213562373095145;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool isNaN(float x) { return x != x; }
bool isInf(float x) { return x == kInf || x == -kInf; }
bool signBit(float x) { return (bitCast<uint32_t>(x) >> 31) != 0; }
double withSignOf(double magnitude, float sign) { return signBit(sign) ? -magnitude : magnitude; }
// Rounds half away from zero; |v| < 2^62.
long long nearest(double v) { return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5); }
// c[0] x^(N-1) + c[1] x^(N-2) + ... + c[N-1], by Horner's rule.
template <std::size_t N>
double horner(double x, const double (&c)[N]) {
    double p = c[0];
    for (std::size_t i = 1; i < N; ++i) p = p * x + c[i];
    return p;
}

// 2^k for -1022 <= k <= 1023.
double powerOfTwo(int k) { return bitCast<double>(static_cast<uint64_t>(k + 1023) << 52); }

// ---- sine and cosine -------------------------------------------------------------------

// x = q * pi/2 + r with |r| a little over pi/4 at most; only q mod 4 matters.
struct Reduced {
    double r;
    int q;
};

// pi/2 in three parts of 33 significant bits each, so that k times a part is exact for
// |k| < 2^20, and the subtractions lose nothing where x is near a multiple of pi/2.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr float kLargeArgument = 524288.0f; // 2^19

Reduced reduceSmall(double x) {
    const long long k = nearest(x * kTwoOverPi);
    const double kd = static_cast<double>(k);
    const double r = ((x - kd * kHalfPi1) - kd * kHalfPi2) - kd * kHalfPi3;
    return {r, static_cast<int>(k & 3)};
}

// The first 256 bits of 2/pi.
constexpr uint32_t kTwoOverPiBits[8] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// For |x| >= 2^19, where pi/2 in parts is not precise enough: x * 2/pi with 2/pi to as many
// bits as the float's exponent needs, in integers (the float is m * 2^e, m < 2^24).
Reduced reduceLarge(float x) {
    const uint32_t bits = bitCast<uint32_t>(x) & 0x7FFFFFFFu;
    const int e = static_cast<int>(bits >> 23) - 150;
    const uint128 m = (bits & 0x7FFFFFu) | 0x800000u;
    // Bits j of 2/pi (j = 1 is the first after the point) with e - j >= 2 only add
    // multiples of 4 to m * 2^e * 2/pi: the window starts at j0 and takes 96 bits.
    const int j0 = e - 1 > 1 ? e - 1 : 1;
    const int word = (j0 - 1) / 32, offset = (j0 - 1) % 32;
    uint128 window = 0;
    for (int i = 0; i < 4; ++i) window = (window << 32) | kTwoOverPiBits[word + i];
    window = (window << offset) >> 32;
    const uint128 product = m * window; // < 2^120
    const int fractionBits = j0 + 95 - e;         // 94..100
    int q = static_cast<int>(product >> fractionBits) & 3;
    const uint128 fraction = product & ((static_cast<uint128>(1) << fractionBits) - 1);
    double f = static_cast<double>(static_cast<uint64_t>(fraction >> (fractionBits - 64))) * 0x1p-64;
    if (f >= 0.5) {
        f -= 1.0;
        q = (q + 1) & 3;
    }
    double r = f * kHalfPi;
    if (signBit(x)) {
        r = -r;
        q = (4 - q) & 3;
    }
    return {r, q};
}

// Below 0.78 in size, x * 2/pi rounds to k = 0 and the reduction gives back x itself, to the
// bit: most of what the physics turns by in a step.
constexpr float kUnreduced = 0.78f;

Reduced reduce(float x) {
    if (x < kUnreduced && x > -kUnreduced) return {x, 0};
    return (x < kLargeArgument && x > -kLargeArgument) ? reduceSmall(x) : reduceLarge(x);
}

// Taylor series on |r| <= pi/4 (a little more after reduction), to r^17 and r^16: the
// first term left out is below 1e-19.
double sinKernel(double r) {
    constexpr double c[] = {1.0 / 355687428096000.0, -1.0 / 1307674368000.0, 1.0 / 6227020800.0,
                            -1.0 / 39916800.0,       1.0 / 362880.0,         -1.0 / 5040.0,
                            1.0 / 120.0,             -1.0 / 6.0};
    const double r2 = r * r;
    return r + r * r2 * horner(r2, c);
}

double cosKernel(double r) {
    constexpr double c[] = {-1.0 / 6402373705728000.0, 1.0 / 20922789888000.0, -1.0 / 87178291200.0,
                            1.0 / 479001600.0,         -1.0 / 3628800.0,       1.0 / 40320.0,
                            -1.0 / 720.0,              1.0 / 24.0};
    const double r2 = r * r;
    return 1.0 - 0.5 * r2 + r2 * r2 * horner(r2, c);
}

// ---- arc tangents ----------------------------------------------------------------------

// atan(t) for 0 <= t <= 1. Above tan(pi/12) the identity atan(t) = pi/6 + atan(u), with
// u = (t*sqrt3 - 1) / (t + sqrt3), brings the argument under tan(pi/12), where the series
// has dropped below 1e-17 by its 29th power.
double atanUnit(double t) {
    double base = 0.0;
    if (t > kTanTwelfthPi) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        base = kSixthPi;
    }
    constexpr double c[] = {1.0 / 29, -1.0 / 27, 1.0 / 25, -1.0 / 23, 1.0 / 21, -1.0 / 19, 1.0 / 17,
                            -1.0 / 15, 1.0 / 13, -1.0 / 11, 1.0 / 9,  -1.0 / 7,  1.0 / 5,  -1.0 / 3};
    const double t2 = t * t;
    return base + (t + t * t2 * horner(t2, c));
}

// The angle of (x, y) for x, y >= 0, not both 0, in 0..pi/2.
double angleOfQuadrant(double y, double x) { return y <= x ? atanUnit(y / x) : kHalfPi - atanUnit(x / y); }

// ---- exponential and logarithm ---------------------------------------------------------

// ln 2 in two parts: k times the first is exact for |k| < 2^20.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;

// e^x for -110 <= x <= 100: x = k ln2 + r with |r| <= ln2 / 2, a Taylor series to r^13.
double expDouble(double x) {
    const long long k = nearest(x * kInvLn2);
    const double kd = static_cast<double>(k);
    const double r = (x - kd * kLn2Hi) - kd * kLn2Lo;
    constexpr double inverseFactorials[] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
                                            1.0 / 3628800.0,    1.0 / 362880.0,    1.0 / 40320.0,
                                            1.0 / 5040.0,       1.0 / 720.0,       1.0 / 120.0,
                                            1.0 / 24.0,         1.0 / 6.0,         1.0 / 2.0,
                                            1.0,                1.0};
    return horner(r, inverseFactorials) * powerOfTwo(static_cast<int>(k));
}

// ln(a) for a positive, finite, normal double: a = 2^e * m with sqrt(1/2) <= m <= sqrt(2),
// ln(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172, a series to s^23.
double logDouble(double a) {
    const uint64_t bits = bitCast<uint64_t>(a);
    int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    double m = bitCast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > kSqrt2) {
        m *= 0.5;
        ++e;
    }
    constexpr double c[] = {1.0 / 23, 1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13,
                            1.0 / 11, 1.0 / 9,  1.0 / 7,  1.0 / 5,  1.0 / 3};
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double lnM = 2.0 * (s + s * s2 * horner(s2, c));
    const double ed = static_cast<double>(e);
    return ed * kLn2Hi + (lnM + ed * kLn2Lo);
}

// Whether y (finite) is an integer, and then whether it is odd.
bool isInteger(float y) {
    if (y >= 16777216.0f || y <= -16777216.0f) return true; // 2^24 and above: all integers
    return static_cast<float>(static_cast<long long>(y)) == y;
}
bool isOddInteger(float y) {
    if (y >= 16777216.0f || y <= -16777216.0f) return false; // all even
    const long long n = static_cast<long long>(y);
    return static_cast<float>(n) == y && (n & 1) != 0;
}

} // namespace

float sin(float x) {
    if (isNaN(x) || isInf(x)) return kNaN;
    if (x == 0.0f) return x; // the series would lose the sign of -0
    const Reduced a = reduce(x);
    switch (a.q) {
    case 0: return static_cast<float>(sinKernel(a.r));
    case 1: return static_cast<float>(cosKernel(a.r));
    case 2: return static_cast<float>(-sinKernel(a.r));
    default: return static_cast<float>(-cosKernel(a.r));
    }
}

float cos(float x) {
    if (isNaN(x) || isInf(x)) return kNaN;
    const Reduced a = reduce(x);
    switch (a.q) {
    case 0: return static_cast<float>(cosKernel(a.r));
    case 1: return static_cast<float>(-sinKernel(a.r));
    case 2: return static_cast<float>(-cosKernel(a.r));
    default: return static_cast<float>(sinKernel(a.r));
    }
}

namespace {
// sin and cos of one reduction, x finite and not negative (nor -0): to the bit what each of
// them gives on its own.
void sincosOfMagnitude(float x, float& s, float& c) {
    const Reduced a = reduce(x);
    const double sr = sinKernel(a.r), cr = cosKernel(a.r);
    switch (a.q) {
    case 0: s = static_cast<float>(sr); c = static_cast<float>(cr); break;
    case 1: s = static_cast<float>(cr); c = static_cast<float>(-sr); break;
    case 2: s = static_cast<float>(-sr); c = static_cast<float>(-cr); break;
    default: s = static_cast<float>(-cr); c = static_cast<float>(sr); break;
    }
}

// Turns come in mirrored pairs, one after the other (a left limb and a right one, a bone and
// its counter-swing): the sine and cosine of the last magnitude asked, kept per thread, serve
// its negative too, sin being odd and cos even to the bit (the reduction and the series are
// symmetric). It starts as the answer for +0.
struct SincosMemo {
    uint32_t magnitude = 0;
    float s = 0.0f, c = 1.0f;
};
thread_local SincosMemo sincosMemo;
} // namespace

void sincos(float x, float& s, float& c) {
    if (isNaN(x) || isInf(x)) {
        s = c = kNaN;
        return;
    }
    const uint32_t magnitude = bitCast<uint32_t>(x) & 0x7FFFFFFFu;
    SincosMemo& memo = sincosMemo;
    if (memo.magnitude != magnitude) {
        sincosOfMagnitude(bitCast<float>(magnitude), memo.s, memo.c);
        memo.magnitude = magnitude;
    }
    s = signBit(x) ? -memo.s : memo.s; // and sin(-0) = -0
    c = memo.c;
}

float tan(float x) {
    if (isNaN(x) || isInf(x)) return kNaN;
    if (x == 0.0f) return x;
    const Reduced a = reduce(x);
    const double sr = sinKernel(a.r), cr = cosKernel(a.r);
    return static_cast<float>((a.q & 1) == 0 ? sr / cr : -cr / sr);
}

float asin(float x) {
    if (isNaN(x) || x > 1.0f || x < -1.0f) return kNaN;
    const double ax = x < 0 ? -static_cast<double>(x) : x;
    // (1 - x) and (1 + x) are exact in double for a float x.
    const double c = std::sqrt((1.0 - ax) * (1.0 + ax));
    return static_cast<float>(withSignOf(ax == 0.0 ? 0.0 : angleOfQuadrant(ax, c), x));
}

float acos(float x) {
    // The physics asks this of every body it moves by hand, every step, and one at rest in
    // that step gives exactly 1: the answer below to the bit, without the series.
    if (x == 1.0f) return 0.0f;
    if (isNaN(x) || x > 1.0f || x < -1.0f) return kNaN;
    const double ax = x < 0 ? -static_cast<double>(x) : x;
    const double s = std::sqrt((1.0 - ax) * (1.0 + ax));
    const double a = angleOfQuadrant(s, ax); // the angle for |x|
    return static_cast<float>(x < 0 ? kPi - a : a);
}

float atan2(float y, float x) {
    if (isNaN(x) || isNaN(y)) return kNaN;
    const bool left = signBit(x); // x < 0, or x = -0
    if (y == 0.0f) return static_cast<float>(withSignOf(left ? kPi : 0.0, y));
    if (isInf(x)) {
        double a = left ? kPi : 0.0;
        if (isInf(y)) a = left ? 3.0 * kPi / 4.0 : kPi / 4.0;
        return static_cast<float>(withSignOf(a, y));
    }
    if (x == 0.0f || isInf(y)) return static_cast<float>(withSignOf(kHalfPi, y));
    const double ay = y < 0 ? -static_cast<double>(y) : y;
    const double ax = x < 0 ? -static_cast<double>(x) : x;
    const double a = angleOfQuadrant(ay, ax);
    return static_cast<float>(withSignOf(left ? kPi - a : a, y));
}

float exp(float x) {
    if (isNaN(x)) return x;
    // Beyond these the float result is infinite or zero whatever the rounding.
    if (x > 100.0f) return kInf;
    if (x < -110.0f) return 0.0f;
    return static_cast<float>(expDouble(x));
}

namespace {
// The physics damps every body every step by pow(1 - damping, step): the same few pairs,
// again and again. A small table per thread keeps the last answers by the bits of both
// arguments. Every slot starts as pow(+0, +0) = 1, a true entry.
struct PowMemo {
    uint64_t key[16] = {};
    float value[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
thread_local PowMemo powMemo;

float powUncached(float x, float y) {
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (isNaN(x) || isNaN(y)) return kNaN;
    if (isInf(y)) {
        const float ax = x < 0 ? -x : x;
        if (ax == 1.0f) return 1.0f;
        return (ax < 1.0f) == (y < 0) ? kInf : 0.0f;
    }
    const bool odd = isOddInteger(y);
    if (x == 0.0f || isInf(x)) {
        // Zero and infinity keep their sign through odd integer powers only.
        const bool large = (x == 0.0f) == (y < 0);
        const float magnitude = large ? kInf : 0.0f;
        return odd && signBit(x) ? -magnitude : magnitude;
    }
    if (x < 0 && !isInteger(y)) return kNaN;
    const double ax = x < 0 ? -static_cast<double>(x) : x;
    const double t = static_cast<double>(y) * logDouble(ax);
    double r;
    if (t > 100.0) r = std::numeric_limits<double>::infinity();
    else if (t < -110.0) r = 0.0;
    else r = expDouble(t);
    return static_cast<float>(x < 0 && odd ? -r : r);
}
} // namespace

float pow(float x, float y) {
    const uint64_t key = (static_cast<uint64_t>(bitCast<uint32_t>(x)) << 32) | bitCast<uint32_t>(y);
    const std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 60);
    PowMemo& memo = powMemo;
    if (memo.key[slot] == key) return memo.value[slot];
    const float r = powUncached(x, y);
    memo.key[slot] = key;
    memo.value[slot] = r;
    return r;
}

} // namespace common::exact
