#include "stage/RestingFloor.h"

#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace game {

void RestingFloor::fields(engine::FieldVisitor& v) { v.field("settleSteps", settleSteps); }

// A body that bounces touches again: it keeps the count of its first touch.
void RestingFloor::onCollisionEnter(const engine::Collision& collision) {
    engine::RigidBody* body = collision.body;
    if (!body || body->isKinematic()) return;
    if (std::any_of(landed_.begin(), landed_.end(), [&](const Landed& l) { return l.body == body; })) return;
    landed_.push_back({body, 0});
}

// Bodies destroyed, or made kinematic by someone else, in the meantime are let go.
void RestingFloor::onPhysicsStep() {
    for (Landed& l : landed_)
        if (l.body && !l.body->isKinematic() && ++l.steps >= settleSteps) l.body->setKinematic(true);
    std::erase_if(landed_, [](const Landed& l) { return !l.body || l.body->isKinematic(); });
}

namespace {
const auto reg = engine::registerComponent<RestingFloor>("RestingFloor");
}

} // namespace game
