#pragma once

// Conversions between the engine's math types and Bullet's.

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Node.h"

#include <LinearMath/btTransform.h>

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
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

// Bullet's damping factor for the engine's drag (per second): Bullet keeps (1 - d)^dt of the
// velocity, the engine's drag keeps 1 / (1 + drag * dt) per fixed step.
float bulletDamping(float drag);

// Two surfaces meet with the mean of their friction and of their bounciness, so that one
// bouncy or slippery material shows against the default one (Bullet's own rule multiplies
// them). Bullet keeps this rule process-wide; every world sets the same one.
void useMeanMaterialCombining();

} // namespace engine::detail
