/*
 * Forwards trigger entries and solid collisions to one event, filtered by the player layer. It
 * keeps no record of earlier touches, so each further contact that qualifies invokes the event
 * again.
 */
#include "stages/PlayerTouch.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerCharacter.h"

namespace game {

void PlayerTouch::fields(engine::FieldVisitor& v) { v.field("touched", touched); }

void PlayerTouch::onTriggerEnter(engine::Collider& other) {
    if (other.layer() == kPlayerLayer) touched.invoke();
}

void PlayerTouch::onCollisionEnter(const engine::Collision& collision) {
    if (collision.layer() == kPlayerLayer) touched.invoke();
}

namespace {
const auto reg = engine::registerComponent<PlayerTouch>("PlayerTouch");
}

} // namespace game
