#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class MeshHolder;
class MeshRenderer;
class Node;
} // namespace engine

namespace penloom {

// Turns an ordered list of points into a closed tube of rectangular cross-section, shown by
// a runtime mesh on its own node, and keeps two anchors: "StartPoint" at the first point,
// from which the builder's node hangs (moving it moves the whole shape), and "EndPoint" at
// the last point, under the builder's node, facing along the last segment.
//
// `positions` are local coordinates of the builder's node for the mesh and world positions
// for the anchors; the two agree while the builder sits at the world origin unrotated and
// unscaled, which is how the stroke captures place it.
//
// A copy of a built builder (the second of a pair of drawn legs) arrives with its original's
// renderer and mesh holder: it takes them over, with a mesh of its own holding the same
// shape, and counts as built, so that nothing re-places the anchors it hangs from.
class MeshMaker final : public engine::Component {
public:
    // Build once from the start hook, unless built already.
    bool drawOnStart = true;
    // The points, in order.
    std::vector<common::Vec3> positions;

private:
    bool initialized = false;
    std::shared_ptr<engine::Mesh> createdMesh;
    engine::Ref<engine::MeshHolder> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;

public:
    // The shape's surface.
    engine::MaterialRef material;
    // x scales the cross-section's width (0.2 at 1), y its height (2/3 at 1).
    common::Vec2 size{1.0f, 1.0f};
    // Added to every vertex, in local units.
    common::Vec3 offset;
    // The cross-section's "up", used as it is (not normalised): its length scales the
    // height, and the width follows its sine with each segment.
    common::Vec3 upside{1.0f, 1.0f, 1.0f};

private:
    engine::Ref<engine::Node> startPoint;
    engine::Ref<engine::Node> endPoint;

public:
    void onStart() override;

    // Replaces the points and rebuilds mesh and anchors.
    void SetPositions(const std::vector<common::Vec3>& passedPositions);
    // Moves one point (0 <= index < count; otherwise a warning and no change) and rebuilds.
    void SetPosition(std::int32_t index, common::Vec3 passedPosition);
    // The anchors, made (and placed) on first request; null only if they cannot be made.
    engine::Node* GetStartPoint();
    engine::Node* GetEndPoint();

    void fields(engine::FieldVisitor& v) override;

private:
    void UpdateVisual();
    void Initialize();
    bool AdoptCopiedShape();
    void CreateEndPoints();
    void BuildTube();
    void BuildIndices();
    void UploadMesh();

    // Reused from build to build (and traded with the mesh's), so that a stroke rebuilt every
    // frame stops allocating once its buffers have grown to its size.
    std::vector<common::Vec3> vertices_;
    std::vector<common::Vec2> uvs_;
    std::vector<common::Vec3> normals_;
    std::vector<std::uint32_t> indices_;
    engine::Bounds bounds_;
    // The point count the mesh's triangles are for; they depend on nothing else.
    std::size_t trianglesFor_ = 0;
    bool newTriangles_ = false;
};

} // namespace penloom
