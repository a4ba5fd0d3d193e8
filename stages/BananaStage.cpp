#include "stages/BananaStage.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Sound.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/Ragcontroller.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

constexpr common::Vec3 kRunPerStep{0.0f, 0.0f, 0.2f};
constexpr common::Vec3 kJumpUp{0.0f, 10.0f, 0.0f};
constexpr common::Vec3 kJumpForward{0.0f, 0.0f, 10.0f};
constexpr common::Vec3 kClimbPerStep{0.0f, 0.007f, 0.0f};
// Climbing plays the animation fast; hanging lets it run down towards a standstill.
constexpr float kClimbPlayback = 4.0f;
constexpr float kHangSlowDown = 0.9f;
constexpr common::Vec3 kFlingForward{0.0f, 0.0f, 40.0f};
constexpr common::Vec3 kFlingUp{0.0f, 40.0f, 0.0f};
// What the character's grab does to the stick: a nudge, and a turn about world z that
// topples it.
constexpr common::Vec3 kStickNudgeForward{0.0f, 0.0f, 0.3f};
constexpr common::Vec3 kStickNudgeDown{0.0f, -0.1f, 0.0f};
constexpr common::Vec3 kStickTopple{0.0f, 0.0f, 15000.0f};

// The first object tagged as a stick whose colliders belong to no rigid body, or null.
const engine::Node* stickWithoutBody(const engine::Scene& scene) {
    const engine::Node* found = nullptr;
    for (const engine::Node* root : scene.roots()) {
        root->walk(true, [&](const engine::Node& n) {
            if (n.tag() == BananaController::kStickTag && !n.getComponentInAncestors<engine::RigidBody>()) found = &n;
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

} // namespace

void BananaController::fields(engine::FieldVisitor& v) {
    v.field("animCon", animCon);
    v.field("isCheck", isCheck);
    v.field("rc", rc);
    v.field("rb", rb);
    v.field("isClimb", isClimb);
}

std::string BananaController::missingPiece() const {
    if (!node().getComponent<engine::Animator>()) return "needs an Animator on its own object";
    if (!node().getComponent<Ragcontroller>()) return "needs a Ragcontroller on its own object";
    if (!node().getComponent<engine::RigidBody>()) return "needs a RigidBody on its own object";
    if (const engine::Node* stick = stickWithoutBody(scene()))
        return "the stick '" + stick->name() + "' (tagged \"" + kStickTag + "\") has no RigidBody";
    return {};
}

void BananaController::onStart() {
    animCon = node().getComponent<engine::Animator>();
    if (animCon) animCon->setBool("isRun", true);
    rc = node().getComponent<Ragcontroller>();
    rb = node().getComponent<engine::RigidBody>();
    if (rb) rb->setKinematic(true);
}

void BananaController::onPhysicsStep() {
    if (isClimb != 0) {
        switch (isCheck) {
        case 0: slowDown(); break;
        case 1: climb(); break;
        case 2: letGo(); break;
        default: break;
        }
        return;
    }
    // The run goes on during a jump: only the step that starts the jump does not run.
    if (isCheck != 1) run();
    else jump();
}

void BananaController::onTriggerEnter(engine::Collider& other) {
    // Only the first stick is ever grabbed.
    if (other.node().tag() != kStickTag || isClimb != 0) return;
    grab(other.node());
    if (engine::RigidBody* stick = other.attachedBody()) knockLoose(*stick);
}

void BananaController::onFrame() {
    // The finger alone: this stage has no joystick.
    const JoystickReading in = readJoystick(*this, nullptr);
    if (in.pressed) isCheck = 1;
    // A finger still down from the jump climbs as soon as the stick is grabbed.
    if (in.held && isClimb == 1) isCheck = 1;
    if (in.released && isClimb == 1) isCheck = 2;
}

void BananaController::slowDown() {
    if (animCon) animCon->setSpeed(animCon->speed() * kHangSlowDown);
}

void BananaController::climb() {
    if (animCon) animCon->setSpeed(kClimbPlayback);
    node().setLocalPosition(node().localPosition() + kClimbPerStep);
}

// A new touch after the fling climbs again (the loose character creeps up), and its release
// flings the ragdoll once more.
void BananaController::letGo() {
    node().setParent(nullptr, true);
    isCheck = 3;
    engine::playSound(scene(), "Throw", node().position());
    if (!rc) return;
    rc->PushRug(kFlingForward);
    rc->PushRug(kFlingUp);
}

void BananaController::run() { node().setPosition(node().position() + kRunPerStep); }

void BananaController::jump() {
    if (rb) {
        rb->setKinematic(false);
        rb->addForce(kJumpUp, engine::PushKind::Impulse);
        rb->addForce(kJumpForward, engine::PushKind::Impulse);
    }
    engine::playSound(scene(), "Jump", node().position());
    if (animCon) animCon->setBool("isJump", true);
    isCheck = 0;
}

void BananaController::grab(engine::Node& stick) {
    if (rb) rb->setKinematic(true);
    node().setParent(&stick, true);
    if (animCon) animCon->setBool("isClimb", true);
    isClimb = 1;
    isCheck = 0;
}

void BananaController::knockLoose(engine::RigidBody& stick) {
    stick.setKinematic(false);
    stick.addForce(kStickNudgeForward, engine::PushKind::Impulse);
    stick.addForce(kStickNudgeDown, engine::PushKind::Impulse);
    // A force-mode torque acts over exactly the next physics step.
    stick.addTorque(kStickTopple, engine::PushKind::Force);
}

namespace {
const auto reg = engine::registerComponent<BananaController>("BananaController");
}

} // namespace game
