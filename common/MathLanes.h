#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"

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

} // namespace common
