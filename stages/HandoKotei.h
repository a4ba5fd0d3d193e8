#pragma once

#include "common/Vec3.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

class ClimbController;

// One hand of the climber, on the hand's physical object (a rigid body, a collider and, as
// the scene starts, the fixed joint that holds it in the first hold). It knows whether the
// hand is inside a hold (a trigger contact with an object tagged "Stone", or "Goal" for the
// goal hold); it grabs by pinning the hand where it is with a new fixed joint and lets go by
// destroying that joint, with a punch of the hand's look and an effect each time.
class HandoKotei final : public engine::Component {
public:
    engine::Ref<engine::Node> target;            // nothing reads it
    std::int32_t check = 0;                      // nothing reads it
    engine::Ref<engine::RigidBody> rb;           // the hand's body, found at start
    engine::Ref<engine::LineRenderer> lr;        // nothing reads it
    engine::Ref<engine::Node> ltarget;           // nothing reads it
    engine::Ref<engine::FixedJoint> fj;          // the joint holding the hand; absent once let go
    std::int32_t isIn = 0;                       // 1 while the hand touches a hold or the goal hold
    engine::Ref<engine::Node> hand;              // the hand's look, whose scale is punched
    engine::Ref<engine::ParticleSystem> ps;      // played at a grab
    engine::Ref<engine::ParticleSystem> ps2;     // played at a missed grab
    common::Vec3 iniSca;                         // local scale of `hand`, taken at start
    std::int32_t isGoal = 0;                     // 1 while the hand touches the goal hold
    engine::Ref<ClimbController> cc;             // the stage controller

    static constexpr const char* kHoldTag = "Stone";
    static constexpr const char* kGoalTag = "Goal";

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // Grabs when the hand is inside a hold: 1, pinned where it is (and the stage cleared when
    // the hold is the goal). Otherwise 0: the miss effect plays and any joint left goes.
    std::int32_t AddHand();
    // Lets go: the hand, and with it the figure, is free.
    void ReleaseHand();

private:
    void pinWhereItIs();
    void dropJoint();
    void play(const engine::Ref<engine::ParticleSystem>& effect);
};

} // namespace game
