/*
 * Runs a drag-and-release throw and the sticking that may follow it. TireSetting reads the
 * joystick on frames and hands the release to the physics step through isCheck, so the impulses
 * are applied there. TireAttach sets isAtt on contact, and from then on frames ignore input and
 * physics steps only keep the ragdoll on.
 */
#include "stages/TireStage.h"

#include "engine/audio/Sound.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerCharacter.h"
#include "stage/Ragcontroller.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

// Scales the aim (-h, v, 0): a drag of h = 0.5, v = -1 gives the impulse (1, 2, 0).
constexpr float kAgainstAim = -2.0f;
constexpr common::Vec3 kBackwards{0.0f, 0.0f, -3.0f};
constexpr common::Vec3 kLift{0.0f, 1.0f, 0.0f};

engine::RigidBody* bodyOf(const engine::Ref<engine::Node>& node) {
    return node ? node->getComponent<engine::RigidBody>() : nullptr;
}

} // namespace

// ---- TireSetting ---------------------------------------------------------------------------

void TireSetting::fields(engine::FieldVisitor& v) {
    v.field("tire", tire);
    v.field("movementInput", movementInput);
    v.field("fj", fj);
    v.field("isCheck", isCheck);
    v.field("isAtt", isAtt);
    v.field("rc", rc);
    v.field("c1", c1);
    v.field("c2", c2);
}

void TireSetting::onStart() {
    // A kinematic body ignores gravity and pushes, so the tire stays put while the player aims.
    if (auto* body = bodyOf(tire)) body->setKinematic(true);
    fj = findJoystick(*this);
}

void TireSetting::onPhysicsStep() {
    if (isAtt != 0) {
        keepDown();
        return;
    }
    if (isCheck == 2) throwTire();
}

void TireSetting::onFrame() {
    if (isAtt != 0) return;
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        movementInput = {-in.h, in.v, 0.0f};
        isCheck = 1;
    }
    // A release counts only after a held frame has set an aim; that last aim is the one thrown.
    if (in.released && isCheck == 1) isCheck = 2;
}

void TireSetting::keepDown() {
    if (rc) rc->SetRagdoll(true);
    if (c1) c1->setActive(false);
}

// In all (2 h, 1 - 2 v, -3): along the drag sideways, against it vertically, always
// backwards with a lift. A throw of a tire already flying adds to its motion.
void TireSetting::throwTire() {
    // Cleared before the body check, so one release makes one attempt even if the tire has no
    // body.
    isCheck = 0;
    engine::RigidBody* body = bodyOf(tire);
    if (!body) return;
    // Must precede the impulses, since a kinematic body does not respond to forces.
    body->setKinematic(false);
    body->addForce(movementInput * kAgainstAim, engine::PushKind::Impulse);
    body->addForce(kBackwards, engine::PushKind::Impulse);
    body->addForce(kLift, engine::PushKind::Impulse);
    engine::playSound(scene(), "Throw", tire->position());
}

// ---- TireAttach ----------------------------------------------------------------------------

void TireAttach::fields(engine::FieldVisitor& v) { v.field("ts", ts); }

void TireAttach::onCollisionEnter(const engine::Collision& collision) {
    // The isAtt test makes the first contact final: a later one cannot move the tire to another
    // body part.
    if (collision.layer() != kPlayerLayer || !ts || ts->isAtt != 0 || !collision.node) return;
    if (auto* body = node().getComponent<engine::RigidBody>()) body->setKinematic(true);
    node().setParent(collision.node, true);
    ts->isAtt = 1;
}

namespace {
const auto settingReg = engine::registerComponent<TireSetting>("TireSetting");
const auto attachReg = engine::registerComponent<TireAttach>("TireAttach");
} // namespace

} // namespace game
