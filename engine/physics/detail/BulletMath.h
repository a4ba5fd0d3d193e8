#pragma once

// Conversions between the engine's math types and Bullet's, and node poses in one walk.

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Node.h"

#include <LinearMath/btTransform.h>

namespace engine::detail {

inline btVector3 toBt(common::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(common::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline common::Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline common::Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A node's world position, rotation and (lossy) scale.
struct WorldPose {
    common::Vec3 position;
    common::Quat rotation;
    common::Vec3 scale = common::Vec3::one();

    btTransform transform() const { return btTransform(toBt(rotation), toBt(position)); }
};

// One walk up the hierarchy instead of the three separate ones of Node's accessors.
WorldPose worldPose(const Node& node);

bool samePose(const btTransform& a, const btTransform& b);

} // namespace engine::detail
