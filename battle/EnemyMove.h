#pragma once

#include "common/Vec3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

class PhaseController;
class Ragcontroller;

// The hit handling of a target figure in a path battle: its first hit changes its look,
// knocks it down as a ragdoll and advances its side. Later hits change nothing here.
class EnemyMove final : public engine::Component {
public:
    // The ragdoll switch on the same object.
    engine::Ref<Ragcontroller> rc;
    // 0 until the figure is hit.
    std::int32_t isDead = 0;
    // 0 = a target of the player's side, 1 = of the opponent's side.
    std::int32_t isAite = 0;
    // The player's side's phase controller (isAite 0).
    engine::Ref<PhaseController> pc;
    // The opponent's side's phase controller (isAite 1).
    engine::Ref<PhaseController> ec;
    // What the figure wears once hit.
    engine::MaterialRef mr;
    // The renderer of the figure's body.
    engine::Ref<engine::SkinnedMeshRenderer> smr;

    static constexpr const char* kPlayerPhaseObject = "PhaseController";
    static constexpr const char* kEnemyPhaseObject = "EnemyPhaseController";
    // The blow arrives as a direction of strength 10; the figure's bodies get six times it.
    static constexpr float kPushPerBlow = 6.0f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

    // A blow of direction and strength `HitPos`; only the first one counts.
    void HitBody(common::Vec3 HitPos);

private:
    PhaseController* findPhaseController(const char* objectName) const;
    void advanceSide();
};

} // namespace game
