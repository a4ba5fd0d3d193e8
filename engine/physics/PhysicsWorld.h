#pragma once

#include "engine/scene/SceneSystem.h"

#include <memory>

namespace engine {

class Scene;
namespace detail { class World; }

// The scene's physics world. Each physics step, after the physics-step hooks: kinematic
// poses are pushed to the simulation, it steps once, dynamic poses are pulled back (parents
// before children), then contact and trigger hooks are dispatched.
class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // Before other systems, so that they see the poses of this step.
    int order() const override { return -100; }
    void physicsStep(float dt) override;
    void endOfFrame() override;

    detail::World& world() { return *world_; }

private:
    std::unique_ptr<detail::World> world_;
};

} // namespace engine
