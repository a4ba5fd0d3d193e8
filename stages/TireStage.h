#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <cstdint>

namespace game {

class Ragcontroller;

// The tire stage: the tire hangs still until the player drags and lets go, then it is
// thrown backwards (world -z), with a lift, to the side along the drag and up or down
// against it. Once it has stuck to the character, the character stays a ragdoll.
class TireSetting final : public engine::Component {
public:
    engine::Ref<engine::Node> tire;               // carries a rigid body
    common::Vec3 movementInput;                   // aim, (-h, v, 0)
    engine::Ref<engine::FloatingJoystick> fj;     // "FJ", found at start
    std::int32_t isCheck = 0;                     // 0 idle, 1 aiming, 2 released
    std::int32_t isAtt = 0;                       // 1 once the tire has stuck to the character
    engine::Ref<Ragcontroller> rc;                // the character's ragdoll switch
    engine::Ref<engine::Node> c1;                 // hidden once the tire has stuck
    engine::Ref<engine::Node> c2;                 // nothing reads it

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    void keepDown();
    void throwTire();
};

// On the tire: at its first contact with the character (physics layer 3) the tire stops and
// sticks to the body part it hit.
class TireAttach final : public engine::Component {
public:
    engine::Ref<TireSetting> ts;

    void fields(engine::FieldVisitor& v) override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
