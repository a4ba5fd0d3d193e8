/*
 * Turns engine drag into Bullet's damping, tests transforms for a bit-exact identity, and replaces
 * Bullet's global friction and restitution rules with plain averages.
 */
#include "engine/physics/detail/BulletMath.h"

#include "engine/core/Time.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::detail {

float bulletDamping(float drag) {
    // Written as a negation so that NaN also gives no damping.
    if (!(drag > 0.0f) || !std::isfinite(drag)) return 0.0f;
    constexpr float dt = Time::kFixedStep;
    const float keep = 1.0f / (1.0f + drag * dt);
    // Solves (1 - d)^dt = keep for d. With a step of 0.02 and drag 5, keep is 0.909, and its 50th
    // power leaves d near 0.991.
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

bool exactIdentity(const btTransform& t) {
    // Through memcpy: the browser build's C++ library has no std::bit_cast yet.
    auto bits = [](btScalar v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const std::uint32_t one = bits(1.0f);
    const btMatrix3x3& m = t.getBasis();
    for (int i = 0; i < 3; ++i) {
        // Comparing bits rejects -0, which == would accept as 0.
        if (bits(t.getOrigin()[i]) != 0) return false;
        for (int j = 0; j < 3; ++j)
            if (bits(m[i][j]) != (i == j ? one : 0)) return false;
    }
    return true;
}

namespace {
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0 against 1 gives 0.5, where a product would give 0.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
} // namespace

void useMeanMaterialCombining() {
    gCalculateCombinedFrictionCallback = &meanFriction;
    gCalculateCombinedRestitutionCallback = &meanRestitution;
}

} // namespace engine::detail
