/*
 * Enters the joint in the scene's physics world while it is enabled, with the returned record as
 * its link to it.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h" // defines refTypeOf, which reference fields need
#include "engine/scene/Registry.h"

namespace engine {

FixedJoint::~FixedJoint() = default;

void FixedJoint::fields(FieldVisitor& v) { v.field("connectedBody", connectedBody); }

void FixedJoint::onEnable() { record_ = detail::worldOf(*this).addJoint(*this, detail::JointKind::Fixed); }

void FixedJoint::onDisable() {
    // Clearing the record after removal makes a second disable stop here.
    if (!record_) return;
    detail::worldOf(*this).removeJoint(record_);
    record_ = nullptr;
}

// A record alone is not enough, since it can exist without a constraint.
bool FixedJoint::isHolding() const { return record_ && record_->constraint; }

namespace {
const auto reg = registerComponent<FixedJoint>("FixedJoint");
}

} // namespace engine
