#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/physics/Rope.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>
#include <string>

namespace engine {
class RigidBody;
}

namespace game {

// The rope eater: a runner that moves forward on its own with a ball on a rope. Dragging
// the joystick holds the ball beside the runner, on the side of the drag; letting go flings
// it the other way with a little lift. It flies free on its rope, and from the 49th step
// after the throw it is held again and drawn back to its rest place, 0.002 a step (in its
// parent's units). Lives on the node that carries the rope. Goal() is invoked by the
// stage's goal; 89 steps later "Goal" goes out, the level is raised and the stage replays.
class EaterController final : public engine::Component {
public:
    std::int32_t isCheck = 0;                     // 0 at rest, 1 aiming, 2 released, 3 flying
    common::Vec3 movementInput;                   // the throw, (-h, 0.1, -v)
    common::Vec3 movementInputx;                  // the ball's aim offset from the runner, (1.4 h, 0, 2 v)
    engine::Ref<engine::Node> Ball;               // carries a rigid body tied to the rope
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    engine::Ref<engine::Node> Runner;             // moves forward on its own
    common::Vec3 iniLoPos;                        // the ball's local position at start: its rest place
    common::Quat iniLoRot;                        // the ball's local rotation at start
    common::Quat Dummy;                           // local rotation of "SDummy": the ball's while aiming
    engine::Ref<engine::Rope> or_;                // "or": the rope on this node; nothing changes it
    std::int32_t rbuffer = 0;                     // flight steps: 1 in the throw step, +1 a step
    std::int32_t isGoal = 0;                      // 0 running; 1 at the clear, +1 a step
    engine::Ref<engine::Node> comp;               // completion panel
    engine::Ref<engine::Node> cam1;               // the camera during play
    engine::Ref<engine::Node> cam2;               // the camera after the clear
    engine::Ref<engine::Node> cam3;               // off from the start
    std::int32_t isIini = 0;                      // nothing reads it

    // Records a clear; ignored once cleared.
    void Goal();

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    engine::RigidBody* ballBody() const;
    void runOn();
    void countToReloadAfterClear();
    void holdBeside();
    void fling();
    void fly();
    void holdAtRest();
    // Held kinematic at the rest rotation and moved towards the rest place by one step.
    void drawBack();
};

} // namespace game
