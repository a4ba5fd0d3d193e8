/*
 * Turns a touch from the player layer into a failed stage, by calling Fail on the jumper
 * controller looked up at start.
 */
#include "stages/ObstaController.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerCharacter.h"
#include "stages/JumperController.h"

namespace game {

void ObstaController::fields(engine::FieldVisitor& v) { v.field("jc", jc); }

std::string ObstaController::missingPiece() const { return missingJumperController(scene()); }

void ObstaController::onStart() { jc = findJumperController(scene()); }

void ObstaController::onCollisionEnter(const engine::Collision& collision) {
    if (collision.layer() != kPlayerLayer) return;
    engine::logTrace(collision.node->name());
    // With no controller held, the touch is logged and has no further effect.
    if (jc) jc->Fail();
}

namespace {
const auto reg = engine::registerComponent<ObstaController>("ObstaController");
}

} // namespace game
