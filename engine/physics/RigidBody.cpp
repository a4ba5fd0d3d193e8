/*
 * Backs the rigid body component with a Bullet body reached through record_. Settings are kept in
 * members, so they can be written before the body is live, and are passed on to the world when
 * there is a record. Velocities, forces and torques act on the Bullet body directly and are
 * dropped when there is none, or when the body is inert or kinematic. Position and rotation belong
 * to the node, and the simulation is told of them separately.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

using common::Quat;
using common::Vec3;

RigidBody::~RigidBody() = default;

void RigidBody::fields(FieldVisitor& v) {
    v.field("mass", mass_, {1e-3, 1e6});
    v.field("drag", drag_);
    v.field("angularDrag", angularDrag_);
    v.field("useGravity", useGravity_);
    v.field("isKinematic", isKinematic_);
    v.field("axisLocks", axisLocks_);
}

void RigidBody::onEnable() { detail::worldOf(*this).addBody(*this); }

void RigidBody::onDisable() {
    if (record_) detail::worldOf(*this).removeBody(record_);
}

// Mass and the kinematic flag make the world rebuild the body, while drag, gravity and axis locks
// are applied to the existing one. The member is written first because the call passes only the
// record, not the new value.
void RigidBody::setMass(float kg) {
    mass_ = kg;
    if (record_) detail::worldOf(*this).rebuildBody(*record_);
}

void RigidBody::setDrag(float d) {
    drag_ = d;
    if (record_) detail::worldOf(*this).applyMotionSettings(*record_);
}

void RigidBody::setAngularDrag(float d) {
    angularDrag_ = d;
    if (record_) detail::worldOf(*this).applyMotionSettings(*record_);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    if (record_) detail::worldOf(*this).applyMotionSettings(*record_);
}

void RigidBody::setKinematic(bool on) {
    // Leaving early on an equal value saves a needless rebuild.
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (record_) detail::worldOf(*this).rebuildBody(*record_);
}

void RigidBody::setAxisLocks(std::int32_t flags) {
    axisLocks_ = flags;
    if (record_) detail::worldOf(*this).applyMotionSettings(*record_);
}

// Callers test this before looking at the record, so a bad value is logged even when the body is
// not live.
bool RigidBody::acceptsVector(Vec3 v, const char* what) const {
    if (v.isFinite()) return true;
    logWarning("RigidBody on '" + node().name() + "': refused a non-finite " + what);
    return false;
}

Vec3 RigidBody::velocity() const {
    return record_ && !inert_ ? detail::fromBt(record_->rb->getLinearVelocity()) : Vec3{};
}

void RigidBody::setVelocity(Vec3 v) {
    if (!acceptsVector(v, "velocity") || !record_ || inert_ || isKinematic_) return;
    record_->rb->setLinearVelocity(detail::toBt(v));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect yet.
    record_->rb->activate(true);
    record_->world->bodyTouched(*record_);
}

Vec3 RigidBody::angularVelocity() const {
    return record_ && !inert_ ? detail::fromBt(record_->rb->getAngularVelocity()) : Vec3{};
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!acceptsVector(w, "angular velocity") || !record_ || inert_ || isKinematic_) return;
    record_->rb->setAngularVelocity(detail::toBt(w));
    record_->rb->activate(true);
    record_->world->bodyTouched(*record_);
}

void RigidBody::addForce(Vec3 force, PushKind mode) {
    if (!acceptsVector(force, "force") || !record_ || inert_ || isKinematic_) return;
    btRigidBody& rb = *record_->rb;
    const btVector3 f = detail::toBt(force);
    // For a push of 10 on a body of mass 2, Impulse adds 5 to the velocity at once, VelocityChange
    // adds 10 whatever the mass, and Force adds 0.1 over a step of 0.02 s.
    switch (mode) {
    case PushKind::Force: rb.applyCentralForce(f); break;
    case PushKind::Impulse: rb.applyCentralImpulse(f); break;
    // Bullet applies the linear factor to forces and impulses itself but not in setLinearVelocity,
    // so it is multiplied in here to keep locked axes still.
    case PushKind::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor()); break;
    }
    rb.activate(true);
    record_->world->bodyTouched(*record_);
}

void RigidBody::addTorque(Vec3 torque, PushKind mode) {
    if (!acceptsVector(torque, "torque") || !record_ || inert_ || isKinematic_) return;
    btRigidBody& rb = *record_->rb;
    const btVector3 t = detail::toBt(torque);
    // Works like addForce, with the inertia tensor in place of the mass and the angular factor in
    // place of the linear one.
    switch (mode) {
    case PushKind::Force: rb.applyTorque(t); break;
    case PushKind::Impulse: rb.applyTorqueImpulse(t); break;
    case PushKind::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor()); break;
    }
    rb.activate(true);
    record_->world->bodyTouched(*record_);
}

Vec3 RigidBody::position() const { return node().position(); }
Quat RigidBody::rotation() const { return node().rotation(); }

void RigidBody::setPosition(Vec3 p) {
    if (!acceptsVector(p, "position")) return;
    node().setPosition(p);
    // The node moves in any case; the simulation has a pose to correct only while the body is in
    // the world.
    if (record_ && record_->inWorld) detail::worldOf(*this).teleport(*record_);
}

void RigidBody::setRotation(Quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        logWarning("RigidBody on '" + node().name() + "': refused a non-finite rotation");
        return;
    }
    // Any finite non-zero length is accepted: (0, 0, 0, 2) becomes (0, 0, 0, 1).
    node().setRotation(q.normalized());
    if (record_ && record_->inWorld) detail::worldOf(*this).teleport(*record_);
}

// A kinematic body gets no teleport, as that would lose the motion: 0.1 units within a step of
// 0.02 s amounts to 5 units per second. Other bodies are simply placed.
void RigidBody::movePosition(Vec3 p) {
    if (!isKinematic_) return setPosition(p);
    // The next step's push turns the move into a velocity.
    if (acceptsVector(p, "position")) node().setPosition(p);
}

void RigidBody::moveRotation(Quat q) {
    if (!isKinematic_) return setRotation(q);
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) {
        node().setRotation(q.normalized());
    } else {
        logWarning("RigidBody on '" + node().name() + "': refused a non-finite rotation");
    }
}

bool RigidBody::isSleeping() const {
    // A kinematic body never counts as sleeping, even when Bullet has it inactive.
    return record_ && record_->inWorld && !isKinematic_ && !record_->rb->isActive();
}

void RigidBody::wakeUp() {
    if (record_ && record_->inWorld) {
        record_->rb->activate(true);
        record_->world->bodyTouched(*record_);
    }
}

namespace {
const auto reg = registerComponent<RigidBody>("RigidBody");
}

} // namespace engine
