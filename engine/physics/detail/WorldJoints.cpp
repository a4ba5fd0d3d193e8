#include "engine/core/Log.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// How hard joints pull their two halves back together each step (Bullet's default of 0.2
// lets a limb visibly come loose when a falling figure lands).
constexpr float kJointErp = 0.8f;
// Radians a second below which a body on a ragdoll joint counts as at rest.
constexpr float kLimbSleepingTurn = 2.5f;

float radians(float degrees) { return std::isfinite(degrees) ? degrees * SIMD_PI / 180.0f : 0.0f; }

// A joint frame at `pivot` whose `baseAxis` is turned onto `axis`.
btTransform jointFrame(common::Vec3 pivot, common::Vec3 axis, const btVector3& baseAxis) {
    common::Vec3 a = axis.isFinite() ? axis.normalized() : common::Vec3::zero();
    if (a == common::Vec3::zero()) a = common::Vec3::right();
    return btTransform(shortestArcQuat(baseAxis, toBt(a)), toBt(pivot));
}

std::unique_ptr<btTypedConstraint> makeRagdollJoint(const RagdollJoint& rj, btRigidBody& a, btRigidBody& b,
                                                    const btTransform& frameA, const btTransform& frameB) {
    if (rj.joint == "hinge") {
        auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
        const float lo = radians(std::clamp(std::min(rj.lowAngle, rj.highAngle), -180.0f, 180.0f));
        const float hi = radians(std::clamp(std::max(rj.lowAngle, rj.highAngle), -180.0f, 180.0f));
        hinge->setLimit(lo, hi);
        hinge->setParam(BT_CONSTRAINT_ERP, kJointErp, -1);
        return hinge;
    }
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    auto span = [](float d) { return radians(std::clamp(d, 0.0f, 180.0f)); };
    cone->setLimit(span(rj.swing1), span(rj.swing2), span(rj.twist));
    cone->setParam(BT_CONSTRAINT_ERP, kJointErp, 0);
    return cone;
}

// The joint's frame in its node's space: Bullet turns hinges about the frame's z axis and
// twists cone-twist joints about its x axis.
btTransform frameInNode(const JointRecord& j) {
    if (j.kind == JointKind::Fixed) return btTransform::getIdentity();
    const auto& rj = static_cast<const RagdollJoint&>(*j.joint);
    const common::Vec3 pivot = common::Vec3::scale(rj.node().worldScale(), rj.anchor);
    return jointFrame(pivot, rj.axis, rj.joint == "hinge" ? btVector3(0, 0, 1) : btVector3(1, 0, 0));
}

} // namespace

JointRecord* World::addJoint(Component& joint, JointKind kind) {
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &joint;
    rec->kind = kind;
    JointRecord* raw = rec.get();
    joints_.push_back(std::move(rec));
    // Built at the next step or query: the bodies may not have joined the world yet.
    jointsPending_ = true;
    return raw;
}

void World::removeJoint(JointRecord* rec) {
    if (!rec) return;
    if (rec->constraint) {
        dynamics_->removeConstraint(rec->constraint.get());
        if (rec->a) rec->a->rb->activate(true);
        if (rec->b) rec->b->rb->activate(true);
    }
    drivenJointsStale_ = true;
    joints_.erase(std::find_if(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == rec; }));
}

void World::dropJointsOf(const BodyRecord& body) {
    for (auto& j : joints_) {
        if (!j->constraint || (j->a != &body && j->b != &body)) continue;
        dynamics_->removeConstraint(j->constraint.get());
        j->constraint.reset();
        jointsPending_ = true;
        drivenJointsStale_ = true;
        BodyRecord* other = j->a == &body ? j->b : j->a;
        if (other) other->rb->activate(true);
        j->a = j->b = nullptr;
    }
}

void World::buildPendingJoints() {
    if (!jointsPending_) return;
    jointsPending_ = false;
    for (auto& j : joints_) {
        if (!j->constraint) buildJoint(*j);
        if (!j->constraint) jointsPending_ = true;
    }
}

void World::buildJoint(JointRecord& j) {
    const Node& node = j.joint->node();
    const RigidBody* own = node.getComponent<RigidBody>();
    BodyRecord* a = own ? own->record_ : nullptr;
    auto inert = [&](const std::string& why) {
        if (j.reportedInert) return;
        logWarning(std::string(j.joint->typeName()) + " on '" + node.name() + "': " + why + "; the joint does nothing");
        j.reportedInert = true;
    };
    if (!a) return inert("no rigid body on this node");
    if (!a->inWorld) return; // an inert body, or one that is being rebuilt

    const Ref<RigidBody>& connected = j.kind == JointKind::Fixed ? static_cast<FixedJoint&>(*j.joint).connectedBody
                                                                 : static_cast<RagdollJoint&>(*j.joint).connectedBody;
    BodyRecord* b = nullptr;
    if (const RigidBody* other = connected.get()) {
        b = other->record_;
        if (b == a) return inert("connectedBody is its own body");
        if (!b || !b->inWorld) return; // waits for the other body
    }
    j.reportedInert = false;

    btRigidBody& rbA = *a->rb;
    btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
    // The joint holds the two bodies as they are now.
    const btTransform pivot = rbA.getWorldTransform() * a->fromCenter * frameInNode(j);
    const btTransform frameA = rbA.getWorldTransform().inverse() * pivot;
    const btTransform frameB = b ? rbB.getWorldTransform().inverse() * pivot : pivot;
    if (j.kind == JointKind::Fixed) {
        auto fixed = std::make_unique<btFixedConstraint>(rbA, rbB, frameA, frameB);
        // Pull drift back hard: a fixed joint that visibly stretches reads as broken.
        for (int axis = 0; axis < 6; ++axis) fixed->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
        j.constraint = std::move(fixed);
    } else {
        j.constraint = makeRagdollJoint(static_cast<RagdollJoint&>(*j.joint), rbA, rbB, frameA, frameB);
    }
    dynamics_->addConstraint(j.constraint.get(), true);
    drivenJointsStale_ = true;
    j.a = a;
    j.b = b;
    if (j.kind == JointKind::Ragdoll) {
        // A limb at rest pressed between its joint and the ground keeps trembling by up to
        // about a turn a second, which Bullet's own angular threshold reads as motion: a
        // ragdoll lying still never slept. Its limbs sleep below two and a half.
        rbA.setSleepingThresholds(rbA.getLinearSleepingThreshold(), kLimbSleepingTurn);
        if (b) rbB.setSleepingThresholds(rbB.getLinearSleepingThreshold(), kLimbSleepingTurn);
    }
    rbA.activate(true);
    if (b) rbB.activate(true);
}

} // namespace engine::detail
