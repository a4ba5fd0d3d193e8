#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

// The spinning blade of a thrown axe. It sits on a direct child of the axe's root, so that
// when its flight time runs out it can take the whole axe with it.
class AxeController final : public engine::Component {
public:
    // 1 while the blade flies and spins; the thrower sets it, whatever stops the axe clears it.
    std::int32_t isFire = 0;
    // Flight steps left; full (500) from the start hook on, counted only while flying.
    std::int32_t life = 0;
    // Not read by the game; kept so scenes may name one.
    engine::Ref<engine::Node> target;

    static constexpr std::int32_t kFlightSteps = 500;
    static constexpr float kSpinDegreesPerStep = 10.0f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;

private:
    void spin();
    void countDownFlight();
};

} // namespace game
