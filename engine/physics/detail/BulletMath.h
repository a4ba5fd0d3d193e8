#pragma once

// Conversions between the engine's math types and Bullet's.

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Node.h"

#include <LinearMath/btTransform.h>

#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::detail {

inline btVector3 toBt(common::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(common::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline common::Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline common::Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A node's world position and rotation as a Bullet transform (the scale goes into shapes).
inline btTransform toBt(const Node::WorldPose& pose) { return btTransform(toBt(pose.rotation), toBt(pose.position)); }
inline btTransform worldTransform(const Node& node) { return toBt(node.worldPose()); }

// The same pose, compared as floats (inline: asked several times a step for every body that
// may have moved).
inline bool samePose(const btTransform& a, const btTransform& b) {
#if defined(__SSE__)
    // Four floats a compare (Bullet's operators compare them one at a time here): the origin
    // with its fourth float, as Bullet's operator has it, the rows of the basis without.
    auto equal = [](const btVector3& x, const btVector3& y) {
        return _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(x), _mm_loadu_ps(y)));
    };
    const btMatrix3x3& p = a.getBasis();
    const btMatrix3x3& q = b.getBasis();
    return equal(a.getOrigin(), b.getOrigin()) == 0xf && (equal(p[0], q[0]) & equal(p[1], q[1]) & equal(p[2], q[2]) & 7) == 7;
#else
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
#endif
}

// a * b to the bit as Bullet's product, worked out in place (its operator is a call).
inline btTransform product(const btTransform& a, const btTransform& b) {
    btTransform t;
    t.mult(a, b);
    return t;
}

// Whether t is the identity to the bit: ones, and zeros that are all +0.
bool exactIdentity(const btTransform& t);

// a * I for I the exact identity, to the bit as the product gives it, without the product:
// each element of row i gains the row's three products with a zero of I, which keep it as it
// is unless it is a zero itself, whose sign they decide: -0 only if every element of the row
// is negative or -0. A row that is not finite (a product with zero is NaN) takes the product.
inline btTransform timesIdentity(const btTransform& a) {
    const btMatrix3x3& m = a.getBasis();
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(m[i][0]) || !std::isfinite(m[i][1]) || !std::isfinite(m[i][2]))
            return product(a, btTransform::getIdentity());
    btScalar zero[3];
    for (int i = 0; i < 3; ++i)
        zero[i] = std::signbit(m[i][0]) && std::signbit(m[i][1]) && std::signbit(m[i][2]) ? -0.0f : 0.0f;
    const btVector3& o = a.getOrigin();
    return btTransform(btMatrix3x3(m[0][0] + zero[0], m[0][1] + zero[0], m[0][2] + zero[0], m[1][0] + zero[1],
                                   m[1][1] + zero[1], m[1][2] + zero[1], m[2][0] + zero[2], m[2][1] + zero[2],
                                   m[2][2] + zero[2]),
                       btVector3(o.x() + zero[0], o.y() + zero[1], o.z() + zero[2]));
}

// Bullet's damping factor for the engine's drag (per second): Bullet keeps (1 - d)^dt of the
// velocity, the engine's drag keeps 1 / (1 + drag * dt) per fixed step.
float bulletDamping(float drag);

// Two surfaces meet with the mean of their friction and of their bounciness, so that one
// bouncy or slippery material shows against the default one (Bullet's own rule multiplies
// them). Bullet keeps this rule process-wide; every world sets the same one.
void useMeanMaterialCombining();

} // namespace engine::detail
