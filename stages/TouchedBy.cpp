#include "stages/TouchedBy.h"

#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Registry.h"

namespace game {

void TouchedBy::fields(engine::FieldVisitor& v) {
    v.field("by", by);
    v.field("touched", touched);
}

void TouchedBy::onCollisionEnter(const engine::Collision& collision) {
    const engine::Node* toucher = by.get();
    if (!toucher) return;
    const bool itsBody = collision.body && &collision.body->node() == toucher;
    if (collision.node == toucher || itsBody) touched.invoke();
}

namespace {
const auto reg = engine::registerComponent<TouchedBy>("TouchedBy");
}

} // namespace game
