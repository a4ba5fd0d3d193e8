/*
 * Flies balloons by moving their node's world position in the physics step, steered by the input
 * that the frame hook left in movementInput. The first controller does only that. The second also
 * shows and bursts its balloon, with `check` as the flight state, and ends the stage: isGoal and
 * isFail each record an end and then count the steps to the reload. BalloonString knows neither
 * controller; it watches a renderer's enabled state and switches a joint to match.
 */
#include "stages/BalloonStage.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tweens.h"
#include "stage/Ragcontroller.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

// Units moved for a reading of 1, so steering by that much is slower than either forward drift.
constexpr float kSteerPerStep = 0.05f;
constexpr common::Vec3 kPlainDriftPerStep{0.0f, 0.0f, 0.07f};
constexpr common::Vec3 kDriftPerStep{0.0f, 0.0f, 0.09f};

// The flying area of the bursting balloon: its world y and x are kept from going further out.
constexpr float kCeiling = 6.0f;
constexpr float kFloor = 1.5f;
constexpr float kSideLimit = 10.0f;

constexpr std::int32_t kClearReloadAt = 90;
constexpr std::int32_t kFailureReloadAt = 150;

// The forward drift, then the steering: two moves of the balloon's world position.
void drift(engine::Node& balloon, common::Vec3 forward, common::Vec3 steering) {
    balloon.setPosition(balloon.position() + forward);
    balloon.setPosition(balloon.position() + steering * kSteerPerStep);
}

// Accepts a null node and a node without a renderer, so p1 and p2 may be left unset.
void setRendererEnabled(engine::Node* node, bool on) {
    if (!node) return;
    if (auto* r = node->getComponent<engine::MeshRenderer>()) r->setEnabled(on);
}

} // namespace

// ---- BalloonController ---------------------------------------------------------------------

void BalloonController::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("rc", rc);
    v.field("movementInput", movementInput);
    v.field("fj", fj);
    v.field("check", check);
    v.field("hand", hand);
    v.field("offset", offset);
}

void BalloonController::onStart() { fj = findJoystick(*this); }

void BalloonController::onPhysicsStep() {
    // Asked for in every step, also before the first touch, while the balloon itself waits for
    // `check`.
    if (rc) rc->SetRagdoll(true);
    if (check == 1) drift(node(), kPlainDriftPerStep, movementInput);
}

void BalloonController::onFrame() {
    const JoystickReading in = readJoystick(*this, fj);
    // A release changes nothing: the last reading goes on steering.
    if (in.held) {
        check = 1;
        movementInput = {in.h, in.v, 0.0f};
    }
}

// ---- BalloonControllerx --------------------------------------------------------------------

void BalloonControllerx::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("rc", rc);
    v.field("movementInput", movementInput);
    v.field("fj", fj);
    v.field("check", check);
    v.field("hand", hand);
    v.field("offset", offset);
    v.field("p1", p1);
    v.field("p2", p2);
    v.field("pop", pop);
    v.field("isFail", isFail);
    v.field("cam1", cam1);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
}

void BalloonControllerx::onStart() {
    if (comp) comp->setActive(false);
    fj = findJoystick(*this);
    if (hand) offset = node().position() - hand->position();
    // Hidden until the first touch.
    showBalloon(false);
}

void BalloonControllerx::onPhysicsStep() {
    // The clear is tested first, so a clear after a failure wins and stops the failure's count.
    if (isGoal != 0) {
        countToReloadAfterClear();
        return;
    }
    if (isFail == 0) {
        if (rc) rc->SetRagdoll(true);
        if (check == 1) {
            // The limits cut the steering before it is applied, and only its outward part, so the
            // way back stays open. They don't clamp the position: at y 5.98 a reading of 1 still
            // moves the balloon to 6.03, and the next step stops the climb. They run each step
            // because onFrame writes a fresh reading while the finger is down.
            limitHeight();
            limitSides();
            drift(node(), kDriftPerStep, movementInput);
        }
    }
    // Also called while the stage runs, where a count of 0 stays 0.
    countTowardsReload(runtime(), isFail, kFailureReloadAt);
}

