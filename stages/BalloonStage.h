#pragma once

#include "common/Vec3.h"
#include "engine/physics/FixedJoint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>

namespace game {

class Ragcontroller;

// On the balloon, with the character hanging from it as a ragdoll. The first touch sets the
// balloon drifting forward for good; the joystick moves it up, down and sideways, and keeps
// doing so with its last reading after the finger lifts. No stage end of its own.
class BalloonController final : public engine::Component {
public:
    engine::Ref<engine::Node> player;             // the character; nothing reads it
    engine::Ref<Ragcontroller> rc;                // the character's ragdoll switch
    common::Vec3 movementInput;                   // (h, v, 0) from the joystick
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    std::int32_t check = 0;                       // 0 until the first touch, then 1
    engine::Ref<engine::Node> hand;               // unused by this balloon
    common::Vec3 offset;                          // unused by this balloon

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
};

// The balloon that is inflated while the finger is down and bursts when it lifts, inside a
// limited flying area, and that ends its stage itself: Goal() and Fail() are invoked by the
// stage's goal and hazards. A clear reloads the scene 89 steps later with the level raised,
// a failure 149 steps later.
class BalloonControllerx final : public engine::Component {
public:
    engine::Ref<engine::Node> player;             // the character; nothing reads it
    engine::Ref<Ragcontroller> rc;                // the character's ragdoll switch
    common::Vec3 movementInput;                   // (h, v, 0) from the joystick
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    std::int32_t check = 0;                       // 0 hidden, 1 flying, 2 burst
    engine::Ref<engine::Node> hand;               // the hand the balloon is put back above
    common::Vec3 offset;                          // balloon minus hand, world, taken at start
    engine::Ref<engine::Node> p1;                 // shown and hidden with the balloon
    engine::Ref<engine::Node> p2;                 // as p1
    engine::Ref<engine::Node> pop;                // carries the burst effect
    std::int32_t isFail = 0;                      // 0 running; 1 at the failure, +1 a step
    engine::Ref<engine::Node> cam1;               // carries the virtual camera that follows
    std::int32_t isGoal = 0;                      // 0 running; 1 at the clear, +1 a step
    engine::Ref<engine::Node> comp;               // completion panel

    // Records a clear; ignored once cleared. Also clears a failed stage.
    void Goal();
    // Records a failure; ignored once failed or once the character's ragdoll is locked.
    void Fail();

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    void inflate();
    void burst();
    void showBalloon(bool shown);
    void limitHeight();
    void limitSides();
    void countToReloadAfterClear();
    void stopFollowing();
};

// Ties the character's hand to the balloon while the balloon is shown, so that a burst
// balloon lets the character fall and a new one catches it where it is.
class BalloonString final : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> balloon;        // the balloon's look: shown = held
    engine::Ref<engine::FixedJoint> joint;        // the tie, from the balloon's body to the hand

    void fields(engine::FieldVisitor& v) override;
    void onPhysicsStep() override;
};

} // namespace game
