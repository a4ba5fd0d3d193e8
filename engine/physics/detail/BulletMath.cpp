#include "engine/physics/detail/BulletMath.h"

#include "engine/core/Time.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

WorldPose worldPose(const Node& node) {
    WorldPose pose;
    if (const Node* parent = node.parent()) pose = worldPose(*parent);
    pose.position = pose.position + pose.rotation * common::Vec3::scale(pose.scale, node.localPosition());
    pose.rotation = pose.rotation * node.localRotation();
    pose.scale = common::Vec3::scale(pose.scale, node.localScale());
    return pose;
}

common::Vec3 worldScale(const Node& node) {
    common::Vec3 scale = node.localScale();
    for (const Node* n = node.parent(); n; n = n->parent()) scale = common::Vec3::scale(n->localScale(), scale);
    return scale;
}

bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

float bulletDamping(float drag) {
    if (!(drag > 0.0f) || !std::isfinite(drag)) return 0.0f;
    constexpr float dt = Time::kFixedStep;
    const float keep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

namespace {
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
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
