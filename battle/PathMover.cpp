#include "battle/PathMover.h"

#include "battle/AxeController.h"
#include "battle/WeaponController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Sound.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

// How the axe lies in the hand: tilted back and a little to the side.
constexpr common::Vec3 kAxeInHandEuler{-30.0f, 0.0f, 10.0f};

void setKinematic(engine::Node& node, bool on) {
    if (auto* body = node.getComponent<engine::RigidBody>()) body->setKinematic(on);
}

} // namespace

void PathMover::fields(engine::FieldVisitor& v) {
    v.field("isCheck", isCheck);
    v.field("Phase", Phase);
    v.field("iniPos", iniPos);
    v.field("Firepoint", Firepoint);
    v.field("temp", temp);
    v.field("upSpeed", upSpeed);
    v.field("prePos", prePos);
    v.field("buffer", buffer);
    v.field("iniAxeRot", iniAxeRot);
    v.field("animCon", animCon);
    v.field("isMove", isMove);
    v.field("next", next);
}

void PathMover::startStanding() {
    animCon = node().getComponent<engine::Animator>();
    if (Firepoint) iniAxeRot = Firepoint->rotation();
    iniPos = node().position();
    arm();
    bob(kFirstBobTop, iniPos.y);
}

void PathMover::measureRise() {
    const float height = node().position().y;
    upSpeed = height - prePos;
    prePos = height;
    upSpeed = upSpeed * 10.0f < 0.0f ? 1.0f : upSpeed * 10.0f;
}

void PathMover::releaseAxe() {
    engine::Node* axe = temp.get();
    if (!axe) return;
    axe->setParent(nullptr, true);
    setKinematic(*axe, false);
    // Every axe flies along the thrower's line, wherever the hand swung it.
    const common::Vec3 at = axe->position();
    axe->setPosition({node().position().x, at.y, at.z});
}

// World axes: the axe flies towards world +z whatever way the thrower faces.
void PathMover::pushAxe(common::Vec3 upImpulse, common::Vec3 forwardImpulse) {
    engine::Node* axe = temp.get();
    if (!axe) return;
    auto* body = axe->getComponent<engine::RigidBody>();
    if (!body) return;
    body->addForce(upImpulse, engine::PushKind::Impulse);
    body->addForce(forwardImpulse, engine::PushKind::Impulse);
}

void PathMover::fireAxe() {
    if (engine::Node* axe = temp.get()) {
        if (auto* blade = axe->getComponentInSubtree<AxeController>()) blade->isFire = 1;
        if (auto* weapon = axe->getComponent<WeaponController>()) weapon->isFire = 1;
        engine::playSound(scene(), "Throw", axe->position());
    }
    isCheck = 2;
    setThrowing(true);
}

// Counting the throw's own step as the first: the animation ends at the 10th, a new axe
// is in the hand at the 30th.
void PathMover::countReload() {
    ++buffer;
    if (buffer == kThrowAnimationSteps) setThrowing(false);
    if (buffer == kReloadSteps) {
        arm();
        buffer = 0;
        isCheck = 0;
    }
}

void PathMover::followerMoving(std::int32_t) {}

void PathMover::MoveNext(engine::Node* i) {
    if (!i) return;
    next = i;
    isMove = 1;
    seq.kill();
    seq = engine::tween::sequence(node());
    // Up by the arc over the start, then down onto the point from a little short of it.
    const common::Vec3 p0 = node().position();
    const common::Vec3 p2 = i->position();
    const common::Vec3 p1{p0.x, p0.y + kTravelArc, p2.z - kTravelApproach};
    seq.append(engine::tween::localPath(node(), {p0, p1, p2}, kTravelSeconds, kPathResolution)
                   .setEase(engine::Ease::Linear));
    followerMoving(1);
    // The sequence lives as long as the node; this component may be gone before it ends.
    seq.appendCallback([self = engine::Ref<PathMover>(this)] {
        if (PathMover* mover = self.get()) mover->arrive();
    });
}

void PathMover::arm() {
    engine::Node* hand = Firepoint.get();
    if (!hand) return;
    const auto weapon = engine::Resources::load(kWeaponResource);
    if (!weapon) return;
    engine::Node* axe = scene().instantiate(weapon->root(), hand->position(), common::Quat::identity());
    temp = axe;
    axe->setParent(hand, true);
    axe->setLocalEulerAngles(kAxeInHandEuler);
    // Kinematic, the axe rides along with the hand.
    setKinematic(*axe, true);
}

void PathMover::bob(float top, float bottom) {
    seq = engine::tween::sequence(node());
    seq.append(engine::tween::moveY(node(), top, kBobHalfSeconds));
    seq.append(engine::tween::moveY(node(), bottom, kBobHalfSeconds).setEase(engine::Ease::InSine));
    seq.setLoops(-1);
}

void PathMover::arrive() {
    followerMoving(0);
    iniPos = node().position();
    const float ground = next ? next->position().y : iniPos.y;
    bob(ground + kBobRise, ground);
    isMove = 0;
}

void PathMover::setThrowing(bool on) {
    if (animCon) animCon->setBool("isThrow", on);
}

} // namespace game
