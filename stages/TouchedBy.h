#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace game {

// Raises `touched` whenever the object `by` runs into this object's collider (a collider
// of `by` itself, or of a body on it). Stage scenes bind it to a stage end that a thrown
// object brings about, such as EaterController.Goal when the flung ball strikes the goal.
// As with every collision, one side must be dynamic: a static target is touched only by
// a `by` that flies free, never by one held kinematic.
class TouchedBy final : public engine::Component {
public:
    engine::Ref<engine::Node> by;
    engine::Event<> touched;

    void fields(engine::FieldVisitor& v) override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
