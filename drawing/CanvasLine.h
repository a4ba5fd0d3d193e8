#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace penloom {

// A polyline drawn on the UI canvas as a flat ribbon of constant width: two vertices per
// point and one quad per segment, sharing the vertices of their common point, with no joins
// or caps. Each point's vertex pair lies across the direction to the next point turned by
// 45 degrees, so the ribbon is lineWidth x sin 45 thick square to a straight segment and the
// ends of its quads are slanted.
class CanvasLine final : public engine::Graphic {
public:
    // The points, in the graphic's local units (screen pixels on an overlay canvas).
    std::vector<common::Vec2> positions;
    // Ribbon width, in the same units.
    float lineWidth = 20.0f;

    void onPopulateMesh(engine::VertexList& vh) override;

    // Replaces the points and has the line rebuilt.
    void SetPositions(const std::vector<common::Vec2>& passedPositions);
    // Takes effect at the next rebuild; does not ask for one.
    void SetWidth(float p);
    void SetColor(common::ColorRGBA c);
    // Degrees of the direction from v to vt, plus 45.
    float GetRelativeAngle(common::Vec2 v, common::Vec2 vt) const;

    void fields(engine::FieldVisitor& v) override;

private:
    void DrawLineVertices(common::Vec2 point, engine::VertexList& vh, float angle) const;
};

} // namespace penloom
