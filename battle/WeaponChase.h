#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class AxeController;

// Keeps its object on a fire point, step by step.
class WeaponChase final : public engine::Component {
public:
    // The point to stay on.
    engine::Ref<engine::Node> Firepoint;
    // Not read by the game.
    engine::Ref<AxeController> ac;

    void fields(engine::FieldVisitor& v) override;
    void onPhysicsStep() override;
};

} // namespace game
