#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Animator;
class Collider;
class RigidBody;
} // namespace engine

namespace game {

class Ragcontroller;

// On the root of the banana stage's character, beside its animator, its ragdoll switch and
// its rigid body. The character runs forward by itself; a tap makes it jump; the first stick
// it touches is knocked loose and topples with the character hanging on; while the finger is
// down it climbs, and when the finger lifts it lets go and is flung forward and up as a
// ragdoll. No stage end of its own: the stage core's goal and fall zones end the stage.
class BananaController final : public engine::Component {
public:
    // Sticks carry this tag, a rigid body (kinematic until grabbed) and a collider that meets
    // the character's as a trigger contact.
    static constexpr const char* kStickTag = "Stick";

    engine::Ref<engine::Animator> animCon;        // on the same object, found at start
    std::int32_t isCheck = 0;                     // running: 1 jump pending; on a stick: 0 hang, 1 climb, 2 let go, 3 flung
    engine::Ref<Ragcontroller> rc;                // on the same object, found at start
    engine::Ref<engine::RigidBody> rb;            // on the same object, found at start
    std::int32_t isClimb = 0;                     // 0 running or jumping, 1 from the first grab on

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onPhysicsStep() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onFrame() override;

private:
    void slowDown();
    void climb();
    void letGo();
    void run();
    void jump();
    void grab(engine::Node& stick);
    static void knockLoose(engine::RigidBody& stick);
};

} // namespace game
