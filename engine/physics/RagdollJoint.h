#pragma once

#include "common/Vec3.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {

namespace detail { struct JointRecord; }

// A limb joint between the body on this node and `connectedBody` (its parent bone).
// `joint` is "coneTwist" (a ball joint whose twist about `axis` and swing away from it are
// limited: shoulders, hips, neck) or "hinge" (one turning axis `axis`: elbows, knees).
// The pivot and the axes are in this node's local space; the limits count from the pose the
// two bodies have when the joint is made. Bodies joined by it do not collide with each other.
// Without `connectedBody` the joint holds to the world. On a node without a rigid body the
// joint is reported once and inert.
class RagdollJoint final : public Component {
public:
    ~RagdollJoint() override;

    Ref<RigidBody> connectedBody;
    std::string joint = "coneTwist";
    // The pivot, in this node's local space.
    common::Vec3 anchor;
    // Twist axis of a cone-twist joint, turning axis of a hinge; local, need not be unit.
    common::Vec3 axis = common::Vec3::right();
    // Cone-twist limits in degrees: the largest swing away from `axis` in the two directions
    // across it, and the largest twist about it (each 0..180).
    float swing1 = 30.0f;
    float swing2 = 30.0f;
    float twist = 20.0f;
    // Hinge limits in degrees (low <= high, each -180..180).
    float lowAngle = -90.0f;
    float highAngle = 0.0f;

    bool isHolding() const;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    detail::JointRecord* record_ = nullptr;
};

} // namespace engine
