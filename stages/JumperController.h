#pragma once

#include "common/Vec3.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace game {

class DesBanana;

// The trampoline jumper's stage controller, on the figure "bananax". While the finger is down
// the joystick spins the figure about its own axes and pushes it sideways and forwards; a
// ring shows the trampoline it will land on; every trampoline throws it up again (JumpUp).
// Touching an obstacle breaks the figure and fails the stage; the scene's goal clears it.
// Either end reloads the scene 89 steps later.
class JumperController final : public engine::Component {
public:
    engine::Ref<engine::RigidBody> rb;            // the body that is turned, pushed and bounced
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    std::int32_t check = 0;                       // 1 while the finger is down, else 0
    common::Vec3 movementInput;                   // (h, 0, v) while held; zero once lifted
    engine::Ref<engine::Node> bod;                // the landing ray starts at its position
    engine::Ref<engine::Node> circle;             // the landing marker
    float offset = 0.0f;                          // bod's height above circle at start
    std::int32_t isGoal = 0;                      // 0 running; 1 at the clear, +1 a step
    engine::Ref<engine::Node> comp;               // completion panel
    engine::Ref<engine::Text> level;              // the level label
    std::int32_t isFail = 0;                      // 0 running; 1 at the failure, +1 a step
    engine::Ref<engine::Node> cam1;               // nothing reads it
    engine::Ref<DesBanana> db;                    // the breakable figure on this object
    engine::Ref<engine::ImpulseSource> source;    // the shake at the failure

    // Degrees the figure turns per step, and the velocity change, per unit of joystick.
    static constexpr float kTurnPerStep = 50.0f;
    static constexpr float kPushPerStep = 2.5f;
    // Momentum a bounce gives along the trampoline's up direction.
    static constexpr float kBounce = 400.0f;
    // Either end's counter reloads the scene when it reaches this.
    static constexpr std::int32_t kReloadAt = 90;

    // Stops the figure and throws it along `i` (a trampoline's up direction). No guard: the
    // figure bounces after either end too.
    void JumpUp(common::Vec3 i);
    // Records a clear: shows the panel, sends Goal<level> and raises the level. Also after a
    // failure, whose count still decides when the scene reloads.
    void Goal();
    // Records a failure: sends Fail<level>, shakes the camera, breaks the figure. Ignored
    // after either end.
    void Fail();
    // Writes "FGE" to the log and fires `source`.
    void GenImp();

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void readFinger();
    void placeLandingMarker();
    void steer();
};

// The figure's object; every trampoline and obstacle finds its controller by this name.
inline constexpr const char* kFigureName = "bananax";

// The JumperController of the object "bananax", or empty when there is none.
engine::Ref<JumperController> findJumperController(const engine::Scene& scene);
// What a trampoline or obstacle misses when the scene has no such controller, else "".
std::string missingJumperController(const engine::Scene& scene);

} // namespace game
