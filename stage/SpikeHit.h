#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

class PlayerController;

// A spike with a body of its own: the player's character touching it fails the stage, and
// the spike jumps back from the touch and punches its scale. Fires once per scene load.
class SpikeHit final : public engine::Component {
public:
    // The player's stage controller, looked up by the start hook.
    engine::Ref<PlayerController> pc;
    // 0 while armed, 1 once fired.
    std::int32_t die = 0;

    void onStart() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void fields(engine::FieldVisitor& v) override;

    // Size of the push away from the touch, as an impulse.
    static constexpr float kPushBack = 10.0f;

private:
    void PushBack(const engine::Collision& collision);
    void Punch();
};

} // namespace game
