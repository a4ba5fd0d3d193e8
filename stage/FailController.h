#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Collider;
}

namespace game {

class PlayerController;

// A fall zone (a trigger volume): the player's character entering it leaves a skull where
// it fell and fails the stage. Fires once per scene load.
class FailController final : public engine::Component {
public:
    // The player's stage controller, looked up by the start hook.
    engine::Ref<PlayerController> pc;
    // 0 while armed, 1 once fired.
    std::int32_t isDead = 0;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void fields(engine::FieldVisitor& v) override;

private:
    void PlaceSkull(common::Vec3 where);
};

} // namespace game
