#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PlayerController;

// A solid goal: the player's character touching it clears the stage.
class GoalController final : public engine::Component {
public:
    // The player's stage controller, looked up by the start hook.
    engine::Ref<PlayerController> pc;

    void onStart() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void fields(engine::FieldVisitor& v) override;
};

} // namespace game
