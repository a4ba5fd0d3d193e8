/*
 * Throws the jumper off a trampoline and animates the surface. A landing sets count to 1, physics
 * steps advance it, and at kSettleAt the node is tweened back to the scale saved at start.
 */
#include "stages/TranpoController.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tweens.h"
#include "stage/PlayerCharacter.h"
#include "stages/JumperController.h"

namespace game {

void TranpoController::fields(engine::FieldVisitor& v) {
    v.field("jc", jc);
    v.field("scale", scale);
    v.field("count", count);
}

std::string TranpoController::missingPiece() const { return missingJumperController(scene()); }

void TranpoController::onStart() {
    jc = findJumperController(scene());
    scale = node().localScale();
}

void TranpoController::onPhysicsStep() {
    if (count <= 0) return;
    // The equality starts the ease once per bounce: count runs on past 100 without effect, and a
    // landing before that restarts the wait.
    if (++count == kSettleAt) engine::tween::scaleTo(node(), scale, kSettleSeconds);
}

void TranpoController::onCollisionEnter(const engine::Collision& collision) {
    if (collision.layer() != kPlayerLayer) return;
    engine::logTrace(collision.node->name());
    if (jc) jc->JumpUp(node().up());
    engine::tween::punchScale(node(), kPunch, kPunchSeconds, kPunchVibrato, kPunchElasticity);
    count = 1;
}

namespace {
const auto reg = engine::registerComponent<TranpoController>("TranpoController");
}

} // namespace game
