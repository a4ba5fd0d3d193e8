/*
 * Lends the rope on the same node a drawable shape: points() looks the rope up afresh at each
 * call, and worldBounds() builds its box from those same points.
 */
#include "engine/render/RopeRenderer.h"

#include "engine/physics/Rope.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {
const auto reg = registerComponent<RopeRenderer>("RopeRenderer");
// Handed out by reference when the node has no rope, so it has to outlive the call.
const std::vector<common::Vec3> kNoPoints;
} // namespace

void RopeRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("thickness", thickness);
}

const std::vector<common::Vec3>& RopeRenderer::points() const {
    const Rope* rope = node().getComponent<Rope>();
    return rope ? rope->points() : kNoPoints;
}

bool RopeRenderer::worldBounds(Bounds& out) const {
    const auto& p = points();
    if (p.size() < 2) return false;
    return boundsAround(p, [](common::Vec3 v) { return v; }, thickness * 0.5f, out);
}

} // namespace engine
