#include "battle/EnemyMoveController.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void EnemyMoveController::fields(engine::FieldVisitor& v) {
    PathMover::fields(v);
    v.field("bufferx", bufferx);
    v.field("randx", randx);
}

void EnemyMoveController::onStart() {
    drawCountdown();
    startStanding();
}

// The countdown runs also while travelling; a request that falls into a travel is served
// at the first step after the arrival.
void EnemyMoveController::onPhysicsStep() {
    countDownToThrow();
    if (isMove != 0) return;
    measureRise();
    if (isCheck == 1) {
        releaseAxe();
        pushAxeAtRandom();
        fireAxe();
    }
    if (isCheck == 2) countReload();
}

void EnemyMoveController::drawCountdown() { bufferx = runtime().random().range(kMinCountdown, kMaxCountdown); }

void EnemyMoveController::countDownToThrow() {
    if (isCheck != 0) return;
    --bufferx;
    if (bufferx != 0) return;
    isCheck = 1;
    drawCountdown();
}

// Drawn after the axe was moved onto the thrower's line, up first.
void EnemyMoveController::pushAxeAtRandom() {
    engine::Random& random = runtime().random();
    const float r1 = random.range(kMinUpFactor, kMaxUpFactor);
    const float r2 = random.range(kMinForwardFactor, kMaxForwardFactor);
    pushAxe({0.0f, kUpImpulse * r1, 0.0f}, {0.0f, 0.0f, kForwardImpulse * r2});
}

namespace {
const auto reg = engine::registerComponent<EnemyMoveController>("EnemyMoveController");
}

} // namespace game
