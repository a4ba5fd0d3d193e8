/*
 * Owns a scene's detail::World, passes step and end-of-frame calls to it, and lets components
 * reach it through worldOf().
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/World.h"
#include "engine/scene/Scene.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : world_(std::make_unique<detail::World>(scene)) {}
// Defined here because unique_ptr needs the complete detail::World to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float dt) { world_->step(dt); }
void PhysicsWorld::endOfFrame() { world_->endOfFrame(); }

namespace detail {
World& worldOf(const Component& component) { return component.scene().system<PhysicsWorld>().world(); }
} // namespace detail

} // namespace engine
