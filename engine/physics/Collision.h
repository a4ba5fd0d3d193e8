#pragma once

#include "common/Vec3.h"

#include <string>
#include <vector>

namespace engine {

class Collider;
class Node;
class RigidBody;

// One point where two colliders touch, as seen from the side that is told.
struct ContactPoint {
    common::Vec3 point;        // world position, halfway between the two surfaces
    common::Vec3 normal;       // unit, from the other collider towards this one
    float separation = 0.0f;   // negative while the surfaces overlap, in world units
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision-enter hook is told about the other side of a new contact.
// Pointers are valid for the duration of the hook; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;   // the other side's collider
    Node* node = nullptr;           // the node of that collider
    RigidBody* body = nullptr;      // the body that owns that collider; null when static
    // The other side's velocity minus this side's, just before the step that made the
    // contact (world units per second).
    common::Vec3 relativeVelocity;
    // At least one point when reported by the physics world.
    std::vector<ContactPoint> contacts;

    // The other node's tag and physics layer.
    const std::string& tag() const;
    int layer() const;
};

} // namespace engine
