#include "battle/PlayerMoveController.h"

#include "battle/ChaserController.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void PlayerMoveController::fields(engine::FieldVisitor& v) {
    PathMover::fields(v);
    v.field("cc", cc);
}

void PlayerMoveController::onStart() { startStanding(); }

// Taps while travelling, or while a throw is pending or reloading, are dropped, not queued.
void PlayerMoveController::onFrame() {
    if (isMove == 0 && runtime().input().pressed() && isCheck == 0) isCheck = 1;
}

// Throwing and reloading pause while the thrower travels.
void PlayerMoveController::onPhysicsStep() {
    if (isMove != 0) return;
    measureRise();
    if (isCheck == 1) {
        releaseAxe();
        pushAxe(kUpImpulse, kForwardImpulse);
        fireAxe();
    }
    if (isCheck == 2) countReload();
}

void PlayerMoveController::followerMoving(std::int32_t moving) {
    if (cc) cc->isMove = moving;
}

namespace {
const auto reg = engine::registerComponent<PlayerMoveController>("PlayerMoveController");
}

} // namespace game
