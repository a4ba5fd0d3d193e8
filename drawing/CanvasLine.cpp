/*
 * Turns a list of points into a ribbon of triangles. New points are stored and the vertices marked
 * for rebuilding; the populate hook then emits one vertex pair per point and joins neighbouring
 * pairs by index, so the pairs must be added in point order.
 */
#include "drawing/CanvasLine.h"

#include "engine/scene/Registry.h"

#include <cmath>

namespace penloom {

namespace {
// 180 / pi and pi / 180 as the line has always used them.
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
} // namespace

void CanvasLine::onPopulateMesh(engine::VertexList& vh) {
    vh.clear();
    const std::size_t n = positions.size();
    if (n < 2) return;
    // The last point keeps the angle of the last segment.
    float angle = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < n - 1) angle = GetRelativeAngle(positions[i], positions[i + 1]);
        DrawLineVertices(positions[i], vh, angle);
    }
    // Point i owns vertices 2i and 2i + 1, so three points give six vertices and four triangles;
    // the first segment uses 0, 1, 3 and 3, 2, 0.
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        vh.addTriangle(2 * i, 2 * i + 1, 2 * i + 3);
        vh.addTriangle(2 * i + 3, 2 * i + 2, 2 * i);
    }
}

void CanvasLine::SetPositions(const std::vector<common::Vec2>& passedPositions) {
    positions = passedPositions;
    markVerticesForRebuild();
}

void CanvasLine::SetWidth(float p) { lineWidth = p; }

void CanvasLine::SetColor(common::ColorRGBA c) { setColor(c); }

float CanvasLine::GetRelativeAngle(common::Vec2 v, common::Vec2 vt) const {
    // From (0, 0) to (10, 0) this gives 45. At width 20 the pair then lies about 7.07 either way
    // on both axes. Coinciding points also give 45, as atan2(0, 0) is 0.
    return std::atan2(vt.y - v.y, vt.x - v.x) * kRadToDeg + 45.0f;
}

void CanvasLine::DrawLineVertices(common::Vec2 point, engine::VertexList& vh, float angle) const {
    const float radians = angle * kDegToRad;
    const float half = lineWidth * 0.5f;
    const common::Vec2 reach{half * std::cos(radians), half * std::sin(radians)};
    engine::GraphicVertex v;
    v.color = color().toBytes();
    v.position = {point.x - reach.x, point.y - reach.y, 0.0f};
    vh.addVertex(v);
    v.position = {point.x + reach.x, point.y + reach.y, 0.0f};
    vh.addVertex(v);
}

void CanvasLine::fields(engine::FieldVisitor& v) {
    Graphic::fields(v);
    v.field("positions", positions);
    v.field("lineWidth", lineWidth);
}

namespace {
const auto reg = engine::registerComponent<CanvasLine>("CanvasLine");
}

} // namespace penloom
