#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>

namespace game {

// On the boat, which carries a rigid body and a collider. While the finger is down the boat
// is driven forward up to a top speed, pushed sideways up to a side limit and turned towards
// the joystick; once it lifts, the boat drifts and turns back to its start heading. Water
// volumes (triggers tagged "Water") hold it up. No stage end of its own.
class BoatController final : public engine::Component {
public:
    engine::Ref<engine::RigidBody> rb;            // the boat's own body, found at start
    std::int32_t check = 0;                       // 1 while the finger is down, else 0
    common::Vec3 movementInput;                   // (h, 0, v); kept after the finger lifts
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    common::Quat iniRot;                          // world rotation at start: the rest heading
    common::Vec3 temp;                            // last steering with |h| < 0.5; zero until then

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onFrame() override;

private:
    void turnTowards(common::Quat target);
    void drive();
    void pushSideways();
    common::Quat headingTarget();
};

} // namespace game
