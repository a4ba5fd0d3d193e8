#include "drawing/MeshMaker.h"

#include "common/Quat.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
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

// Adds a face's normal, scaled by twice its area, to the running normals of its corners.
void addFace(Vec3 a, Vec3 b, Vec3 c, Vec3& na, Vec3& nb, Vec3& nc) {
    const Vec3 n = Vec3::cross(b - a, c - a);
    na += n;
    nb += n;
    nc += n;
}

// One point of the tube while it is built: its four corners and their running normals.
struct TubePoint {
    Vec3 corner[4];
    Vec3 normal[4];

    void place(const std::vector<Vec3>& points, std::size_t i, Vec3 offset, Vec3 upside, Vec3 up, float widthScale) {
        const std::size_t n = points.size();
        const Vec3 p = points[i] + offset;
        // The last point reuses the last segment's direction.
        const Vec3 d = i < n - 1 ? points[i + 1] - points[i] : points[i] - points[n - 2];
        const Vec3 across = Vec3::cross(upside, directionOf(d)) * widthScale;
        corner[0] = p + across + up;
        corner[1] = p + across - up;
        corner[2] = p - across - up;
        corner[3] = p - across + up;
        for (Vec3& v : normal) v = Vec3{};
    }
    // The caps' faces (corners 3 0 2, 1 2 0 at the start; 0 2 1, 2 0 3 at the end).
    void addStartCap() {
        addFace(corner[3], corner[0], corner[2], normal[3], normal[0], normal[2]);
        addFace(corner[1], corner[2], corner[0], normal[1], normal[2], normal[0]);
    }
    void addEndCap() {
        addFace(corner[0], corner[2], corner[1], normal[0], normal[2], normal[1]);
        addFace(corner[2], corner[0], corner[3], normal[2], normal[0], normal[3]);
    }
    void finishNormals(Vec3* out) const {
        for (int k = 0; k < 4; ++k) {
            const float sq = normal[k].lengthSquared();
            out[k] = sq > 1e-10f ? normal[k] * (1.0f / std::sqrt(sq)) : Vec3{};
        }
    }
};

// The faces between two neighbouring points, in the index list's order (see BuildIndices).
void addSegment(TubePoint& a, TubePoint& b) {
    const Vec3* A = a.corner;
    const Vec3* B = b.corner;
    Vec3* nA = a.normal;
    Vec3* nB = b.normal;
    addFace(B[1], A[1], B[0], nB[1], nA[1], nB[0]);
    addFace(A[0], B[0], A[1], nA[0], nB[0], nA[1]);
    addFace(A[3], B[0], A[0], nA[3], nB[0], nA[0]);
    addFace(B[0], A[3], B[3], nB[0], nA[3], nB[3]);
    addFace(A[3], B[2], B[3], nA[3], nB[2], nB[3]);
    addFace(B[2], A[3], A[2], nB[2], nA[3], nA[2]);
    addFace(B[2], A[2], B[1], nB[2], nA[2], nB[1]);
    addFace(A[2], A[1], B[1], nA[2], nA[1], nB[1]);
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
    // The buffers keep their size from build to build: a stroke rebuilt with as many points
    // writes over them and allocates nothing.
    vertices_.resize(4 * n);
    uvs_.resize(4 * n);
    normals_.resize(4 * n);
    newTriangles_ = n != trianglesFor_;
    if (newTriangles_) BuildIndices();
    // The cross-section's height is the same at every point; its width turns with the stroke.
    const Vec3 up = upside * (size.y / 3.0f);
    const float widthScale = size.x / 10.0f;
    // One pass: each point's corners, then the faces that reach back to the point before,
    // whose normals are then complete. Every face adds its area-weighted normal to its
    // corners in the order of the index list (caps, then segments), as a pass over the
    // finished mesh would, so that the normals are the same to the last bit.
    // Kept in locals, which the compiler holds in registers from one point to the next.
    // The first and last points, with the caps, are taken out of the loop, which then runs
    // without a branch.
    TubePoint before, here;
    auto place = [&](std::size_t i) {
        here.place(positions, i, offset, upside, up, widthScale);
        std::copy(std::begin(here.corner), std::end(here.corner), vertices_.begin() + static_cast<std::ptrdiff_t>(4 * i));
        std::copy(std::begin(kCornerUV), std::end(kCornerUV), uvs_.begin() + static_cast<std::ptrdiff_t>(4 * i));
        for (const Vec3& c : here.corner) bounds_.encapsulate(c);
    };
    auto joinBack = [&](std::size_t i) {
        addSegment(before, here);
        before.finishNormals(&normals_[4 * (i - 1)]);
        before = here;
    };
    here.place(positions, 0, offset, upside, up, widthScale);
    bounds_ = {here.corner[0], here.corner[0]};
    place(0);
    here.addStartCap();
    before = here;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        place(i);
        joinBack(i);
    }
    place(n - 1);
    here.addEndCap();
    joinBack(n - 1);
    before.finishNormals(&normals_[4 * (n - 1)]);
}

void MeshMaker::BuildIndices() {
    const std::size_t n = positions.size();
    indices_.resize(12 + 24 * (n - 1));
    std::uint32_t* out = indices_.data();
    const auto m = static_cast<std::uint32_t>(4 * (n - 1));
    // The start cap reads the corner table backwards, the end cap forwards.
    for (int k = 0; k < 6; ++k) {
        out[k] = kCapCorners[5 - k];
        out[6 + k] = m + kCapCorners[k];
    }
    out += 12;
    for (std::size_t i = 1; i < n; ++i, out += 24) {
        const auto a = static_cast<std::uint32_t>(4 * (i - 1));
        const std::uint32_t b = a + 4;
        const std::uint32_t faces[24] = {
            b + 1, a + 1, b,     a,     b,     a + 1, // corners 0 and 1
            a + 3, b,     a,     b,     a + 3, b + 3, // corners 3 and 0
            a + 3, b + 2, b + 3, b + 2, a + 3, a + 2, // corners 2 and 3
            b + 2, a + 2, b + 1, a + 2, a + 1, b + 1, // corners 1 and 2
        };
        std::copy(std::begin(faces), std::end(faces), out);
    }
}

void MeshMaker::UploadMesh() {
    // Exchanged, not copied: the buffers come back to be refilled by the next rebuild. The
    // triangles go only when the point count changed; the mesh keeps them otherwise.
    createdMesh->exchangeBuilt(vertices_, uvs_, normals_, bounds_, newTriangles_ ? &indices_ : nullptr);
    if (newTriangles_) trianglesFor_ = positions.size();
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
