#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

namespace game {

class Ragcontroller;

// The stage controller on the player's character: touch state, stage start, clear and the
// two failures, camera switches, and the reload a fixed number of physics steps after the
// end. The stage runs while `isGoal` and `isDead` are both 0; the first end wins.
class PlayerController final : public engine::Component {
public:
    // 2 = not touched since the stage started, 0 = finger down, 1 = finger lifted.
    std::int32_t isTouch = 2;
    // The ragdoll switch on the same node; taken by the start hook.
    engine::Ref<Ragcontroller> rc;
    // Kept for the scenes that set it; nothing reads it.
    engine::Ref<engine::Node> temp;
    // The play camera; turned off by a hit and by the end area.
    engine::Ref<engine::Node> cam1;
    // The end-area camera; off at start, on at EndArea.
    engine::Ref<engine::Node> cam2;
    // The hit camera; off at start, on at FailHit.
    engine::Ref<engine::Node> cam3;
    // 0 while not failed; 1 after a hit, 30 after a fall; +1 per physics step; reload at 200.
    std::int32_t isDead = 0;
    // The stage's drawing tool; destroyed by a failure.
    engine::Ref<engine::Node> DW;
    // 0 while not cleared; 1 at the clear; +1 per physics step; reload at 70.
    std::int32_t isGoal = 0;
    // The completion panel; hidden at start, shown at the clear.
    engine::Ref<engine::Node> comp;
    // Kept for the scenes that set it; nothing reads it.
    engine::Ref<engine::ParticleSystem> ps1;

    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // Records a clear: event, level raised, completion panel shown.
    void GoalStage();
    // Records a failure by falling.
    void FailFall();
    // Records a failure by a hit; `dir` has no effect.
    void FailHit(common::Vec3 dir);
    // Switches to the end-area camera; acts also after the stage has ended.
    void EndArea();

    void fields(engine::FieldVisitor& v) override;

    static constexpr std::int32_t kClearReload = 70;
    static constexpr std::int32_t kFailReload = 200;
    static constexpr std::int32_t kFallStart = 30;

private:
    bool isRunning() const { return isGoal == 0 && isDead == 0; }
    // Steps of the running stage.
    void ReadTouch();
    void ActOnTouch();
    void ShakeCamera();
};

} // namespace game
