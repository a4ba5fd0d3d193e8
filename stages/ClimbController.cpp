#include "stages/ClimbController.h"

#include "engine/audio/Sound.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"
#include "stages/DesBanana.h"
#include "stages/HandoKotei.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

// How far the shaft turns about z per unit of sideways aim: one way when the throw goes
// up, the other (and past the half turn) when it goes down.
constexpr float kTurnAimingUp = -50.0f;
constexpr float kTurnAimingDown = -230.0f;

constexpr common::Vec3 kLift{0.0f, ClimbController::kLaunchImpulse, 0.0f};

using engine::setActive;

} // namespace

void ClimbController::fields(engine::FieldVisitor& v) {
    v.field("movementInput", movementInput);
    v.field("fj", fj);
    v.field("isCheck", isCheck);
    v.field("hkr", hkr);
    v.field("hkl", hkl);
    v.field("bod", bod);
    v.field("ini", ini);
    v.field("iniSca", iniSca);
    v.field("arrow", arrow);
    v.field("offset", offset);
    v.field("iniRot", iniRot);
    v.field("arrowb", arrowb);
    v.field("isFail", isFail);
    v.field("des", des);
    v.field("rhan", rhan);
    v.field("lhan", lhan);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
}

// Without the joystick the climber could never leap, and without its breakable figure a
// failure would have nothing to break: both are refused with the scene.
std::string ClimbController::missingPiece() const {
    if (std::string missing = missingJoystick(*this); !missing.empty()) return missing;
    if (!node().getComponent<DesBanana>()) return "no DesBanana on the climber";
    return {};
}

void ClimbController::onStart() {
    fj = findJoystick(*this);
    if (arrow && bod) offset = arrow->position() - bod->node().position();
    if (arrowb) {
        iniSca = arrowb->localScale();
        iniRot = arrowb->localRotation();
    }
    setActive(arrow, false);
    des = node().getComponent<DesBanana>();
    setActive(comp, false);
}

void ClimbController::onPhysicsStep() {
    // After either end the stage only counts towards its reload.
    if (isGoal != 0) return countTowardsReload(runtime(), isGoal, kReloadAt);
    if (isFail != 0) return countTowardsReload(runtime(), isFail, kReloadAt);
    if (isCheck == kAiming) aim();
    if (isCheck == kGrabPending) {
        tryToGrab();
    } else if (isCheck == kLaunchPending) {
        launch();
    }
}

void ClimbController::onFrame() {
    if (isGoal != 0 || isFail != 0) return;
    const JoystickReading in = readJoystick(*this, fj);
    if (in.pressed && ini == 1 && isCheck == kFlying) isCheck = kGrabPending;
    if (in.held) {
        ini = 1;
        if (isCheck == kHolding) isCheck = kAiming;
        movementInput = {-in.h, -in.v, 0.0f};
    }
    if (in.released && isCheck == kAiming) isCheck = kLaunchPending;
}

void ClimbController::Goal() {
    if (isGoal != 0) return;
    raiseLevel(runtime());
    setActive(arrow, false);
    setActive(comp, true);
    isGoal = 1;
    reportStageCleared(scene());
}

void ClimbController::Fail() {
    if (isFail != 0) return;
    setActive(rhan, false);
    setActive(lhan, false);
    isFail = 1;
    if (des) des->Des();
    setActive(arrow, false);
    if (auto* shake = node().getComponent<engine::ImpulseSource>()) shake->fireImpulse();
    reportStageFailed(scene());
}

void ClimbController::aim() {
    placeArrow();
    turnShaft();
    stretchShaft();
}

// The arrow sits at the body, shifted towards the throw by the aim itself.
void ClimbController::placeArrow() {
    setActive(arrow, true);
    if (!arrow || !bod) return;
    arrow->setPosition(bod->node().position() + offset + common::Vec3{movementInput.x, movementInput.y, 0.0f});
}

// The stored rotation's components serve as the angles themselves, as the arrow was built
// for. A level aim leaves the shaft turned as it was.
void ClimbController::turnShaft() {
    if (!arrowb || movementInput.y == 0.0f) return;
    const float a = movementInput.y > 0.0f ? kTurnAimingUp : kTurnAimingDown;
    arrowb->setLocalRotation(common::Quat::euler(iniRot.x, iniRot.y, iniRot.z + movementInput.x * a));
}

void ClimbController::stretchShaft() {
    if (!arrowb) return;
    const float reach = movementInput.x * movementInput.x + movementInput.y * movementInput.y;
    arrowb->setLocalScale({iniSca.x, iniSca.y + kStretch * reach, iniSca.z});
}

// Both hands always try, the right one first.
void ClimbController::tryToGrab() {
    engine::logTrace("FW");
    const std::int32_t r = hkr ? hkr->AddHand() : 0;
    const std::int32_t l = hkl ? hkl->AddHand() : 0;
    isCheck = (r == 1 || l == 1) ? kHolding : kFlying;
}

// The left hand lets go first.
void ClimbController::launch() {
    if (arrowb) arrowb->setLocalScale(iniSca);
    setActive(arrow, false);
    if (hkl) hkl->ReleaseHand();
    if (hkr) hkr->ReleaseHand();
    if (bod) {
        bod->addForce(movementInput * kLaunchImpulse, engine::PushKind::Impulse);
        bod->addForce(kLift, engine::PushKind::Impulse);
        engine::playSound(scene(), "Throw", bod->node().position());
    }
    isCheck = kFlying;
}

namespace {
// Fail is the scene's to invoke; Goal comes from the hands.
const auto reg = engine::registerComponent<ClimbController>("ClimbController").method("Fail", &ClimbController::Fail);
}

} // namespace game
