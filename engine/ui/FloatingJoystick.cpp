#include "engine/ui/FloatingJoystick.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <array>
#include <cmath>

namespace engine {

using common::Vec2;

namespace {
const auto reg = registerComponent<FloatingJoystick>("FloatingJoystick");

constexpr int kDiscSegments = 40;
constexpr float kHandleShare = 0.45f; // handle radius over the base radius

// The rim's directions, worked out once: the handle's disc is placed anew whenever it moves.
const std::array<Vec2, kDiscSegments>& rim() {
    static const std::array<Vec2, kDiscSegments> directions = [] {
        std::array<Vec2, kDiscSegments> d;
        for (int i = 0; i < kDiscSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kDiscSegments;
            d[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    return directions;
}

constexpr int kDiscVertices = kDiscSegments + 1; // the centre, then the rim
constexpr int kHandleFirst = kDiscVertices;      // the base's disc comes first

common::Vec3 rimPoint(common::Vec3 centre, float r, int i) {
    const Vec2 d = rim()[static_cast<std::size_t>(i)];
    return centre + common::Vec3{d.x * r, d.y * r, 0.0f};
}

void addDisc(VertexList& vh, common::Vec3 centre, float r, common::ColorBytes color) {
    const int first = vh.vertexCount();
    vh.addVertex(centre, color, {0.5f, 0.5f});
    for (int i = 0; i < kDiscSegments; ++i) vh.addVertex(rimPoint(centre, r, i), color, {0.5f, 0.5f});
    for (int i = 0; i < kDiscSegments; ++i)
        vh.addTriangle(first, first + 1 + i, first + 1 + (i + 1) % kDiscSegments);
}

void moveDisc(VertexList& vh, int first, common::Vec3 centre, float r) {
    vh.setPosition(first, centre);
    for (int i = 0; i < kDiscSegments; ++i) vh.setPosition(first + 1 + i, rimPoint(centre, r, i));
}
} // namespace

void FloatingJoystick::fields(FieldVisitor& v) {
    Graphic::fields(v);
    v.field("radius", radius, {1, 1e4});
    v.field("baseColor", baseColor);
    v.field("handleColor", handleColor);
}

void FloatingJoystick::onDisable() {
    // A joystick switched off mid-drag must not keep steering.
    release();
    Graphic::onDisable();
}

void FloatingJoystick::onPointerDown(const PointerEvent& e) {
    shown_ = true;
    base_ = e.position;
    input_ = {};
    markVerticesForRebuild();
}

void FloatingJoystick::onPointerDrag(const PointerEvent& e) {
    if (!shown_) return;
    Vec2 offset = e.position - base_;
    const float length = offset.length();
    if (radius <= 0.0f) {
        input_ = {};
    } else {
        if (length > radius) offset = offset * (radius / length);
        input_ = offset / radius;
    }
    markVerticesForRebuild();
}

void FloatingJoystick::onPointerUp(const PointerEvent&) { release(); }

void FloatingJoystick::release() {
    shown_ = false;
    input_ = {};
    markVerticesForRebuild();
}

// The mesh is in the node's local units; the base and handle are known on the screen.
common::Vec3 FloatingJoystick::local(Vec2 screen) const {
    return node().inverseTransformPoint({screen.x, screen.y, node().position().z});
}

void FloatingJoystick::onPopulateMesh(VertexList& vh) {
    vh.clear();
    if (!shown_) return;
    addDisc(vh, local(base_), radius, baseColor.toBytes());
    addDisc(vh, local(handlePosition()), radius * kHandleShare, handleColor.toBytes());
}

bool FloatingJoystick::onUpdateMesh(VertexList& built) {
    // While the finger is down only the handle moves: its disc is moved when the discs as
    // built have the colours and the base's place and radius (its first rim point tells
    // both) that the joystick has now.
    if (!shown_ || built.vertexCount() != 2 * kDiscVertices) return false;
    const auto& v = built.vertices();
    if (v[1].position != rimPoint(local(base_), radius, 0) || v[0].color != baseColor.toBytes() ||
        v[kHandleFirst].color != handleColor.toBytes())
        return false;
    // A finger held still leaves the handle where it is drawn (its radius goes with the
    // base's, checked above): most frames of a steer are such.
    const common::Vec3 handle = local(handlePosition());
    if (v[kHandleFirst].position != handle) moveDisc(built, kHandleFirst, handle, radius * kHandleShare);
    return true;
}

} // namespace engine
