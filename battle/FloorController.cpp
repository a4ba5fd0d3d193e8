/*
 * Ends an axe's flight on contact; WeaponController's physics step then waits for the stopped axe
 * to lie still before freezing its body.
 */
#include "battle/FloorController.h"

#include "battle/AxeController.h"
#include "battle/ReportedObject.h"
#include "battle/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

void FloorController::onCollisionEnter(const engine::Collision& collision) {
    engine::Node* other = reportedObject(collision);
    if (!other) return;
    engine::logTrace(other->tag());
    if (other->tag() != "Axe") return;
    auto* weapon = other->getComponent<WeaponController>();
    // The weapon's own isFire stays 1, which freezeOnceStill() requires.
    if (weapon && weapon->ac) weapon->ac->isFire = 0;
}

namespace {
const auto reg = engine::registerComponent<FloorController>("FloorController");
}

} // namespace game
