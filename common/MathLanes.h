#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"

#include <cmath>
#include <cstring>

namespace common {

// Four floats worked on at once where the target has the instructions for it (one at a time
// where not). Each lane rounds as a float alone does: written with the operations of a scalar
// form in the same order, lane by lane, it gives the same bits.
using Lanes = float __attribute__((vector_size(16)));

// Copied as blocks: a load or two instead of a float at a time. A Vec3's fourth lane is 0.
inline Lanes lanesOf(const Quat& q) {
    Lanes l;
    std::memcpy(&l, &q, sizeof q);
    return l;
}
inline Lanes lanesOf(const Vec3& v) {
    Lanes l{};
    std::memcpy(&l, &v, sizeof v);
    return l;
}
// The first lanes as a Quat or a Vec3.
template <class T>
T lanesAs(Lanes l) {
    T t;
    std::memcpy(static_cast<void*>(&t), &l, sizeof t);
    return t;
}
inline Lanes splat(float f) { return Lanes{f, f, f, f}; }
// Lanes picked by number, 0-3 from a, 4-7 from b.
template <int A, int B, int C, int D>
Lanes pick(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, b, A, B, C, D);
}
template <int A, int B, int C, int D>
Lanes pick(Lanes v) {
    return __builtin_shufflevector(v, v, A, B, C, D);
}

// Quat::operator* in lanes: each part a sum of four products, some of them taken away, in the
// scalar form's order (a NaN may come out with another sign).
inline Quat productInLanes(Quat a, Quat b) {
    const Lanes o = lanesOf(b);
    const Lanes r = splat(a.w) * o + splat(a.x) * (pick<3, 2, 1, 0>(o) * Lanes{1.0f, -1.0f, 1.0f, -1.0f}) +
                    splat(a.y) * (pick<2, 3, 0, 1>(o) * Lanes{1.0f, 1.0f, -1.0f, -1.0f}) +
                    splat(a.z) * (pick<1, 0, 3, 2>(o) * Lanes{-1.0f, 1.0f, 1.0f, -1.0f});
    return lanesAs<Quat>(r);
}

// Quat::normalized with the four divisions in one.
inline Quat normalizedInLanes(Quat q) {
    const Lanes l = lanesOf(q);
    const Lanes squares = l * l;
    const float len = std::sqrt(squares[0] + squares[1] + squares[2] + squares[3]);
    if (len < 1e-20f) return Quat::identity();
    return lanesAs<Quat>(l / len);
}

} // namespace common
