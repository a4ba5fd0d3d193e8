/*
 * Raises one event when a chosen node makes contact, by collision or by trigger. Both handlers
 * reduce their argument to a node and a body and leave the decision to isBy.
 */
#include "stages/TouchedBy.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Registry.h"

namespace game {

void TouchedBy::fields(engine::FieldVisitor& v) {
    v.field("by", by);
    v.field("touched", touched);
}

void TouchedBy::onCollisionEnter(const engine::Collision& collision) {
    if (isBy(collision.node, collision.body)) touched.invoke();
}

void TouchedBy::onTriggerEnter(engine::Collider& other) {
    if (isBy(&other.node(), other.attachedBody())) touched.invoke();
}

bool TouchedBy::isBy(const engine::Node* node, const engine::RigidBody* body) const {
    const engine::Node* toucher = by.get();
    // The second test accepts a collider on another node whose body sits on `by`. An empty `by`
    // matches nothing.
    return toucher && (node == toucher || (body && &body->node() == toucher));
}

namespace {
const auto reg = engine::registerComponent<TouchedBy>("TouchedBy");
}

} // namespace game
