/*
 * Turns a fraction of a curve's length into a point on it. The constructor samples the curve and
 * keeps the running length at every sample; at() searches that table for the wanted distance and
 * converts it to a curve parameter, which evaluate() turns into a point.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Vec3;

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    // evaluate() and the segment count take size() - 1, which would wrap round on an empty list.
    if (points_.empty()) points_.push_back(Vec3::zero());
    const std::size_t segments = points_.size() - 1;
    cumulative_.reserve(segments * resolution_ + 1);
    cumulative_.push_back(0.0f);
    Vec3 previous = points_.front();
    for (std::size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= resolution_; ++k) {
            const Vec3 p = evaluate(static_cast<float>(s) + static_cast<float>(k) / resolution_);
            cumulative_.push_back(cumulative_.back() + Vec3::distance(previous, p));
            previous = p;
        }
    }
}

Vec3 CatmullRomPath::evaluate(float parameter) const {
    const std::size_t last = points_.size() - 1;
    if (last == 0) return points_.front();
    // The end of the curve belongs to the last segment: with 4 points, parameter 3 gives segment 2
    // and t = 1, hence the last point.
    const auto segment = std::min(static_cast<std::size_t>(std::max(parameter, 0.0f)), last - 1);
    const float t = std::clamp(parameter - static_cast<float>(segment), 0.0f, 1.0f);
    if (t == 0.0f) return points_[segment];
    if (t == 1.0f) return points_[segment + 1];
    const Vec3 p1 = points_[segment];
    const Vec3 p2 = points_[segment + 1];
    const Vec3 p0 = segment == 0 ? p1 * 2.0f - p2 : points_[segment - 1];
    const Vec3 p3 = segment + 1 == last ? p2 * 2.0f - p1 : points_[segment + 2];
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vec3 CatmullRomPath::at(float fraction) const {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1.0f) return points_.back();
    const float total = length();
    // A path of coincident points has no length to travel by: it stays on its start.
    if (total <= 0.0f) return points_.front();
    const float distance = fraction * total;
    // The first sample at or past the distance; the curve parameter is interpolated
    // between it and the one before.
    const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
    // Distance 0 finds sample 0, which has none before it, so the search result is raised to 1.
    const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - cumulative_.begin(), 1));
    const float before = cumulative_[i - 1];
    const float piece = cumulative_[i] - before;
    const float within = piece > 0.0f ? (distance - before) / piece : 0.0f;
    // With resolution 2 and lengths 0, 1, 3, distance 2 gives i = 2 and within = 0.5, so the
    // parameter is 1.5 / 2 = 0.75.
    return evaluate((static_cast<float>(i - 1) + within) / static_cast<float>(resolution_));
}

} // namespace engine
