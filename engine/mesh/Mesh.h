#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/scene/Asset.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Axis-aligned box.
struct Bounds {
    common::Vec3 min;
    common::Vec3 max;
    common::Vec3 center() const { return (min + max) * 0.5f; }
    common::Vec3 size() const { return max - min; }
    bool contains(common::Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // The point of the box closest to p (p itself when inside).
    common::Vec3 closestPoint(common::Vec3 p) const;
    void encapsulate(common::Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// A runtime mesh on the CPU side: what renderers draw and mesh colliders collide with.
// One submesh of triangles. Every change bumps version(), which the renderer and the
// colliders use to know when to rebuild their copies.
class Mesh final : public Asset {
public:
    static constexpr const char* kAssetKind = "Mesh";

    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    // Empties vertices, texture coordinates, normals, tangents and indices. Capacity is kept,
    // so a mesh rebuilt every frame does not allocate once it has reached its size.
    void clear();
    void setVertices(const std::vector<common::Vec3>& v);
    void setUVs(const std::vector<common::Vec2>& uv);
    void setTriangles(const std::vector<std::uint32_t>& indices);
    // The same as the setters, but the mesh takes the caller's buffer and hands its old one
    // back in its place: a builder that refills its buffers every frame then neither copies
    // nor allocates. The vertices go in before the triangles that index them.
    void exchangeVertices(std::vector<common::Vec3>& v);
    void exchangeUVs(std::vector<common::Vec2>& uv);
    void exchangeTriangles(std::vector<std::uint32_t>& indices);
    // What a builder that works out its own normals and bounds as it goes (the stroke's tube)
    // hands over in one call, exchanged like exchangeVertices: vertices, texture coordinates,
    // normals (as recalculateNormals would make them) and bounds, and the triangles when
    // `triangles` is given. Without them the mesh keeps its triangles: the builder made as
    // many vertices as before, in the same order. Tangents follow as after
    // recalculateTangents.
    void exchangeBuilt(std::vector<common::Vec3>& vertices, std::vector<common::Vec2>& uvs,
                       std::vector<common::Vec3>& normals, const Bounds& bounds,
                       std::vector<std::uint32_t>* triangles);
    // One normal a vertex, in the vertices' order (drawn unshaded unless there is one for each).
    void setNormals(const std::vector<common::Vec3>& n);
    // Area-weighted vertex normals from the triangles (shared vertices are smoothed).
    void recalculateNormals();
    // Tangents are worked out when first read after this call: nothing draws with them
    // yet, and a stroke rebuilt every frame should not pay for them each time.
    void recalculateTangents();
    void recalculateBounds();

    const std::vector<common::Vec3>& vertices() const { return vertices_; }
    const std::vector<common::Vec2>& uvs() const { return uvs_; }
    const std::vector<common::Vec3>& normals() const { return normals_; }
    const std::vector<common::Vec3>& tangents() const;
    const std::vector<std::uint32_t>& triangles() const { return indices_; }
    const Bounds& bounds() const { return bounds_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    std::uint64_t version() const { return version_; }

    const std::string& name() const { return name_; }
    std::string describe() const override { return name_.empty() ? "runtime mesh" : name_; }

    // Unit primitives centred on the origin: "cube" (side 1), "sphere" (diameter 1),
    // "capsule" (height 2, diameter 1, along y), "cylinder" (height 2, diameter 1), "plane"
    // (10 x 10 in x-z, facing +y), "quad" (1 x 1 in x-y, facing -z).
    // Null for another name.
    static std::shared_ptr<Mesh> primitive(const std::string& name);
    // For drawing a round primitive ("sphere", "capsule", "cylinder") small: the copy with the
    // fewest sides whose flat sides stray at most `tolerance` inside the round shape when its
    // round outline is `radius` across from its axis, both in the units it is drawn in (pixels
    // on the screen, texels of a shadow map). The mesh itself where no coarser copy keeps to
    // the tolerance, and for every other mesh. The copies are shaded as round (their normals
    // are the shape's own), so only the outline tells them apart.
    static const std::shared_ptr<Mesh>& levelOfDetail(const std::shared_ptr<Mesh>& mesh, float radius,
                                                      float tolerance);

private:
    std::string name_;
    std::vector<common::Vec3> vertices_;
    std::vector<common::Vec2> uvs_;
    std::vector<common::Vec3> normals_;
    mutable std::vector<common::Vec3> tangents_;
    mutable bool tangentsPending_ = false;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

using MeshRef = AssetRef<Mesh>;

} // namespace engine
