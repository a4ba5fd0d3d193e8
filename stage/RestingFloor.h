#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class RigidBody;
}

namespace game {

// A floor where what falls off the level comes to rest for good: a dynamic body that
// touches it is made kinematic a few steps later, kept in the scene where it lies but out
// of the solver, instead of tumbling on for seconds until it sleeps. The few steps let a
// falling ragdoll land as a whole: fixed part by part at each part's first touch, the rest
// of it would go on falling on joints to fixed parts, which costs the solver more.
class RestingFloor final : public engine::Component {
public:
    // Physics steps from a body's first touch until it is frozen.
    std::int32_t settleSteps = 5;

    void fields(engine::FieldVisitor& v) override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onPhysicsStep() override;

private:
    struct Landed {
        engine::Ref<engine::RigidBody> body;
        std::int32_t steps = 0;
    };
    // Bodies that touched and are not frozen yet, in the order they touched.
    std::vector<Landed> landed_;
};

} // namespace game
