#include "stages/PlayerTouch.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerCharacter.h"

namespace game {

void PlayerTouch::fields(engine::FieldVisitor& v) {
    v.field("touched", touched);
    v.field("tag", tag);
}

void PlayerTouch::onTriggerEnter(engine::Collider& other) {
    if (counts(other)) touched.invoke();
}

void PlayerTouch::onCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && counts(*collision.collider)) touched.invoke();
}

bool PlayerTouch::counts(const engine::Collider& other) const {
    if (tag.empty()) return other.layer() == kPlayerLayer;
    if (other.node().tag() == tag) return true;
    const engine::RigidBody* body = other.attachedRigidbody();
    return body && body->node().tag() == tag;
}

namespace {
const auto reg = engine::registerComponent<PlayerTouch>("PlayerTouch");
}

} // namespace game
