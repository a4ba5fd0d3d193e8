/*
 * Gives a polyline's points and box in world space. Both start from `positions` and pass them
 * through the node's transform only when `useWorldSpace` is false.
 */
#include "engine/render/LineRenderer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {
const auto reg = registerComponent<LineRenderer>("LineRenderer");
} // namespace

void LineRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("positions", positions);
    v.field("width", width);
    v.field("color", color);
    v.field("useWorldSpace", useWorldSpace);
}

void LineRenderer::setPosition(int index, common::Vec3 p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

const std::vector<common::Vec3>& LineRenderer::worldPositions() const {
    // World points come back as the member itself, without a copy, so a later setPosition() shows
    // through the reference.
    if (useWorldSpace) return positions;
    worldPositions_.clear();
    for (const auto& p : positions) worldPositions_.push_back(node().transformPoint(p));
    return worldPositions_;
}

bool LineRenderer::worldBounds(Bounds& out) const {
    if (positions.size() < 2) return false;
    // Half the width on every side leaves room for the line's edges: a width of 0.1 pads by 0.05.
    if (useWorldSpace) return boundsAround(positions, [](common::Vec3 p) { return p; }, width * 0.5f, out);
    return boundsAround(positions, [this](common::Vec3 p) { return node().transformPoint(p); }, width * 0.5f, out);
}

} // namespace engine
