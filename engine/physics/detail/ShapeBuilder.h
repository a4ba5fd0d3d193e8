#pragma once

// Builds the Bullet shape of one collider from its fields and its node's world scale.

#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class btCollisionShape;
class btStridingMeshInterface;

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

enum ShapeKind : int { kBox = 1, kSphere, kCapsule, kMesh };

// Which kind of collider this is (a ShapeKind; 0 for none of them). A collider's kind never
// changes, so it is worked out once.
int shapeKindOf(const Collider& collider);

// `kind`: shapeKindOf(collider). `dynamicOwner`: the collider belongs to a dynamic body (mesh
// colliders then use hulls).
ShapeKey shapeKeyOf(const Collider& collider, int kind, common::Vec3 worldScale, bool dynamicOwner);

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;   // null: the collider has no usable shape
    std::unique_ptr<btStridingMeshInterface> triangles; // kept alive for a triangle-mesh shape
    btTransform offset = btTransform::getIdentity(); // `center`, scaled, in the node's frame
    std::string problem;                       // why there is no shape
    BuiltShape();
    ~BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
};

BuiltShape buildShape(const Collider& collider, const ShapeKey& key);

// shapeKeyOf(collider, key.kind, worldScale, dynamicOwner) == key, without making the key: a
// collider is checked whenever it may have changed (inline for that).
inline bool shapeKeyHolds(const ShapeKey& key, const Collider& collider, common::Vec3 worldScale, bool dynamicOwner) {
    // Field by field as shapeKeyOf fills them; what it leaves at its default for a kind is
    // the same in any key of that kind.
    if (!(key.center == collider.center()) || !(key.scale == worldScale)) return false;
    switch (key.kind) {
    case kBox: {
        const common::Vec3 size = static_cast<const BoxCollider&>(collider).size();
        return key.size[0] == size.x && key.size[1] == size.y && key.size[2] == size.z;
    }
    case kSphere:
        return key.size[0] == static_cast<const SphereCollider&>(collider).radius();
    case kCapsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(collider);
        return key.size[0] == cap.radius() && key.size[1] == cap.height() &&
               key.size[2] == static_cast<float>(cap.direction());
    }
    case kMesh: {
        const auto& mc = static_cast<const MeshCollider&>(collider);
        const Mesh* mesh = mc.meshInUse();
        return key.mesh == mesh && key.meshVersion == (mesh ? mesh->version() : 0) &&
               key.hull == (mc.convex() || dynamicOwner);
    }
    default:
        return true;
    }
}

} // namespace engine::detail
