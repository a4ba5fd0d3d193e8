#include "stages/ChairStage.h"

#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/Ragcontroller.h"
#include "stages/JoystickInput.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kSpinStart = 10.0f;
constexpr float kSpinKeep = 0.99f;
constexpr float kSpinStop = 0.2f;
constexpr float kSlingshot = -5.0f;

constexpr float kAlongDrag = 0.5f;
constexpr float kSeatStep = 5.0f;
constexpr float kForwardSpeedLimit = 20.0f;
constexpr float kSideSpeedLimit = 2.3f;

// An angle in degrees brought into -180..180.
float seatAngle(float a) {
    const float b = a + 180.0f - 360.0f * std::floor((a + 180.0f) / 360.0f);
    return std::clamp(b, 0.0f, 360.0f) - 180.0f;
}

// The seat's heading is read in the world and written back as a local rotation that always
// lies on its back (-90 about x) with no roll: the seat is modelled lying down.
void turnSeatBy(engine::Node* seat, float degrees) {
    if (!seat) return;
    const float heading = seat->eulerAngles().y;
    seat->setLocalRotation(common::Quat::euler(-90.0f, seatAngle(heading) + degrees, 0.0f));
}

void keepRiderRagdoll(const engine::Ref<engine::Node>& rider) {
    if (!rider) return;
    if (auto* rc = rider->getComponent<Ragcontroller>()) rc->SetRagdoll(true);
}

} // namespace

// ---- ChairController -----------------------------------------------------------------------

void ChairController::fields(engine::FieldVisitor& v) {
    v.field("rider", rider);
    v.field("fj", fj);
    v.field("movementInput", movementInput);
    v.field("check", check);
    v.field("rb", rb);
    v.field("chair", chair);
    v.field("rspeed", rspeed);
    v.field("hippari", hippari);
    v.field("dire", dire);
}

void ChairController::onStart() {
    keepRiderRagdoll(rider);
    fj = findJoystick(*this);
    rb = node().getComponent<engine::RigidBody>();
}

void ChairController::onPhysicsStep() {
    keepRiderRagdoll(rider);
    float s = 0.0f;
    if (check == 1) {
        s = push();
    } else if (rspeed > kSpinStop) {
        s = rspeed;
    } else {
        rspeed = 0.0f;
        return;
    }
    rspeed = s * kSpinKeep;
    spin();
}

void ChairController::onFrame() {
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) movementInput = {in.h, 0.0f, in.v};
    if (in.released) check = 1;
}

// Acts on a release: the chair flies off against the drag and the seat spins up again.
float ChairController::push() {
    check = 2;
    if (rb) rb->addForce(movementInput * kSlingshot, engine::PushKind::Impulse);
    engine::playSound(scene(), "Throw", node().position());
    rspeed = kSpinStart;
    if (movementInput.x > 0.0f)
        dire = 1;
    else if (movementInput.x < 0.0f)
        dire = 2;
    return kSpinStart;
}

void ChairController::spin() {
    if (dire == 2)
        turnSeatBy(chair.get(), rspeed);
    else if (dire == 1)
        turnSeatBy(chair.get(), -rspeed);
}

// ---- ChiarControllerx ----------------------------------------------------------------------

void ChiarControllerx::fields(engine::FieldVisitor& v) {
    v.field("rider", rider);
    v.field("fj", fj);
    v.field("movementInput", movementInput);
    v.field("check", check);
    v.field("rb", rb);
    v.field("chair", chair);
    v.field("rspeed", rspeed);
    v.field("hippari", hippari);
    v.field("dire", dire);
    v.field("iniRot", iniRot);
}

void ChiarControllerx::onStart() {
    keepRiderRagdoll(rider);
    fj = findJoystick(*this);
    rb = node().getComponent<engine::RigidBody>();
}

void ChiarControllerx::onPhysicsStep() {
    keepRiderRagdoll(rider);
    if (check != 1) return;
    check = 2;
    if (rb) {
        if (engine::tracing()) engine::logTrace(common::toString(rb->velocity()));
        limitSpeed();
        rb->addForce(movementInput * kAlongDrag, engine::PushKind::Impulse);
    }
    rspeed = kSeatStep;
    turnSeat();
}

void ChiarControllerx::onFrame() {
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        check = 1;
        movementInput = {in.h, 0.0f, in.v};
    }
}

void ChiarControllerx::limitSpeed() {
    const common::Vec3 velocity = rb->velocity();
    if (velocity.z > kForwardSpeedLimit && movementInput.z > 0.0f) movementInput.z = 0.0f;
    if (velocity.z < -kForwardSpeedLimit && movementInput.z < 0.0f) movementInput.z = 0.0f;
    if (velocity.x > kSideSpeedLimit && movementInput.x > 0.0f) movementInput.x = 0.0f;
    if (velocity.x < -kSideSpeedLimit && movementInput.x < 0.0f) movementInput.x = 0.0f;
}

void ChiarControllerx::turnSeat() {
    if (movementInput.x > 0.0f) {
        dire = 1;
        turnSeatBy(chair.get(), -kSeatStep);
    } else if (movementInput.x < 0.0f) {
        dire = 2;
        turnSeatBy(chair.get(), kSeatStep);
    }
}

namespace {
const auto chairReg = engine::registerComponent<ChairController>("ChairController");
const auto chairxReg = engine::registerComponent<ChiarControllerx>("ChiarControllerx");
} // namespace

} // namespace game
