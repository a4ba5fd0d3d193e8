#pragma once

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// A polyline of constant width facing the camera. Points are world positions, or local to
// the node when `useWorldSpace` is false. Colour is `color` times the material's colour.
class LineRenderer final : public Renderer {
public:
    std::vector<common::Vec3> positions;
    // Width in world units.
    float width = 0.1f;
    common::ColorRGBA color;
    bool useWorldSpace = true;

    void fields(FieldVisitor& v) override;
    bool worldBounds(Bounds& out) const override;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositions(std::vector<common::Vec3> p) { positions = std::move(p); }
    void setPosition(int index, common::Vec3 p);
    // The points in world space; valid until the next call.
    const std::vector<common::Vec3>& worldPositions() const;

private:
    // Kept between frames, so that drawing allocates nothing once it has grown.
    mutable std::vector<common::Vec3> worldPositions_;
};

} // namespace engine
