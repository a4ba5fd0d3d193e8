#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>

namespace game {

class DesBanana;
class HandoKotei;

// The climb stage, on the climber's object (beside its DesBanana and a camera impulse
// source). The figure hangs by two hands from holds on a wall. Dragging the joystick aims,
// as with a slingshot: an arrow at the figure turns and stretches away from the drag.
// Lifting the finger lets go of both hands and throws the figure against the drag and
// upwards; a tap in the air makes both hands try to grab. A hand grabbing the goal hold
// clears the stage (level raised at once); Fail, invoked by the scene's hazards, breaks the
// figure apart. Either end reloads the scene 99 physics steps later.
class ClimbController final : public engine::Component {
public:
    // Climb states held in `isCheck`.
    static constexpr std::int32_t kHolding = 0;
    static constexpr std::int32_t kAiming = 1;
    static constexpr std::int32_t kLaunchPending = 2;
    static constexpr std::int32_t kFlying = 3;
    static constexpr std::int32_t kGrabPending = 4;

    // The figure is thrown by movementInput x this, then straight up by as much again.
    static constexpr float kLaunchImpulse = 300.0f;
    // The arrow's shaft grows this much in local y per unit of squared aim.
    static constexpr float kStretch = 15.0f;
    // Either end's counter reloads the scene when it reaches this.
    static constexpr std::int32_t kReloadAt = 100;

    common::Vec3 movementInput;                   // aim, (-h, -v, 0): the drag reversed
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    std::int32_t isCheck = kHolding;              // climb state, see above
    engine::Ref<HandoKotei> hkr;                  // the right hand
    engine::Ref<HandoKotei> hkl;                  // the left hand
    engine::Ref<engine::RigidBody> bod;           // the body the launch throws
    std::int32_t ini = 0;                         // 1 from the first frame with the finger down
    common::Vec3 iniSca;                          // local scale of `arrowb`, taken at start
    engine::Ref<engine::Node> arrow;              // the aiming arrow, shown only while aiming
    common::Vec3 offset;                          // arrow minus bod, world, taken at start
    common::Quat iniRot;                          // local rotation of `arrowb`, taken at start
    engine::Ref<engine::Node> arrowb;             // the arrow's shaft, turned and stretched
    std::int32_t isFail = 0;                      // 0 running; 1 at the failure, +1 a step
    engine::Ref<DesBanana> des;                   // the breakable figure on this object
    engine::Ref<engine::Node> rhan;               // the right hand's object, hidden at the failure
    engine::Ref<engine::Node> lhan;               // the left hand's object, hidden at the failure
    std::int32_t isGoal = 0;                      // 0 running; 1 at the clear, +1 a step
    engine::Ref<engine::Node> comp;               // completion panel

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // Records a clear: the level goes up at once and the completion panel shows. Called by a
    // hand that grabs the goal hold; ignored once cleared.
    void Goal();
    // Records a failure: the hands vanish, the figure breaks apart and the camera shakes.
    // Invoked by the scene's hazards; ignored once failed.
    void Fail();

private:
    void aim();
    void placeArrow();
    void turnShaft();
    void stretchShaft();
    void tryToGrab();
    void launch();
};

} // namespace game
