#include "engine/physics/detail/ShapeBuilder.h"

#include "engine/physics/detail/BulletMath.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace engine::detail {

namespace {

constexpr float kMinSize = 0.001f;

common::Vec3 absolute(common::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float atLeastMin(float v) { return std::isfinite(v) ? std::max(v, kMinSize) : kMinSize; }
float component(common::Vec3 v, int axis) { return axis == 0 ? v.x : axis == 2 ? v.z : v.y; }

std::unique_ptr<btCollisionShape> capsule(float radius, float height, int axis) {
    // Bullet measures the straight part only.
    const float straight = std::max(height - 2.0f * radius, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

// Triangles, three corners each (x, y, z), numbered in order, in arrays of their own that
// the shape reads where they are.
class OwnTriangles final : public btTriangleIndexVertexArray {
public:
    explicit OwnTriangles(std::vector<float> corners) : corners_(std::move(corners)), numbers_(corners_.size() / 3) {
        std::iota(numbers_.begin(), numbers_.end(), 0);
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(numbers_.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(numbers_.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(numbers_.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(corners_.data());
        part.m_vertexStride = 3 * sizeof(float);
        addIndexedMesh(part, PHY_INTEGER);
    }

private:
    std::vector<float> corners_;
    std::vector<int> numbers_;
};

bool usableTriangle(const std::vector<common::Vec3>& v, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::size_t n = v.size();
    return a < n && b < n && c < n && v[a].isFinite() && v[b].isFinite() && v[c].isFinite();
}

void buildMesh(const Mesh& mesh, const ShapeKey& key, BuiltShape& out) {
    const auto& verts = mesh.vertices();
    const auto& idx = mesh.triangles();
    auto scaled = [&](std::uint32_t i) { return toBt(common::Vec3::scale(verts[i], key.scale)); };

    if (key.hull) {
        // Each vertex once, in the order the triangles first name it: a vertex shared by six
        // triangles would otherwise go in six times, and the hull costs by its points. Kept
        // from build to build (one thread): a stroke's leg is rebuilt with its mesh.
        static std::vector<std::uint8_t> state; // 0 unseen, 1 taken, 2 not finite
        static btAlignedObjectArray<btVector3> points;
        const std::size_t n = verts.size();
        state.assign(n, 0);
        points.resize(0);
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const std::uint32_t corner[3] = {idx[t], idx[t + 1], idx[t + 2]};
            bool usable = true;
            for (std::uint32_t c : corner) {
                if (c >= n) usable = false;
                else if (state[c] == 0 && !verts[c].isFinite()) state[c] = 2;
                usable = usable && state[c] != 2;
            }
            if (!usable) continue;
            for (std::uint32_t c : corner) {
                if (state[c] == 1) continue;
                state[c] = 1;
                points.push_back(scaled(c));
            }
        }
        if (points.size() == 0) {
            out.problem = "the mesh has no triangles";
            return;
        }
        // The shape works out its bounding box as it takes the points.
        auto hull = std::make_unique<btConvexHullShape>(&points[0].getX(), points.size(), sizeof(btVector3));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        out.shape = std::move(hull);
        return;
    }

    // Each triangle keeps corners of its own: Bullet's search for a corner met before costs a
    // pass over all of them per corner, and the triangles it gives back are the same. The
    // arrays are sized once rather than grown a corner at a time.
    std::vector<float> corners;
    corners.reserve(3 * idx.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (!usableTriangle(verts, idx[t], idx[t + 1], idx[t + 2])) continue;
        for (std::size_t k = t; k < t + 3; ++k) {
            const btVector3 corner = scaled(idx[k]);
            corners.insert(corners.end(), {corner.x(), corner.y(), corner.z()});
        }
    }
    if (corners.empty()) {
        out.problem = "the mesh has no triangles";
        return;
    }
    auto tris = std::make_unique<OwnTriangles>(std::move(corners));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
    out.triangles = std::move(tris);
}

} // namespace

BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

int shapeKindOf(const Collider& collider) {
    if (dynamic_cast<const BoxCollider*>(&collider)) return kBox;
    if (dynamic_cast<const SphereCollider*>(&collider)) return kSphere;
    if (dynamic_cast<const CapsuleCollider*>(&collider)) return kCapsule;
    if (dynamic_cast<const MeshCollider*>(&collider)) return kMesh;
    return 0;
}

ShapeKey shapeKeyOf(const Collider& collider, int kind, common::Vec3 worldScale, bool dynamicOwner) {
    ShapeKey key;
    key.kind = kind;
    key.center = collider.center();
    key.scale = worldScale;
    switch (kind) {
    case kBox: {
        const auto& box = static_cast<const BoxCollider&>(collider);
        const common::Vec3 size = box.size();
        key.size = {size.x, size.y, size.z, 0.0f};
        break;
    }
    case kSphere:
        key.size = {static_cast<const SphereCollider&>(collider).radius(), 0.0f, 0.0f, 0.0f};
        break;
    case kCapsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(collider);
        key.size = {cap.radius(), cap.height(), static_cast<float>(cap.direction()), 0.0f};
        break;
    }
    case kMesh: {
        const auto& mc = static_cast<const MeshCollider&>(collider);
        key.mesh = mc.meshInUse();
        key.meshVersion = key.mesh ? key.mesh->version() : 0;
        key.hull = mc.convex() || dynamicOwner;
        break;
    }
    default:
        break;
    }
    return key;
}

BuiltShape buildShape(const Collider& collider, const ShapeKey& key) {
    BuiltShape out;
    const common::Vec3 scale = absolute(key.scale);
    const common::Vec3 center = common::Vec3::scale(key.center, key.scale);
    if (center.isFinite()) out.offset.setOrigin(toBt(center));

    switch (key.kind) {
    case kBox: {
        const common::Vec3 half{atLeastMin(key.size[0] * scale.x) * 0.5f, atLeastMin(key.size[1] * scale.y) * 0.5f,
                                atLeastMin(key.size[2] * scale.z) * 0.5f};
        out.shape = std::make_unique<btBoxShape>(toBt(half));
        // The default margin would round the corners of small boxes away.
        out.shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        break;
    }
    case kSphere:
        out.shape = std::make_unique<btSphereShape>(atLeastMin(key.size[0] * std::max({scale.x, scale.y, scale.z})));
        break;
    case kCapsule: {
        int axis = static_cast<int>(key.size[2]);
        if (axis < 0 || axis > 2) axis = 1;
        const float cross = axis == 0 ? std::max(scale.y, scale.z) : axis == 2 ? std::max(scale.x, scale.y)
                                                                             : std::max(scale.x, scale.z);
        const float radius = atLeastMin(key.size[0] * cross);
        out.shape = capsule(radius, atLeastMin(key.size[1] * component(scale, axis)), axis);
        break;
    }
    case kMesh:
        if (!key.mesh) {
            out.problem = "no mesh (neither mesh nor a MeshHolder with a mesh)";
            break;
        }
        buildMesh(*key.mesh, key, out);
        break;
    default:
        out.problem = std::string("unknown collider kind ") + collider.typeName();
        break;
    }
    return out;
}

} // namespace engine::detail
