#pragma once

#include "common/Vec2.h"

namespace engine {

// An axis-aligned rectangle: corner (x, y) at the bottom left, then width and height.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    common::Vec2 min() const { return {x, y}; }
    common::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    common::Vec2 size() const { return {width, height}; }
    // Edges count as inside.
    bool contains(common::Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

} // namespace engine
