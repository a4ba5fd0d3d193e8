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
// parts by which a floor or a body part stops or pins it.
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

private:
    void setTrailShown(bool shown);
};

} // namespace game
