/*
 * Runs one stage from its start to the reload. Each frame the touch is read into isTouch, and each
 * physics step acts on it, until a goal, a fall or a hit makes isGoal or isDead nonzero. From then
 * on the physics step only counts that field up towards the reload. GoalStage, FailFall and
 * FailHit test isRunning() first, so a second end changes nothing.
 */
#include "stage/PlayerController.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/Ragcontroller.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"

namespace game {

namespace {

using engine::setActive;

} // namespace

void PlayerController::onStart() {
    rc = node().getComponent<Ragcontroller>();
    isTouch = 2;
    setActive(cam2, false);
    setActive(cam3, false);
    setActive(comp, false);
    sendLevelEvent(runtime(), "Start_Stage");
}

void PlayerController::onPhysicsStep() {
    if (isGoal != 0) {
        countTowardsReload(runtime(), isGoal, kClearReload);
        return;
    }
    if (isDead != 0) {
        countTowardsReload(runtime(), isDead, kFailReload);
        return;
    }
    ActOnTouch();
}

void PlayerController::onFrame() {
    if (isRunning()) ReadTouch();
}

void PlayerController::ReadTouch() {
    const engine::Input& input = runtime().input();
    if (input.held()) isTouch = 0;
    // Tested last, so it wins when both are true: a finger lifted and put down again within one
    // frame leaves 1 until the next frame is read.
    if (input.released()) isTouch = 1;
}

void PlayerController::ActOnTouch() {
    switch (isTouch) {
    case 2:
    case 0:
        runtime().time().setTimeScale(1.0f);
        break;
    case 1:
        // Lifting the finger makes the character limp, and touching again does not undo it: case 0
        // leaves the ragdoll as it is.
        if (rc) rc->SetRagdoll(true);
        runtime().time().setTimeScale(1.0f);
        break;
    default:
        break;
    }
}

void PlayerController::GoalStage() {
    if (!isRunning()) return;
    sendLevelEvent(runtime(), "Clear_Stage");
    raiseLevel(runtime());
    setActive(comp, true);
    isGoal = 1;
    reportStageCleared(scene());
}

void PlayerController::FailFall() {
    if (!isRunning()) return;
    // A fall starts the count at 30 and so has 170 steps to go to 200, against 199 after a hit,
    // which starts at 1.
    isDead = kFallStart;
    runtime().time().setTimeScale(1.0f);
    if (DW) scene().destroy(DW.get());
    sendLevelEvent(runtime(), "FailFall_Stage");
    ShakeCamera();
    reportStageFailed(scene());
}

void PlayerController::FailHit(common::Vec3 /*dir*/) {
    if (!isRunning()) return;
    setActive(cam1, false);
    setActive(cam3, true);
    isDead = 1;
    runtime().time().setTimeScale(1.0f);
    sendLevelEvent(runtime(), "FailHit_Stage");
    if (DW) scene().destroy(DW.get());
    ShakeCamera();
    // PushRug switches the ragdoll on before it pushes, because an impulse does not move a
    // kinematic body; a character hit before the finger was ever lifted is thrown too.
    if (rc) rc->PushRug({0.0f, 100.0f, 0.0f});
    reportStageFailed(scene());
}

void PlayerController::EndArea() {
    setActive(cam1, false);
    setActive(cam2, true);
}

void PlayerController::ShakeCamera() {
    if (auto* impulse = node().getComponent<engine::ImpulseSource>()) impulse->fireImpulse();
}

void PlayerController::fields(engine::FieldVisitor& v) {
    v.field("isTouch", isTouch);
    v.field("rc", rc);
    v.field("temp", temp);
    v.field("cam1", cam1);
    v.field("cam2", cam2);
    v.field("cam3", cam3);
    v.field("isDead", isDead);
    v.field("DW", DW);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
    v.field("ps1", ps1);
}

namespace {
// Bindable, so that a stage scene can end the stage on something the triggers do not know.
const auto reg = engine::registerComponent<PlayerController>("PlayerController")
                     .method("GoalStage", &PlayerController::GoalStage)
                     .method("FailFall", &PlayerController::FailFall);
}

} // namespace game
