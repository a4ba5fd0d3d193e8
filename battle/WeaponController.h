#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class TrailRenderer;
}

namespace game {

class AxeController;

// The root of a thrown axe ("Weapon"): shows the trail once the axe flies and holds the
// parts by which a floor or a body part stops or pins it. An axe stopped on a floor is kept
// where it comes to rest, but out of the simulation: once it has lain still for a moment its
// body is made kinematic, so that the axes of a long battle do not pile up in the solver.
class WeaponController final : public engine::Component {
public:
    // The blade, which carries the mesh collider.
    engine::Ref<engine::Node> axe;
    // The blade's spinner.
    engine::Ref<AxeController> ac;
    // Not read by the game.
    std::int32_t isHit = 0;
    // 0 while held; 1 from the throw on, set by the thrower and never cleared.
    std::int32_t isFire = 0;
    // The trail; its object is off until the axe flies.
    engine::Ref<engine::TrailRenderer> tr;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;

    // Stops the blade's spin and flight time; bound from scenes and animations.
    void HitOut();

    // Physics steps a stopped axe must lie still before it is frozen (a second), and how
    // still: as slow as a body that may sleep, so that a rocking axe, or one in a pile that
    // keeps the pile awake, freezes too.
    static constexpr int kStillSteps = 50;
    static constexpr float kStillSpeed = 0.5f; // world units a second
    static constexpr float kStillTurn = 1.0f;  // radians a second

private:
    void setTrailShown(bool shown);
    void freezeOnceStill();

    int stillSteps_ = 0;
};

} // namespace game
