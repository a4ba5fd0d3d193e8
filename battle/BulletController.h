#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// Removes its own object a fixed number of physics steps after it started.
class BulletController final : public engine::Component {
public:
    // Physics steps left; 300 from the start hook on.
    std::int32_t life = 0;

    static constexpr std::int32_t kLifeSteps = 300;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
};

} // namespace game
