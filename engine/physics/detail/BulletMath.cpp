#include "engine/physics/detail/BulletMath.h"

namespace engine::detail {

WorldPose worldPose(const Node& node) {
    WorldPose pose;
    if (const Node* parent = node.parent()) pose = worldPose(*parent);
    pose.position = pose.position + pose.rotation * common::Vec3::scale(pose.scale, node.localPosition());
    pose.rotation = pose.rotation * node.localRotation();
    pose.scale = common::Vec3::scale(pose.scale, node.localScale());
    return pose;
}

bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

} // namespace engine::detail
