#pragma once

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// A ribbon behind a moving node: the node's world position is recorded every frame and
// each point fades out `time` seconds of game time after it was laid down.
class TrailRenderer final : public Renderer {
public:
    // Seconds a point stays; 0 or less: no trail.
    float time = 0.5f;
    // Width at the head, in world units; it narrows to 0 at the tail.
    float width = 0.1f;
    common::ColorRGBA color;
    // New points closer than this to the last one replace it instead of adding one.
    float minVertexDistance = 0.05f;

    struct Point {
        common::Vec3 position;
        float age = 0.0f;
    };

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    bool worldBounds(Bounds& out) const override;

    // Forgets the trail laid so far.
    void clear() { points_.clear(); }
    // Oldest first; the last point is the node's position at the last frame.
    const std::vector<Point>& points() const { return points_; }

    // Ages the points by `dt` seconds and lays one at the node's position.
    void advance(float dt) override;
    bool movesByItself() const override { return true; }

private:
    std::vector<Point> points_;
};

} // namespace engine
