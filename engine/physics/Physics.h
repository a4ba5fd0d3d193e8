#pragma once

#include "common/Vec3.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace engine {

class Collider;
class Node;
class RigidBody;
class Scene;

namespace physics {

// A layer mask with every layer in it.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether ray casts see trigger colliders.
enum class TriggerQuery { Ignore, Collide };

struct RayHit {
    common::Vec3 point;          // world position of the hit
    common::Vec3 normal;         // unit surface normal at the hit, facing the ray
    float distance = 0.0f;       // from the ray's origin, world units
    Collider* collider = nullptr;
    Node* node = nullptr;        // the collider's node
    RigidBody* body = nullptr;      // the body owning the collider; null when static
};

// The nearest collider hit by the ray from `origin` along `direction` (any length but zero)
// within `maxDistance`, among colliders whose node layer is in `layerMask`. Triggers are
// ignored unless asked for, and so is a box, sphere, capsule or convex hull that the ray
// starts inside (a body looking out from its own centre does not see itself). Colliders
// added or moved since the last physics step are seen. An unlimited ray ends 1,000,000
// units from its origin.
// Returns false (and leaves `hit` untouched) when nothing is hit or the input is not finite.
bool raycast(Scene& scene, common::Vec3 origin, common::Vec3 direction, RayHit& hit,
             float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
             TriggerQuery triggers = TriggerQuery::Ignore);

// The layer collision matrix of the scene's physics world: every pair of layers collides
// (and reports triggers) unless switched off here. Layers are 0..31; others are refused.
void setLayerCollision(Scene& scene, int layerA, int layerB, bool collide);
bool layersCollide(Scene& scene, int layerA, int layerB);

// World gravity, world units per second squared; default (0, -9.81, 0).
void setGravity(Scene& scene, common::Vec3 g);
common::Vec3 gravity(Scene& scene);

// Wall time spent inside the physics library's own step, summed over every world of the
// process: set against a whole run's time, it shows what our layer around it costs.
std::chrono::nanoseconds libraryStepTime();

} // namespace physics
} // namespace engine
