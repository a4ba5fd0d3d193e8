#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class RigidBody;
}

namespace game {

// Raises `touched` whenever the object `by` runs into this object's collider or enters its
// trigger volume (with a collider of `by` itself, or of a body on it). Stage scenes bind it
// to a stage end that a thrown object brings about, such as EaterController.Goal when the
// flung ball strikes the goal, or the missed tire coming down into the pit. As with every
// collision, one side must be dynamic: a static target is touched only by a `by` that
// flies free, never by one held kinematic.
class TouchedBy final : public engine::Component {
public:
    engine::Ref<engine::Node> by;
    engine::Event<> touched;

    void fields(engine::FieldVisitor& v) override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool isBy(const engine::Node* node, const engine::RigidBody* body) const;
};

} // namespace game