void BalloonControllerx::onFrame() {
    // After a clear the balloon still answers the finger; after a failure nothing does.
    if (isFail != 0) return;
    const JoystickReading in = readJoystick(*this, fj);
    if (in.pressed) inflate();
    if (in.held) {
        check = 1;
        movementInput = {in.h, in.v, 0.0f};
    }
    // Only a hold sets `check` to 1 and a burst sets it to 2, so a release bursts the balloon only
    // if a hold came since the last burst.
    if (in.released && check == 1) burst();
}

void BalloonControllerx::Goal() {
    if (isGoal != 0) return;
    burst();
    if (rc) rc->SetRagdoll(true);
    // Any value but 0 ends the flight in onPhysicsStep and starts the count there.
    isGoal = 1;
    stopFollowing();
    if (comp) comp->setActive(true);
    reportStageCleared(scene());
}

void BalloonControllerx::Fail() {
    // isGoal is not tested: a failure after a clear is still recorded here, but onPhysicsStep goes
    // on counting the clear and the outcome stays Cleared.
    if (isFail != 0 || (rc && rc->check != 0)) return;
    burst();
    if (rc) rc->SetRagdoll(true);
    isFail = 1;
    if (auto* shake = node().getComponent<engine::ImpulseSource>()) shake->fireImpulse();
    stopFollowing();
    // Nothing may stand the character up again once it has failed.
    if (rc) rc->check = 1;
    reportStageFailed(scene());
}

void BalloonControllerx::inflate() {
    // The hand may have moved since the last burst, so the balloon returns to its starting offset
    // from where the hand is now: hand (0, 2, 5) and offset (0, 1, 0) give (0, 3, 5).
    if (hand) node().setPosition(hand->position() + offset);
    showBalloon(true);
    engine::tween::punchScale(node(), {20.0f, 20.0f, 20.0f}, 0.15f, 10, 1.0f);
}

void BalloonControllerx::burst() {
    if (pop)
        if (auto* effect = pop->getComponent<engine::ParticleSystem>()) effect->play();
    // Stops the drift until the next hold.
    check = 2;
    showBalloon(false);
}

void BalloonControllerx::showBalloon(bool shown) {
    // Only the renderers are switched. The node stays active, so its hooks keep running and can
    // answer the next touch.
    setRendererEnabled(&node(), shown);
    setRendererEnabled(p1.get(), shown);
    setRendererEnabled(p2.get(), shown);
}

void BalloonControllerx::limitHeight() {
    const float y = node().position().y;
    if (y > kCeiling && movementInput.y > 0.0f)
        movementInput.y = 0.0f;
    else if (y < kFloor && movementInput.y < 0.0f)
        movementInput.y = 0.0f;
}

void BalloonControllerx::limitSides() {
    const float x = node().position().x;
    if (x > kSideLimit && movementInput.x > 0.0f)
        movementInput.x = 0.0f;
    else if (x < -kSideLimit && movementInput.x < 0.0f)
        movementInput.x = 0.0f;
}

void BalloonControllerx::countToReloadAfterClear() {
    if (isGoal <= 0) return;
    // isGoal starts at 1 and reaches 90 on the 89th call. Later steps count past it, so the level
    // is raised only once even if this scene lives on for some steps.
    if (++isGoal != kClearReloadAt) return;
    raiseLevel(runtime());
    reloadActiveScene(runtime());
}

void BalloonControllerx::stopFollowing() {
    if (!cam1) return;
    if (auto* vcam = cam1->getComponent<engine::VirtualCamera>()) vcam->clearTargets();
}

// ---- BalloonString -------------------------------------------------------------------------

void BalloonString::fields(engine::FieldVisitor& v) {
    v.field("balloon", balloon);
    v.field("joint", joint);
}

void BalloonString::onPhysicsStep() {
    if (!balloon || !joint) return;
    const bool shown = balloon->enabled();
    // Compared first, so that the joint is touched only in a step where the balloon has appeared
    // or gone.
    if (joint->enabled() != shown) joint->setEnabled(shown);
}

namespace {
const auto balloonReg = engine::registerComponent<BalloonController>("BalloonController");
// Goal and Fail are registered by name so that they can be found and bound as StageMenu binds
// LoadScene; a changed string would break such bindings.
const auto balloonxReg = engine::registerComponent<BalloonControllerx>("BalloonControllerx")
                             .method("Goal", &BalloonControllerx::Goal)
                             .method("Fail", &BalloonControllerx::Fail);
const auto stringReg = engine::registerComponent<BalloonString>("BalloonString");
} // namespace

} // namespace game
