#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>

namespace game {

// On the rolling chair's body, with a rider kept a ragdoll and a seat that spins. Drag and
// let go as with a slingshot: each release pushes the chair against the drag and sets the
// seat spinning, 10 degrees a step slowing by 1 % a step until it stops. No stage end.
class ChairController final : public engine::Component {
public:
    engine::Ref<engine::Node> rider;              // carries the rider's Ragcontroller
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    common::Vec3 movementInput;                   // (h, 0, v); kept after the finger lifts
    std::int32_t check = 0;                       // 0 before the first release, 1 push pending, 2 done
    engine::Ref<engine::RigidBody> rb;            // the chair's own body, found at start
    engine::Ref<engine::Node> chair;              // the seat that spins
    float rspeed = 0.0f;                          // spin, degrees per step
    float hippari = 0.0f;                         // nothing reads it
    std::int32_t dire = 0;                        // 0 none yet, 1 after a drag right, 2 after a drag left

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    float push();
    void spin();
};

// On the rolling chair's body, as ChairController, but the chair is pushed along the drag
// for as long as the finger is down, within speed limits, and the seat turns 5 degrees with
// every push that has a sideways part left. No stage end.
class ChiarControllerx final : public engine::Component {
public:
    engine::Ref<engine::Node> rider;              // carries the rider's Ragcontroller
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    common::Vec3 movementInput;                   // (h, 0, v); kept after the finger lifts
    std::int32_t check = 0;                       // 1 push pending (every held frame), 2 done
    engine::Ref<engine::RigidBody> rb;            // the chair's own body, found at start
    engine::Ref<engine::Node> chair;              // the seat that turns
    float rspeed = 0.0f;                          // 5 once set
    float hippari = 0.0f;                         // nothing reads it
    std::int32_t dire = 0;                        // 0 none yet, 1 last push right, 2 left
    common::Quat iniRot;                          // nothing reads it

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    void limitSpeed();
    void turnSeat();
};

} // namespace game
