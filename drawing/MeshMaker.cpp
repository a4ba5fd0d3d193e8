#include "drawing/MeshMaker.h"

#include "common/Quat.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <iterator>

namespace penloom {

using common::Vec2;
using common::Vec3;

namespace {

// Texture coordinates of corners 0 to 3, the same at every point.
constexpr Vec2 kCornerUV[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// One table for both caps: the end cap reads it forwards, the start cap backwards, which
// turns the start cap's faces outwards at the other end of the tube.
constexpr std::uint32_t kCapCorners[6] = {0, 2, 1, 2, 0, 3};
// Below this length a segment has no direction.
constexpr float kShortest = 0.00001f;

Vec3 directionOf(Vec3 d) {
    const float length = d.length();
    return length > kShortest ? d / length : Vec3{};
}

} // namespace

void MeshMaker::onStart() {
    if (!initialized) AdoptCopiedShape();
    // A builder that was built before its start (by the capture, in the frame that made it)
    // may already have been mounted; building again would re-place its anchors.
    if (drawOnStart && !initialized) UpdateVisual();
}

void MeshMaker::SetPositions(const std::vector<Vec3>& passedPositions) {
    positions = passedPositions;
    UpdateVisual();
}

void MeshMaker::SetPosition(std::int32_t index, Vec3 passedPosition) {
    if (index >= 0 && static_cast<std::size_t>(index) < positions.size())
        positions[static_cast<std::size_t>(index)] = passedPosition;
    else
        engine::logWarning("The index passed does not exist");
    UpdateVisual();
}

engine::Node* MeshMaker::GetStartPoint() {
    if (!startPoint) CreateEndPoints();
    return startPoint.get();
}

engine::Node* MeshMaker::GetEndPoint() {
    if (!endPoint) CreateEndPoints();
    return endPoint.get();
}

void MeshMaker::UpdateVisual() {
    if (!initialized) Initialize();
    CreateEndPoints();
    // Too few points for a tube: the mesh keeps what it showed.
    if (positions.size() < 2) return;
    BuildTube();
    UploadMesh();
}

void MeshMaker::Initialize() {
    if (initialized || AdoptCopiedShape()) return;
    initialized = true;
    createdMesh = std::make_shared<engine::Mesh>("stroke");
    auto* renderer = node().addComponent<engine::MeshRenderer>();
    renderer->material = material;
    meshRenderer = renderer;
    auto* filter = node().addComponent<engine::MeshHolder>();
    filter->mesh = engine::MeshRef(createdMesh);
    meshFilter = filter;
}

bool MeshMaker::AdoptCopiedShape() {
    auto* filter = node().getComponent<engine::MeshHolder>();
    auto* renderer = node().getComponent<engine::MeshRenderer>();
    if (!filter || !renderer || !filter->mesh) return false;
    initialized = true;
    // A mesh of its own, so that rebuilding one leg never reshapes the other.
    createdMesh = std::make_shared<engine::Mesh>(*filter->mesh.get());
    filter->mesh = engine::MeshRef(createdMesh);
    meshFilter = filter;
    meshRenderer = renderer;
    if (engine::Node* parent = node().parent(); parent && parent->name() == "StartPoint") startPoint = parent;
    endPoint = node().findChild("EndPoint");
    return true;
}

void MeshMaker::CreateEndPoints() {
    engine::Scene& s = scene();
    // Every change of parent keeps the world pose: the shape stays where it is and the
    // start anchor comes to lie at its first point.
    if (!startPoint) startPoint = s.createNode("StartPoint");
    node().setParent(nullptr, true);
    if (!positions.empty()) startPoint->setPosition(positions.front());
    node().setParent(startPoint.get(), true);

    if (!endPoint) endPoint = s.createNode("EndPoint");
    endPoint->setParent(nullptr, true);
    if (positions.size() >= 2) {
        const Vec3 last = positions.back();
        endPoint->setPosition(last);
        // Coinciding last points give no direction; the anchor then takes the world's axes.
        endPoint->setRotation(common::Quat::lookRotation(directionOf(last - positions[positions.size() - 2]),
                                                         Vec3::up()));
    }
    endPoint->setParent(&node(), true);
}

void MeshMaker::BuildTube() {
    const std::size_t n = positions.size();
    // Refilled from empty: the buffers keep their capacity, so they only grow while a stroke
    // gets longer.
    vertices_.clear();
    uvs_.clear();
    indices_.clear();
    // The cross-section's height is the same at every point; its width turns with the stroke.
    const Vec3 up = upside * (size.y / 3.0f);
    const float widthScale = size.x / 10.0f;
    for (std::size_t i = 0; i < n; ++i) AddCorners(i, up, widthScale);
    // The start cap reads the corner table backwards, the end cap forwards.
    const auto m = static_cast<std::uint32_t>(4 * (n - 1));
    for (int k = 5; k >= 0; --k) indices_.push_back(kCapCorners[k]);
    for (std::uint32_t corner : kCapCorners) indices_.push_back(m + corner);
    for (std::size_t i = 1; i < n; ++i) AddSegment(static_cast<std::uint32_t>(4 * (i - 1)), static_cast<std::uint32_t>(4 * i));
}

void MeshMaker::AddCorners(std::size_t i, Vec3 up, float widthScale) {
    const std::size_t n = positions.size();
    const Vec3 p = positions[i] + offset;
    // The last point reuses the last segment's direction.
    const Vec3 d = i < n - 1 ? positions[i + 1] - positions[i] : positions[i] - positions[n - 2];
    const Vec3 across = Vec3::cross(upside, directionOf(d)) * widthScale;
    const Vec3 corners[4] = {p + across + up, p + across - up, p - across - up, p - across + up};
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    uvs_.insert(uvs_.end(), std::begin(kCornerUV), std::end(kCornerUV));
}

void MeshMaker::AddSegment(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t faces[24] = {
        b + 1, a + 1, b,     a,     b,     a + 1, // corners 0 and 1
        a + 3, b,     a,     b,     a + 3, b + 3, // corners 3 and 0
        a + 3, b + 2, b + 3, b + 2, a + 3, a + 2, // corners 2 and 3
        b + 2, a + 2, b + 1, a + 2, a + 1, b + 1, // corners 1 and 2
    };
    indices_.insert(indices_.end(), std::begin(faces), std::end(faces));
}

void MeshMaker::UploadMesh() {
    createdMesh->clear();
    // Exchanged, not copied: the buffers come back to be refilled by the next rebuild.
    createdMesh->exchangeVertices(vertices_);
    createdMesh->exchangeUVs(uvs_);
    createdMesh->exchangeTriangles(indices_);
    createdMesh->recalculateNormals();
    createdMesh->recalculateTangents();
    createdMesh->recalculateBounds();
}

void MeshMaker::fields(engine::FieldVisitor& v) {
    v.field("drawOnStart", drawOnStart);
    v.field("positions", positions);
    v.field("material", material);
    v.field("size", size);
    v.field("offset", offset);
    v.field("upside", upside);
}

namespace {
const auto reg = engine::registerComponent<MeshMaker>("MeshMaker");
}

} // namespace penloom
