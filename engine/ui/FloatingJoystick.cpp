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

// The rim's directions, worked out once: the discs are rebuilt whenever the handle moves.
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

void addDisc(VertexList& vh, common::Vec3 centre, float r, common::ColorBytes color) {
    const int first = vh.vertexCount();
    vh.addVertex(centre, color, {0.5f, 0.5f});
    for (const Vec2 d : rim()) vh.addVertex(centre + common::Vec3{d.x * r, d.y * r, 0.0f}, color, {0.5f, 0.5f});
    for (int i = 0; i < kDiscSegments; ++i)
        vh.addTriangle(first, first + 1 + i, first + 1 + (i + 1) % kDiscSegments);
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

void FloatingJoystick::onPopulateMesh(VertexList& vh) {
    vh.clear();
    if (!shown_) return;
    // The mesh is in the node's local units; the base and handle are known on the screen.
    const float z = node().position().z;
    const Vec2 handle = handlePosition();
    addDisc(vh, node().inverseTransformPoint({base_.x, base_.y, z}), radius, baseColor.toBytes());
    addDisc(vh, node().inverseTransformPoint({handle.x, handle.y, z}), radius * kHandleShare, handleColor.toBytes());
}

} // namespace engine
