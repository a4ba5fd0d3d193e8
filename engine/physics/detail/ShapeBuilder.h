#pragma once

// Builds the Bullet shape of one collider from its fields and its node's world scale.

#include "common/Vec3.h"

#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class btCollisionShape;
class btTriangleMesh;

namespace engine {
class Collider;
class Mesh;
}

namespace engine::detail {

// Everything a collider's shape is built from; a shape is rebuilt when its key changes.
struct ShapeKey {
    int kind = 0;
    std::array<float, 4> size{};   // box extents / radius / radius, height, direction
    common::Vec3 center;
    common::Vec3 scale;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    bool hull = false;             // a mesh collider as its convex hull
    bool operator==(const ShapeKey&) const = default;
};

// Which kind of collider this is (box, sphere, capsule, mesh; 0 for none of them). A
// collider's kind never changes, so it is worked out once.
int shapeKindOf(const Collider& collider);

// `kind`: shapeKindOf(collider). `dynamicOwner`: the collider belongs to a dynamic body (mesh
// colliders then use hulls).
ShapeKey shapeKeyOf(const Collider& collider, int kind, common::Vec3 worldScale, bool dynamicOwner);
// shapeKeyOf(collider, key.kind, worldScale, dynamicOwner) == key, without making the key: every
// collider is checked every step, and few ever change.
bool shapeKeyHolds(const ShapeKey& key, const Collider& collider, common::Vec3 worldScale, bool dynamicOwner);

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;   // null: the collider has no usable shape
    std::unique_ptr<btTriangleMesh> triangles; // kept alive for a triangle-mesh shape
    btTransform offset = btTransform::getIdentity(); // `center`, scaled, in the node's frame
    std::string problem;                       // why there is no shape
    BuiltShape();
    ~BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
};

BuiltShape buildShape(const Collider& collider, const ShapeKey& key);

} // namespace engine::detail
