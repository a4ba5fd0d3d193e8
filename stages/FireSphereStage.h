#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>
#include <string>

namespace game {

class PlayerController;
class Ragcontroller;
class TargetTally;

// A gun that keeps pace with its target along world z and shoots copies of the resource
// "Bullet" along its facing: while the finger is down the joystick aims it and it fires a
// strong shot every tenth physics step, the first at once; lifting the finger fires one weak
// shot. After every shot it turns a little back towards its rest rotation.
class FireSphere final : public engine::Component {
public:
    // The resource every shot is a copy of; its root carries the rigid body that is thrown.
    static constexpr const char* kShotResource = "Bullet";

    std::int32_t check = 0;                       // 0 idle or just fired, 1 finger down, 2 released
    engine::Ref<engine::FloatingJoystick> fj;     // set in the scene file; no lookup
    common::Quat iniRot;                          // rest rotation, set in the scene file
    engine::Ref<engine::Node> target;             // followed along world z
    float offset = 0.0f;                          // target's world z minus the sphere's, at start
    float offsetx = 0.0f;                         // nothing reads it
    common::Vec3 movementInput;                   // aim, (v, h, 0): the vertical value first
    std::int32_t count = 0;                       // steps of the strong shots' cycle, 0..9

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    void follow();
    void holdFire();
    void releaseFire();
    void aim();
    void shoot(float lift, float speed);
    void rest();
};

// On the "Bullet" resource: a shot knocks down the target figure it hits, and is removed
// once it is farther than `range` from where it started or has flown for `lifeSteps`
// physics steps, whichever comes first, so that a long hold never piles shots up.
class Shot final : public engine::Component {
public:
    float range = 60.0f;          // world units from where the shot started
    std::int32_t lifeSteps = 250; // physics steps from its start

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    common::Vec3 origin_;
    std::int32_t age_ = 0;
};

// On a target figure, beside its ragdoll switch: the first shot that hits it knocks it over
// as a ragdoll, pushed along the shot's flight, and counts it down with its tally.
class ShotTarget final : public engine::Component {
public:
    engine::Ref<Ragcontroller> rc;    // the figure's ragdoll switch
    engine::Ref<TargetTally> tally;   // counts the figures down
    float push = 6.0f;                // impulse on every body of the figure, along the shot
    std::int32_t isDown = 0;          // 1 once hit

    void fields(engine::FieldVisitor& v) override;
    // `direction`: the shot's flight, in world axes (any length; zero pushes straight up).
    void Hit(common::Vec3 direction);
};

// Clears the stage through the player's stage controller once `needed` targets are down.
class TargetTally final : public engine::Component {
public:
    std::int32_t needed = 1;
    std::int32_t down = 0;
    engine::Ref<PlayerController> pc;   // the PlayerController of "Player", found at start

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void Down();
};

// Moves its object by `step` (world units) every physics step: the target that the fire
// sphere chases.
class SteadyMover final : public engine::Component {
public:
    common::Vec3 step;

    void fields(engine::FieldVisitor& v) override;
    void onPhysicsStep() override;
};

} // namespace game
