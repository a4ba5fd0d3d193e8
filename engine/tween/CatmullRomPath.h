#pragma once

#include "common/Vec3.h"

#include <vector>

namespace engine {

// A Catmull-Rom curve through every one of its points, in full 3D. Beyond each end the
// curve is steered by the end point mirrored about its neighbour, so that it leaves the
// first point and reaches the last one heading straight along their segments rather than
// easing in and out of them.
// Travel along it is by distance: at(0.5) is half way along the curve's length, measured
// over `resolution` straight pieces per segment, so the speed is nearly even whatever the
// spacing of the points (within a piece it varies as the curve's own pace does).
class CatmullRomPath {
public:
    // `resolution` below 1 counts as 1. Without points the path is the single point (0, 0, 0).
    CatmullRomPath(std::vector<common::Vec3> points, int resolution);

    // The point at this fraction of the length; fraction is clamped to 0..1. Exactly the
    // first point at 0 and the last at 1; the curve passes through every point between.
    common::Vec3 at(float fraction) const;
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    const std::vector<common::Vec3>& points() const { return points_; }

private:
    // Curve parameter: segment index plus the position 0..1 within it.
    common::Vec3 evaluate(float parameter) const;

    std::vector<common::Vec3> points_;
    int resolution_;
    std::vector<float> cumulative_; // length from the start to each sample, resolution per segment
};

} // namespace engine
