#include "stages/EaterStage.h"

#include "engine/audio/Sound.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

using common::Quat;
using common::Vec3;

constexpr float kRunPerStep = 0.15f;
// The aim holds the ball this far from the runner per unit of drag, sideways and fore-aft.
constexpr float kAimSideways = 1.4f;
constexpr float kAimForeAft = 2.0f;
constexpr float kThrowLift = 0.1f;
constexpr float kThrowStrength = 150.0f;
// The throw turns the ball this part of the way from its aiming rotation to its rest one.
constexpr float kTurnOnThrow = 0.05f;
// rbuffer is 2 after the throw step, so this is the 49th step after it.
constexpr std::int32_t kDrawBackFrom = 51;
constexpr float kDrawBackPerStep = 0.002f;
constexpr std::int32_t kClearReloadAt = 90;

constexpr const char* kDummyName = "SDummy";

} // namespace

void EaterController::fields(engine::FieldVisitor& v) {
    v.field("isCheck", isCheck);
    v.field("movementInput", movementInput);
    v.field("movementInputx", movementInputx);
    v.field("Ball", Ball);
    v.field("fj", fj);
    v.field("Runner", Runner);
    v.field("iniLoPos", iniLoPos);
    v.field("iniLoRot", iniLoRot);
    v.field("Dummy", Dummy);
    v.field("or", or_);
    v.field("rbuffer", rbuffer);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
    v.field("cam1", cam1);
    v.field("cam2", cam2);
    v.field("cam3", cam3);
    v.field("isIini", isIini);
}

// Without these the stage cannot be played at all, so the scene is refused at load rather
// than running with a ball that never moves.
std::string EaterController::missingPiece() const {
    if (std::string missing = missingJoystick(*this); !missing.empty()) return missing;
    if (!scene().find(kDummyName)) return std::string("the scene has no object '") + kDummyName + "'";
    if (!Ball) return "field 'Ball': not set";
    const auto* body = Ball->getComponent<engine::RigidBody>();
    if (!body) return "field 'Ball': '" + Ball->name() + "' has no RigidBody";
    const auto* rope = node().getComponent<engine::Rope>();
    if (!rope) return "no Rope on its own object";
    if (rope->ball.get() != body) return "its Rope is not tied to the RigidBody of '" + Ball->name() + "'";
    if (!Runner) return "field 'Runner': not set";
    return {};
}

void EaterController::onStart() {
    fj = findJoystick(*this);
    if (auto* body = ballBody()) body->setKinematic(true);
    if (Ball) {
        iniLoPos = Ball->localPosition();
        iniLoRot = Ball->localRotation();
    }
    or_ = node().getComponent<engine::Rope>();
    if (const engine::Node* dummy = scene().find(kDummyName)) Dummy = dummy->localRotation();
    sendLevelEvent(runtime(), "Start");
    if (comp) comp->setActive(false);
    if (cam2) cam2->setActive(false);
    if (cam3) cam3->setActive(false);
}

void EaterController::onFrame() {
    if (isGoal != 0) return;
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        isCheck = 1;
        movementInput = {-in.h, kThrowLift, -in.v};
        movementInputx = {kAimSideways * in.h, 0.0f, kAimForeAft * in.v};
    } else if (in.released && isCheck == 1) {
        isCheck = 2;
    }
}

void EaterController::onPhysicsStep() {
    runOn();
    if (isGoal != 0) {
        drawBack();
        countToReloadAfterClear();
        return;
    }
    // Each test reads isCheck as the one before left it: the throw step also flies.
    if (isCheck == 1) holdBeside();
    if (isCheck == 2) fling();
    if (isCheck == 3) fly();
    if (isCheck == 0) holdAtRest();
}

void EaterController::Goal() {
    if (isGoal != 0) return;
    if (comp) comp->setActive(true);
    isGoal = 1;
    if (cam1) cam1->setActive(false);
    if (cam2) cam2->setActive(true);
    reportStageCleared(scene());
}

engine::RigidBody* EaterController::ballBody() const { return Ball ? Ball->getComponent<engine::RigidBody>() : nullptr; }

void EaterController::runOn() {
    if (Runner) Runner->setPosition(Runner->position() + Runner->forward() * kRunPerStep);
}

void EaterController::countToReloadAfterClear() {
    if (isGoal <= 0) return;
    if (++isGoal != kClearReloadAt) return;
    sendLevelEvent(runtime(), "Goal");
    raiseLevel(runtime());
    reloadActiveScene(runtime());
}

void EaterController::holdBeside() {
    if (auto* body = ballBody()) body->setKinematic(true);
    if (!Ball) return;
    Ball->setLocalRotation(Dummy);
    if (Runner) Ball->setPosition(Runner->position() + movementInputx);
    // The aim is on the ground plane: the ball keeps its rest height.
    const Vec3 local = Ball->localPosition();
    Ball->setLocalPosition({local.x, iniLoPos.y, local.z});
}

void EaterController::fling() {
    engine::RigidBody* body = ballBody();
    if (body) body->setKinematic(false);
    isCheck = 3;
    if (body) body->addForce(movementInput * kThrowStrength, engine::PushKind::Impulse);
    if (Ball) engine::playSound(scene(), "Throw", Ball->position());
    rbuffer = 1;
    if (Ball) Ball->setLocalRotation(Quat::nlerp(Ball->localRotation(), iniLoRot, kTurnOnThrow));
}

void EaterController::fly() {
    if (rbuffer < 1) return;
    if (++rbuffer >= kDrawBackFrom) drawBack();
}

void EaterController::holdAtRest() {
    if (auto* body = ballBody()) body->setKinematic(true);
    if (!Ball) return;
    Ball->setLocalRotation(iniLoRot);
    Ball->setLocalPosition(iniLoPos);
}

void EaterController::drawBack() {
    if (auto* body = ballBody()) body->setKinematic(true);
    if (!Ball) return;
    Ball->setLocalRotation(iniLoRot);
    Ball->setLocalPosition(common::moveTowards(Ball->localPosition(), iniLoPos, kDrawBackPerStep));
}

namespace {
const auto reg = engine::registerComponent<EaterController>("EaterController").method("Goal", &EaterController::Goal);
} // namespace

} // namespace game
