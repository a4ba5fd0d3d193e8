#include "stages/BoatStage.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stages/JoystickInput.h"

#include <string_view>

namespace game {

namespace {

constexpr float kTurnPerStep = 0.025f;
constexpr float kTopSpeed = 15.0f;
constexpr float kSideSpeedLimit = 5.0f;
constexpr common::Vec3 kDriveImpulse{0.0f, 0.0f, 1.0f};
// Only readings inside this band of the horizontal value choose a new heading.
constexpr float kHeadingBand = 0.5f;
// The steering is scaled before the boat faces along it; only its direction matters.
constexpr float kHeadingScale = 0.3f;
constexpr common::Vec3 kBuoyancy{0.0f, 30.0f, 0.0f};
constexpr common::Vec3 kLeaveWaterKick{0.0f, -1.2f, 0.0f};

// Asked at every step of every trigger the boat is in: a view compares the lengths first.
bool isWater(const engine::Collider& other) { return other.node().tag() == std::string_view("Water"); }

} // namespace

void BoatController::fields(engine::FieldVisitor& v) {
    v.field("rb", rb);
    v.field("check", check);
    v.field("movementInput", movementInput);
    v.field("fj", fj);
    v.field("iniRot", iniRot);
    v.field("temp", temp);
}

void BoatController::onStart() {
    rb = node().getComponent<engine::RigidBody>();
    fj = findJoystick(*this);
    iniRot = node().rotation();
}

void BoatController::onPhysicsStep() {
    if (check != 1) {
        turnTowards(iniRot);
        return;
    }
    drive();
    pushSideways();
    // Straight ahead keeps the heading as it is.
    if (movementInput.x == 0.0f) return;
    turnTowards(headingTarget());
}

void BoatController::onTriggerStay(engine::Collider& other) {
    engine::logTrace("FE");
    if (!isWater(other)) return;
    engine::logTrace("FEs");
    if (rb) rb->addForce(kBuoyancy, engine::PushKind::Force);
}

void BoatController::onTriggerExit(engine::Collider& other) {
    engine::logTrace("FE");
    if (!isWater(other)) return;
    engine::logTrace("FEs");
    if (rb) rb->addForce(kLeaveWaterKick, engine::PushKind::Impulse);
}

void BoatController::onFrame() {
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        check = 1;
        movementInput = {in.h, 0.0f, in.v};
    } else if (in.released && check == 1) {
        check = 0;
    }
}

void BoatController::turnTowards(common::Quat target) {
    node().setRotation(common::Quat::nlerp(node().rotation(), target, kTurnPerStep));
}

void BoatController::drive() {
    if (rb && rb->velocity().z < kTopSpeed) rb->addForce(kDriveImpulse, engine::PushKind::Impulse);
}

void BoatController::pushSideways() {
    if (!rb) return;
    const float side = rb->velocity().x;
    const common::Vec3 push{movementInput.x, 0.0f, 0.0f};
    if (movementInput.x > 0.0f && side < kSideSpeedLimit)
        rb->addForce(push, engine::PushKind::Impulse);
    else if (movementInput.x < 0.0f && side > -kSideSpeedLimit)
        rb->addForce(push, engine::PushKind::Impulse);
}

common::Quat BoatController::headingTarget() {
    if (movementInput.x > -kHeadingBand && movementInput.x < kHeadingBand) temp = movementInput;
    return common::Quat::lookRotation(temp * kHeadingScale);
}

namespace {
const auto reg = engine::registerComponent<BoatController>("BoatController");
}

} // namespace game
