#pragma once

// Where Bullet's body goes for its node's transform.

#include <LinearMath/btTransform.h>

#include <cmath>

namespace engine::detail {

// The node's transform times the centre of mass, a transform of the identity basis moved to
// `center`: to the bit Bullet's own product, which a kinematic body needs at every step
// its bone moves (Bullet works out the velocity that pushes what is in the way from it).
// An entry of the basis times the identity is the entry plus two products with zero, which
// change nothing but the sign of a zero entry: that stays -0 only when all three of its
// row's products with zero are -0, the row's sum of products with zero. So the basis comes
// out as each row plus that sum, without the nine products of each row with the identity's.
// A row with an infinite or NaN entry has a NaN sum, and takes Bullet's product instead.
inline btTransform bodyPlacement(const btTransform& node, const btVector3& center) {
    const btMatrix3x3& m = node.getBasis();
    const btVector3& r0 = m[0];
    const btVector3& r1 = m[1];
    const btVector3& r2 = m[2];
    const btScalar z0 = r0.x() * 0.0f + r0.y() * 0.0f + r0.z() * 0.0f;
    const btScalar z1 = r1.x() * 0.0f + r1.y() * 0.0f + r1.z() * 0.0f;
    const btScalar z2 = r2.x() * 0.0f + r2.y() * 0.0f + r2.z() * 0.0f;
    if (std::isnan(z0 + z1 + z2)) return node * btTransform(btMatrix3x3::getIdentity(), center);
    return btTransform(btMatrix3x3(r0.x() + z0, r0.y() + z0, r0.z() + z0, r1.x() + z1, r1.y() + z1, r1.z() + z1,
                                   r2.x() + z2, r2.y() + z2, r2.z() + z2),
                       node(center));
}

} // namespace engine::detail
