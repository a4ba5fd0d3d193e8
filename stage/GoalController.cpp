#include "stage/GoalController.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerCharacter.h"
#include "stage/PlayerController.h"

namespace game {

void GoalController::onStart() { pc = findPlayerController(scene()); }

void GoalController::onCollisionEnter(const engine::Collision& collision) {
    // Every contact is passed on; the controller keeps only the first end of the stage.
    if (collision.layer() == kPlayerLayer && pc) pc->GoalStage();
}

void GoalController::fields(engine::FieldVisitor& v) { v.field("pc", pc); }

namespace {
const auto reg = engine::registerComponent<GoalController>("GoalController");
}

} // namespace game
