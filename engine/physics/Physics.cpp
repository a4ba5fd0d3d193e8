/*
 * Forwards the public physics functions to the world of the given scene. The world is looked up
 * through the scene's PhysicsWorld system on each such call, so no pointer is kept that could
 * outlive the scene. Arguments are passed on unchanged, which leaves checks of layers and vectors
 * to detail::World.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Scene.h"

namespace engine::physics {

namespace {
detail::World& worldOf(Scene& scene) { return scene.system<PhysicsWorld>().world(); }
} // namespace

bool raycast(Scene& scene, common::Vec3 origin, common::Vec3 direction, RayHit& hit, float maxDistance,
             std::uint32_t layerMask, TriggerQuery triggers) {
    return worldOf(scene).raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void setLayerCollision(Scene& scene, int layerA, int layerB, bool collide) {
    worldOf(scene).setLayerCollision(layerA, layerB, collide);
}

bool layersCollide(Scene& scene, int layerA, int layerB) { return worldOf(scene).layersCollide(layerA, layerB); }

void setGravity(Scene& scene, common::Vec3 g) { worldOf(scene).setGravity(g); }

common::Vec3 gravity(Scene& scene) { return worldOf(scene).gravity(); }

// Takes no scene because the total covers every world of the process.
std::chrono::nanoseconds libraryStepTime() { return detail::World::libraryStepTime(); }

} // namespace engine::physics
