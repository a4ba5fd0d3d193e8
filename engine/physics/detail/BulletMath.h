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

// a times a move by `offset` with the identity basis (a body's centre of mass, a part's plain
// offset), to the bit as Bullet's product gives it, without the nine products by the
// identity's basis: each element of row i gains the row's three products with a zero, which
// keep it as it is unless it is a zero itself, whose sign they decide (-0 only if every
// element of the row is negative or -0). A row that is not finite (a product with zero is
// NaN) takes the product.
inline btTransform timesMove(const btTransform& a, const btVector3& offset) {
    const btMatrix3x3& m = a.getBasis();
    const btScalar z0 = m[0].x() * 0.0f + m[0].y() * 0.0f + m[0].z() * 0.0f;
    const btScalar z1 = m[1].x() * 0.0f + m[1].y() * 0.0f + m[1].z() * 0.0f;
    const btScalar z2 = m[2].x() * 0.0f + m[2].y() * 0.0f + m[2].z() * 0.0f;
    if (std::isnan(z0 + z1 + z2)) return product(a, btTransform(btMatrix3x3::getIdentity(), offset));
    return btTransform(btMatrix3x3(m[0].x() + z0, m[0].y() + z0, m[0].z() + z0, m[1].x() + z1, m[1].y() + z1,
                                   m[1].z() + z1, m[2].x() + z2, m[2].y() + z2, m[2].z() + z2),
                       a(offset));
}

// Bullet's damping factor for the engine's drag (per second): Bullet keeps (1 - d)^dt of the
// velocity, the engine's drag keeps 1 / (1 + drag * dt) per fixed step.
float bulletDamping(float drag);

// Two surfaces meet with the mean of their friction and of their bounciness, so that one
// bouncy or slippery material shows against the default one (Bullet's own rule multiplies
// them). Bullet keeps this rule process-wide; every world sets the same one.
void useMeanMaterialCombining();

} // namespace engine::detail
