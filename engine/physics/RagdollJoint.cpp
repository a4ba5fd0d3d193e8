/*
 * Exposes the limb joint's settings to field visitors and keeps a record in the scene's physics
 * world while the joint is enabled. The same JointKind is passed for cone twist and hinge, so the
 * choice between them is not made here.
 */
#include "engine/physics/RagdollJoint.h"

#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h" // defines refTypeOf, which reference fields need
#include "engine/scene/Registry.h"

namespace engine {

RagdollJoint::~RagdollJoint() = default;

void RagdollJoint::fields(FieldVisitor& v) {
    v.field("connectedBody", connectedBody);
    v.field("joint", joint);
    v.field("anchor", anchor);
    v.field("axis", axis);
    v.field("swing1", swing1);
    v.field("swing2", swing2);
    v.field("twist", twist);
    v.field("lowAngle", lowAngle);
    v.field("highAngle", highAngle);
}

void RagdollJoint::onEnable() { record_ = detail::worldOf(*this).addJoint(*this, detail::JointKind::Ragdoll); }

void RagdollJoint::onDisable() {
    // The record is cleared after removal, so a repeated disable does nothing.
    if (!record_) return;
    detail::worldOf(*this).removeJoint(record_);
    record_ = nullptr;
}

// Both the record and its constraint must exist.
bool RagdollJoint::isHolding() const { return record_ && record_->constraint; }

namespace {
const auto reg = registerComponent<RagdollJoint>("RagdollJoint");
}

} // namespace engine
