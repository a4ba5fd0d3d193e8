#include "engine/render/TrailRenderer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace engine {

namespace {
const auto reg = registerComponent<TrailRenderer>("TrailRenderer").method("clear", &TrailRenderer::clear);
} // namespace

void TrailRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("time", time, {0, 60});
    v.field("width", width);
    v.field("color", color);
    v.field("minVertexDistance", minVertexDistance);
}

void TrailRenderer::onEnable() {
    // A trail switched on somewhere new must not draw a streak from where it was last.
    points_.clear();
    Renderer::onEnable();
}

void TrailRenderer::advance(float dt) {
    for (Point& p : points_) p.age += dt;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age > time; }),
                  points_.end());
    if (time <= 0.0f) return;
    const common::Vec3 here = node().position();
    // The head follows the node; a new point is kept once the head has moved far enough.
    if (points_.size() >= 2 && common::Vec3::distance(points_[points_.size() - 2].position, here) < minVertexDistance)
        points_.back() = {here, 0.0f};
    else
        points_.push_back({here, 0.0f});
}

bool TrailRenderer::worldBounds(Bounds& out) const {
    if (points_.size() < 2) return false;
    return boundsAround(points_, [](const Point& p) { return p.position; }, width * 0.5f, out);
}

} // namespace engine
